/*
 * Runs tables of paths through the splitting, composing, sectioning and absolute-path rules of
 * both the Windows and the Posix syntax, whatever platform the tests run on. The split and compose
 * tables go through shared helpers, so both syntaxes are held to the same checks. Whether a path
 * is a folder is answered by lambdas passed to Split, not by the disk, which keeps the expected
 * parts fixed.
 */
#include "fileutils/PathSyntax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
};

// The set stands in for the disk and is matched by exact text, so an item counts as a folder only
// if Split asks with precisely the spelling listed there.
void ExpectSplits(const PathSyntax& syntax, const std::set<std::string>& folders, const std::vector<SplitCase>& cases) {
    const auto isFolder = [&](const std::string& path) { return folders.count(path) != 0; };
    for (const SplitCase& c : cases) {
        // Declared inside the loop so that a part Split failed to set cannot pass on a value left
        // by the previous row.
        PathSyntax::Parts parts;
        syntax.Split(c.path, parts, isFolder);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(parts.drive, c.drive);
        EXPECT_EQ(parts.folder, c.folder);
        EXPECT_EQ(parts.name, c.name);
        EXPECT_EQ(parts.extension, c.extension);
    }
}

// With "E:\\Dati" in the set, the last item stays in the folder part and the name is empty;
// "E:\\m.csv" is not listed, so it splits into name and extension. The extension starts at the
// last dot of the last item: "archivio.2024.csv" gives ".csv", "a.b\\c" gives none, and the
// leading dot of ".profile" belongs to the name.
TEST(PathSyntaxSplit, WindowsDrivesNetworkRootsAndRootLevelFolders) {
    ExpectSplits(PathSyntax::Windows(), {"E:\\Dati", "\\\\srv\\share\\dati"},
                 {
                     {"D:\\Dati\\movimenti.csv", "D:", "\\Dati\\", "movimenti", ".csv"},
                     {"\\\\srv\\share\\dati\\m.csv", "\\\\srv\\share", "\\dati\\", "m", ".csv"},
                     {"\\\\srv\\share\\m.csv", "\\\\srv\\share", "\\", "m", ".csv"},
                     {"\\\\srv\\share\\dati", "\\\\srv\\share", "\\dati", "", ""},
                     // Fewer than four separators: the whole folder part is the root.
                     {"\\\\srv\\share", "\\\\srv\\", "", "share", ""},
                     {"E:\\Dati", "E:", "\\Dati", "", ""},
                     {"E:\\Dati\\", "E:", "\\Dati\\", "", ""},
                     {"E:\\m.csv", "E:", "\\", "m", ".csv"},
                     {"D:/Dati/m.csv", "D:", "/Dati/", "m", ".csv"},
                     {"D:\\a.b\\c", "D:", "\\a.b\\", "c", ""},
                     {"D:\\a\\archivio.2024.csv", "D:", "\\a\\", "archivio.2024", ".csv"},
                     {"D:\\a\\..", "D:", "\\a\\", "..", ""},
                     {"D:\\a\\.profile", "D:", "\\a\\", ".profile", ""},
                     {"D:\\a\\fine.", "D:", "\\a\\", "fine", "."},
                     {"D:m.csv", "D:", "", "m", ".csv"},
                     {"m.csv", "", "", "m", ".csv"},
                     {"", "", "", "", ""},
                 });
}

// A backslash is an ordinary character here, so "D:\\a\\m.csv" has no folder and its name is
// "D:\\a\\m". A doubled leading slash simply stays in the folder part.
TEST(PathSyntaxSplit, PosixHasNeitherDrivesNorNetworkRoots) {
    ExpectSplits(PathSyntax::Posix(), {"/Dati"},
                 {
                     {"/Dati/movimenti.csv", "", "/Dati/", "movimenti", ".csv"},
                     {"/Dati", "", "/Dati", "", ""},
                     {"/Dati/", "", "/Dati/", "", ""},
                     {"/m.csv", "", "/", "m", ".csv"},
                     {"//srv/share/m.csv", "", "//srv/share/", "m", ".csv"},
                     {"D:\\a\\m.csv", "", "", "D:\\a\\m", ".csv"},
                     {"/a.b/c", "", "/a.b/", "c", ""},
                     {"/a/archivio.2024.csv", "", "/a/", "archivio.2024", ".csv"},
                     {"/a/..", "", "/a/", "..", ""},
                     {"/a/.profile", "", "/a/", ".profile", ""},
                     {"m.csv", "", "", "m", ".csv"},
                     {"", "", "", "", ""},
                 });
}

