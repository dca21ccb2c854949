/*
 * Sorts GetLastError codes into causes for the user and fetches the system's text for them. Most
 * codes map directly to a cause; access denied and the already-exists codes also depend on the
 * operation and on what stands at the path when CauseOf runs. Codes of another category get no
 * such reading: their cause is Other and their text comes from their own category.
 */
#include <windows.h>

#include <memory>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"
#include "platform/Text.h"

namespace platform {
namespace {

// Operations that change what the path names.
bool Alters(Operation operation) {
    return operation == Operation::Write || operation == Operation::Create || operation == Operation::Rename ||
           operation == Operation::Delete;
}

struct LocalFreer {
    void operator()(wchar_t* text) const { LocalFree(text); }
};

}  // namespace

// The DWORD is stored as an int, and CauseOf and SystemText cast it back, so a code above the int
// range keeps its bits.
std::error_code LastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

Cause CauseOf(const SystemError& error) {
    if (error.code.category() != std::system_category()) return Cause::Other;
    switch (static_cast<DWORD>(error.code.value())) {
    case ERROR_WRITE_PROTECT: return Cause::ReadOnly;
    case ERROR_ACCESS_DENIED:
        // The attribute is looked up only for operations that alter the path: a denied Read of a
        // read-only file is NoPermission.
        return Alters(error.operation) && IsReadOnly(error.path) ? Cause::ReadOnly : Cause::NoPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Cause::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Cause::DiskFull;
    case ERROR_FILENAME_EXCED_RANGE: return Cause::PathTooLong;
    // A file where a folder must be, as POSIX's ENOTDIR.
    case ERROR_DIRECTORY: return Cause::FileInTheWay;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        // A folder already standing where one was to be created gives Other, as does a Create that
        // met a file.
        return error.operation == Operation::CreateFolder && KindOf(error.path) == PathKind::File ? Cause::FileInTheWay
                                                                                                  : Cause::Other;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Cause::NotFound;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return Cause::DeviceError;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_INVALID_DRIVE:
    case ERROR_DEVICE_NOT_CONNECTED: return Cause::NotReady;
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_SEM_TIMEOUT: return Cause::NetworkLost;
    case ERROR_TOO_MANY_OPEN_FILES: return Cause::TooManyOpen;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return Cause::OutOfMemory;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return Cause::InvalidName;
    case ERROR_CANT_RESOLVE_FILENAME: return Cause::LinkLoop;
    default: return Cause::Other;
    }
}

std::string SystemText(const std::error_code& code) {
    if (code.category() != std::system_category()) return code.message();
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the function allocates the text itself and stores its address through
    // the pointer argument, hence the cast. IGNORE_INSERTS leaves marks such as %1 in the text,
    // since no arguments are passed for them.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Owned before the length is tested, so both returns free it; a text still null is not passed
    // to the deleter.
    const std::unique_ptr<wchar_t, LocalFreer> owned(text);
    if (length == 0) return "Windows error " + std::to_string(code.value());
    std::wstring_view wide(text, length);
    // System messages end in a line break: "Access is denied.\r\n" loses two characters here.
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
        wide.remove_suffix(1);
    }
    return WideToPath(wide);
}

}  // namespace platform
