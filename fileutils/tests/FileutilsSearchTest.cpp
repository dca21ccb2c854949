// Folder searches, file listing and deletion: against a fresh temporary
// folder in the native syntax, and against the recording fake where the
// order of entries or the pattern formed must be pinned down.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fileutils/Fileutils.h"
#include "fileutils/tests/FakeFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Checks the search levels of OrnFileUtilities and the two operations built on them, ListFiles and
// DeleteFiles. SearchFirst opens a level and returns its number, SearchNext reads on from that
// level, and SearchClose gives it back; FSearchTop is the innermost open level, or -1 when none is
// open. Listing and deletion borrow a level for their own walk, so many tests end by checking that
// FSearchTop is back where it was. Results from the real file system are sorted before comparison,
// because its order is not fixed.
std::vector<std::wstring> Sorted(std::vector<std::wstring> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Names of files and subfolders directly in the folder, without going deeper. The iterator throws
// when the folder is missing, so a wrong path cannot pass for an empty folder.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SearchTest : public testing::Test {
protected:
    TempFolder dir;
    OrnFileUtilities utils;
    const std::string sep{platform::NativeSeparator()};

    // A subfolder of the temporary folder, created, with its trailing separator.
    std::string MakeFolder(const std::string& name) const {
        // Makes missing parents too and accepts a folder that is already there.
        fs::create_directories(dir.path() / name);
        return dir / name + sep;
    }
    std::string Root() const { return dir.path().string() + sep; }
};

TEST_F(SearchTest, ListsTheLayoutFilesOfTheProgramFolder) {
    for (const char* name : {"Alfa.trk", "Beta.TRK", "notes.txt"}) dir.Write(name, "x");
    MakeFolder("old.trk");
    utils.SetProgramFolderW(platform::PathToWide(Root()).c_str());

    std::vector<std::wstring> names;
    // The flag chooses between bare names and names with their extension. Beta.TRK matches trk
    // regardless of letter case, and the subfolder old.trk is not counted although its name
    // matches.
    EXPECT_EQ(utils.ListFilesW(names, utils.GetProgramFolderW(), true, L"trk", L"*"), 2);
    EXPECT_EQ(Sorted(names), (std::vector<std::wstring>{L"Alfa", L"Beta"}));

    std::vector<std::wstring> fullNames;
    EXPECT_EQ(utils.ListFilesW(fullNames, utils.GetProgramFolderW(), false, L"trk", L"*"), 2);
    EXPECT_EQ(Sorted(fullNames), (std::vector<std::wstring>{L"Alfa.trk", L"Beta.TRK"}));
    EXPECT_EQ(utils.FSearchTop, -1);
}

TEST_F(SearchTest, SubfoldersAmongTheMatchesDoNotEndTheListing) {
    std::vector<std::wstring> expected;
    for (int i = 0; i < 20; ++i) {
        // Numbers from 100 to 119 all have three digits, so their order as text is their order as
        // numbers and the expected list needs no sorting.
        const std::string number = std::to_string(100 + i);
        dir.Write("f" + number + ".trk", "x");
        MakeFolder("d" + number + ".trk");
        expected.push_back(platform::PathToWide("f" + number));
    }
    std::vector<std::wstring> names;
    EXPECT_EQ(utils.ListFiles(names, Root().c_str(), true, "trk", "*"), 20);
    EXPECT_EQ(Sorted(names), expected);
}

TEST(SearchOrderTest, ASubfolderBetweenTwoFilesIsSkippedInTheFileSystemsOrder) {
    FakeFileSystem fake;
    // A listing may begin with the folder itself and its parent, as it does on Windows. Neither
    // may end up among the files.
    for (const wchar_t* folder : {L".", L".."}) fake.AddSubfolder(folder);
    fake.AddFile(L"Zeta.trk");
    fake.AddSubfolder(L"old.trk");
    fake.AddFile(L"Alfa.TRK");
    fake.AddSubfolder(L"last.trk");
    OrnFileUtilities utils(PathSyntax::Windows(), fake);

    std::vector<std::wstring> names;
    EXPECT_EQ(utils.ListFilesW(names, L"D:\\Prog\\", false, L"trk", L"*"), 2);
    ASSERT_EQ(names.size(), 2u);
    // Compared without sorting: the files must come in the order in which the fake holds them, on
    // both sides of the skipped subfolder.
    EXPECT_EQ(names[0], L"Zeta.trk");
    EXPECT_EQ(names[1], L"Alfa.TRK");
    // Folder, name and extension are joined into one pattern, and the listing asks for it once.
    EXPECT_EQ(fake.patterns, std::vector<std::wstring>{L"D:\\Prog\\*.trk"});
    EXPECT_EQ(utils.FSearchTop, -1);
}