TEST(PathSyntaxSplit, AsksTheFolderTestOnlyForItemsDirectlyInARoot) {
    std::vector<std::string> asked;
    const auto isFolder = [&](const std::string& path) {
        asked.push_back(path);
        // Answering no sends the item into the name, and the recorded questions are all this test
        // looks at.
        return false;
    };
    PathSyntax::Parts parts;
    for (const char* path : {"D:\\Dati\\m.csv", "\\\\srv\\share\\dati\\m.csv", "E:\\m.csv"}) {
        PathSyntax::Windows().Split(path, parts, isFolder);
    }
    PathSyntax::Posix().Split("/home/m.csv", parts, isFolder);
    PathSyntax::Posix().Split("/m.csv", parts, isFolder);
    // Comparing the whole list pins the number and order of the questions too: the three deeper
    // paths ask nothing, and each root-level one asks once, with its full path.
    EXPECT_EQ(asked, (std::vector<std::string>{"E:\\m.csv", "/m.csv"}));
}

// The fields follow the argument order of Compose, with the extension before the name, unlike
// SplitCase. A null pointer and an empty string are separate inputs and can give different
// results.
struct ComposeCase {
    const char* drive;
    const char* extension;
    const char* name;
    const char* folder;
    // An empty string is a different expectation: composing succeeds and yields no text.
    const char* expected;  // null: refused
};

void ExpectComposes(const PathSyntax& syntax, const std::vector<ComposeCase>& cases) {
    for (const ComposeCase& c : cases) {
        // Starting from leftover text shows that success replaces the output instead of appending
        // to it, and that a refusal clears it.
        std::string out = "stale";
        const bool composed = syntax.Compose(out, c.drive, c.extension, c.name, c.folder);
        // The null checks are needed because building a std::string from a null pointer is
        // undefined behaviour.
        SCOPED_TRACE(std::string(c.folder != nullptr ? c.folder : "(no folder)") + " + " +
                     (c.name != nullptr ? c.name : "(no name)"));
        if (c.expected == nullptr) {
            EXPECT_FALSE(composed);
            EXPECT_EQ(out, "");
        } else {
            EXPECT_TRUE(composed);
            EXPECT_EQ(out, c.expected);
        }
    }
}

// An empty folder still contributes a separator, giving "\\", while a null one contributes
// nothing, giving "m.csv". Joints are normalised: "\\Dati" gains its closing separator, "trk"
// gains its dot, and the leading separators of "\\\\m" are dropped. Forward slashes already in the
// folder are kept.
TEST(PathSyntaxCompose, WindowsRules) {
    ExpectComposes(PathSyntax::Windows(),
                   {
                       {"D:", nullptr, nullptr, "\\Dati\\MovimentiDatev\\", "D:\\Dati\\MovimentiDatev\\"},
                       {nullptr, "trk", "*", "D:\\Dati\\", "D:\\Dati\\*.trk"},
                       {"\\\\srv\\share", ".csv", "m", "\\dati\\", "\\\\srv\\share\\dati\\m.csv"},
                       {"\\\\srv\\share\\", ".csv", "m", "", "\\\\srv\\share\\m.csv"},
                       {"D:", "csv", "m", "\\Dati", "D:\\Dati\\m.csv"},
                       {"D:", ".csv", "m", "/Dati/", "D:/Dati/m.csv"},
                       {nullptr, "csv", "m", "\\\\srv\\share\\dati", "\\\\srv\\share\\dati\\m.csv"},
                       {nullptr, "csv", "\\\\m", "\\a\\", "\\a\\m.csv"},
                       // Without a name the extension is ignored.
                       {"", "csv", "", "\\a\\", "\\a\\"},
                       {nullptr, nullptr, nullptr, "", "\\"},
                       {nullptr, nullptr, nullptr, nullptr, ""},
                       {nullptr, "csv", "m", nullptr, "m.csv"},
                       {"x", "csv", "m", "\\a\\", nullptr},
                       {"/x", "csv", "m", "\\a\\", nullptr},
                   });
}

