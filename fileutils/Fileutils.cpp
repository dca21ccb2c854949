/*
 * Holds one path as separate parts and as a list of sections, and runs file searches, folder
 * creation and deletion through the file-system port. SetPath fills both parts and sections, and
 * the getters compose the parts back into text kept in shared buffers, so a returned pointer is
 * good only until the next call that writes its buffer. Searches form a stack of levels:
 * SearchFirst opens one on top, SearchNext walks it and SearchClose pops it. JoinSections,
 * CreateFolderPath and the searches leave details of a failure in the object.
 */
#include "fileutils/Fileutils.h"

#include <vector>

#include "platform/Text.h"

namespace {

const char* Text(const std::optional<std::string>& part) { return part ? part->c_str() : nullptr; }

// Turns null into an empty string, so the methods below need no null check of their own.
std::string Copy(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Closes a search on every way out of a scope, an exception included, so that its level is freed.
// It must not outlive the utilities object it refers to.
class OrnFileUtilities::SearchGuard {
public:
    SearchGuard(OrnFileUtilities& utilities, int level) : FUtilities(utilities), FLevel(level) {}
    ~SearchGuard() { FUtilities.SearchClose(FLevel); }
    // A copy would close twice, and the second close would pop another search from the stack.
    SearchGuard(const SearchGuard&) = delete;
    SearchGuard& operator=(const SearchGuard&) = delete;

private:
    OrnFileUtilities& FUtilities;
    int FLevel;
};

// The file system is kept as a pointer, so it must outlive this object. The length limit is read
// once, here.
OrnFileUtilities::OrnFileUtilities(const PathSyntax& syntax, FileSystemPort& fileSystem)
    : FSyntax(syntax), FFileSystem(&fileSystem), FMaxPathLength(platform::MaxPathLength()) {}

OrnFileUtilities::~OrnFileUtilities() { SearchClose(-1); }

// Counted as the platform counts: UTF-16 characters on Windows, where a
// letter beyond ASCII takes two or three bytes here but one character.
bool OrnFileUtilities::TooLong(const std::string& path) const { return platform::PathLength(path) > FMaxPathLength; }

// Returns false in every case, so a caller can record the failure and leave with a single return
// statement.
bool OrnFileUtilities::Fail(std::wstring text, std::optional<platform::SystemError> failure) {
    FFailureText = std::move(text);
    FFailure = std::move(failure);
    return false;
}

// An error without a code clears the kept failure, so an older one does not linger after a call
// that went well.
void OrnFileUtilities::KeepFailure(const platform::SystemError& error) {
    FFailure = error.code ? std::optional(error) : std::nullopt;
}

const char* OrnFileUtilities::ErrorText(std::int32_t) const { return "Errore non definito"; }

const wchar_t* OrnFileUtilities::ErrorTextW(std::int32_t) const { return L"Errore non definito"; }

void OrnFileUtilities::SaveRestorePath(std::int32_t op) {
    // Any op other than 0 and 1 does nothing. When there is no full path, an empty string is
    // saved.
    if (op == 0) {
        FSavedPath = Copy(GetFullPath());
    } else if (op == 1) {
        SetPath(FSavedPath.c_str());
    }
}

// The wide getters share this one buffer: a second call overwrites the text that the first
// returned, so callers must copy what they want to keep.
const wchar_t* OrnFileUtilities::WideResult(const std::string& text) {
    FWideResult = platform::PathToWide(text);
    return FWideResult.c_str();
}

void OrnFileUtilities::SetProgramFolderW(const wchar_t* folder) {
    FProgramFolder.reset();
    if (folder != nullptr) FProgramFolder = platform::WideToPath(folder);
}

const wchar_t* OrnFileUtilities::GetProgramFolderW() { return FProgramFolder ? WideResult(*FProgramFolder) : nullptr; }

void OrnFileUtilities::ReleaseParts() {
    FDrive.reset();
    FDir.reset();
    FName.reset();
    FExt.reset();
}

// Splitting may look at the disk, since the syntax is given IsFolder to ask whether the whole path
// is a folder. A path that is too long gives empty parts.
void OrnFileUtilities::SplitInto(const std::string& path, PathSyntax::Parts& parts) {
    if (TooLong(path)) {
        parts = PathSyntax::Parts{};
        return;
    }
    FSyntax.Split(path, parts, [this](const std::string& whole) { return IsFolder(whole.c_str()); });
}

void OrnFileUtilities::SetPath(const char* path) {
    // A copy first: the text may lie in a buffer that Reset clears.
    const std::string copy = Copy(path);
    Reset();
    // After a path that is too long the parts stay unset and the section list is present but
    // empty.
    if (TooLong(copy)) return;
    PathSyntax::Parts parts;
    SplitInto(copy, parts);
    FDrive = std::move(parts.drive);
    FDir = std::move(parts.folder);
    FName = std::move(parts.name);
    FExt = std::move(parts.extension);
    SplitSections(copy.c_str());
}

void OrnFileUtilities::SetPathW(const wchar_t* path) {
    SetPath(platform::WideToPath(path != nullptr ? path : L"").c_str());
}

// Takes the whole path as a folder: what the split left as file name joins the folder part. The
// section list is not touched, so it still belongs to the last path split into sections.
void OrnFileUtilities::SetFolder(const char* path) {
    const std::string copy = Copy(path);
    ReleaseParts();
    if (TooLong(copy)) return;
    PathSyntax::Parts parts;
    SplitInto(copy, parts);
    // For example, name "v1" with extension ".2" adds "v1.2" and a separator to the folder, and
    // both file parts end up empty.
    if (!parts.name.empty()) {
        parts.folder += parts.name;
        parts.folder += parts.extension;
        parts.name.clear();
        parts.extension.clear();
        parts.folder += FSyntax.Separator();
    }
    FDrive = std::move(parts.drive);
    FDir = std::move(parts.folder);
    FName = std::move(parts.name);
    FExt = std::move(parts.extension);
}

void OrnFileUtilities::SetFolderW(const wchar_t* path) {
    // Null or empty text keeps the present parts, whereas SetFolder releases them first.
    if (path == nullptr || *path == L'\0') return;
    SetFolder(platform::WideToPath(path).c_str());
}

const char* OrnFileUtilities::SetFileName(const char* name) {
    // Null changes nothing and just reads the present name. The result points into the stored
    // part, so it lasts until that part changes.
    if (name != nullptr) FName = name;
    return Text(FName);
}

const char* OrnFileUtilities::SetFileNameW(const wchar_t* name) {
    if (name != nullptr) FName = platform::WideToPath(name);
    return Text(FName);
}

const char* OrnFileUtilities::SetExtension(const char* extension) {
    if (extension != nullptr) FExt = extension;
    return Text(FExt);
}

void OrnFileUtilities::AppendFolder(const char* name) {
    if (!FDir || name == nullptr || *name == '\0') return;
    FSyntax.AppendFolder(*FDir, name);
}

void OrnFileUtilities::Reset() {
    ReleaseParts();
    FWideResult.clear();
    FFullPath.clear();
    // Leaves an empty list rather than none, which JoinSections tells apart.
    FSections.emplace();
}

const char* OrnFileUtilities::GetFolder() {
    // Uses the same buffer as GetFullPath, so it overwrites that text. A failed composition clears
    // the buffer, and the result is then an empty string, not null.
    ComposePath(FFullPath, Text(FDrive), nullptr, nullptr, Text(FDir));
    return FFullPath.c_str();
}

int OrnFileUtilities::BuildFullPath(std::string& out) {
    ComposePath(out, Text(FDrive), Text(FExt), Text(FName), Text(FDir));
    // An empty result counts as failure, which GetFullPath turns into null.
    return out.empty() ? -1 : 0;
}

const char* OrnFileUtilities::GetFullPath() { return BuildFullPath(FFullPath) == 0 ? FFullPath.c_str() : nullptr; }

const wchar_t* OrnFileUtilities::GetFullPathW() { return GetFullPath() != nullptr ? WideResult(FFullPath) : nullptr; }

const wchar_t* OrnFileUtilities::GetFileNameW() { return FName ? WideResult(*FName) : nullptr; }

void OrnFileUtilities::SplitPath(const char* path, std::string* drive, std::string* extension, std::string* name,
                                 std::string* folder) {
    PathSyntax::Parts parts;
    // The split works on separate parts and leaves the object's own path alone. Outputs passed as
    // null are skipped.
    SplitInto(Copy(path), parts);
    if (drive != nullptr) *drive = std::move(parts.drive);
    if (extension != nullptr) *extension = std::move(parts.extension);
    if (name != nullptr) *name = std::move(parts.name);
    if (folder != nullptr) *folder = std::move(parts.folder);
}

void OrnFileUtilities::SplitPathW(const wchar_t* path, std::wstring* drive, std::wstring* extension, std::wstring* name,
                                  std::wstring* folder) {
    PathSyntax::Parts parts;
    SplitInto(platform::WideToPath(path != nullptr ? path : L""), parts);
    if (drive != nullptr) *drive = platform::PathToWide(parts.drive);
    if (extension != nullptr) *extension = platform::PathToWide(parts.extension);
    if (name != nullptr) *name = platform::PathToWide(parts.name);
    if (folder != nullptr) *folder = platform::PathToWide(parts.folder);
}

const char* OrnFileUtilities::ComposePath(std::string& out, const char* drive, const char* extension, const char* name,
                                          const char* folder) const {
    // Composed apart from `out`, which may be the buffer an argument lies in.
    std::string composed;
    // The length is tested on the finished text, since parts that fit singly may be too long
    // together.
    if (!FSyntax.Compose(composed, drive, extension, name, folder) || TooLong(composed)) {
        out.clear();
        return nullptr;
    }
    out = std::move(composed);
    return out.c_str();
}

bool OrnFileUtilities::IsFolder(const char* path) {
    std::string text = Copy(path);
    while (!text.empty() && FSyntax.IsSeparator(text.back())) text.pop_back();
    // A path of separators alone, such as "//", has been stripped to nothing by now and is
    // answered with false.
    if (text.empty()) return false;
    platform::SystemError error;
    return FFileSystem->KindOf(text, error) == platform::PathKind::Folder;
}

bool OrnFileUtilities::IsFolderW(const wchar_t* path) {
    return IsFolder(platform::WideToPath(path != nullptr ? path : L"").c_str());
}

int OrnFileUtilities::SplitSections(const char* path) {
    const std::string copy = Copy(path);
    // Replaced before the length test, so a path that is too long leaves no sections of an earlier
    // one.
    FSections.emplace();
    if (TooLong(copy)) return 0;
    std::vector<std::string> sections;
    FSyntax.Sections(copy, sections);
    for (const std::string& section : sections) FSections->push_back(platform::PathToWide(section));
    return static_cast<int>(FSections->size());
}

// Joins sections first to last, counted from 1 with both ends included. With three sections, first
// 2 and last 9, last is cut to 3 and sections 2 and 3 are joined. On false, out keeps its old
// content.
bool OrnFileUtilities::JoinSections(std::string& out, int first, int last) {
    FFailureText.clear();
    FFailure.reset();
    if (!FSections) return false;
    const int count = static_cast<int>(FSections->size());
    // Tested before last is cut to the count, so a start beyond the end gets its own message.
    if (first > count) return Fail(L"Sez.Iniziale > Tot.Sezioni");
    if (last > count) last = count;
    if (first > last) return Fail(L"Sez.Iniziale > Sezione finale");
    if (first < 1) return false;
    std::wstring joined;
    for (int i = first; i <= last; ++i) {
        if (i > first) joined += static_cast<wchar_t>(FSyntax.Separator());
        // Section numbers start at 1, the vector's indexes at 0.
        joined += (*FSections)[static_cast<std::size_t>(i - 1)];
    }
    out = platform::WideToPath(joined);
    return true;
}

// Creates the missing levels from the top down and stops at the first that fails, leaving those
// already made. The object's own path is replaced by the folder on the way.
bool OrnFileUtilities::CreateFolderPath(const char* folder) {
    const std::string copy = Copy(folder);
    const auto cannotCreate = [this](const std::string& level, std::optional<platform::SystemError> failure) {
        return Fail(L"Impossibile creare:\r\n" + platform::PathToWide(level), std::move(failure));
    };
    if (TooLong(copy)) return cannotCreate(copy, std::nullopt);
    const int firstLevel = FSyntax.FirstCreatableSection(copy);
    // Fills FSections, which the loop below joins level by level; the list is present after this
    // call even if it is empty.
    SetPath(copy.c_str());
    const int levels = static_cast<int>(FSections->size());
    std::string level;
    for (int i = 1; i <= levels; ++i) {
        JoinSections(level, 1, i);
        // Levels before the first creatable one are only joined, never looked up or made. With
        // three sections and firstLevel 2, work starts at i = 2.
        if (i < firstLevel) continue;
        // A file in the place of a level leaves the folder uncreatable.
        platform::SystemError error;
        if (FFileSystem->KindOf(level, error) == platform::PathKind::Folder) continue;
        // A failed look says nothing about whether the level is there, so the walk ends with that
        // error instead of trying to create it.
        if (error.code) return cannotCreate(level, error);
        // Where a file stands the system's refusal says so.
        if (!FFileSystem->CreateFolder(level, error)) return cannotCreate(level, error);
    }
    // With no sections the loop does not run, and a failure from an earlier call would still be
    // standing.
    FFailureText.clear();
    FFailure.reset();
    return true;
}

bool OrnFileUtilities::PathExists(const char* path) {
    // Null asks about the object's own path, and Copy covers the case that there is none.
    const std::string copy = Copy(path != nullptr ? path : GetFullPath());
    platform::SystemError error;
    return FFileSystem->KindOf(copy, error) != platform::PathKind::Missing;
}

bool OrnFileUtilities::FolderExists(const char* path) {
    const std::string copy = Copy(path != nullptr ? path : GetFolder());
    platform::SystemError error;
    const bool exists = FFileSystem->KindOf(copy, error) != platform::PathKind::Missing;
    // Lets the caller tell a path that is absent from one that could not be looked at, as both
    // return false.
    KeepFailure(error);
    return exists;
}

void OrnFileUtilities::DeliverFound(std::string& name, std::string& extension) {
    PathSyntax::SplitFileName(platform::WideToPath(FFindData.fileName), name, extension);
}

// On entry name and extension are the pattern, on success they hold the first file found. Returns
// the new level, -1 when every level is in use, or -2 when the pattern cannot be built or no file
// is found.
int OrnFileUtilities::SearchFirst(const char* folder, std::string& name, std::string& extension) {
    // The failure kept is this listing's, never an earlier one's.
    FFailure.reset();
    // With no search open FSearchTop is -1, so the first search gets level 0.
    const int level = FSearchTop + 1;
    if (level >= kSearchLevels) return -1;
    // An empty folder would make the pattern name the root.
    if (folder == nullptr || *folder == '\0') return -2;
    std::string pattern;
    if (ComposePath(pattern, nullptr, extension.c_str(), name.c_str(), folder) == nullptr) {
        return -2;
    }
    platform::SystemError error;
    // FFindData is shared by all levels, so an entry must be delivered before another search moves
    // on.
    auto handle = FFileSystem->FindFirst(platform::PathToWide(pattern), FFindData, error);
    if (!handle) {
        // A folder that could not be read is no empty one.
        KeepFailure(error);
        return -2;
    }
    const auto slot = static_cast<std::size_t>(level);
    FSearchHandles[slot] = std::move(handle);
    FSearchTop = level;
    // Folders are passed over. If the listing ends with no file seen, the level just opened is
    // closed again and the caller has nothing to close.
    while (FFindData.isDirectory) {
        if (!FSearchHandles[slot]->Next(FFindData, error)) {
            name.clear();
            extension.clear();
            SearchClose(level);
            KeepFailure(error);
            return -2;
        }
    }
    DeliverFound(name, extension);
    return level;
}

// Moves on to the next file of a level, with -1 standing for the top one. At the end it returns
// false, leaves name and extension as they were and keeps the search open until SearchClose.
bool OrnFileUtilities::SearchNext(std::string& name, std::string& extension, int level) {
    if (level < -1 || level > FSearchTop) return false;
    if (level == -1) {
        if (FSearchTop < 0) return false;
        level = FSearchTop;
    }
    const auto& handle = FSearchHandles[static_cast<std::size_t>(level)];
    if (!handle) return false;
    platform::SystemError error;
    do {
        if (!handle->Next(FFindData, error)) {
            // A plain end of the listing has no code and leaves the kept failure as it is.
            if (error.code) FFailure = error;
            return false;
        }
    } while (FFindData.isDirectory);
    DeliverFound(name, extension);
    return true;
}

// -1 closes all levels. Any other number pops the top level whatever its value, so nested searches
// must be closed innermost first.
void OrnFileUtilities::SearchClose(int level) {
    if (FSearchTop < 0) return;
    if (level == -1) {
        for (int i = 0; i <= FSearchTop; ++i) FSearchHandles[static_cast<std::size_t>(i)].reset();
        FSearchTop = -1;
        return;
    }
    FSearchHandles[static_cast<std::size_t>(FSearchTop)].reset();
    --FSearchTop;
}

// Appends to the list without clearing it and returns how many names were added: 0 when
// SearchFirst gives -2, -1 when no level is free.
int OrnFileUtilities::ListFiles(std::vector<std::wstring>& list, const char* folder, bool namesOnly,
                                const char* extension, const char* name) {
    std::string nameBuffer = Copy(name);
    std::string extensionBuffer = Copy(extension);
    const int level = SearchFirst(Copy(folder).c_str(), nameBuffer, extensionBuffer);
    if (level == -2) return 0;
    if (level < 0) return -1;
    SearchGuard guard(*this, level);
    int count = 0;
    // SearchFirst has already delivered a file, so the body runs before the first SearchNext.
    do {
        list.push_back(platform::PathToWide(namesOnly ? nameBuffer : nameBuffer + extensionBuffer));
        ++count;
    } while (SearchNext(nameBuffer, extensionBuffer, level));
    return count;
}

int OrnFileUtilities::ListFilesW(std::vector<std::wstring>& list, const wchar_t* folder, bool namesOnly,
                                 const wchar_t* extension, const wchar_t* name) {
    const auto narrow = [](const wchar_t* text) { return platform::WideToPath(text != nullptr ? text : L""); };
    // The converted strings are temporaries that last until ListFiles returns, which is long
    // enough for these pointers.
    return ListFiles(list, narrow(folder).c_str(), namesOnly, narrow(extension).c_str(), narrow(name).c_str());
}

bool OrnFileUtilities::DeleteFiles(const char* folder, const std::function<void()>& afterEach) {
    // The walk uses only its own copy, buffers and level: handlers that run
    // inside afterEach may call this object.
    const std::string copy = Copy(folder);
    // Only an absolute folder is accepted, so what gets deleted cannot depend on the current
    // directory.
    if (copy.empty() || !FSyntax.IsAbsolute(copy) || TooLong(copy)) return false;
    std::string name = "*";
    std::string extension = "*";
    const int level = SearchFirst(copy.c_str(), name, extension);
    if (level < 0) return true;
    SearchGuard guard(*this, level);
    bool result = true;
    std::string path;
    platform::SystemError error;
    do {
        // The path is rebuilt for each file from the local folder copy and the name just found.
        // One failed removal turns the result false, but the walk goes on to the remaining files.
        if (ComposePath(path, nullptr, extension.c_str(), name.c_str(), copy.c_str()) == nullptr ||
            !FFileSystem->RemoveFile(path, error)) {
            result = false;
        }
        // Runs after failed removals too, so it counts files tried, not files deleted.
        if (afterEach) afterEach();
    } while (SearchNext(name, extension, level));
    return result;
}
