#pragma once
// The path toolbox of the window: one current path taken apart into drive,
// folder, name and extension and into sections, path composition, the
// program folder, folder creation level by level, existence tests, folder
// searches on a stack of 20 levels, listing and deleting a folder's files.
//
// 8-bit texts are paths in the system's code page; the W twins convert at the
// boundary. Returned pointers stay valid until the next call on the object.
//
// Paths longer than platform::MaxPathLength() are refused, never cut, since a
// cut path could name another folder: SetPath and SetFolder of such a text
// leave no parts (GetFullPath null, GetFolder ""), SplitPath gives empty
// parts, SplitSections no section, and a composition whose result would be
// too long answers null with an empty output.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fileutils/FileSystemPort.h"
#include "fileutils/PathSyntax.h"
#include "platform/FileSystem.h"
#include "records/Fastobject.h"

class OrnFileUtilities : public OrnFastObject {
public:
    static constexpr std::int32_t kSearchLevels = 20;

    explicit OrnFileUtilities(const PathSyntax& syntax = PathSyntax::Native(),
                              FileSystemPort& fileSystem = FileSystemPort::Native());
    ~OrnFileUtilities() override;

    const char* ErrorText(std::int32_t code) const override;
    const wchar_t* ErrorTextW(std::int32_t code) const override;
    // 0 saves the full path, 1 makes the saved path current again; other
    // values do nothing.
    virtual void SaveRestorePath(std::int32_t op);

    // Program folder; a later call replaces it, a null text forgets it.
    void SetProgramFolderW(const wchar_t* folder);
    // Null before the first SetProgramFolderW.
    const wchar_t* GetProgramFolderW();

    // Setting the current path. SetPath replaces parts and sections; SetFolder
    // takes the whole text as a folder and replaces the parts only.
    void SetPath(const char* path);
    void SetPathW(const wchar_t* path);
    void SetFolder(const char* path);
    // An empty text changes nothing.
    void SetFolderW(const wchar_t* path);
    // Each answers the stored part; a null text leaves the part as it was.
    const char* SetFileName(const char* name);
    const char* SetFileNameW(const wchar_t* name);
    // Taken with or without its dot.
    const char* SetExtension(const char* extension);
    void AppendFolder(const char* name);
    void Reset();

    // Reading the current path.
    // Drive and folder with a trailing separator; "" when there are no parts.
    const char* GetFolder();
    // 0 when the composed path is not empty, else -1.
    int BuildFullPath(std::string& out);
    const char* GetFullPath();
    const wchar_t* GetFullPathW();
    // Null while there is no name part.
    const wchar_t* GetFileNameW();

    // Path tools; they read no part of the current path. Null outputs are not
    // wanted.
    void SplitPath(const char* path, std::string* drive, std::string* extension, std::string* name,
                   std::string* folder);
    void SplitPathW(const wchar_t* path, std::wstring* drive, std::wstring* extension, std::wstring* name,
                    std::wstring* folder);
    // `out`, or null with `out` empty when the drive is unknown to the syntax
    // or the result would be too long.
    const char* ComposePath(std::string& out, const char* drive, const char* extension, const char* name,
                            const char* folder) const;
    bool IsFolder(const char* path);
    bool IsFolderW(const wchar_t* path);

    // Sections, folders and existence.
    int SplitSections(const char* path);
    // Sections first to last (1-based, last cut down to the count) joined by
    // separators. A first number beyond the sections or the last answers
    // false with FailureText "Sez.Iniziale > Tot.Sezioni" or "Sez.Iniziale >
    // Sezione finale" (caption "Errore"); one below 1 answers false alone.
    bool JoinSections(std::string& out, int first, int last);
    // Creates every missing level; the current path becomes the folder. A
    // level that cannot be created, or where a file stands, answers false
    // with FailureText "Impossibile creare:\r\n<level>" (caption "Errore!")
    // and, where the system refused, Failure; earlier levels stay.
    bool CreateFolderPath(const char* folder);
    // Why the last JoinSections or CreateFolderPath failed; empty after one
    // that succeeded. Failure also holds why the last SearchFirst that found
    // nothing could not read its folder, why a SearchNext that ended could
    // not read on (each SearchFirst clears what an earlier listing kept), and
    // why the last FolderExists that answered false could not look at the
    // folder.
    const std::wstring& FailureText() const { return FFailureText; }
    const std::optional<platform::SystemError>& Failure() const { return FFailure; }
    // Null stands for GetFullPath.
    bool PathExists(const char* path);
    // Null stands for GetFolder. False too when the folder cannot be looked
    // at: Failure then says why.
    bool FolderExists(const char* path);

    // Folder searches: files only, never subfolders. SearchFirst answers the
    // level, -1 when every level is taken, -2 when there is no file (an
    // empty folder text gives -2: no pattern is formed from it).
    int SearchFirst(const char* folder, std::string& name, std::string& extension);
    // Level -1 is the innermost search.
    bool SearchNext(std::string& name, std::string& extension, int level);
    // -1 closes every search; any other value the innermost.
    void SearchClose(int level);
    // Appends one entry per matching file; the count, 0 or -1 (no free level).
    int ListFiles(std::vector<std::wstring>& list, const char* folder, bool namesOnly, const char* extension,
                  const char* name);
    int ListFilesW(std::vector<std::wstring>& list, const wchar_t* folder, bool namesOnly, const wchar_t* extension,
                   const wchar_t* name);
    // Deletes the files of the folder and calls afterEach, if any, after
    // each (the window lets pending messages run); false when one could not
    // be deleted, or when the folder text is empty, relative or too long
    // (then nothing is deleted).
    bool DeleteFiles(const char* folder, const std::function<void()>& afterEach = {});

    std::int32_t FSearchTop = -1;
    std::optional<std::string> FDrive;
    std::optional<std::string> FDir;
    std::optional<std::string> FName;
    std::optional<std::string> FExt;
    std::optional<std::string> FProgramFolder;
    std::string FSavedPath;
    std::string FFullPath;
    std::wstring FWideResult;
    std::array<std::unique_ptr<platform::FindHandle>, kSearchLevels> FSearchHandles;
    platform::FindData FFindData;
    // None until a path is first taken apart.
    std::optional<std::vector<std::wstring>> FSections;

private:
    // Closes one search level when a walk ends, also by an exception.
    class SearchGuard;

    bool TooLong(const std::string& path) const;
    bool Fail(std::wstring text, std::optional<platform::SystemError> failure = std::nullopt);
    // Keeps why a look or a listing failed; clears Failure after one that
    // answered.
    void KeepFailure(const platform::SystemError& error);
    void SplitInto(const std::string& path, PathSyntax::Parts& parts);
    void ReleaseParts();
    void DeliverFound(std::string& name, std::string& extension);
    const wchar_t* WideResult(const std::string& text);

    PathSyntax FSyntax;
    FileSystemPort* FFileSystem;
    std::size_t FMaxPathLength;
    std::wstring FFailureText;
    std::optional<platform::SystemError> FFailure;
};
