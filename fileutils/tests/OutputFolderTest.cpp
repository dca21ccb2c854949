/*
 * Builds a small folder tree on disk and checks the verdict that OutputFolder::Inspect gives on
 * candidate output folders for one source, then checks OutputFolder::ParentOf on path text alone.
 * The first test needs its folders, file and links in place before the calls, and takes different
 * cases on Windows than elsewhere. The second touches no files and passes the path syntax in, so
 * its Windows rows run on every platform.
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
    // The source is given as its folder, so data itself must count as enclosing, not only the
    // folders above it.
    const std::string source = dir / "data";

    struct Case {
        std::string folder;
        Verdict verdict;
    };
    // Usable covers an existing folder with or without a closing separator, a name that does not
    // exist yet, and a regular file.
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
    // Relative targets resolve from data, where the links lie: "." leads to data itself and ".."
    // to the temporary folder. Both would be Encloses if followed, so expecting Link pins that
    // being a link decides first.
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
#if defined(_WIN32)
    // Windows takes a \\?\ path as it stands: the walk up goes by names.
    const std::string verbatim = "\\\\?\\" + dir.path().string();
    const std::vector<Case> verbatimCases = {
        {verbatim + "\\data\\MovimentiDatev\\", Verdict::Usable},
        {verbatim + "\\data", Verdict::Encloses},
        {verbatim, Verdict::Encloses},
        {"\\\\?\\" + dir.path().root_path().string(), Verdict::Encloses},
    };
    for (const Case& c : verbatimCases) {
        EXPECT_EQ(OutputFolder::Inspect(c.folder, verbatim + "\\data\\", error), c.verdict) << c.folder;
        // The right verdict is not enough here: the walk up must also end without a system error
        // code.
        EXPECT_EQ(error.code.value(), 0) << error.path;
    }
#else
    // The two paths differ as text but lead to the same folder, so comparing names alone would
    // miss this.
    EXPECT_EQ(OutputFolder::Inspect(dir / "data", dir / "links/data", error), Verdict::Encloses);
    EXPECT_EQ(OutputFolder::Inspect(dir / "data/MovimentiDatev", dir / "links/data", error), Verdict::Usable);
#endif
}

// Up by "..", but by names where Windows would take ".." for a name.
TEST(OutputFolder, TheParentOfAVerbatimPathDropsItsLastLevel) {
    struct Case {
        PathSyntax syntax;
        std::string folder;
        std::string parent;
    };
    // A verbatim root is its own parent, so repeated calls stay there: "\\?\C:\dati" gives
    // "\\?\C:\", which gives itself. For UNC the root includes server and share, with the prefix
    // in either case.
    const Case cases[] = {
        {PathSyntax::Posix(), "/home/anna/dati/", "/home/anna/dati/.."},
        {PathSyntax::Posix(), "/home/anna/dati", "/home/anna/dati/.."},
        {PathSyntax::Windows(), "C:\\dati\\MovimentiDatev\\", "C:\\dati\\MovimentiDatev\\.."},
        {PathSyntax::Windows(), "\\\\?\\C:\\dati\\MovimentiDatev\\", "\\\\?\\C:\\dati"},
        {PathSyntax::Windows(), "\\\\?\\C:\\dati\\MovimentiDatev", "\\\\?\\C:\\dati"},
        {PathSyntax::Windows(), "\\\\?\\C:\\dati", "\\\\?\\C:\\"},
        {PathSyntax::Windows(), "\\\\?\\C:\\", "\\\\?\\C:\\"},
        {PathSyntax::Windows(), "\\\\?\\UNC\\server\\share\\dati\\", "\\\\?\\UNC\\server\\share\\"},
        {PathSyntax::Windows(), "\\\\?\\unc\\server\\share\\", "\\\\?\\unc\\server\\share\\"},
        {PathSyntax::Windows(), "\\\\?\\Volume{1234}\\dati", "\\\\?\\Volume{1234}\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(OutputFolder::ParentOf(c.folder, c.syntax), c.parent) << c.folder;
}

}  // namespace
