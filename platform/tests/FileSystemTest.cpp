/*
 * Runs the platform's file calls on real files and compares their answers: the folder search,
 * kinds and sizes, deletion, the trash and the resolving of paths. The search tests on names share
 * one helper that walks a listing to its end and sorts it. The trash tests outside Windows
 * redirect the user's data folder through the environment, which the whole process shares, so the
 * fixture puts the earlier value back after each test.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/support/NoTrashVolume.h"
#include "tests/support/TempFolder.h"

namespace {

// Collects the names that match last in folder. With filesOnly, folders are left out, the dot
// entries among them.
std::vector<std::wstring> Find(const std::string& folder, const std::wstring& last, bool filesOnly = true) {
    std::vector<std::wstring> names;
    platform::FindData data;
    platform::SystemError error;
    auto handle = platform::FindFirst(platform::PathToWide(folder) + L"/" + last, data, error);
    // A search without a match also gives no handle, but no error; checking the code first keeps
    // an empty result apart from a folder that could not be read.
    EXPECT_FALSE(error.code) << error.code.message();
    if (!handle) return names;
    // FindFirst has already filled data with the first match, so it is used before Next is asked
    // for another. A while loop on Next would lose that first name.
    do {
        if (!filesOnly || !data.isDirectory) names.push_back(data.fileName);
    } while (handle->Next(data, error));
    // A folder's listing has no promised order. The sort goes by character code, so capitals come
    // first: README stands before a.trkx in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FindFirst, MatchesTheLastComponentWithoutRegardToCase) {
    TempFolder dir;
    for (const char* name : {"Alfa.trk", "Beta.TRK", "notes.txt", "README", "a.trkx"}) {
        dir.Write(name, "x");
    }
    // This folder's name matches *.trk too, and must be missing from the results because only
    // files are asked for.
    std::filesystem::create_directory(dir.path() / "old.trk");

    struct Case {
        std::wstring pattern;
        std::vector<std::wstring> files;
    };
    // The pattern must cover the whole name, so *.trk does not take a.trkx. By the Windows custom
    // *.* also takes README, which has no dot. In ?eta.t* the ? stands for the B and the * for RK.
    const Case cases[] = {
        {L"*.trk", {L"Alfa.trk", L"Beta.TRK"}},
        {L"*.*", {L"Alfa.trk", L"Beta.TRK", L"README", L"a.trkx", L"notes.txt"}},
        {L"*", {L"Alfa.trk", L"Beta.TRK", L"README", L"a.trkx", L"notes.txt"}},
        {L"?eta.t*", {L"Beta.TRK"}},
        {L"ALFA.TRK", {L"Alfa.trk"}},
        {L"missing.*", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(dir.path().string(), c.pattern), c.files);
    }
}

TEST(FindFirst, DeliversFoldersAndTheDotEntriesAsFolders) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "sub");
    platform::FindData data;
    platform::SystemError error;
    auto handle = platform::FindFirst(platform::PathToWide(dir.path().string()) + L"/*", data, error);
    ASSERT_TRUE(handle);
    std::vector<std::wstring> folders;
    do {
        if (data.isDirectory) folders.push_back(data.fileName);
    } while (handle->Next(data, error));
    std::sort(folders.begin(), folders.end());
    // The dot entries come with the others, so a caller that descends into folders has to pass
    // over them or it would never finish.
    EXPECT_EQ(folders, (std::vector<std::wstring>{L".", L"..", L"sub"}));
}

TEST(FindFirst, MissingFolderGivesNoHandleAndSaysWhy) {
    platform::FindData data;
    platform::SystemError error;
    EXPECT_FALSE(platform::FindFirst(L"/no/such/folder/*", data, error));
    EXPECT_EQ(error.operation, platform::Operation::List);
    EXPECT_EQ(platform::CauseOf(error), platform::Cause::NotFound);
}

TEST(FileSystem, KindsCreationAndSizes) {
    TempFolder dir;
    const std::string file = dir.Write("f.bin", std::string(1234, 'a'));
    EXPECT_EQ(platform::KindOf(file), platform::PathKind::File);
    EXPECT_EQ(platform::KindOf(dir.path().string()), platform::PathKind::Folder);
    EXPECT_EQ(platform::KindOf(dir / "missing"), platform::PathKind::Missing);
    EXPECT_EQ(platform::KindOf(""), platform::PathKind::Missing);

    EXPECT_EQ(platform::FileSize32(file), 1234);
    // -1 stands for no size, which keeps a missing file apart from an empty one.
    EXPECT_EQ(platform::FileSize32(dir / "missing"), -1);

    platform::SystemError error;
    EXPECT_TRUE(platform::CreateFolder(dir / "new", error));
    EXPECT_EQ(platform::KindOf(dir / "new"), platform::PathKind::Folder);
    // Creating a folder that already stands is a failure, not a silent success.
    EXPECT_FALSE(platform::CreateFolder(dir / "new", error));
}

TEST(FileSystem, SizeBeyondThirtyOneBitsIsUnknown) {
    TempFolder dir;
    const std::string file = dir / "sparse";
    // 3 << 30 is 3221225472, above the 2147483647 that 31 bits can hold; the ULL keeps the shift
    // itself from overflowing an int. The file is grown without writing its bytes, so the test
    // stays quick.
    std::filesystem::resize_file(dir.Write("sparse", ""), 3ULL << 30);
    EXPECT_EQ(platform::FileSize32(file), -1);
}

TEST(DeleteFile, RefusesReadOnlyFilesAndFoldersEvenForRoot) {
    TempFolder dir;
    const std::string writable = dir.Write("w.txt", "x");
    const std::string readOnly = dir.Write("r.txt", "x");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
    std::filesystem::create_directory(dir.path() / "sub");

    platform::SystemError error;
    EXPECT_TRUE(platform::IsReadOnly(readOnly));
    EXPECT_FALSE(platform::IsReadOnly(writable));
    EXPECT_TRUE(platform::DeleteFile(writable, error));
    // On POSIX, removing a name depends on the folder's permissions and not on the file's, so the
    // system alone would allow this. The refusal has to come from DeleteFile itself.
    EXPECT_FALSE(platform::DeleteFile(readOnly, error));
    EXPECT_FALSE(platform::DeleteFile(dir / "sub", error));
    EXPECT_FALSE(platform::DeleteFile(dir / "missing", error));
    EXPECT_EQ(platform::KindOf(writable), platform::PathKind::Missing);
    EXPECT_EQ(platform::KindOf(readOnly), platform::PathKind::File);
}

TEST(ExecutableFolder, EndsWithTheSeparator) {
    const std::wstring folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    // Callers can append a file name directly, without adding a separator.
    EXPECT_EQ(folder.back(), static_cast<wchar_t>(platform::NativeSeparator()));
}

}  // namespace

namespace {

// The user's trash in a folder of the test's own, as the desktop would set it.
class TrashTest : public testing::Test {
protected:
    // A skip made here also keeps the test's body from running, so the tests of this fixture need
    // no condition of their own.
    void SetUp() override {
#if defined(_WIN32)
        GTEST_SKIP() << "the Recycle Bin is the system's own; the batch tests see it under wine";
#else
        const char* earlier = std::getenv("XDG_DATA_HOME");
        // The value is copied because the pointer from getenv may no longer hold once setenv
        // changes the variable.
        if (earlier != nullptr) earlierDataHome = earlier;
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
#endif
    }
    void TearDown() override {
#if !defined(_WIN32)
        // A variable that was not set is removed again rather than left empty, which is why the
        // earlier value is optional.
        if (earlierDataHome)
            setenv("XDG_DATA_HOME", earlierDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
#endif
    }
    TempFolder dir;
    std::optional<std::string> earlierDataHome;
};

TEST_F(TrashTest, MovesFilesAndLinksThemselvesWhereTheyCanBeRestored) {
    // Only data is made here; the Trash folder and its files and info folders come from the move.
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::create_directories(dir.path() / "out");
    const std::string result = dir.Write("out/movimenti_BL.CSV", "risultato");
    const std::string target = dir.Write("user.csv", "dati dell'utente");
    std::filesystem::create_symlink(target, dir.path() / "out" / "link.csv");

    EXPECT_TRUE(platform::TrashTakes(result));
    EXPECT_TRUE(platform::TrashTakes(dir / "out/link.csv"));
    std::string trash;
    platform::SystemError error;
    ASSERT_TRUE(platform::MoveToTrash(result, trash, error)) << error.code.message();
    // The folder handed back is the trash as a whole, not the files folder inside it.
    EXPECT_EQ(trash, dir / "data/Trash");
    EXPECT_FALSE(std::filesystem::exists(result));
    EXPECT_EQ(TempFolder::Read(dir / "data/Trash/files/movimenti_BL.CSV"), "risultato");
    // A desktop restores a file by the record under info, which carries the file's name with
    // .trashinfo added.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data/Trash/info/movimenti_BL.CSV.trashinfo"));

    ASSERT_TRUE(platform::MoveToTrash(dir / "out/link.csv", trash, error)) << error.code.message();
    // is_symlink looks at the entry itself, so this shows that the link was moved and not a copy
    // of what it points to. The target must keep its content.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "data/Trash/files/link.csv"));
    EXPECT_EQ(TempFolder::Read(target), "dati dell'utente");

    EXPECT_FALSE(platform::MoveToTrash(dir / "out/missing.csv", trash, error));
    EXPECT_EQ(error.operation, platform::Operation::Trash);
}

// Whether the trash takes a file is known before any is moved: on a volume
// without a trash it does not, and a move there refuses the file, which
// stays (Windows's shell would have deleted it for good without a word).
TEST(TrashTakes, IsKnownBeforeAMoveThatAVolumeWithoutATrashRefuses) {
    const std::optional<std::filesystem::path> volume = NoTrashVolume();
    if (!volume) GTEST_SKIP() << kNoTrashVolumeMissing;
    TempFolder without(*volume);
    const std::string earlier = without.Write("altro_BL.CSV", "di ieri");
    EXPECT_FALSE(platform::TrashTakes(earlier));
    // A file that does not exist is not taken either.
    EXPECT_FALSE(platform::TrashTakes(without / "mancante.CSV"));
    std::string trash;
    platform::SystemError error;
    // The refusal must come as a failed Trash operation, never as a deletion: the content is read
    // again afterwards.
    EXPECT_FALSE(platform::MoveToTrash(earlier, trash, error));
    EXPECT_EQ(error.operation, platform::Operation::Trash);
    EXPECT_EQ(TempFolder::Read(earlier), "di ieri");
#if defined(_WIN32)
    // The temporary folder is on the system's fixed disk.
    TempFolder with;
    EXPECT_TRUE(platform::TrashTakes(with.Write("movimenti_BL.CSV", "x")));
#endif
}

TEST(RealPathOf, FollowsLinksAndDropsDotLevels) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "a" / "b");
    const std::string file = dir.Write("a/b/movimenti.csv", "x");
    std::string real;
    platform::SystemError error;
    ASSERT_TRUE(platform::RealPathOf(dir / "a/b/../b/movimenti.csv", real, error)) << error.code.message();
    platform::FileId expected;
    platform::FileId found;
    ASSERT_TRUE(platform::IdOf(file, expected, error));
    ASSERT_TRUE(platform::IdOf(real, found, error));
    // Identities are compared and not strings, because the temporary folder may itself be reached
    // through a link or have a second spelling.
    EXPECT_EQ(found, expected);
    EXPECT_EQ(real.find(".."), std::string::npos) << real;
#if !defined(_WIN32)
    std::filesystem::create_symlink(dir.path() / "a" / "b", dir.path() / "link");
    ASSERT_TRUE(platform::RealPathOf(dir / "link/movimenti.csv", real, error));
    // Here the text is compared as well: the link's name must be gone from the path, replaced by
    // a/b.
    EXPECT_EQ(real, std::filesystem::canonical(file).string());
#endif
    // The file has to exist to be resolved; a missing one fails with a cause instead of giving a
    // path merely tidied up.
    EXPECT_FALSE(platform::RealPathOf(dir / "missing.csv", real, error));
    EXPECT_EQ(platform::CauseOf(error), platform::Cause::NotFound);
}

}  // namespace