// A folder that cannot be read to its end is no shorter folder: the search
// keeps why, whether the failure meets the first file or a later one.
TEST(SearchOrderTest, AListingCutShortKeepsItsFailure) {
    FakeFileSystem fake;
    fake.cutShort = true;
    OrnFileUtilities utils(PathSyntax::Windows(), fake);
    // Both texts go in as patterns and come back as the file found, so they have to be set again
    // before each new search.
    std::string name = "*", extension = "trk";

    fake.AddSubfolder(L".");
    // Only the folder entry comes before the failure, so no file is found: the result is -2, the
    // level is given back, and Failure tells why.
    EXPECT_EQ(utils.SearchFirst("D:\\Prog\\", name, extension), -2);
    ASSERT_TRUE(utils.Failure());
    EXPECT_EQ(utils.Failure()->code, std::errc::io_error);
    EXPECT_EQ(utils.FSearchTop, -1);

    fake.AddFile(L"Alfa.trk");
    name = "*";
    extension = "trk";
    // Now a file comes before the failure. The search opens normally at level 0, and only the step
    // after that file meets the error.
    ASSERT_EQ(utils.SearchFirst("D:\\Prog\\", name, extension), 0);
    EXPECT_FALSE(utils.SearchNext(name, extension, 0));
    ASSERT_TRUE(utils.Failure());
    EXPECT_EQ(utils.Failure()->operation, platform::Operation::List);
    EXPECT_EQ(utils.Failure()->code, std::errc::io_error);
    // SearchNext returning false does not close the search, so its level has to be given back
    // here.
    utils.SearchClose(-1);

    // A listing that simply ends keeps nothing, nor an earlier one's failure.
    fake.cutShort = false;
    name = "*";
    extension = "trk";
    ASSERT_EQ(utils.SearchFirst("D:\\Prog\\", name, extension), 0);
    EXPECT_FALSE(utils.SearchNext(name, extension, 0));
    EXPECT_FALSE(utils.Failure());
    utils.SearchClose(-1);

    fake.listing.clear();
    fake.AddSubfolder(L".");
    name = "*";
    extension = "trk";
    // The same -2 as for the listing cut short above. Only Failure separates a folder without
    // matches from one that could not be read.
    EXPECT_EQ(utils.SearchFirst("D:\\Prog\\", name, extension), -2);
    EXPECT_FALSE(utils.Failure());
}

TEST_F(SearchTest, NoMatchingFileGivesZeroAndAnUnchangedList) {
    dir.Write("notes.txt", "x");
    MakeFolder("old.trk");
    std::vector<std::wstring> names;
    // ListFiles adds to the list it is given and does not empty it first, so an entry already
    // there has to survive.
    names.push_back(L"esistente");
    for (const std::string& folder : {Root(), dir / "missing" + sep, std::string()}) {
        EXPECT_EQ(utils.ListFiles(names, folder.c_str(), true, "trk", "*"), 0) << folder;
    }
    EXPECT_EQ(Sorted(names), std::vector<std::wstring>{L"esistente"});
    EXPECT_EQ(utils.FSearchTop, -1);
}

