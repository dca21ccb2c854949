// The fault hooks: every file-system call of the platform can be made to
// fail with the system's code, as the call's own failure would, and is
// recorded with its path.
#include "platform/Faults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Operation;
using platform::SystemError;
using platform::testing::Call;
using platform::testing::Faults;

// One call of the platform, made on files that let it succeed; the failure
// it reports, none when it succeeded.
struct CallCase {
    const char* name;
    Operation kind;
    // The path the call is recorded with, in dir.
    std::string recorded;
    std::function<std::optional<SystemError>(TempFolder& dir)> call;
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

std::optional<SystemError> Kept(const std::unique_ptr<platform::Stream>& stream) { return stream->Failure(); }

// What a look filled in, when it says it failed.
std::optional<SystemError> LookFailure(const std::function<void(SystemError&)>& look) {
    SystemError error;
    look(error);
    if (!error.code) return std::nullopt;
    return error;
}

const CallCase kCalls[] = {
    {"Open", Operation::Open, "a.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         if (platform::Stream::Open(dir / "a.txt", "rb", error)) return std::nullopt;
         return error;
     }},
    {"CreateNew", Operation::Create, "nuovo.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         if (platform::Stream::CreateNew(dir / "nuovo.txt", error)) return std::nullopt;
         return error;
     }},
    {"Read", Operation::Read, "a.txt",
     [](TempFolder& dir) {
         SystemError error;
         auto stream = platform::Stream::Open(dir / "a.txt", "rb", error);
         // The byte, or nothing when the read failed.
         if (const int byte = stream->GetByte(); byte != 'a' && byte != EOF) ADD_FAILURE() << byte;
         return Kept(stream);
     }},
    {"Write", Operation::Write, "a.txt",
     [](TempFolder& dir) {
         SystemError error;
         auto stream = platform::Stream::Open(dir / "a.txt", "rb+", error);
         stream->Write("xyz", 3);
         stream->Close();
         return Kept(stream);
     }},
    {"Sync", Operation::Sync, "a.txt",
     [](TempFolder& dir) {
         SystemError error;
         auto stream = platform::Stream::Open(dir / "a.txt", "rb+", error);
         stream->Sync();
         return Kept(stream);
     }},
    {"Seek", Operation::Seek, "a.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         auto stream = platform::Stream::Open(dir / "a.txt", "rb", error);
         // A failed positioning is kept with its cause, as a failed read is.
         if (!stream->Seek(2, SEEK_SET) && !stream->Failure()) ADD_FAILURE() << "a failed seek kept nothing";
         return Kept(stream);
     }},
    {"Length", Operation::Size, "a.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         auto stream = platform::Stream::Open(dir / "a.txt", "rb", error);
         if (stream->Length() != 5 && !stream->Failure()) ADD_FAILURE() << "a failed measure kept nothing";
         return Kept(stream);
     }},
    {"Stamp", Operation::Stat, "a.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         platform::FileStamp stamp;
         if (platform::StampOf(dir / "a.txt", stamp, error)) return std::nullopt;
         return error;
     }},
    // The looks at a path: a failed one is told from a missing path.
    {"KindOf", Operation::Stat, "a.txt",
     [](TempFolder& dir) { return LookFailure([&](SystemError& error) { platform::KindOf(dir / "a.txt", error); }); }},
    {"EntryOf", Operation::Stat, "a.txt",
     [](TempFolder& dir) { return LookFailure([&](SystemError& error) { platform::EntryOf(dir / "a.txt", error); }); }},
    {"TargetOf", Operation::Stat, "a.txt",
     [](TempFolder& dir) {
         return LookFailure([&](SystemError& error) { platform::TargetOf(dir / "a.txt", error); });
     }},
    {"IsReadOnly", Operation::Stat, "a.txt",
     [](TempFolder& dir) {
         return LookFailure([&](SystemError& error) { platform::IsReadOnly(dir / "a.txt", error); });
     }},
    {"RealPathOf", Operation::Stat, "a.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         std::string real;
         if (platform::RealPathOf(dir / "a.txt", real, error)) return std::nullopt;
         return error;
     }},
    {"Rename", Operation::Rename, "b.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         if (platform::ReplaceFile(dir / "a.txt", dir / "b.txt", error)) return std::nullopt;
         return error;
     }},
    {"Delete", Operation::Delete, "a.txt",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         if (platform::DeleteFile(dir / "a.txt", error)) return std::nullopt;
         return error;
     }},
    {"CreateFolder", Operation::CreateFolder, "cartella",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         if (platform::CreateFolder(dir / "cartella", error)) return std::nullopt;
         return error;
     }},
    {"Lock", Operation::Lock, "",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         platform::FolderLock::Outcome outcome;
         if (platform::FolderLock::Take(TempFolder::Utf8(dir.path()), outcome, error)) return std::nullopt;
         return error;
     }},
    {"List", Operation::List, "",
     [](TempFolder& dir) -> std::optional<SystemError> {
         SystemError error;
         platform::FindData data;
         if (platform::FindFirst(platform::PathToWide(dir / "*"), data, error)) return std::nullopt;
         return error;
     }},
};

