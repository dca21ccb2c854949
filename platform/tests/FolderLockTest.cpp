/*
 * Checks that a folder has one holder at a time and that the hold ends with the lock object or
 * with its process. Take returns the lock, or null with an Outcome that tells a folder already
 * held (Busy) from one that cannot be locked (Failed), and the SystemError gives the cause. The
 * last test holds the lock in a forked child and uses a pipe to keep the two processes in step.
 */
#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using Outcome = platform::FolderLock::Outcome;

TEST(FolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder dir;
    Outcome first, second, third;
    platform::SystemError error;
    auto lock = platform::FolderLock::Take(dir.path().string(), first, error);
    ASSERT_TRUE(lock);
    EXPECT_EQ(first, Outcome::Taken);
    // The trailing slash spells the same folder differently and must still meet the first lock,
    // even within one process.
    EXPECT_FALSE(platform::FolderLock::Take(dir.path().string() + "/", second, error));
    EXPECT_EQ(second, Outcome::Busy);
    EXPECT_EQ(error.operation, platform::Operation::Lock);
    EXPECT_EQ(platform::CauseOf(error), platform::Cause::InUse);
    lock.reset();
    EXPECT_TRUE(platform::FolderLock::Take(dir.path().string(), third, error));
    EXPECT_EQ(third, Outcome::Taken);
}

// Nothing is created in the folder, and only a real folder is locked.
TEST(FolderLock, LeavesTheFolderEmptyAndRefusesAFileALinkAndAMissingFolder) {
    TempFolder dir;
    Outcome outcome;
    platform::SystemError error;
    {
        const auto lock = platform::FolderLock::Take(dir.path().string(), outcome, error);
        ASSERT_TRUE(lock);
        // Looked at while the lock is held, when a lock file would be there to see.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    EXPECT_FALSE(platform::FolderLock::Take(dir.Write("file", "x"), outcome, error));
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(platform::CauseOf(error), platform::Cause::FileInTheWay);
    EXPECT_FALSE(platform::FolderLock::Take(dir / "missing", outcome, error));
    EXPECT_EQ(outcome, Outcome::Failed);
    EXPECT_EQ(error.path, dir / "missing");
    EXPECT_EQ(platform::CauseOf(error), platform::Cause::NotFound);
#if !defined(_WIN32)
    std::filesystem::create_directory(dir.path() / "real");
    // The target is relative to the link's own folder, so this link does lead to a real folder and
    // is refused only for being a link.
    std::filesystem::create_symlink("real", dir.path() / "linked");
    EXPECT_FALSE(platform::FolderLock::Take(dir / "linked", outcome, error));
    EXPECT_EQ(outcome, Outcome::Failed);
#endif
}

// A holder killed outright leaves the folder free: the system drops its lock.
TEST(FolderLock, AKilledHolderLeavesTheFolderFree) {
#if defined(_WIN32)
    GTEST_SKIP() << "SIGKILL and fork are POSIX only";
#else
    TempFolder dir;
    // Made before the fork so that both processes share it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Outcome taken;
        platform::SystemError error;
        // Taken after the fork, so the hold is the child's own and not one inherited from the
        // parent.
        auto lock = platform::FolderLock::Take(dir.path().string(), taken, error);
        const char byte = lock ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // Keeps the child alive with its lock until the signal comes. It must not return into the
        // test, where its copy of dir would be destroyed too.
        pause();
        _exit(0);
    }
    char byte = 0;
    // Waits until the child has tried the lock; without this the parent's Take could come first
    // and succeed.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
    Outcome outcome;
    platform::SystemError error;
    EXPECT_FALSE(platform::FolderLock::Take(dir.path().string(), outcome, error));
    EXPECT_EQ(outcome, Outcome::Busy);
    kill(child, SIGKILL);
    // The kill only sends the signal. Waiting for the child's end makes sure its lock is gone
    // before the next Take.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(platform::FolderLock::Take(dir.path().string(), outcome, error));
    EXPECT_EQ(outcome, Outcome::Taken);
#endif
}

}  // namespace
