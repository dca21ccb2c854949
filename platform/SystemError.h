#pragma once
// One failure of the system, as the layers above keep it: the system's own
// code, with what was asked and of which path, so that the cause reaches the
// user unchanged.

#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

// What the program asked of the system.
enum class Operation : std::uint8_t {
    Open,
    Create,
    Read,
    Write,
    Sync,
    Seek,
    Size,
    Stat,
    Rename,
    Delete,
    CreateFolder,
    Lock,
    List,
    Trash,
    // The close of a stream written to, apart from its flush to the disk.
    Close
};

// A failed system call: the system's own code, with the operation and the
// path (UTF-8).
struct SystemError {
    Operation operation = Operation::Open;
    std::string path;
    // std::system_category(): errno, or GetLastError() on Windows.
    std::error_code code;
};

// The calling thread's last system error, in the system category.
std::error_code LastError();

// What a failure means to the user.
enum class Cause : std::uint8_t {
    ReadOnly,
    InUse,
    NoPermission,
    DiskFull,
    PathTooLong,
    FileInTheWay,
    NotFound,
    // The disk failed to read or write; the drive is not ready or gone; the
    // network to it was lost.
    DeviceError,
    NotReady,
    NetworkLost,
    TooManyOpen,
    OutOfMemory,
    InvalidName,
    IsFolder,
    LinkLoop,
    Other
};

// Neither system has a code of its own for a read-only file, so for an
// access denied on changing a path this looks at the path's attribute.
Cause CauseOf(const SystemError& error);

// The system's own text for the code, UTF-8 (strerror / FormatMessageW),
// without a trailing line end.
std::string SystemText(const std::error_code& code);

}  // namespace platform