TEST_F(SearchTest, SearchFirstNextAndCloseFollowTheirLevels) {
    dir.Write("a.csv", "x");
    MakeFolder("sub.csv");
    std::string name = "*", extension = "csv";
    // The number returned is the level opened, 0 for the first search, and SearchNext needs it to
    // go on.
    ASSERT_EQ(utils.SearchFirst(Root().c_str(), name, extension), 0);
    EXPECT_EQ(name, "a");
    EXPECT_EQ(extension, ".csv");

    // Run out: false, and the search stays open until it is closed.
    EXPECT_FALSE(utils.SearchNext(name, extension, 0));
    EXPECT_EQ(utils.FSearchTop, 0);
    // Level 1 was never opened and -7 is no level: both give false and leave the open search
    // alone.
    EXPECT_FALSE(utils.SearchNext(name, extension, 1));
    EXPECT_FALSE(utils.SearchNext(name, extension, -7));

    // Any level but -1 closes the innermost search.
    utils.SearchClose(5);
    EXPECT_EQ(utils.FSearchTop, -1);
    // With nothing open, asking for the next file gives false, and closing changes nothing.
    EXPECT_FALSE(utils.SearchNext(name, extension, -1));
    utils.SearchClose(-1);
    EXPECT_EQ(utils.FSearchTop, -1);

    // Nothing matches: the buffers keep their patterns.
    name = "zzz";
    // The result is -2 in both cases below, but the buffers differ: with no match at all they keep
    // the patterns, with only a subfolder they come back empty.
    extension = "q";
    EXPECT_EQ(utils.SearchFirst(Root().c_str(), name, extension), -2);
    EXPECT_EQ(name, "zzz");
    EXPECT_EQ(extension, "q");

    // Only a subfolder matches: the buffers are emptied and the search closed.
    name = "sub";
    extension = "csv";
    EXPECT_EQ(utils.SearchFirst(Root().c_str(), name, extension), -2);
    EXPECT_EQ(name, "");
    EXPECT_EQ(extension, "");
    EXPECT_EQ(utils.FSearchTop, -1);
}

TEST_F(SearchTest, TwentyOpenSearchesLeaveNoLevelForListingOrDeletion) {
    for (const char* file : {"a.trk", "b.trk"}) dir.Write(file, "x");
    for (int level = 0; level < OrnFileUtilities::kSearchLevels; ++level) {
        std::string name = "*", extension = "trk";
        // Each search left open takes the next level, so the returned number follows the loop from
        // 0 to 19.
        ASSERT_EQ(utils.SearchFirst(Root().c_str(), name, extension), level);
    }
    std::string name = "*", extension = "trk";
    // No free level gives -1, as opposed to -2 for a search that found no file.
    EXPECT_EQ(utils.SearchFirst(Root().c_str(), name, extension), -1);

    std::vector<std::wstring> names;
    EXPECT_EQ(utils.ListFiles(names, Root().c_str(), true, "trk", "*"), -1);
    EXPECT_TRUE(names.empty());
    // The deletion needs a level as well. Without one it removes nothing and still returns true,
    // so both files remain.
    EXPECT_TRUE(utils.DeleteFiles(Root().c_str()));
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.trk", "b.trk"}));
    EXPECT_EQ(utils.FSearchTop, 19);

    // -1 closes the whole stack at once; another value would close only one of the twenty.
    utils.SearchClose(-1);
    EXPECT_EQ(utils.FSearchTop, -1);
    EXPECT_EQ(utils.ListFiles(names, Root().c_str(), true, "trk", "*"), 2);
}

TEST_F(SearchTest, DeleteFilesKeepsReadOnlyFilesAndSubfolders) {
    dir.Write("a.csv", "x");
    dir.Write("b.txt", "x");
    const std::string readOnly = dir.Write("c.csv", "x");
    // Replaces the permissions with read access for the owner, which leaves the file without write
    // permission.
    fs::permissions(readOnly, fs::perms::owner_read);
    const std::string sub = MakeFolder("sub");
    dir.Write("sub/inner.csv", "x");

    // One file kept makes the result false, but it does not stop the walk: the other two are gone.
    // The subfolder stays with its content, as the deletion does not go down into it.
    EXPECT_FALSE(utils.DeleteFiles(Root().c_str()));
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"c.csv", "sub"}));
    EXPECT_EQ(Entries(sub), std::vector<std::string>{"inner.csv"});
    EXPECT_EQ(utils.FSearchTop, -1);
}

