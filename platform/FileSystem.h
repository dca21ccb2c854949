#pragma once
// The file-system services the record layer and the utilities stand on:
// folder searches with Windows matching, attributes, folder creation,
// deletion and the size of a closed file. Paths are UTF-8 bytes (see
// Text.h); search patterns and found names are wide. Every call that can
// fail fills a SystemError when it answers false or null.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/SystemError.h"

namespace platform {

// Longest path the platform accepts, terminator not included.
std::size_t MaxPathLength();

// Longest name of one entry the file system of `folder` accepts, in the
// units PathLength counts (bytes on POSIX, UTF-16 units on Windows); the
// system's general limit when the folder is empty or cannot be asked.
std::size_t MaxNameLength(const std::string& folder = {});

// The directory separator of native paths.
char NativeSeparator();
// Where the last name of a native path begins: just after its last
// separator (either separator on Windows), or 0.
inline std::size_t NameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of(NativeSeparator() == '/' ? "/" : "\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

struct FindData {
    std::wstring fileName;
    bool isDirectory = false;
};

// An open folder search; closing it releases the platform's handle.
class FindHandle {
public:
    virtual ~FindHandle() = default;
    // Fills `data` with the next entry; false when there is none (the
    // error's code clear) or the listing could not go on: the folder could
    // not be read further (Operation::List) or an entry could not be looked
    // at (Operation::Stat on the entry), the error saying why.
    virtual bool Next(FindData& data, SystemError& error) = 0;
};

// Starts a search on a pattern whose last component may hold * and ?,
// matched without regard to letter case; "*.*" and "*" match every name.
// The entries "." and ".." come as folders. Null when nothing matches (the
// error's code clear) or the folder cannot be read (the error says why);
// otherwise `data` holds the first entry.
std::unique_ptr<FindHandle> FindFirst(const std::wstring& pattern, FindData& data, SystemError& error);

// A look at a path either answers what the path names or fails: a path
// that is not there (no such entry, a file where a folder should be on the
// way, a name the file system cannot hold) is an answer, Missing; any other
// refusal of the system is a failed look. The forms taking a SystemError tell the two apart: after a
// failed look it holds Operation::Stat, the path and the system's code; its
// code is clear after an answer.

enum class PathKind { Missing, File, Folder };
// Missing too when the look failed.
PathKind KindOf(const std::string& path);
// Missing with the error's code set when the look failed.
PathKind KindOf(const std::string& path, SystemError& error);

// What a path names, told apart finely enough to refuse what the program
// must not read, write or delete through.
enum class EntryKind {
    Missing,
    File,
    Folder,
    // A symbolic link, or on Windows any reparse point (a junction too).
    Link,
    Fifo,
    Device,
    Socket,
    // Links that lead back to themselves.
    Loop,
    // The path cannot be looked at: a folder on the way denies access.
    NoPermission,
    // The look failed for another reason (an I/O error, no memory).
    Unseen,
    Other,
};
// The entry itself: a link is a Link, never what it points to.
EntryKind EntryOf(const std::string& path);
// What the path leads to once every link is followed.
EntryKind TargetOf(const std::string& path);
// The same, with why the look failed when it answers Loop, NoPermission or
// Unseen.
EntryKind EntryOf(const std::string& path, SystemError& error);
EntryKind TargetOf(const std::string& path, SystemError& error);

// Identity of a file or folder on its volume, links followed.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};
// False when the path cannot be looked at.
bool IdOf(const std::string& path, FileId& id, SystemError& error);

// Size and modification time, links followed, to notice a changed file.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};
// False when the path cannot be looked at.
bool StampOf(const std::string& path, FileStamp& stamp, SystemError& error);

// Puts the file `from` in the place of `to` in one step, so that `to` names
// either its earlier file or the whole new one, never a part; the change is
// on the disk when this returns true. A failed rename names `to`; a failed
// flush of the folder after it (Operation::Sync) names the folder, and the
// new name then stands but may not survive a crash.
bool ReplaceFile(const std::string& from, const std::string& to, SystemError& error);

// Moves the file or link at path into the user's trash, from where it can be
// restored: the desktop's trash on Linux, the Recycle Bin on Windows. trash
// names the trash's folder where the system tells it (on Windows it does
// not: empty). False when the volume has no trash (TrashTakes) or the move
// failed; the file then stays where it was: on Windows a volume without a
// Recycle Bin is refused before the shell, which would delete the file for
// good and say nothing of it, is asked.
// Behind the Delete hook; on POSIX the file is looked at first (behind the
// Stat hook), its failure the move's.
bool MoveToTrash(const std::string& path, std::string& trash, SystemError& error);

// Whether the trash can take the file or link at path, asked before any is
// moved: false on a volume without one (on Linux a tmpfs, or a volume whose
// top folder the user may not write and that holds no trash of the user's;
// on Windows a network share or a removable disk), and when the path cannot
// be looked at.
bool TrashTakes(const std::string& path);

// The path of the file or folder at path with every link followed, absolute
// and without "." or ".." levels; false when the path cannot be looked at.
bool RealPathOf(const std::string& path, std::string& real, SystemError& error);

// Makes one folder and puts its entry on the disk (on POSIX its parent
// folder is flushed: a failure there is a Sync of the parent, the new
// folder standing).
bool CreateFolder(const std::string& path, SystemError& error);

// Deletes one file. A read-only file (no write permission bit) is refused,
// whoever runs the program, as on Windows (EACCES, as Windows's access
// denied); a folder is refused with EISDIR. On POSIX the entry is looked at
// first (behind the Stat hook); its failure is the deletion's.
bool DeleteFile(const std::string& path, SystemError& error);

// False too when the path cannot be looked at.
bool IsReadOnly(const std::string& path);
// False with the error's code set when the path cannot be looked at (a
// missing path included: it is asked of a path that stands).
bool IsReadOnly(const std::string& path, SystemError& error);

// Size of a closed file; -1 when the path is missing or the size needs
// more than 31 bits.
std::int32_t FileSize32(const std::string& path);

// Folder of the running executable with a trailing separator.
std::wstring ExecutableFolder();

}  // namespace platform
