/*
 * Answers the file-system questions and makes the changes through the wide Win32 calls, UTF-8
 * paths being turned wide on the way in. Where a fault hook stands before a call, a hook that
 * fails skips the call and leaves its code as the thread's last error, so both kinds of failure
 * are read the same way. EntryOf and TargetOf share KindOfPath and differ only in whether a link
 * is opened itself or followed; IdOf and StampOf query a handle opened with links followed.
 * FindFirst gets its first entry from opening the search and later ones through Next.
 */
#include <windows.h>
// windows.h names its own DeleteFile and ReplaceFile macros.
#undef DeleteFile
#undef ReplaceFile

#include <fcntl.h>
#include <io.h>

#include <cstdint>

#include "platform/FaultHooks.h"
#include "platform/FileSystem.h"
#include "platform/NativeFile.h"
#include "platform/Text.h"
#include "platform/Wildcard.h"

namespace platform {
namespace {

void Deliver(const WIN32_FIND_DATAW& found, FindData& data) {
    data.fileName = found.cFileName;
    data.isDirectory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// FindFirstFileW matches the 8.3 short names too ("*.trk" finds
// "a.trkx" through "A~1.TRK"), so every entry is matched again against its
// long name.
class Win32FindHandle final : public FindHandle {
public:
    Win32FindHandle(HANDLE handle, std::string folder, std::wstring pattern)
        : handle_(handle), folder_(std::move(folder)), pattern_(std::move(pattern)) {}
    ~Win32FindHandle() override { FindClose(handle_); }

    bool Next(FindData& data, SystemError& error) override {
        error = {Operation::List, folder_, {}};
        WIN32_FIND_DATAW found;
        // A hook that fails ends the loop as a failing FindNextFileW does, and in both cases the
        // last error read just below is the one that ended it. Entries that Take turns down are
        // skipped, so one call may pass over many.
        while (!faults::Fails(Operation::List, folder_) && FindNextFileW(handle_, &found)) {
            if (Take(found, data)) return true;
        }
        // The end of the listing is no failure.
        if (GetLastError() != ERROR_NO_MORE_FILES) error.code = LastError();
        return false;
    }
    // Delivers the entry when its long name matches.
    bool Take(const WIN32_FIND_DATAW& found, FindData& data) const {
        if (!WildcardMatches(pattern_, found.cFileName)) return false;
        Deliver(found, data);
        return true;
    }

private:
    HANDLE handle_;
    std::string folder_;
    std::wstring pattern_;
};

// Whether a failed look says that the path is not there; a name Windows
// cannot hold names nothing.
bool Absent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

EntryKind KindOfError(DWORD error) {
    if (Absent(error)) return EntryKind::Missing;
    switch (error) {
    case ERROR_ACCESS_DENIED: return EntryKind::NoPermission;
    case ERROR_CANT_RESOLVE_FILENAME: return EntryKind::Loop;
    default: return EntryKind::Unseen;
    }
}

// The answer of a look that failed with the last error, the code kept
// unless the path is simply not there.
EntryKind FailedLook(SystemError& error) {
    const DWORD code = GetLastError();
    if (!Absent(code)) error.code = {static_cast<int>(code), std::system_category()};
    return KindOfError(code);
}

// Closes a handle when the scope ends.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    ~OwnedHandle() {
        if (valid()) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Opens a path without reading or writing it, folders too; flags may add
// FILE_FLAG_OPEN_REPARSE_POINT to look at a link itself.
HANDLE OpenForQuery(const std::string& path, DWORD flags) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, and the full sharing
    // keeps this look from getting in the way of programs that read, write or delete the file
    // meanwhile.
    return CreateFileW(PathToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

EntryKind KindOfHandle(HANDLE handle, SystemError& error) {
    // The attributes asked for below belong to disk files, so devices such as NUL and pipes are
    // answered before that.
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR: return EntryKind::Device;
    case FILE_TYPE_PIPE: return EntryKind::Fifo;
    case FILE_TYPE_DISK: break;
    default: return EntryKind::Other;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        error.code = LastError();
        return EntryKind::Unseen;
    }
    // A junction or a link to a folder carries the directory attribute as well, so the reparse
    // test must come first or it would pass for a Folder.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::Link;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::File;
}

EntryKind KindOfPath(const std::string& path, DWORD flags, SystemError& error) {
    error = {Operation::Stat, path, {}};
    if (path.empty()) return EntryKind::Missing;
    const OwnedHandle handle(faults::Fails(Operation::Stat, path) ? INVALID_HANDLE_VALUE : OpenForQuery(path, flags));
    if (!handle.valid()) return FailedLook(error);
    return KindOfHandle(handle.get(), error);
}

SystemError Failure(Operation operation, const std::string& path) { return {operation, path, LastError()}; }

std::int64_t Join(DWORD high, DWORD low) {
    // The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined:
    // high 1 and low 5 give 4294967301.
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

}  // namespace

std::size_t MaxPathLength() { return MAX_PATH - 1; }

// NTFS, FAT32 and exFAT alike hold names of 255 UTF-16 units.
std::size_t MaxNameLength(const std::string&) { return 255; }

char NativeSeparator() { return '\\'; }

std::unique_ptr<FindHandle> FindFirst(const std::wstring& pattern, FindData& data, SystemError& error) {
    // A colon ends the folder part too: in "C:*.trk" the name pattern is "*.trk". The system gets
    // the whole pattern, while only this last part is matched against long names.
    const std::size_t separator = pattern.find_last_of(L"\\/:");
    // The folder searched is what a failure names.
    error = {Operation::List, WideToPath(separator == std::wstring::npos ? L"." : pattern.substr(0, separator)), {}};
    std::wstring last = separator == std::wstring::npos ? pattern : pattern.substr(separator + 1);
    if (last.empty()) return nullptr;
    WIN32_FIND_DATAW found;
    const HANDLE handle =
        faults::Fails(Operation::List, error.path) ? INVALID_HANDLE_VALUE : FindFirstFileW(pattern.c_str(), &found);
    if (handle == INVALID_HANDLE_VALUE) {
        // No name matching in a folder that exists is no failure.
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_NO_MORE_FILES) error.code = LastError();
        return nullptr;
    }
    auto search = std::make_unique<Win32FindHandle>(handle, error.path, std::move(last));
    // FindFirstFileW has already read one entry, which Next would pass over, so Take tries it
    // first. It may have matched by its short name alone; Next then looks further. Returning null
    // destroys search, which closes the handle.
    if (!search->Take(found, data) && !search->Next(data, error)) return nullptr;
    return search;
}

PathKind KindOf(const std::string& path) {
    SystemError ignored;
    return KindOf(path, ignored);
}

PathKind KindOf(const std::string& path, SystemError& error) {
    error = {Operation::Stat, path, {}};
    if (path.empty()) return PathKind::Missing;
    const DWORD attributes =
        faults::Fails(Operation::Stat, path) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(PathToWide(path).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so it must be ruled out before a flag is tested,
    // or a missing path would come out as a Folder. IsReadOnly rules it out first for the same
    // reason.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!Absent(GetLastError())) error.code = LastError();
        return PathKind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

EntryKind EntryOf(const std::string& path) {
    SystemError ignored;
    return EntryOf(path, ignored);
}

EntryKind EntryOf(const std::string& path, SystemError& error) {
    return KindOfPath(path, FILE_FLAG_OPEN_REPARSE_POINT, error);
}

EntryKind TargetOf(const std::string& path) {
    SystemError ignored;
    return TargetOf(path, ignored);
}

EntryKind TargetOf(const std::string& path, SystemError& error) { return KindOfPath(path, 0, error); }

bool IdOf(const std::string& path, FileId& id, SystemError& error) {
    const OwnedHandle handle(faults::Fails(Operation::Stat, path) ? INVALID_HANDLE_VALUE : OpenForQuery(path, 0));
    BY_HANDLE_FILE_INFORMATION info;
    // A missing path fails here with its code, unlike in KindOf, and a success leaves error as it
    // was passed.
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    // An index is unique only within its volume, so the serial number goes with it. Two hard links
    // to one file give equal ids.
    id = {info.dwVolumeSerialNumber, static_cast<std::uint64_t>(Join(info.nFileIndexHigh, info.nFileIndexLow))};
    return true;
}

bool StampOf(const std::string& path, FileStamp& stamp, SystemError& error) {
    const OwnedHandle handle(faults::Fails(Operation::Stat, path) ? INVALID_HANDLE_VALUE : OpenForQuery(path, 0));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    // The time counts steps of 100 nanoseconds, where the POSIX side keeps single nanoseconds, so
    // stamps can be compared only with others taken on the same system.
    stamp = {Join(info.nFileSizeHigh, info.nFileSizeLow),
             Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
    return true;
}

// MOVEFILE_WRITE_THROUGH returns once the move is on the disk: its failure
// is the rename's.
bool ReplaceFile(const std::string& from, const std::string& to, SystemError& error) {
    const std::wstring target = PathToWide(to);
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which could leave a part of the file under the name to.
    if (!faults::Fails(Operation::Rename, to) &&
        MoveFileExW(PathToWide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
        return true;
    // Kept before the probe below, whose own CreateFileW replaces the last error.
    error = Failure(Operation::Rename, to);
    // A file open in another program without sharing its deletion refuses
    // to be replaced as access denied: opening it for deletion tells that
    // case apart.
    if (error.code.value() == ERROR_ACCESS_DENIED) {
        // The probe only asks for the right to delete and deletes nothing. If it opens, or fails
        // for another reason, access denied stands; only a sharing violation replaces it.
        const HANDLE held = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            error.code = {ERROR_SHARING_VIOLATION, std::system_category()};
    }
    return false;
}

std::FILE* CreateNewFile(const std::string& path, std::error_code& code) {
    // Shared for deletion so that the finished file can be renamed while open.
    const HANDLE handle = CreateFileW(PathToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        code = LastError();
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        // The C runtime tells this failure through errno, not the last error, so a fixed system
        // code is given. No descriptor owns the handle yet, so CloseHandle releases it, and the
        // empty file just made is deleted.
        code = {ERROR_TOO_MANY_OPEN_FILES, std::system_category()};
        CloseHandle(handle);
        DeleteFileW(PathToWide(path).c_str());
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb+");
    if (file == nullptr) {
        code = {ERROR_TOO_MANY_OPEN_FILES, std::system_category()};
        // From _open_osfhandle on, the descriptor owns the handle: _close releases both, and a
        // CloseHandle as well would close it twice. Closing comes before the delete so that the
        // name goes at once.
        _close(fd);
        DeleteFileW(PathToWide(path).c_str());
    }
    return file;
}

bool SyncFile(std::FILE* file, const std::string& path, std::error_code& code) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    // The stream's buffer is handed to the system first, since FlushFileBuffers reaches only what
    // was written to the handle.
    if (std::fflush(file) == 0 && handle != INVALID_HANDLE_VALUE && !faults::Fails(Operation::Sync, path) &&
        FlushFileBuffers(handle) != 0)
        return true;
    code = LastError();
    return false;
}

// NTFS journals the new entry; a folder cannot be flushed on its own.
bool CreateFolder(const std::string& path, SystemError& error) {
    if (!faults::Fails(Operation::CreateFolder, path) && CreateDirectoryW(PathToWide(path).c_str(), nullptr) != 0)
        return true;
    error = Failure(Operation::CreateFolder, path);
    return false;
}

bool IsReadOnly(const std::string& path) {
    SystemError ignored;
    return IsReadOnly(path, ignored);
}

bool IsReadOnly(const std::string& path, SystemError& error) {
    const DWORD attributes =
        faults::Fails(Operation::Stat, path) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(PathToWide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    error = {Operation::Stat, path, {}};
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Windows itself refuses to delete a read-only file or a folder this way.
bool DeleteFile(const std::string& path, SystemError& error) {
    if (!faults::Fails(Operation::Delete, path) && DeleteFileW(PathToWide(path).c_str()) != 0) return true;
    error = Failure(Operation::Delete, path);
    return false;
}

std::int32_t FileSize32(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || faults::Fails(Operation::Size, path) ||
        !GetFileAttributesExW(PathToWide(path).c_str(), GetFileExInfoStandard, &data))
        return -1;
    // A nonzero high half means 4 GiB or more. Sizes from 2147483648 up to there fit the low half
    // but not the signed result, and give -1 as well.
    if (data.nFileSizeHigh != 0 || data.nFileSizeLow > INT32_MAX) return -1;
    return static_cast<std::int32_t>(data.nFileSizeLow);
}

std::wstring ExecutableFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A failure returns 0: the path becomes empty, holds no separator, and the answer is the
    // current folder. Otherwise "C:\app\run.exe" gives "C:\app\".
    path.resize(length);
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return L".\\";
    path.erase(separator + 1);
    return path;
}

void ClearLastError() { SetLastError(0); }

bool RealPathOf(const std::string& path, std::string& real, SystemError& error) {
    const HANDLE handle =
        faults::Fails(Operation::Stat, path)
            ? INVALID_HANDLE_VALUE
            : CreateFileW(PathToWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    std::wstring name(MAX_PATH, L'\0');
    DWORD length =
        GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    // On success the length leaves out the terminating null; when the buffer is too small it is
    // the size needed, null included. A path of 300 characters thus answers 301 first, the buffer
    // grows to 301, and the second call answers 300.
    if (length >= name.size()) {
        name.resize(length);
        length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length >= name.size()) {
        error = Failure(Operation::Stat, path);
        CloseHandle(handle);
        return false;
    }
    CloseHandle(handle);
    // Of the two prefixes tested next, the UNC one comes first because it begins with the shorter
    // one too. Dropping its 8 characters and putting two backslashes in front gives
    // \\server\share\..., and dropping the 4 of the other gives C:\...
    name.resize(length);
    // The answer comes in the long form: \\?\C:\... or \\?\UNC\server\share\...
    if (name.rfind(L"\\\\?\\UNC\\", 0) == 0)
        name = L"\\\\" + name.substr(8);
    else if (name.rfind(L"\\\\?\\", 0) == 0)
        name = name.substr(4);
    real = WideToPath(name);
    return true;
}

}  // namespace platform
