/*
 * Sorts a path by what it leads to and gives the user a message for each kind that is not a
 * regular file. Kinds that differ only in their noun share one sentence through NotAFile, while
 * those needing other advice have their own.
 */
#include "app/core/SourceFile.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// Starts with a colon because it is joined straight onto a sentence.
const wchar_t kChooseAnother[] = L": scegli un file di movimenti";

// what carries its own Italian article, as in "una cartella", since it follows "è" directly.
std::wstring NotAFile(const std::wstring& path, const wchar_t* what) {
    return L"Il percorso " + path + L" è " + what + L", non un file" + kChooseAnother;
}

}  // namespace

std::optional<std::wstring> SourceFile::Problem(const std::wstring& path) {
    platform::SystemError error;
    switch (platform::TargetOf(platform::WideToPath(path), error)) {
    case platform::EntryKind::File: return std::nullopt;
    case platform::EntryKind::Missing: return texts::SourceMissing(path);
    case platform::EntryKind::Folder: return NotAFile(path, L"una cartella");
    case platform::EntryKind::Fifo: return NotAFile(path, L"una pipe (FIFO)");
    case platform::EntryKind::Device: return NotAFile(path, L"un dispositivo");
    case platform::EntryKind::Socket: return NotAFile(path, L"un socket");
    case platform::EntryKind::Loop:
        return L"Il percorso " + path +
               L" contiene un ciclo di collegamenti simbolici: correggi i collegamenti o scegli il file "
               L"stesso";
    case platform::EntryKind::NoPermission:
        return L"Non hai il permesso di accedere a " + path +
               L": chiedi l'accesso a chi gestisce la cartella o copia il file in una cartella tua";
    // The one case that uses error: the system's cause is added to the message.
    case platform::EntryKind::Unseen: return texts::WithCause(texts::PathUnusable(path), Causes::Of(error));
    // These kinds leave the switch for the general message below. Without a default label, a
    // compiler that checks switches can point out a kind added later.
    case platform::EntryKind::Link:
    case platform::EntryKind::Other: break;
    }
    return NotAFile(path, L"un oggetto speciale del sistema");
}
