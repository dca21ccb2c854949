/*
 * Makes real entries in a temporary folder and checks what the platform's looks answer for them:
 * the kind of an entry and of what its links lead to, its identity, its size and time, and the
 * replacing of one file by another. The kinds are asked for in two forms, with and without an
 * error to fill in, and both must agree. On Windows the tests of kinds and of denied search skip
 * themselves; the others run there too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform::EntryKind;

#if !defined(_WIN32)
// A bound socket file at path; the descriptor stays open for the test.
int BindSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy adds no terminator. The structure starts zeroed and its last byte is left alone, so
    // the path still ends in a null: with the 108 bytes of Linux, at most 107 are copied.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's file. No listen is needed, as nothing connects to it.
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}
#endif

// Every kind of entry, looked at as itself and through its links.
TEST(EntryKind, TellsEveryEntryApartWithAndWithoutFollowingLinks) {
#if defined(_WIN32)
    GTEST_SKIP() << "FIFOs, sockets and symbolic links made by a test are POSIX only";
#else
    TempFolder dir;
    const std::string file = dir.Write("f.csv", "x");
    fs::create_directory(dir.path() / "sub");
    // The FIFO is never opened here. Opening one for reading waits for a writer, so a look that
    // opened its path instead of asking for its status would hang this test.
    mkfifo((dir / "fifo").c_str(), 0600);
    const int sock = BindSocket(dir / "sock");
    // A relative target is resolved from the folder the link stands in, so these links work
    // whatever the current folder is.
    fs::create_symlink("f.csv", dir.path() / "to-file");
    fs::create_symlink("sub", dir.path() / "to-folder");
    fs::create_symlink("missing", dir.path() / "dangling");
    // A link may be made before its target exists, so the pair can point at each other. Following
    // either one never reaches an end.
    fs::create_symlink("loop-b", dir.path() / "loop-a");
    fs::create_symlink("loop-a", dir.path() / "loop-b");

    // entry is the answer of EntryOf, which stops at a link; target is that of TargetOf, which
    // follows it. For a path that is no link the two are equal.
    struct Case {
        std::string path;
        EntryKind entry;
        EntryKind target;
    };
    // Only a link in the last component is left unfollowed: loop-a is a Link, but loop-a/x must go
    // through the loop and is a Loop in both columns. A path that goes on below a plain file is
    // Missing, not a failure, and so is the empty path.
    const Case cases[] = {
        {file, EntryKind::File, EntryKind::File},
        {dir / "sub", EntryKind::Folder, EntryKind::Folder},
        {dir / "fifo", EntryKind::Fifo, EntryKind::Fifo},
        {dir / "sock", EntryKind::Socket, EntryKind::Socket},
        {"/dev/null", EntryKind::Device, EntryKind::Device},
        {dir / "to-file", EntryKind::Link, EntryKind::File},
        {dir / "to-folder", EntryKind::Link, EntryKind::Folder},
        {dir / "dangling", EntryKind::Link, EntryKind::Missing},
        {dir / "loop-a", EntryKind::Link, EntryKind::Loop},
        {dir / "loop-a/x", EntryKind::Loop, EntryKind::Loop},
        {dir / "missing", EntryKind::Missing, EntryKind::Missing},
        {file + "/x", EntryKind::Missing, EntryKind::Missing},
        {"", EntryKind::Missing, EntryKind::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::EntryOf(c.path), c.entry);
        EXPECT_EQ(platform::TargetOf(c.path), c.target);
        // The same answers where the look says why it failed: only a loop
        // failed, a missing path is an answer.
        platform::SystemError error;
        EXPECT_EQ(platform::EntryOf(c.path, error), c.entry);
        // For loop-a this look succeeds with Link and leaves no code; the next one, which follows
        // the link, must set it.
        EXPECT_EQ(static_cast<bool>(error.code), c.entry == EntryKind::Loop);
        EXPECT_EQ(platform::TargetOf(c.path, error), c.target);
        EXPECT_EQ(static_cast<bool>(error.code), c.target == EntryKind::Loop);
        // PathKind has no value for a loop: KindOf answers Missing for it as for a missing path,
        // and only the error's code tells the two apart.
        const platform::PathKind kind = platform::KindOf(c.path, error);
        EXPECT_EQ(kind == platform::PathKind::Missing, c.target == EntryKind::Missing || c.target == EntryKind::Loop);
        EXPECT_EQ(static_cast<bool>(error.code), c.target == EntryKind::Loop);
    }
    close(sock);
#endif
}

TEST(EntryKind, AFolderThatDeniesSearchGivesNoPermission) {
#if defined(_WIN32)
    GTEST_SKIP() << "permission bits are POSIX only";
#else
    // Root may search a folder whatever its mode bits say, so the denial can be seen only by an
    // unprivileged user.
    if (!unprivileged::Here()) return;
    TempFolder dir;
    fs::create_directory(dir.path() / "closed");
    dir.Write("closed/f.csv", "x");
    // The file is written first, because mode 0 also stops new entries. Looking up a name needs
    // search permission on its folder; the file's own bits play no part.
    chmod((dir / "closed").c_str(), 0);
    EXPECT_EQ(platform::EntryOf(dir / "closed/f.csv"), EntryKind::NoPermission);
    EXPECT_EQ(platform::TargetOf(dir / "closed/f.csv"), EntryKind::NoPermission);
    // No answer whether the file stands: a failed look, with its cause.
    platform::SystemError error;
    EXPECT_EQ(platform::KindOf(dir / "closed/f.csv", error), platform::PathKind::Missing);
    EXPECT_EQ(error.operation, platform::Operation::Stat);
    EXPECT_EQ(platform::CauseOf(error), platform::Cause::NoPermission);
#endif
}

TEST(FileId, SameForOneEntryByAnyPathAndDifferentForAnother) {
    TempFolder dir;
    platform::SystemError error;
    fs::create_directories(dir.path() / "a" / "b");
    platform::FileId a, viaParent, b;
    ASSERT_TRUE(platform::IdOf(dir / "a", a, error));
    // Joining paths does not shorten them, so the ".." reaches IdOf and the same folder is asked
    // for under another spelling.
    ASSERT_TRUE(platform::IdOf((dir.path() / "a" / "b" / "..").string(), viaParent, error));
    ASSERT_TRUE(platform::IdOf((dir.path() / "a" / "b").string(), b, error));
    EXPECT_EQ(a, viaParent);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(platform::IdOf(dir / "missing", a, error));
}

TEST(FileStamp, ChangesWithTheSizeAndTheModificationTime) {
    TempFolder dir;
    platform::SystemError error;
    const std::string file = dir.Write("f.csv", "abc");
    platform::FileStamp before, grown, touched;
    ASSERT_TRUE(platform::StampOf(file, before, error));
    EXPECT_EQ(before.size, 3);
    dir.Write("f.csv", "abcd");
    ASSERT_TRUE(platform::StampOf(file, grown, error));
    EXPECT_EQ(grown.size, 4);
    // The same size, another time: a value changed in place.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    // The time was moved by five seconds outright, so the difference does not hang on the clock's
    // resolution or on a wait.
    ASSERT_TRUE(platform::StampOf(file, touched, error));
    EXPECT_EQ(touched.size, 4);
    EXPECT_NE(touched.modified, grown.modified);
    EXPECT_FALSE(platform::StampOf(dir / "missing", before, error));
}

TEST(ReplaceFile, PutsTheNewFileInPlaceOfTheOldOne) {
    TempFolder dir;
    platform::SystemError error;
    const std::string oldFile = dir.Write("out.csv", "earlier result");
    const std::string newFile = dir.Write("out.csv.new", "new");
    // The new file comes first and the place it takes second; swapped, the earlier result would
    // win.
    ASSERT_TRUE(platform::ReplaceFile(newFile, oldFile, error));
    EXPECT_EQ(TempFolder::Read(oldFile), "new");
    EXPECT_EQ(platform::EntryOf(newFile), EntryKind::Missing);
    // Also where nothing stood before.
    const std::string another = dir.Write("x.new", "x");
    ASSERT_TRUE(platform::ReplaceFile(another, dir / "x.csv", error));
    EXPECT_EQ(TempFolder::Read(dir / "x.csv"), "x");
    // A failed replacement must not leave an empty file at the destination.
    EXPECT_FALSE(platform::ReplaceFile(dir / "missing", dir / "y.csv", error));
    EXPECT_EQ(platform::EntryOf(dir / "y.csv"), EntryKind::Missing);
}

}  // namespace
