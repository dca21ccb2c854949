#pragma once
// The system calls under Stream that the C library does not offer: a file
// created exclusively and a flush of a file's bytes to the disk.

#include <cstdio>
#include <string>

namespace platform {

// A new file open for reading and writing, unbuffered; null when the path
// names anything already, a link included (never followed), or cannot be
// created.
std::FILE* CreateNewFile(const std::string& path);

// Asks the system to put the file's written bytes on the disk.
bool SyncFile(std::FILE* file);

}  // namespace platform