TEST_F(SearchTest, DeleteFilesTakesEveryKindOfFileName) {
    // Names that are easy to lose: a leading dot, no extension, several dots, a dot at the end,
    // and one that begins like the parent folder entry.
    for (const char* file : {".hidden", "noext", "a.b.c", "fine.", "..x"}) dir.Write(file, "x");
    EXPECT_TRUE(utils.DeleteFiles(Root().c_str()));
    EXPECT_TRUE(Entries(dir.path()).empty());
}

// A lock held across the deletion still refuses a second holder. Links go
// as links: their targets are left alone.
TEST_F(SearchTest, DeleteFilesKeepsTheFolderLockAndRemovesLinksAsLinks) {
    const std::string folder = MakeFolder("out");
    platform::FolderLock::Outcome outcome;
    platform::SystemError error;
    // The lock has to stay in this variable to the end of the test, since the second Take further
    // down is refused only while it is held.
    const auto lock = platform::FolderLock::Take(folder, outcome, error);
    ASSERT_TRUE(lock);
    dir.Write("out/movimenti_BL.CSV", "x");
#if !defined(_WIN32)
    // The target lies outside the folder being emptied, so only following the link could change
    // it.
    const std::string target = dir.Write("user.csv", "user data");
    fs::create_symlink(target, dir.path() / "out" / "link.csv");
#endif
    EXPECT_TRUE(utils.DeleteFiles(folder.c_str()));
    // The folder is empty although the lock is still held, so the lock shows up as no entry in it.
    EXPECT_TRUE(Entries(dir.path() / "out").empty());
    EXPECT_FALSE(platform::FolderLock::Take(folder, outcome, error));
    EXPECT_EQ(outcome, platform::FolderLock::Outcome::Busy);
#if !defined(_WIN32)
    EXPECT_EQ(TempFolder::Read(target), "user data");
#endif
}

TEST_F(SearchTest, DeleteFilesOnAnEmptyOrMissingFolderSucceeds) {
    EXPECT_TRUE(utils.DeleteFiles(MakeFolder("empty").c_str()));
    // A missing folder counts as nothing to delete, not as a failure.
    EXPECT_TRUE(utils.DeleteFiles((dir / "missing" + sep).c_str()));
    EXPECT_TRUE(utils.DeleteFiles(dir.path().string().c_str()));  // no trailing separator
}

// An empty folder would form a pattern in the root, a relative one a pattern
// in whatever folder is current: both are refused before any search.
TEST(DeleteFilesRefusalTest, EmptyRelativeOrTooLongFoldersDeleteNothing) {
    struct Case {
        PathSyntax syntax;
        std::string folder;
    };
    // One character over the limit and absolute, so its length is the only reason for a refusal.
    const std::string tooLong = "/" + std::string(platform::MaxPathLength(), 'a');
    const Case cases[] = {
        {PathSyntax::Posix(), ""},           {PathSyntax::Posix(), "out/"},     {PathSyntax::Posix(), tooLong},
        {PathSyntax::Windows(), ""},         {PathSyntax::Windows(), "Dati\\"}, {PathSyntax::Windows(), "\\Dati\\"},
        {PathSyntax::Windows(), "D:Dati\\"},
    };
    for (const Case& c : cases) {
        // A new fake for each case keeps the records apart. Its one file would be found and
        // removed if a search were started.
        FakeFileSystem fake;
        fake.AddFile(L"m.csv");
        OrnFileUtilities utils(c.syntax, fake);
        EXPECT_FALSE(utils.DeleteFiles(c.folder.c_str())) << c.folder;
        EXPECT_TRUE(fake.patterns.empty()) << c.folder;
        EXPECT_TRUE(fake.removed.empty()) << c.folder;
    }
    FakeFileSystem fake;
    fake.AddFile(L"m.csv");
    OrnFileUtilities utils(PathSyntax::Windows(), fake);
    EXPECT_FALSE(utils.DeleteFiles(nullptr));
    // A network path is absolute although it has no drive letter, so it is accepted. The records
    // then hold this search only, which shows that the null folder before it started none.
    EXPECT_TRUE(utils.DeleteFiles("\\\\srv\\share\\out\\"));
    EXPECT_EQ(fake.patterns, std::vector<std::wstring>{L"\\\\srv\\share\\out\\*.*"});
    EXPECT_EQ(fake.removed, std::vector<std::string>{"\\\\srv\\share\\out\\m.csv"});
}