class EveryCall : public ::testing::TestWithParam<CallCase> {
protected:
    EveryCall() { dir.Write("a.txt", "abcde"); }
    std::string Recorded() const {
        return GetParam().recorded.empty() ? TempFolder::Utf8(dir.path()) : dir / GetParam().recorded;
    }
    TempFolder dir;
};

TEST_P(EveryCall, IsRecordedAndSucceedsUnlessToldToFail) {
    Faults faults;
    EXPECT_EQ(GetParam().call(dir), std::nullopt);
    EXPECT_GE(faults.Count(GetParam().kind), 1);
    const std::vector<Call> calls = faults.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), Call{GetParam().kind, Recorded()}), calls.end());
}

TEST_P(EveryCall, FailsWithTheCodeAskedFor) {
    for (const std::error_code code : {Faults::DiskFull(), Faults::ReadFault(), Faults::AccessDenied()}) {
        SCOPED_TRACE(code.message());
        Faults faults;
        faults.FailNth(GetParam().kind, 1, code);
        const std::optional<SystemError> failure = GetParam().call(dir);
        ASSERT_TRUE(faults.Fired());
        ASSERT_NE(failure, std::nullopt);
        EXPECT_EQ(failure->code, code);
        EXPECT_EQ(failure->operation, GetParam().kind);
        EXPECT_EQ(failure->path, Recorded());
    }
}

