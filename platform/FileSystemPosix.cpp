/*
 * Answers the file-system questions and makes the changes through POSIX calls. Where a fault hook
 * stands before a call, a hook that fails skips the call and sets errno as the system would, so
 * one error path serves both; errno is read before another call can overwrite it. KindOf, EntryOf
 * and TargetOf take a missing path for an answer, whereas IdOf, StampOf and IsReadOnly report it
 * as a failure. FindFirst opens a folder and hands out its first match through the same Next that
 * yields the later ones.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/FaultHooks.h"
#if defined(ZIRORUZE_MEMORY_FILES)
#include "platform/MemoryFiles.h"
#endif
#include "platform/NativeFile.h"
#include "platform/Text.h"
#include "platform/Wildcard.h"

namespace platform {
namespace {

// Takes over an open DIR, which must not be null, and closes it when destroyed. The pattern is the
// last component alone, matched against bare names.
class PosixFindHandle final : public FindHandle {
public:
    PosixFindHandle(DIR* dir, std::string folder, std::wstring pattern)
        : dir_(dir), folder_(std::move(folder)), pattern_(std::move(pattern)) {}
    ~PosixFindHandle() override { closedir(dir_); }

    bool Next(FindData& data, SystemError& error) override {
        error = {Operation::List, folder_, {}};
        while (const dirent* entry = Read(error)) {
            std::wstring name = PathToWide(entry->d_name);
            if (!WildcardMatches(pattern_, name)) continue;
            // KindOf follows links, so a link to a folder counts as a folder, while a dangling
            // link, or an entry deleted since it was read, is still listed, but not as a folder.
            // It also turns error from the listing's into a Stat of the entry, so that a failed
            // look names the entry.
            const PathKind kind = KindOf(folder_ + "/" + entry->d_name, error);
            if (error.code) return false;
            data.fileName = std::move(name);
            data.isDirectory = kind == PathKind::Folder;
            return true;
        }
        return false;
    }

private:
    // The next entry; null at the end, or when the folder could not be read
    // on: readdir then leaves errno set, which it never does at the end.
    dirent* Read(SystemError& error) {
        // Both the end and a failure give null, so a nonzero errno left by an earlier call would
        // make the end look like a failure.
        errno = 0;
        dirent* entry = faults::Fails(Operation::List, folder_) ? nullptr : readdir(dir_);
        if (entry == nullptr && errno != 0) error.code = LastError();
        return entry;
    }

    DIR* dir_;
    std::string folder_;
    std::wstring pattern_;
};

EntryKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    if (S_ISFIFO(mode)) return EntryKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
    if (S_ISSOCK(mode)) return EntryKind::Socket;
    return EntryKind::Other;
}

// Whether a failed look says that the path is not there; a name longer
// than the file system holds names nothing, as on Windows.
bool Absent(int error) { return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG; }

EntryKind KindOfError(int error) {
    if (Absent(error)) return EntryKind::Missing;
    switch (error) {
    case ELOOP: return EntryKind::Loop;
    case EACCES: return EntryKind::NoPermission;
    default: return EntryKind::Unseen;
    }
}

// The answer of a look that failed with errno, the code kept unless the
// path is simply not there.
EntryKind FailedLook(SystemError& error) {
    const int code = errno;
    if (!Absent(code)) error.code = {code, std::system_category()};
    return KindOfError(code);
}

// The folder holding a path, for syncing the entry a rename or mkdir made.
std::string FolderOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // With trailing slashes gone, "a/b/" gives "a", "/b" gives "/" and "b" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

SystemError Failure(Operation operation, const std::string& path) { return {operation, path, LastError()}; }

// Puts a folder's entries on the disk. Some file systems cannot sync a
// folder (EINVAL): the entry is then as durable as they make it.
bool SyncFolder(const std::string& folder, SystemError& error) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(Operation::Sync, folder);
        return false;
    }
    const bool synced = (!faults::Fails(Operation::Sync, folder) && fsync(fd) == 0) || errno == EINVAL;
    if (!synced) error = Failure(Operation::Sync, folder);
    close(fd);
    return synced;
}

}  // namespace

std::size_t MaxPathLength() { return PATH_MAX - 1; }

std::size_t MaxNameLength(const std::string& folder) {
    if (folder.empty()) return NAME_MAX;
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf answers -1 both on an error and where there is no fixed limit; either way NAME_MAX
    // stands in.
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

char NativeSeparator() { return '/'; }

std::unique_ptr<FindHandle> FindFirst(const std::wstring& pattern, FindData& data, SystemError& error) {
    const std::size_t slash = pattern.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? L"." : pattern.substr(0, slash);
    if (folder.empty()) folder = L"/";
    std::wstring last = slash == std::wstring::npos ? pattern : pattern.substr(slash + 1);
    const std::string folderPath = WideToPath(folder);
    // The folder searched is what a failure names.
    error = {Operation::List, folderPath, {}};
    // A pattern ending in a slash names no entry: null with a clear code, as when nothing matches.
    if (last.empty()) return nullptr;

    DIR* dir = faults::Fails(Operation::List, folderPath) ? nullptr : opendir(folderPath.c_str());
    if (dir == nullptr) {
        error = Failure(Operation::List, folderPath);
        return nullptr;
    }
    auto handle = std::make_unique<PosixFindHandle>(dir, folderPath, std::move(last));
    if (!handle->Next(data, error)) return nullptr;
    return handle;
}

PathKind KindOf(const std::string& path) {
    SystemError ignored;
    return KindOf(path, ignored);
}

PathKind KindOf(const std::string& path, SystemError& error) {
    error = {Operation::Stat, path, {}};
#if defined(ZIRORUZE_MEMORY_FILES)
    if (memory::Holds(path)) return PathKind::File;
#endif
    struct stat st {};
    if (path.empty()) return PathKind::Missing;
    if (faults::Fails(Operation::Stat, path) || stat(path.c_str(), &st) != 0) {
        if (!Absent(errno)) error.code = LastError();
        return PathKind::Missing;
    }
    // Whatever is not a folder is a File here, devices and pipes included; EntryOf and TargetOf
    // tell them apart.
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

EntryKind EntryOf(const std::string& path) {
    SystemError ignored;
    return EntryOf(path, ignored);
}

EntryKind EntryOf(const std::string& path, SystemError& error) {
    error = {Operation::Stat, path, {}};
    struct stat st {};
    if (path.empty()) return EntryKind::Missing;
    if (faults::Fails(Operation::Stat, path) || lstat(path.c_str(), &st) != 0) return FailedLook(error);
    return KindOfMode(st.st_mode);
}

EntryKind TargetOf(const std::string& path) {
    SystemError ignored;
    return TargetOf(path, ignored);
}

EntryKind TargetOf(const std::string& path, SystemError& error) {
    error = {Operation::Stat, path, {}};
    struct stat st {};
    if (path.empty()) return EntryKind::Missing;
    // A dangling link is missing; a loop has its own reason.
    if (faults::Fails(Operation::Stat, path) || stat(path.c_str(), &st) != 0) return FailedLook(error);
    return KindOfMode(st.st_mode);
}

// A missing path is a failure here and in StampOf, with ENOENT as its code. On success error is
// left as the caller passed it, so only the return value tells.
bool IdOf(const std::string& path, FileId& id, SystemError& error) {
    struct stat st {};
    if (faults::Fails(Operation::Stat, path) || stat(path.c_str(), &st) != 0) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool StampOf(const std::string& path, FileStamp& stamp, SystemError& error) {
    struct stat st {};
    if (faults::Fails(Operation::Stat, path) || stat(path.c_str(), &st) != 0) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    // The time is kept as nanoseconds in one number: 2 s and 5 ns give 2000000005.
    stamp = {static_cast<std::int64_t>(st.st_size),
             static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    return true;
}

bool ReplaceFile(const std::string& from, const std::string& to, SystemError& error) {
    // rename replaces an existing target in one step but works only within one file system; across
    // two it fails with EXDEV, so from must lie on the volume of to.
    if (faults::Fails(Operation::Rename, to) || rename(from.c_str(), to.c_str()) != 0) {
        error = Failure(Operation::Rename, to);
        return false;
    }
    // The new name reaches the disk with its folder; the file's own bytes
    // are synced already.
    return SyncFolder(FolderOf(to), error);
}

std::FILE* CreateNewFile(const std::string& path, std::error_code& code) {
    // O_EXCL refuses a name already taken, even by a dangling link, with EEXIST, so no existing
    // file is opened or emptied.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        code = LastError();
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb+");
    if (file == nullptr) {
        // The code is kept before close and unlink can change errno; the unlink takes away the
        // empty file just made, so that a failed call leaves no name behind.
        code = LastError();
        close(fd);
        unlink(path.c_str());
    }
    return file;
}

bool SyncFile(std::FILE* file, const std::string& path, std::error_code& code) {
    // fflush comes first: bytes still in the stream's buffer are unknown to the kernel, and fsync
    // alone would leave them out.
    if (std::fflush(file) == 0 && !faults::Fails(Operation::Sync, path) && fsync(fileno(file)) == 0) return true;
    code = LastError();
    return false;
}

bool CreateFolder(const std::string& path, SystemError& error) {
    if (faults::Fails(Operation::CreateFolder, path) || mkdir(path.c_str(), 0777) != 0) {
        error = Failure(Operation::CreateFolder, path);
        return false;
    }
    return SyncFolder(FolderOf(path), error);
}

bool IsReadOnly(const std::string& path) {
    SystemError ignored;
    return IsReadOnly(path, ignored);
}

bool IsReadOnly(const std::string& path, SystemError& error) {
    struct stat st {};
    if (faults::Fails(Operation::Stat, path) || stat(path.c_str(), &st) != 0) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    error = {Operation::Stat, path, {}};
    // The bits are judged, not the user's rights: mode 0444 is read-only for root as well, while a
    // single write bit for anybody, as in 0464, makes the answer false.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool DeleteFile(const std::string& path, SystemError& error) {
    struct stat st {};
    // The entry itself is looked at first, to refuse what Windows refuses.
    if (faults::Fails(Operation::Stat, path) || lstat(path.c_str(), &st) != 0) {
        error = Failure(Operation::Delete, path);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = {Operation::Delete, path, {EISDIR, std::system_category()}};
        return false;
    }
    // unlink asks for write permission on the folder, not on the file, so the file's own bits must
    // be tested here. Links are let through, as their mode says nothing of the target, and unlink
    // removes the link itself.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        error = {Operation::Delete, path, {EACCES, std::system_category()}};
        return false;
    }
    if (!faults::Fails(Operation::Delete, path) && unlink(path.c_str()) == 0) return true;
    error = Failure(Operation::Delete, path);
    return false;
}

std::int32_t FileSize32(const std::string& path) {
    struct stat st {};
    if (path.empty() || faults::Fails(Operation::Size, path) || stat(path.c_str(), &st) != 0) return -1;
    // 2147483647 bytes is the largest size answered; one byte more gives -1.
    if (st.st_size > INT32_MAX) return -1;
    return static_cast<std::int32_t>(st.st_size);
}

std::wstring ExecutableFolder() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return L"./";
    std::string path(buffer, static_cast<std::size_t>(length));
    path.erase(path.rfind('/') + 1);
    return PathToWide(path);
}

void ClearLastError() { errno = 0; }

bool RealPathOf(const std::string& path, std::string& real, SystemError& error) {
    // Given null, realpath allocates its answer with malloc, so it is freed below once copied.
    char* resolved = faults::Fails(Operation::Stat, path) ? nullptr : realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        error = Failure(Operation::Stat, path);
        return false;
    }
    real = resolved;
    std::free(resolved);
    return true;
}

}  // namespace platform
