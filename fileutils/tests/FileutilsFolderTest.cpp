// Existence tests, root-level folders and folder creation against a fresh
// temporary folder, in the native path syntax.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fileutils/Fileutils.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FolderTest : public testing::Test {
protected:
    TempFolder dir;
    OrnFileUtilities utils;
    const std::string sep{platform::NativeSeparator()};

    // A folder path inside the temporary folder, with its trailing separator.
    std::string Folder(const std::string& relative) const { return dir / relative + sep; }

    // The text, and the system's refusal where there was one.
    void ExpectCannotCreate(const std::string& level, std::optional<platform::Cause> cause) {
        EXPECT_EQ(utils.FailureText(), L"Impossibile creare:\r\n" + platform::PathToWide(level));
        ASSERT_EQ(utils.Failure().has_value(), cause.has_value());
        if (!cause) return;
        EXPECT_EQ(utils.Failure()->operation, platform::Operation::CreateFolder);
        EXPECT_EQ(utils.Failure()->path, level);
        EXPECT_EQ(platform::CauseOf(*utils.Failure()), *cause);
    }
};

TEST_F(FolderTest, IsFolderAnswersForExistingFoldersOnly) {
    const std::string file = dir.Write("m.csv", "x");
    const std::string folder = dir.path().string();
    struct Case {
        std::string path;
        bool isFolder;
    };
    const Case cases[] = {
        {folder, true}, {folder + sep, true}, {folder + sep + sep, true}, {file, false}, {dir / "missing", false},
        {"", false},    {sep, false},
    };
    for (const Case& c : cases) EXPECT_EQ(utils.IsFolder(c.path.c_str()), c.isFolder) << c.path;
    EXPECT_TRUE(utils.IsFolderW(platform::PathToWide(folder).c_str()));
    EXPECT_FALSE(utils.IsFolderW(platform::PathToWide(file).c_str()));
}

TEST_F(FolderTest, PathExistsAndFolderExistsWithTheirDefaultPaths) {
    const std::string file = dir.Write("m.csv", "x");
    EXPECT_TRUE(utils.PathExists(file.c_str()));
    EXPECT_TRUE(utils.PathExists(dir.path().string().c_str()));
    EXPECT_FALSE(utils.PathExists((dir / "missing").c_str()));
    EXPECT_TRUE(utils.FolderExists((dir.path().string() + sep).c_str()));

    utils.SetPath(file.c_str());
    EXPECT_TRUE(utils.PathExists(nullptr));
    EXPECT_TRUE(utils.FolderExists(nullptr));

    utils.SetPath((dir / "nuova" + sep + "m.csv").c_str());
    EXPECT_FALSE(utils.PathExists(nullptr));
    EXPECT_FALSE(utils.FolderExists(nullptr));
}

// The first component of the temporary folder lies directly in the root and
// is a folder: it becomes the folder part, as E:\Dati does on Windows.
TEST_F(FolderTest, ItemDirectlyInTheRootIsTakenAsAFolderWhenItIsOne) {
    const std::string temp = dir.path().string();
    // After the drive on Windows (C:\users), at the root on POSIX (/tmp).
    const std::string rootItem = temp.substr(0, temp.find(sep, temp.find(sep) + 1));
    ASSERT_TRUE(fs::is_directory(rootItem));

    utils.SetPath(rootItem.c_str());
    // The folder part, which leaves out the drive on Windows.
    EXPECT_EQ(utils.FDir.value_or("<null>"), rootItem.substr(rootItem.find(sep)));
    EXPECT_EQ(utils.FName.value_or("<null>"), "");
    EXPECT_EQ(utils.FExt.value_or("<null>"), "");
    EXPECT_EQ(std::string(utils.GetFolder()), rootItem + sep);

    const std::string missing = sep + "ziroruze-no-such-file.csv";
    ASSERT_FALSE(fs::exists(missing));
    utils.SetPath(missing.c_str());
    EXPECT_EQ(utils.FDir.value_or("<null>"), sep);
    EXPECT_EQ(utils.FName.value_or("<null>"), "ziroruze-no-such-file");
    EXPECT_EQ(utils.FExt.value_or("<null>"), ".csv");
}

TEST_F(FolderTest, CreateFolderPathCreatesEveryMissingLevel) {
    const std::string target = Folder("a" + sep + "b" + sep + "c");
    EXPECT_TRUE(utils.CreateFolderPath(target.c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "a"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(utils.FailureText().empty());
    EXPECT_EQ(std::string(utils.GetFolder()), target);
    EXPECT_EQ(utils.FName.value_or("<null>"), "");
    EXPECT_EQ(utils.FExt.value_or("<null>"), "");

    EXPECT_TRUE(utils.CreateFolderPath(target.c_str()));
    EXPECT_TRUE(utils.FailureText().empty());
    EXPECT_FALSE(utils.Failure());
}

// A file in the place of a level: the folder cannot exist there, so this is a
// failure, also when the file stands at the last level.
TEST_F(FolderTest, CreateFolderPathFailsWhereAFileStands) {
    const std::string blocker = dir.Write("blocker", "x");
    EXPECT_FALSE(utils.CreateFolderPath(Folder("blocker" + sep + "sub").c_str()));
    ExpectCannotCreate(blocker, platform::Cause::FileInTheWay);

    EXPECT_FALSE(utils.CreateFolderPath(Folder("blocker").c_str()));
    ExpectCannotCreate(blocker, platform::Cause::FileInTheWay);
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

TEST_F(FolderTest, CreateFolderPathKeepsTheLevelsMadeBeforeTheFailingOne) {
    // No file system takes a single name of 300 characters, whoever runs
    // the test; on Windows, whose whole paths are shorter than that, a name
    // with a character no Windows name may hold.
#if defined(_WIN32)
    const std::string failing = dir / "made" + sep + "non|valida";
#else
    const std::string failing = dir / "made" + sep + std::string(300, 'n');
#endif
    EXPECT_FALSE(utils.CreateFolderPath((failing + sep + "below" + sep).c_str()));
    EXPECT_TRUE(fs::is_directory(dir / "made"));
#if defined(_WIN32)
    ExpectCannotCreate(failing, platform::Cause::InvalidName);
#else
    ExpectCannotCreate(failing, platform::Cause::PathTooLong);
#endif
}

TEST_F(FolderTest, CreateFolderPathRefusesATooLongFolder) {
    const std::string tooLong = Folder("x") + std::string(platform::MaxPathLength() + 1 - Folder("x").size(), 'y');
    EXPECT_FALSE(utils.CreateFolderPath(tooLong.c_str()));
    EXPECT_FALSE(fs::exists(dir / "x"));
    ExpectCannotCreate(tooLong, std::nullopt);
}

}  // namespace
