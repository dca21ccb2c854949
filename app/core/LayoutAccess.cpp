#include "app/core/LayoutAccess.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "platform/FileSystem.h"
#include "platform/Stream.h"
#include "platform/Text.h"

namespace {

using platform::EntryKind;

// Why a path that should be of kind `wanted` is not, in a few words.
const wchar_t* Reason(EntryKind kind, EntryKind wanted) {
    // Of the wanted kind and refused all the same: the permission is missing.
    if (kind == wanted) return L"permesso di lettura negato";
    switch (kind) {
    case EntryKind::Missing: return L"non esiste";
    case EntryKind::NoPermission: return L"permesso negato";
    case EntryKind::Loop: return L"ciclo di collegamenti simbolici";
    case EntryKind::Folder: return L"è una cartella";
    default: break;
    }
    return wanted == EntryKind::Folder ? L"non è una cartella" : L"non è un file normale";
}

// The folder must already end with its separator, as the asterisk is appended directly. The entry
// found is not used; only getting one counts.
bool Listable(const std::string& folder, platform::SystemError& error) {
    platform::FindData entry;
    // "." matches in every folder that can be read.
    return platform::FindFirst(platform::PathToWide(folder) + L"*", entry, error) != nullptr;
}

// A refusal the short reasons do not name: anything but a denied access,
// which they do.
bool HasOwnCause(const platform::SystemError& error) {
    // The code is tested first, so an error that was never filled in does not pass for a cause.
    return error.code && platform::CauseOf(error) != platform::Cause::NoPermission;
}

// An empty folder stays empty: a separator alone would name the root.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != platform::NativeSeparator() && folder.back() != '/')
        folder += platform::NativeSeparator();
    return folder;
}

}  // namespace

std::optional<std::wstring> LayoutAccess::FolderProblem(const std::wstring& folder) {
    const std::string path = WithSeparator(platform::WideToPath(folder));
    // Looked at without its separator, which would make a file read as missing.
    platform::SystemError error;
    // "/layouts/" is looked at as "/layouts", while "/" is kept whole, since cutting it would
    // leave an empty path.
    const EntryKind kind = platform::TargetOf(path.size() > 1 ? path.substr(0, path.size() - 1) : path, error);
    if (kind == EntryKind::Unseen) return texts::WithCause(texts::LayoutsFolderUnreadable(folder), Causes::Of(error));
    if (kind == EntryKind::Folder) {
        if (Listable(path, error)) return std::nullopt;
        if (HasOwnCause(error)) return texts::WithCause(texts::LayoutsFolderUnreadable(folder), Causes::Of(error));
    }
    return texts::LayoutsFolderUnreadable(folder) + L" (" + Reason(kind, EntryKind::Folder) +
           L"): controlla che esista e di avere il permesso di leggerla";
}

std::optional<std::wstring> LayoutAccess::FileProblem(const std::wstring& path) {
    const std::string file = platform::WideToPath(path);
    platform::SystemError error;
    const EntryKind kind = platform::TargetOf(file, error);
    if (kind == EntryKind::Unseen) return texts::WithCause(texts::LayoutUnreadable(path), Causes::Of(error));
    if (kind == EntryKind::File) {
        // The kind says nothing about permission, so the file is really opened; the stream is a
        // temporary and is gone at the end of this statement.
        if (platform::Stream::Open(file, "rb", error) != nullptr) return std::nullopt;
        if (HasOwnCause(error)) return texts::WithCause(texts::LayoutUnreadable(path), Causes::Of(error));
    }
    return texts::LayoutUnreadable(path) + L" (" + Reason(kind, EntryKind::File) +
           L"): controlla il file e i suoi permessi";
}
