/*
 * Sorts errno values into causes for the user. The first test that matches decides, so tests that
 * depend on the operation or the path stand before the plain ones for the same code. Some tests
 * query the file system when the cause is asked for, after the failure itself.
 */
#include <errno.h>

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

namespace platform {
namespace {

// Operations that change what the path names.
bool Alters(Operation operation) {
    return operation == Operation::Write || operation == Operation::Create || operation == Operation::Rename ||
           operation == Operation::Delete;
}

bool Denied(int code) { return code == EACCES || code == EPERM; }

}  // namespace

// errno holds until another call overwrites it, so this has to come straight after the call that
// failed.
std::error_code LastError() { return {errno, std::system_category()}; }

Cause CauseOf(const SystemError& error) {
    if (error.code.category() != std::system_category()) return Cause::Other;
    const int code = error.code.value();
    if (code == EROFS) return Cause::ReadOnly;
    // Must precede the plain Denied test below, which takes the same codes: EACCES on a Write to a
    // read-only file gives ReadOnly, on a Read of it NoPermission.
    if (Denied(code) && Alters(error.operation) && IsReadOnly(error.path)) return Cause::ReadOnly;
    if (code == EBUSY || code == ETXTBSY) return Cause::InUse;
    // For other operations this code falls through to Other.
    if (code == EWOULDBLOCK && error.operation == Operation::Lock) return Cause::InUse;
    if (Denied(code)) return Cause::NoPermission;
    // EFBIG is what a write beyond RLIMIT_FSIZE gives.
    if (code == ENOSPC || code == EDQUOT || code == EFBIG) return Cause::DiskFull;
    if (code == ENAMETOOLONG) return Cause::PathTooLong;
    if (code == ENOTDIR) return Cause::FileInTheWay;
    if (code == EEXIST && error.operation == Operation::CreateFolder && KindOf(error.path) == PathKind::File)
        return Cause::FileInTheWay;
    if (code == ENOENT) return Cause::NotFound;
    switch (code) {
    case EIO: return Cause::DeviceError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return Cause::NotReady;
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case ETIMEDOUT:
    case ESTALE: return Cause::NetworkLost;
    case EMFILE:
    case ENFILE: return Cause::TooManyOpen;
    case ENOMEM: return Cause::OutOfMemory;
    case EILSEQ: return Cause::InvalidName;
    case EISDIR: return Cause::IsFolder;
    case ELOOP: return Cause::LinkLoop;
    default: return Cause::Other;
    }
}

// strerror's text, in the encoding of the messages' locale: UTF-8 here.
std::string SystemText(const std::error_code& code) { return code.message(); }

}  // namespace platform