// A null or empty drive is accepted, but "D:" makes the whole call fail, since this syntax has no
// drives.
TEST(PathSyntaxCompose, PosixRules) {
    ExpectComposes(PathSyntax::Posix(),
                   {
                       {nullptr, nullptr, nullptr, "/Dati/MovimentiDatev/", "/Dati/MovimentiDatev/"},
                       {nullptr, "trk", "*", "/Dati/", "/Dati/*.trk"},
                       {"", "csv", "m", "/Dati", "/Dati/m.csv"},
                       {nullptr, "csv", "//m", "/a/", "/a/m.csv"},
                       {nullptr, "csv", "m", "Dati/", "Dati/m.csv"},
                       {"", "csv", "", "/a/", "/a/"},
                       {nullptr, nullptr, nullptr, "", "/"},
                       {nullptr, nullptr, nullptr, nullptr, ""},
                       {"D:", "csv", "m", "/a/", nullptr},
                   });
}

// Repeated separators produce no section, but one made only of spaces survives as an empty string,
// and trailing spaces are cut from the others. Under Windows a path without a drive gets "\\\\"
// before its first section even when it had none, so "Dati\\m.csv" starts with "\\\\Dati"; Posix
// leaves "a/b" without a root.
TEST(PathSyntaxSections, CutAtSeparatorsKeepingTheRootOnTheFirst) {
    struct Case {
        PathSyntax syntax;
        const char* path;
        std::vector<std::string> sections;
    };
    const Case cases[] = {
        {PathSyntax::Windows(), "D:\\Dati\\m.csv", {"D:", "Dati", "m.csv"}},
        {PathSyntax::Windows(), "\\\\srv\\share\\dati\\m.csv", {"\\\\srv", "share", "dati", "m.csv"}},
        {PathSyntax::Windows(), "D:\\Dati  \\m.csv", {"D:", "Dati", "m.csv"}},
        {PathSyntax::Windows(), "D:\\Dati\\   \\m.csv", {"D:", "Dati", "", "m.csv"}},
        {PathSyntax::Windows(), "D:\\\\Dati\\\\\\m.csv\\", {"D:", "Dati", "m.csv"}},
        {PathSyntax::Windows(), "D:/Dati/m.csv", {"D:", "Dati", "m.csv"}},
        {PathSyntax::Windows(), "Dati\\m.csv", {"\\\\Dati", "m.csv"}},
        {PathSyntax::Windows(), "\\", {}},
        {PathSyntax::Windows(), "", {}},
        {PathSyntax::Posix(), "/home/a/m.csv", {"/home", "a", "m.csv"}},
        {PathSyntax::Posix(), "/home/Dati  /m.csv", {"/home", "Dati", "m.csv"}},
        {PathSyntax::Posix(), "/home/   /m.csv", {"/home", "", "m.csv"}},
        {PathSyntax::Posix(), "//home//a/", {"/home", "a"}},
        {PathSyntax::Posix(), "a/b", {"a", "b"}},
        {PathSyntax::Posix(), "D:\\Dati", {"D:\\Dati"}},
        {PathSyntax::Posix(), "/", {}},
    };
    for (const Case& c : cases) {
        // Seeded so that the rows expecting no sections, such as "" and "\\", fail if Sections
        // merely leaves the vector alone.
        std::vector<std::string> sections{"stale"};
        c.syntax.Sections(c.path, sections);
        EXPECT_EQ(sections, c.sections) << c.path;
    }
}

// "D:Dati" depends on the current folder of drive D and "\\Dati" on the current drive, so neither
// is absolute under Windows. A separator at the end, as in "home/", does not count.
TEST(PathSyntaxIsAbsolute, OnlyRootsThatNeedNoCurrentFolderOrDrive) {
    struct Case {
        PathSyntax syntax;
        const char* path;
        bool absolute;
    };
    const Case cases[] = {
        {PathSyntax::Windows(), "D:\\Dati", true},
        {PathSyntax::Windows(), "D:/Dati", true},
        {PathSyntax::Windows(), "\\\\srv\\share", true},
        {PathSyntax::Windows(), "D:Dati", false},
        {PathSyntax::Windows(), "\\Dati", false},
        {PathSyntax::Windows(), "Dati\\", false},
        {PathSyntax::Windows(), "", false},
        {PathSyntax::Posix(), "/home", true},
        {PathSyntax::Posix(), "home/", false},
        {PathSyntax::Posix(), "D:\\Dati", false},
        {PathSyntax::Posix(), "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.syntax.IsAbsolute(c.path), c.absolute) << c.path;
}

}  // namespace
