#pragma once
// Files held in memory, for the fuzz targets and the tests: a path given
// bytes here opens through Stream::Open as a file holding them, for reading
// and for writing, and KindOf finds it a file, without the disk being
// touched. Built only where ZIRORUZE_MEMORY_FILES is defined (the fuzz and
// test builds, POSIX); the shipped program has no trace of it.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform::memory {

// The buffer of a stream over a memory file: small, so that short inputs
// cross the buffer's end and no input pays for a large allocation.
inline constexpr std::size_t kStreamBufferSize = 4096;

// The path holds these bytes from now on, in place of what it held. The
// streams open on it see the change.
void Put(const std::string& path, std::string_view bytes);
// What the path holds, written streams included; null when it is no memory
// file.
const std::string* Get(const std::string& path);
// Every memory file goes; no stream may be open on one.
void Clear();

// The hooks of the platform's open path.
bool Holds(const std::string& path);
// A FILE over the path's bytes, with fopen's modes ("w" empties them, "a"
// writes at their end); null when the path is no memory file.
std::FILE* Open(const std::string& path, const char* mode);

}  // namespace platform::memory