TEST_F(SearchTest, HandlersRunDuringDeletionDoNotDisturbTheWalk) {
    const std::string target = MakeFolder("out");
    for (int i = 0; i < 6; ++i) dir.Write("out/m" + std::to_string(i) + ".csv", "x");
    const std::string other = MakeFolder("other");
    dir.Write("other/keep.trk", "x");
    dir.Write("other/keep2.trk", "x");

    // Every other call leaves a search of its own open above the walk's level
    // until the next call closes it.
    int handled = 0;
    std::vector<std::wstring> seen;
    const auto handler = [&] {
        ++handled;
        // Changes the object's current path in the middle of the walk. The deletion must go on in
        // its own folder and not in the one set here.
        utils.SetPath((other + "x.csv").c_str());
        utils.ListFiles(seen, other.c_str(), true, "trk", "*");
        utils.GetFolder();
        if (handled % 2 == 0) {
            // Closes just the search left by the call before. With -1 the walk's own search at
            // level 0 would be closed as well.
            utils.SearchClose(-2);
            return;
        }
        std::string name = "*", extension = "*";
        // The walk holds level 0, so this search gets level 1. Calls 1, 3 and 5 open one and calls
        // 2, 4 and 6 close it, which leaves none after the sixth file.
        ASSERT_EQ(utils.SearchFirst(other.c_str(), name, extension), 1);
    };
    EXPECT_TRUE(utils.DeleteFiles(target.c_str(), handler));
    EXPECT_EQ(handled, 6);
    EXPECT_TRUE(Entries(target).empty());
    EXPECT_EQ(Entries(other), (std::vector<std::string>{"keep.trk", "keep2.trk"}));
    // Six calls add two names each, as the listing appends to the same list.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(utils.FSearchTop, -1);
}

TEST_F(SearchTest, ListingAndDeletionLeaveTheSearchStackAsTheyFoundIt) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows keeps one file for two names that differ only in letter case (a.trk, a.TRK)";
#endif
    const std::string first = MakeFolder("first");
    dir.Write("first/1.trk", "x");
    dir.Write("first/2.trk", "x");
    const std::string second = MakeFolder("second");
    dir.Write("second/a.trk", "x");
    dir.Write("second/a.TRK", "x");

    std::string name = "*", extension = "trk";
    ASSERT_EQ(utils.SearchFirst(first.c_str(), name, extension), 0);
    // Either file may come first, so the one found is remembered to check later that the search
    // moved on to the other.
    const std::string firstFound = name;

    std::vector<std::wstring> names;
    EXPECT_EQ(utils.ListFiles(names, second.c_str(), true, "trk", "*"), 2);
    EXPECT_EQ(utils.FSearchTop, 0);

    // The handler's exception passes through to the caller, and the level used by the deletion is
    // given back on the way out.
    EXPECT_THROW(utils.DeleteFiles(second.c_str(), [] { throw std::runtime_error("handler"); }), std::runtime_error);
    EXPECT_EQ(utils.FSearchTop, 0);
    EXPECT_TRUE(utils.DeleteFiles(second.c_str()));
    EXPECT_EQ(utils.FSearchTop, 0);

    // The search of level 0 goes on with its own folder.
    ASSERT_TRUE(utils.SearchNext(name, extension, 0));
    EXPECT_NE(name, firstFound);
    EXPECT_TRUE(name + extension == "1.trk" || name + extension == "2.trk") << name;
    // Closes the innermost search, which is level 0 here because the listing and the deletions
    // have returned theirs.
    utils.SearchClose(0);
    EXPECT_EQ(utils.FSearchTop, -1);
}

}  // namespace
