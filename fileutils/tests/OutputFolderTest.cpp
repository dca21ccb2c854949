/*
 * Builds a scratch folder tree, then passes a table of candidate folders to OutputFolder::Inspect
 * against one source folder and compares each verdict. The tree has to exist before the table is
 * walked, because what each path is on disk decides the answer. Rows that need symbolic links are
 * added only off Windows.
 */
#include "fileutils/OutputFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Verdict = OutputFolder::Verdict;

TEST(OutputFolder, OnlyAPlainFolderBesideTheSourceOrNothingIsUsable) {
    TempFolder dir;
    fs::create_directories(dir.path() / "data" / "MovimentiDatev");
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directories(dir.path() / "links");
    dir.Write("data/file", "x");
    const std::string source = dir / "data";

    struct Case {
        std::string folder;
        Verdict verdict;
    };
    std::vector<Case> cases = {
        {dir / "data/MovimentiDatev", Verdict::Usable},
        {dir / "data/MovimentiDatev/", Verdict::Usable},
        {dir / "data/missing", Verdict::Usable},
        {dir / "data/file", Verdict::Usable},
        {dir / "data", Verdict::Encloses},
        {dir.path().string(), Verdict::Encloses},
        // The root of the source's own drive on Windows.
        {dir.path().root_path().string(), Verdict::Encloses},
    };
#if !defined(_WIN32)
    // Targets are relative to the link's own folder, so "." leads back to data and ".." to the
    // scratch root. Followed, both would count as Encloses, and "dangling" would look like a
    // missing folder, which is Usable; expecting Link for each pins that the link itself decides.
    const std::pair<const char*, const char*> links[] = {
        {"to-other", "../elsewhere"}, {"to-dot", "."}, {"to-dotdot", ".."}, {"dangling", "nothing"}};
    for (const auto& [name, target] : links) {
        fs::create_symlink(target, dir.path() / "data" / name);
        cases.push_back({(dir.path() / "data" / name).string(), Verdict::Link});
    }
    // A source reached through a linked folder: its real folder still counts.
    fs::create_directory_symlink(dir.path() / "data", dir.path() / "links" / "data");
    cases.push_back({dir / "data", Verdict::Encloses});
#endif
    platform::SystemError error;
    for (const Case& c : cases) {
        EXPECT_EQ(OutputFolder::Inspect(c.folder, source, error), c.verdict) << c.folder;
    }
#if !defined(_WIN32)
    // The two paths are spelled differently but reach one folder, so comparing their texts would
    // not find the match.
    EXPECT_EQ(OutputFolder::Inspect(dir / "data", dir / "links/data", error), Verdict::Encloses);
    EXPECT_EQ(OutputFolder::Inspect(dir / "data/MovimentiDatev", dir / "links/data", error), Verdict::Usable);
#endif
}

}  // namespace
