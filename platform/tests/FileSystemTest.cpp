#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<std::wstring> Find(const std::string& folder, const std::wstring& last, bool filesOnly = true) {
    std::vector<std::wstring> names;
    platform::FindData data;
    platform::SystemError error;
    auto handle = platform::FindFirst(platform::PathToWide(folder) + L"/" + last, data, error);
    EXPECT_FALSE(error.code) << error.code.message();
    if (!handle) return names;
    do {
        if (!filesOnly || !data.isDirectory) names.push_back(data.fileName);
    } while (handle->Next(data));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FindFirst, MatchesTheLastComponentWithoutRegardToCase) {
    TempFolder dir;
    for (const char* name : {"Alfa.trk", "Beta.TRK", "notes.txt", "README", "a.trkx"}) {
        dir.Write(name, "x");
    }
    std::filesystem::create_directory(dir.path() / "old.trk");

    struct Case {
        std::wstring pattern;
        std::vector<std::wstring> files;
    };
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
    } while (handle->Next(data));
    std::sort(folders.begin(), folders.end());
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
    EXPECT_EQ(platform::FileSize32(dir / "missing"), -1);

    platform::SystemError error;
    EXPECT_TRUE(platform::CreateFolder(dir / "new", error));
    EXPECT_EQ(platform::KindOf(dir / "new"), platform::PathKind::Folder);
    EXPECT_FALSE(platform::CreateFolder(dir / "new", error));
}

TEST(FileSystem, SizeBeyondThirtyOneBitsIsUnknown) {
    TempFolder dir;
    const std::string file = dir / "sparse";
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
    EXPECT_FALSE(platform::DeleteFile(readOnly, error));
    EXPECT_FALSE(platform::DeleteFile(dir / "sub", error));
    EXPECT_FALSE(platform::DeleteFile(dir / "missing", error));
    EXPECT_EQ(platform::KindOf(writable), platform::PathKind::Missing);
    EXPECT_EQ(platform::KindOf(readOnly), platform::PathKind::File);
}

TEST(ExecutableFolder, EndsWithTheSeparator) {
    const std::wstring folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), static_cast<wchar_t>(platform::NativeSeparator()));
}

}  // namespace
