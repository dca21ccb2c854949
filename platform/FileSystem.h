#pragma once
// The file-system services the record layer and the utilities stand on:
// folder searches with Windows matching, attributes, folder creation,
// deletion and the size of a closed file. Paths are bytes in the system's
// code page (see Text.h); search patterns and found names are wide.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Longest path the platform accepts, terminator not included.
std::size_t MaxPathLength();

// The directory separator of native paths.
char NativeSeparator();

struct FindData {
    std::wstring fileName;
    bool isDirectory = false;
};

// An open folder search; closing it releases the platform's handle.
class FindHandle {
public:
    virtual ~FindHandle() = default;
    // Fills `data` with the next entry; false when there is none.
    virtual bool Next(FindData& data) = 0;
};

// Starts a search on a pattern whose last component may hold * and ?,
// matched without regard to letter case; "*.*" and "*" match every name.
// The entries "." and ".." come as folders. Null when nothing matches or
// the folder cannot be read; otherwise `data` holds the first entry.
std::unique_ptr<FindHandle> FindFirst(const std::wstring& pattern, FindData& data);

enum class PathKind { Missing, File, Folder };
PathKind KindOf(const std::string& path);

bool CreateFolder(const std::string& path);

// Deletes one file. A read-only file (no write permission bit) is refused,
// whoever runs the program, as on Windows.
bool DeleteFile(const std::string& path);

bool IsReadOnly(const std::string& path);

// Size of a closed file; -1 when the path is missing or the size needs
// more than 31 bits.
std::int32_t FileSize32(const std::string& path);

// Folder of the running executable with a trailing separator.
std::wstring ExecutableFolder();

}  // namespace platform
