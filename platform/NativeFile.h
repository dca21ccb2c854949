#pragma once
// The system calls under Stream that the C library does not offer: a file
// created exclusively, a flush of a file's bytes to the disk, and a clean
// last error before a C library call.

#include <cstdio>
#include <string>
#include <system_error>

namespace platform {

// A new file open for reading and writing, unbuffered; null with the
// system's code when the path names anything already, a link included
// (never followed), or cannot be created.
std::FILE* CreateNewFile(const std::string& path, std::error_code& code);

// Asks the system to put the file's written bytes on the disk; false with
// the system's code when that fails. The Sync hook stands at the system's
// own call (fsync, FlushFileBuffers), path naming the file to it.
bool SyncFile(std::FILE* file, const std::string& path, std::error_code& code);

// Clears the calling thread's last system error (GetLastError on Windows;
// errno on POSIX), so that a failure without a code of its own shows none.
void ClearLastError();

}  // namespace platform
