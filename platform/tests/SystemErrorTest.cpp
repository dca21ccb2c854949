/*
 * Provokes or builds failures of the platform layer and checks what a SystemError says about them.
 * Real calls fail in a temporary folder and must fill in the operation, the path and a code of the
 * system category; codes that are hard to provoke are put into a SystemError by hand. Both kinds
 * then go through CauseOf, which maps operation, path and code together to one Cause. The two big
 * tests are tables run by a loop, so a new failure is a new row. Smaller tests cover the name
 * length limit, the system's message text and the thread's last error, with separate branches for
 * Windows and POSIX.
 */
#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h names its own DeleteFile and ReplaceFile macros.
#undef DeleteFile
#undef ReplaceFile
#else
#include <errno.h>
#include <string.h>
#include <unistd.h>
#endif

namespace {

using platform::Cause;
using platform::Operation;
using platform::SystemError;

// Real failures provoked in a fresh folder: each names its operation and its
// path and keeps the system's code, which CauseOf reads as the user's cause.
TEST(SystemError, RealFailuresCarryTheOperationThePathAndTheCause) {
    TempFolder dir;
    const std::string file = dir.Write("file.csv", "x");
    const std::string readOnly = dir.Write("readonly.csv", "x");
    // Leaves the owner's read bit as the file's only permission. POSIX unlink asks for rights on
    // the folder, not on the file, so there the refusal expected of the read-only delete has to
    // come from DeleteFile itself.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    std::filesystem::create_directory(dir.path() / "folder");
    // Never created, so it serves both as an absent file and as an absent parent folder.
    const std::string missing = dir / "missing";

    struct Case {
        const char* what;
        // Returns true when the operation succeeded. Calls that return an object are compared with
        // nullptr to fit this form, so each row is expected to give false.
        std::function<bool(SystemError&)> call;
        Operation operation;
        // The path the error must name, which is not always the first argument: a failed rename
        // names its destination, to.csv, although the source is what is missing.
        std::string path;
        Cause cause;
    };
    // Output arguments of the calls below. The lambdas capture them by reference, so they must be
    // declared before the table and outlive it; their contents are never checked, since the calls
    // are expected to fail.
    platform::FindData found;
    platform::FileId id;
    platform::FileStamp stamp;
    platform::FolderLock::Outcome outcome;
    const Case cases[] = {
        {"open a missing file", [&](SystemError& e) { return platform::Stream::Open(missing, "rb", e) != nullptr; },
         Operation::Open, missing, Cause::NotFound},
        {"create over a file", [&](SystemError& e) { return platform::Stream::CreateNew(file, e) != nullptr; },
         Operation::Create, file, Cause::Other},
        {"create in a missing folder",
         [&](SystemError& e) { return platform::Stream::CreateNew(missing + "/new.csv", e) != nullptr; },
         Operation::Create, missing + "/new.csv", Cause::NotFound},
        {"a folder where a file stands", [&](SystemError& e) { return platform::CreateFolder(file, e); },
         Operation::CreateFolder, file, Cause::FileInTheWay},
        {"a folder in a missing folder", [&](SystemError& e) { return platform::CreateFolder(missing + "/sub", e); },
         Operation::CreateFolder, missing + "/sub", Cause::NotFound},
        {"delete a missing file", [&](SystemError& e) { return platform::DeleteFile(missing, e); }, Operation::Delete,
         missing, Cause::NotFound},
        {"delete a read-only file", [&](SystemError& e) { return platform::DeleteFile(readOnly, e); },
         Operation::Delete, readOnly, Cause::ReadOnly},
        {"rename a missing file", [&](SystemError& e) { return platform::ReplaceFile(missing, dir / "to.csv", e); },
         Operation::Rename, dir / "to.csv", Cause::NotFound},
        {"stamp of a missing file", [&](SystemError& e) { return platform::StampOf(missing, stamp, e); },
         Operation::Stat, missing, Cause::NotFound},
        {"identity of a missing file", [&](SystemError& e) { return platform::IdOf(missing, id, e); }, Operation::Stat,
         missing, Cause::NotFound},
        {"list a missing folder",
         [&](SystemError& e) {
             return platform::FindFirst(platform::PathToWide(missing) + L"/*", found, e) != nullptr;
         },
         Operation::List, missing, Cause::NotFound},
        {"lock a file", [&](SystemError& e) { return platform::FolderLock::Take(file, outcome, e) != nullptr; },
         Operation::Lock, file, Cause::FileInTheWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so that fields left by an earlier failure cannot satisfy the checks
        // of this one.
        SystemError error;
        EXPECT_FALSE(c.call(error));
        EXPECT_EQ(error.operation, c.operation);
        EXPECT_EQ(error.path, c.path);
        EXPECT_TRUE(error.code) << "no system code";
        // The category matters as much as the number: CauseOf answers Other for an error code of
        // another category, even when its meaning is the same.
        EXPECT_EQ(error.code.category(), std::system_category());
        EXPECT_EQ(platform::CauseOf(error), c.cause) << platform::SystemText(error.code);
    }
}

#if defined(_WIN32)
// Another program holds the file without sharing: reading it, deleting it
// or replacing it answers that it is in use, whatever code the call gave.
TEST(SystemError, AFileHeldWithoutSharingIsInUse) {
    TempFolder dir;
    const std::string held = dir.Write("movimenti_BL.CSV", "risultato precedente");
    const std::string next = dir.Write("movimenti_BL.tmp", "nuovo");
    // Share mode 0 denies every other open for reading, writing or deleting while this handle
    // lives, even from the same process.
    const HANDLE holder = CreateFileW(platform::PathToWide(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null. The test stops here in
    // that case, since without the handle the calls below would not be refused.
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    SystemError error;
    // The refused replacement must also leave the new file where it is, because the last
    // replacement of this test uses it again.
    EXPECT_FALSE(platform::ReplaceFile(next, held, error));
    EXPECT_EQ(platform::CauseOf(error), Cause::InUse) << platform::SystemText(error.code);
    EXPECT_FALSE(platform::DeleteFile(held, error));
    EXPECT_EQ(platform::CauseOf(error), Cause::InUse) << platform::SystemText(error.code);
    EXPECT_FALSE(platform::Stream::Open(held, "rb", error));
    EXPECT_EQ(platform::CauseOf(error), Cause::InUse) << platform::SystemText(error.code);
    // Has to come before the final ReplaceFile, which succeeds only once nobody holds the target.
    CloseHandle(holder);
    EXPECT_TRUE(platform::ReplaceFile(next, held, error));
    EXPECT_EQ(TempFolder::Read(held), "nuovo");
}
#endif

// A name longer than the file system holds is refused as too long; one of
// the longest length is made.
TEST(SystemError, MaxNameLengthIsTheLimitOfOneName) {
#if defined(_WIN32)
    EXPECT_EQ(platform::MaxNameLength(), 255u);
#else
    TempFolder dir;
    // With a folder given, the answer must be the limit of the file system that holds it, as
    // pathconf reports it; without one it is the constant NAME_MAX.
    const std::size_t longest = platform::MaxNameLength(dir.path().string());
    EXPECT_EQ(longest, static_cast<std::size_t>(pathconf(dir.path().c_str(), _PC_NAME_MAX)));
    EXPECT_EQ(platform::MaxNameLength(), static_cast<std::size_t>(NAME_MAX));
    SystemError error;
    // Tests both sides of the limit: if longest is 255, a name of 255 letters is created and one
    // of 256 is refused. Each n is a single byte, so letters and bytes count the same.
    EXPECT_TRUE(platform::Stream::CreateNew(dir / std::string(longest, 'n'), error));
    const std::string tooLong = dir / std::string(longest + 1, 'n');
    EXPECT_FALSE(platform::Stream::CreateNew(tooLong, error));
    EXPECT_EQ(platform::CauseOf(error), Cause::PathTooLong);
    EXPECT_FALSE(platform::CreateFolder(tooLong, error));
    EXPECT_EQ(platform::CauseOf(error), Cause::PathTooLong);
#endif
}

// Codes no test can provoke on this machine, read as the table says.
TEST(SystemError, CauseOfEachCode) {
    // The paths must really exist, because the expected cause depends on what stands there: an
    // access refusal while writing is ReadOnly for the read-only file but NoPermission for the
    // ordinary one, and an "already exists" from CreateFolder is FileInTheWay for a file but Other
    // for a folder.
    TempFolder dir;
    const std::string file = dir.Write("file.csv", "x");
    const std::string readOnly = dir.Write("readonly.csv", "x");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    std::filesystem::create_directory(dir.path() / "folder");
    const std::string folder = dir / "folder";
    struct Case {
        int code;
        Operation operation;
        std::string path;
        Cause cause;
    };
#if defined(_WIN32)
    // ERROR_ACCESS_DENIED shows how the three inputs combine: Write, Rename and Delete on the
    // read-only file give ReadOnly, while Open on that file, or Write on the ordinary one, gives
    // NoPermission.
    const Case cases[] = {
        {ERROR_ACCESS_DENIED, Operation::Write, readOnly, Cause::ReadOnly},
        {ERROR_ACCESS_DENIED, Operation::Rename, readOnly, Cause::ReadOnly},
        {ERROR_ACCESS_DENIED, Operation::Delete, readOnly, Cause::ReadOnly},
        {ERROR_ACCESS_DENIED, Operation::Open, readOnly, Cause::NoPermission},
        {ERROR_ACCESS_DENIED, Operation::Write, file, Cause::NoPermission},
        {ERROR_SHARING_VIOLATION, Operation::Open, file, Cause::InUse},
        {ERROR_LOCK_VIOLATION, Operation::Write, file, Cause::InUse},
        {ERROR_DISK_FULL, Operation::Write, file, Cause::DiskFull},
        {ERROR_HANDLE_DISK_FULL, Operation::Write, file, Cause::DiskFull},
        {ERROR_FILENAME_EXCED_RANGE, Operation::Create, file, Cause::PathTooLong},
        {ERROR_ALREADY_EXISTS, Operation::CreateFolder, file, Cause::FileInTheWay},
        {ERROR_FILE_EXISTS, Operation::CreateFolder, file, Cause::FileInTheWay},
        {ERROR_ALREADY_EXISTS, Operation::CreateFolder, folder, Cause::Other},
        {ERROR_DIRECTORY, Operation::CreateFolder, file, Cause::FileInTheWay},
        {ERROR_FILE_NOT_FOUND, Operation::Open, file, Cause::NotFound},
        {ERROR_PATH_NOT_FOUND, Operation::Create, file, Cause::NotFound},
        {ERROR_CRC, Operation::Read, file, Cause::DeviceError},
        {ERROR_READ_FAULT, Operation::Read, file, Cause::DeviceError},
        {ERROR_NOT_READY, Operation::Open, file, Cause::NotReady},
        {ERROR_DEVICE_NOT_CONNECTED, Operation::Write, file, Cause::NotReady},
        {ERROR_NETNAME_DELETED, Operation::Read, file, Cause::NetworkLost},
        {ERROR_BAD_NETPATH, Operation::Open, file, Cause::NetworkLost},
        {ERROR_TOO_MANY_OPEN_FILES, Operation::Open, file, Cause::TooManyOpen},
        {ERROR_NOT_ENOUGH_MEMORY, Operation::Read, file, Cause::OutOfMemory},
        {ERROR_INVALID_NAME, Operation::Create, file, Cause::InvalidName},
        {ERROR_CANT_RESOLVE_FILENAME, Operation::Open, file, Cause::LinkLoop},
        {ERROR_INVALID_FUNCTION, Operation::Read, file, Cause::Other},
    };
#else
    // EACCES and EPERM are read alike, and give ReadOnly only when the operation changes a file
    // that is itself read-only. EROFS gives ReadOnly even for the ordinary file, since there the
    // whole file system refuses writes. EEXIST is FileInTheWay only for CreateFolder on a file;
    // for Create it stays Other.
    const Case cases[] = {
        {EROFS, Operation::Create, file, Cause::ReadOnly},
        {EACCES, Operation::Write, readOnly, Cause::ReadOnly},
        {EPERM, Operation::Rename, readOnly, Cause::ReadOnly},
        {EACCES, Operation::Delete, readOnly, Cause::ReadOnly},
        {EACCES, Operation::Open, readOnly, Cause::NoPermission},
        {EACCES, Operation::Write, file, Cause::NoPermission},
        {EPERM, Operation::Delete, file, Cause::NoPermission},
        {EBUSY, Operation::Delete, file, Cause::InUse},
        {ETXTBSY, Operation::Write, file, Cause::InUse},
        {ENOSPC, Operation::Write, file, Cause::DiskFull},
        {EDQUOT, Operation::Create, file, Cause::DiskFull},
        {EFBIG, Operation::Write, file, Cause::DiskFull},
        {ENAMETOOLONG, Operation::Open, file, Cause::PathTooLong},
        {ENOTDIR, Operation::Open, file, Cause::FileInTheWay},
        {EEXIST, Operation::CreateFolder, file, Cause::FileInTheWay},
        {EEXIST, Operation::CreateFolder, folder, Cause::Other},
        {EEXIST, Operation::Create, file, Cause::Other},
        {ENOENT, Operation::Open, file, Cause::NotFound},
        {EIO, Operation::Read, file, Cause::DeviceError},
        {ENXIO, Operation::Open, file, Cause::NotReady},
        {ENOMEDIUM, Operation::Open, file, Cause::NotReady},
        {ESTALE, Operation::Read, file, Cause::NetworkLost},
        {EHOSTUNREACH, Operation::Open, file, Cause::NetworkLost},
        {EMFILE, Operation::Open, file, Cause::TooManyOpen},
        {ENOMEM, Operation::Read, file, Cause::OutOfMemory},
        {EILSEQ, Operation::Create, file, Cause::InvalidName},
        {EISDIR, Operation::Write, file, Cause::IsFolder},
        {ELOOP, Operation::Open, file, Cause::LinkLoop},
        {EPROTO, Operation::Read, file, Cause::Other},
    };
#endif
    for (const Case& c : cases) {
        // No operation is carried out here: the code is simply paired with an operation and a
        // path, so only the mapping in CauseOf is tested.
        const SystemError error{c.operation, c.path, {c.code, std::system_category()}};
        EXPECT_EQ(platform::CauseOf(error), c.cause)
            << "code " << c.code << " operation " << static_cast<int>(c.operation) << " on " << c.path;
    }
    // A code of another category is no system failure the table knows.
    EXPECT_EQ(platform::CauseOf({Operation::Write, file, std::make_error_code(std::errc::no_space_on_device)}),
              Cause::Other);
}

// Compares with strerror on POSIX. On Windows, system messages usually end in a carriage return
// and line feed, which must not reach the caller, so the last character is checked on both
// platforms.
TEST(SystemError, SystemTextIsTheSystemsOwnWithoutALineEnd) {
#if defined(_WIN32)
    const std::error_code code(ERROR_FILE_NOT_FOUND, std::system_category());
#else
    const std::error_code code(ENOENT, std::system_category());
    EXPECT_EQ(platform::SystemText(code), strerror(ENOENT));
#endif
    const std::string text = platform::SystemText(code);
    // Must stop the test on failure, because back() on an empty string is undefined.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '\r');
}

// The calling thread's own code.
TEST(SystemError, LastErrorIsTheSystemsCode) {
#if defined(_WIN32)
    // The value is kept per thread and later system calls may overwrite it, so LastError has to be
    // read directly after it is set.
    SetLastError(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(platform::LastError(), std::error_code(ERROR_SHARING_VIOLATION, std::system_category()));
#else
    // Any library call in between could change errno, so nothing may stand between this line and
    // LastError. Comparing error_code objects checks the category along with the number.
    errno = ENOSPC;
    EXPECT_EQ(platform::LastError(), std::error_code(ENOSPC, std::system_category()));
#endif
}

}  // namespace