INSTANTIATE_TEST_SUITE_P(Platform, EveryCall, ::testing::ValuesIn(kCalls),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(Faults, CountCallsOfAKindAndFailOnlyTheNth) {
    TempFolder dir;
    const std::string path = dir.Write("a.txt", "abc");
    Faults faults;
    faults.FailNth(Operation::Stat, 3, Faults::ReadFault());
    platform::FileStamp stamp;
    SystemError error;
    EXPECT_TRUE(platform::StampOf(path, stamp, error));
    EXPECT_TRUE(platform::StampOf(path, stamp, error));
    EXPECT_FALSE(faults.Fired());
    EXPECT_FALSE(platform::StampOf(path, stamp, error));
    EXPECT_EQ(error.code, Faults::ReadFault());
    EXPECT_TRUE(platform::StampOf(path, stamp, error));
    EXPECT_EQ(faults.Count(Operation::Stat), 4);
    EXPECT_EQ(faults.Count(Operation::Open), 0);
}

// A read cut short with no error is no end: the next read brings the rest.
// A read or write cut short by an error moves its first bytes and keeps the
// error.
TEST(Faults, ShortReadsAndWrites) {
    TempFolder dir;
    const std::string bytes(3000, 'q');
    const std::string path = dir.Write("a.txt", bytes);
    SystemError error;
    {
        Faults faults;
        faults.ShortNth(Operation::Read, 1, 100);
        auto stream = platform::Stream::Open(path, "rb", error);
        std::string got(4000, '\0');
        EXPECT_EQ(stream->Read(got.data(), got.size()), bytes.size());
        EXPECT_TRUE(stream->AtEnd());
        EXPECT_EQ(stream->Failure(), std::nullopt);
        EXPECT_GE(faults.Count(Operation::Read), 2);
    }
    {
        Faults faults;
        faults.ShortNth(Operation::Read, 1, 100, Faults::ReadFault());
        auto stream = platform::Stream::Open(path, "rb", error);
        std::string got(4000, '\0');
        EXPECT_EQ(stream->Read(got.data(), got.size()), 100u);
        EXPECT_FALSE(stream->AtEnd());
        ASSERT_TRUE(stream->Failure());
        EXPECT_EQ(stream->Failure()->operation, Operation::Read);
        EXPECT_EQ(stream->Failure()->code, Faults::ReadFault());
    }
    {
        Faults faults;
        faults.ShortNth(Operation::Write, 1, 100, Faults::DiskFull());
        auto stream = platform::Stream::Open(dir / "b.txt", "wb", error);
        EXPECT_TRUE(stream->Write(bytes.data(), bytes.size()));
        EXPECT_FALSE(stream->Close());
        ASSERT_TRUE(stream->Failure());
        EXPECT_EQ(stream->Failure()->operation, Operation::Write);
        EXPECT_EQ(platform::CauseOf(*stream->Failure()), platform::Cause::DiskFull);
    }
    EXPECT_EQ(TempFolder::Read(dir / "b.txt"), bytes.substr(0, 100));
}

TEST(Faults, RunAnActionBeforeACallAndRecordTheOrder) {
    TempFolder dir;
    const std::string from = dir.Write("a.txt", "abc");
    const std::string to = dir / "b.txt";
    Faults faults;
    bool before = false;
    faults.BeforeNth(Operation::Rename, 1, [&] { before = TempFolder::Read(from) == "abc"; });
    SystemError error;
    ASSERT_TRUE(platform::ReplaceFile(from, to, error));
    EXPECT_TRUE(before);
    std::vector<Call> expected{{Operation::Rename, to}};
#if !defined(_WIN32)
    // The new name is put on the disk with its folder.
    expected.push_back({Operation::Sync, TempFolder::Utf8(dir.path())});
#endif
    EXPECT_EQ(faults.Calls(), expected);
}

// A failed close after writes may have lost them: bytes not put on the
// disk, kept as a failed sync. Its hook is a Close of its own, so that a
// close is never taken for a flush to the disk. A stream only read loses
// nothing by its close, which passes no hook.
TEST(Faults, TheCloseOfAWrittenStreamFailsAsASync) {
    TempFolder dir;
    const std::string path = dir.Write("a.txt", "abc");
    SystemError error;
    {
        Faults faults;
        faults.FailNth(Operation::Close, 1, Faults::ReadFault());
        auto stream = platform::Stream::Open(path, "rb+", error);
        ASSERT_TRUE(stream->Write("y", 1));
        EXPECT_FALSE(stream->Close());
        EXPECT_TRUE(faults.Fired());
        EXPECT_EQ(faults.Count(Operation::Sync), 0) << "a close is no flush to the disk";
        ASSERT_TRUE(stream->Failure());
        EXPECT_EQ(stream->Failure()->operation, Operation::Sync);
        EXPECT_EQ(stream->Failure()->code, Faults::ReadFault());
    }
    Faults faults;
    auto stream = platform::Stream::Open(path, "rb", error);
    EXPECT_EQ(stream->GetByte(), 'y');
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(faults.Count(Operation::Close), 0);
}

// The looks and moves inside a deletion and a move into the trash pass
// their hooks; a failed one is the deletion's or the move's, and the file
// stays where it was.
TEST(Faults, DeletionAndTrashFailAtTheirLooksAndMoves) {
    struct Case {
        const char* name;
        Operation hook;
        Operation reported;
        std::function<bool(const std::string& path, SystemError& error)> call;
    };
    const auto trash = [](const std::string& path, SystemError& error) {
        std::string folder;
        return platform::MoveToTrash(path, folder, error);
    };
    const Case cases[] = {
        {"delete", Operation::Delete, Operation::Delete, platform::DeleteFile},
        {"trash", Operation::Delete, Operation::Trash, trash},
#if !defined(_WIN32)
        {"look before deleting", Operation::Stat, Operation::Delete, platform::DeleteFile},
        {"look before trashing", Operation::Stat, Operation::Trash, trash},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string path = dir.Write("a.txt", "abc");
        Faults faults;
        faults.FailNth(c.hook, 1, Faults::ReadFault());
        SystemError error;
        EXPECT_FALSE(c.call(path, error));
        EXPECT_TRUE(faults.Fired());
        EXPECT_EQ(error.operation, c.reported);
        EXPECT_EQ(error.path, path);
        EXPECT_EQ(error.code, Faults::ReadFault());
        EXPECT_EQ(TempFolder::Read(path), "abc");
    }
}

// A folder that cannot be read on is told from the end of its listing,
// whether it fails on the first entry (FindFirst) or a later one (Next).
TEST(Faults, AListingCutShortIsNoEnd) {
    TempFolder dir;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.Write(name, "x");
    const std::wstring pattern = platform::PathToWide(dir / "*.txt");
    SystemError error;
    platform::FindData data;
#if !defined(_WIN32)
    {
        Faults faults;
        // The folder's opening is the first List, its first entry the second.
        faults.FailNth(Operation::List, 2, Faults::ReadFault());
        EXPECT_EQ(platform::FindFirst(pattern, data, error), nullptr);
        EXPECT_TRUE(faults.Fired());
        EXPECT_EQ(error.operation, Operation::List);
        EXPECT_EQ(error.path, TempFolder::Utf8(dir.path()));
        EXPECT_EQ(error.code, Faults::ReadFault());
    }
#endif
    Faults faults;
    auto handle = platform::FindFirst(pattern, data, error);
    ASSERT_NE(handle, nullptr);
    faults.FailNth(Operation::List, faults.Count(Operation::List) + 1, Faults::ReadFault());
    EXPECT_FALSE(handle->Next(data, error));
    EXPECT_EQ(error.operation, Operation::List);
    EXPECT_EQ(error.code, Faults::ReadFault());
    // Without the fault the listing goes on to its end, which is no failure.
    int more = 0;
    while (handle->Next(data, error)) ++more;
    EXPECT_FALSE(error.code) << error.code.message();
    EXPECT_LE(more, 2);
}

// An entry that cannot be looked at stops the listing with its own failure.
TEST(Faults, AnEntryThatCannotBeLookedAtStopsTheListing) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows lists each entry's kind with its name, without a look";
#endif
    TempFolder dir;
    const std::string file = dir.Write("a.txt", "x");
    Faults faults;
    faults.FailNth(Operation::Stat, 1, Faults::ReadFault());
    SystemError error;
    platform::FindData data;
    EXPECT_EQ(platform::FindFirst(platform::PathToWide(dir / "*.txt"), data, error), nullptr);
    EXPECT_EQ(error.operation, Operation::Stat);
    EXPECT_EQ(error.path, file);
    EXPECT_EQ(error.code, Faults::ReadFault());
}

// Without a Faults nothing is recorded or failed.
TEST(Faults, AreGoneWithTheirObject) {
    TempFolder dir;
    const std::string path = dir.Write("a.txt", "abc");
    {
        Faults faults;
        faults.FailNth(Operation::Open, 2, Faults::AccessDenied());
    }
    Faults later;
    SystemError error;
    EXPECT_NE(platform::Stream::Open(path, "rb", error), nullptr);
    EXPECT_NE(platform::Stream::Open(path, "rb", error), nullptr);
    EXPECT_EQ(later.Calls(), (std::vector<Call>{{Operation::Open, path}, {Operation::Open, path}}));
}

}  // namespace
