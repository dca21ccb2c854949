// The text operations of OrnFileUtilities, run in the Windows and in the POSIX
// path syntax on every machine; the file system is a recording fake.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fileutils/Fileutils.h"
#include "fileutils/tests/FakeFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// Runs the PathTest cases once per path syntax: examples are written in Windows form, and P or W
// turns input and expectation alike into the syntax under test. The fixture gives that syntax and
// a fake file system to a fresh OrnFileUtilities, then checks the parts FDrive, FDir, FName, FExt
// and FSections beside the texts composed from them. Setters change the parts, getters join them
// again, so many tests depend on the order of calls. Network roots and the drive as a folder level
// are tested by a second fixture fixed to Windows.
struct Dialect {
    const char* label;
    PathSyntax syntax;

    bool Windows() const { return syntax.GetKind() == PathSyntax::Kind::Windows; }
    // A Windows example in this syntax: the drive letter goes, "\" becomes "/".
    std::string P(std::string text) const {
        if (Windows()) return text;
        // D:\Dati\m.csv gives /Dati/m.csv. Only a colon in second place marks a drive, so a bare
        // name such as Mov passes through unchanged.
        if (text.size() >= 2 && text[1] == ':') text.erase(0, 2);
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }
    std::wstring W(const std::string& text) const { return platform::PathToWide(P(text)); }
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Dialect. It makes a failing parameter print as its label.
void PrintTo(const Dialect& dialect, std::ostream* out) { *out << dialect.label; }

// Keeps an unset part apart from an empty one: an expected "" fails against a part that holds no
// value.
std::string Part(const std::optional<std::string>& part) { return part ? *part : "<null>"; }
// Makes a C string comparable by content and lets a null result fail an expectation instead of
// being dereferenced.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }
std::wstring Text(const wchar_t* text) { return text != nullptr ? text : L"<null>"; }

// An unset list and an empty list look the same through this helper.
std::vector<std::wstring> Sections(const OrnFileUtilities& utils) {
    return utils.FSections.value_or(std::vector<std::wstring>());
}

class PathTest : public testing::TestWithParam<Dialect> {
protected:
    const Dialect& d = GetParam();
    FakeFileSystem fake;
    // Declared after the fake it is given: members are built in this order and destroyed in
    // reverse, so the fake outlives its user.
    OrnFileUtilities utils{GetParam().syntax, fake};

    void ExpectParts(const std::string& drive, const std::string& folder, const std::string& name,
                     const std::string& extension) {
        EXPECT_EQ(Part(utils.FDrive), drive);
        EXPECT_EQ(Part(utils.FDir), folder);
        EXPECT_EQ(Part(utils.FName), name);
        EXPECT_EQ(Part(utils.FExt), extension);
    }
    // In POSIX syntax the drive part is expected to be empty, not unset.
    std::string Drive(const char* letter) const { return d.Windows() ? letter : ""; }
};

TEST_P(PathTest, SourceFileIsTakenApartAndGivesItsOutputFolder) {
    utils.SetPathW(d.W("D:\\Dati\\movimenti.csv").c_str());
    ExpectParts(Drive("D:"), d.P("\\Dati\\"), "movimenti", ".csv");
    // Windows counts the drive as a section of its own, which makes three. POSIX keeps the root
    // slash on the first name, so the same example has two.
    const std::vector<std::wstring> sections = d.Windows() ? std::vector<std::wstring>{L"D:", L"Dati", L"movimenti.csv"}
                                                           : std::vector<std::wstring>{L"/Dati", L"movimenti.csv"};
    EXPECT_EQ(Sections(utils), sections);
    EXPECT_EQ(Text(utils.GetFileNameW()), L"movimenti");

    // Only the folder part grows. Drive, name and extension stay, so the full path now points to
    // the same file name inside the new folder.
    utils.AppendFolder("MovimentiDatev");
    EXPECT_EQ(Text(utils.GetFolder()), d.P("D:\\Dati\\MovimentiDatev\\"));
    EXPECT_EQ(Text(utils.GetFullPath()), d.P("D:\\Dati\\MovimentiDatev\\movimenti.csv"));
    EXPECT_EQ(Text(utils.GetFullPathW()), d.W("D:\\Dati\\MovimentiDatev\\movimenti.csv"));
}

TEST_P(PathTest, AppendFolderAddsSeparatorsOnBothSidesOnce) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"D:\\Dati\\", "MovimentiDatev", "D:\\Dati\\MovimentiDatev\\"},
        {"D:\\Dati\\", "\\\\Mov\\", "D:\\Dati\\Mov\\"},
        {"D:\\Dati\\", "", "D:\\Dati\\"},
    };
    for (const Case& c : cases) {
        utils.SetFolder(d.P(c.folder).c_str());
        utils.AppendFolder(d.P(c.name).c_str());
        EXPECT_EQ(Text(utils.GetFolder()), d.P(c.expected)) << c.name;
    }
    // An empty folder part counts as one without a trailing separator.
    utils.SetFolder("");
    utils.AppendFolder("Mov");
    EXPECT_EQ(Part(utils.FDir), d.P("\\Mov\\"));

    // Reset leaves the folder part unset, and appending to an unset part does nothing. This
    // differs from the empty part above, which became \Mov\.
    utils.Reset();
    utils.AppendFolder("Mov");
    EXPECT_FALSE(utils.FDir);
}

TEST_P(PathTest, ItemDirectlyInARootIsAFolderWhenTheFileSystemSaysSo) {
    // The split asks the file system about an item directly in the root. With this entry Dati goes
    // to the folder part, without a trailing separator, and GetFolder adds the one that is
    // missing.
    fake.AddFolder(d.P("E:\\Dati"));
    utils.SetPath(d.P("E:\\Dati").c_str());
    ExpectParts(Drive("E:"), d.P("\\Dati"), "", "");
    EXPECT_EQ(Text(utils.GetFolder()), d.P("E:\\Dati\\"));

    // The fake knows no folder of this name, so the item is split as a file and the root alone is
    // the folder part.
    utils.SetPath(d.P("E:\\m.csv").c_str());
    ExpectParts(Drive("E:"), d.P("\\"), "m", ".csv");
}

TEST_P(PathTest, SetFolderTakesTheWholeTextAsAFolder) {
    utils.SetPath(d.P("C:\\altro\\x.txt").c_str());
    // SetFolder replaces drive and folder and empties name and extension, but the section list
    // still describes C:\altro\x.txt afterwards.
    const auto sectionsBefore = Sections(utils);
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"E:\\prog\\layouts", "\\prog\\layouts\\"},
        {"E:\\prog\\layouts\\", "\\prog\\layouts\\"},
        {"E:\\data\\my.folder", "\\data\\my.folder\\"},
    };
    for (const Case& c : cases) {
        // No part of the text is taken for a file name: in \data\my.folder the dot starts no
        // extension, and the missing trailing separator is added.
        utils.SetFolder(d.P(c.path).c_str());
        SCOPED_TRACE(c.path);
        ExpectParts(Drive("E:"), d.P(c.folder), "", "");
    }
    EXPECT_EQ(Sections(utils), sectionsBefore);
}

TEST_P(PathTest, EmptyFolderTexts) {
    utils.SetPath(d.P("D:\\Dati\\m.csv").c_str());
    // The wide and the narrow setter treat an empty text differently: this one leaves the current
    // path alone, while SetFolder below empties all four parts.
    utils.SetFolderW(L"");
    ExpectParts(Drive("D:"), d.P("\\Dati\\"), "m", ".csv");

    utils.SetFolder("");
    ExpectParts("", "", "", "");
    // The empty folder part still gets its trailing separator, so the result is a single separator
    // and not an empty text.
    EXPECT_EQ(Text(utils.GetFolder()), d.P("\\"));
}

TEST_P(PathTest, ExtensionWithOrWithoutItsDotComposesTheSamePath) {
    utils.SetFolderW(d.W("D:\\Dati\\").c_str());
    utils.SetFileName("m");
    utils.SetExtension("csv");
    const std::string withoutDot = Text(utils.GetFullPath());
    utils.SetExtension(".csv");
    EXPECT_EQ(Text(utils.GetFullPath()), withoutDot);
    EXPECT_EQ(withoutDot, d.P("D:\\Dati\\m.csv"));

    // Null changes nothing and returns the extension in force, so the call can serve as a getter.
    EXPECT_EQ(Text(utils.SetExtension(nullptr)), ".csv");
    EXPECT_EQ(Text(utils.GetFullPath()), d.P("D:\\Dati\\m.csv"));
}

TEST_P(PathTest, WithoutAPathNothingIsComposed) {
    EXPECT_EQ(utils.GetFullPath(), nullptr);
    EXPECT_EQ(utils.GetFullPathW(), nullptr);
    // With nothing set GetFolder returns an empty text, whereas the getters of the full path, the
    // name and the program folder return null.
    EXPECT_EQ(Text(utils.GetFolder()), "");
    EXPECT_EQ(utils.GetFileNameW(), nullptr);
    EXPECT_EQ(utils.GetProgramFolderW(), nullptr);
    std::string out = "stale";
    // The output is emptied on failure too, so a caller cannot go on with the text of an earlier
    // call.
    EXPECT_EQ(utils.BuildFullPath(out), -1);
    EXPECT_EQ(out, "");
    // Null stands for the path held by the object, and here there is none to test.
    EXPECT_FALSE(utils.PathExists(nullptr));
    EXPECT_FALSE(utils.FolderExists(nullptr));
}

TEST_P(PathTest, ComposePathExamples) {
    std::string out;
    EXPECT_EQ(
        Text(utils.ComposePath(out, Drive("D:").c_str(), nullptr, nullptr, d.P("\\Dati\\MovimentiDatev\\").c_str())),
        d.P("D:\\Dati\\MovimentiDatev\\"));
    EXPECT_EQ(Text(utils.ComposePath(out, nullptr, "trk", "*", d.P("D:\\Dati\\").c_str())), d.P("D:\\Dati\\*.trk"));
    EXPECT_EQ(out, d.P("D:\\Dati\\*.trk"));
    // A drive of one letter without its colon is refused in both syntaxes: the result is null and
    // the output is emptied.
    EXPECT_EQ(utils.ComposePath(out, "x", "csv", "m", d.P("\\a\\").c_str()), nullptr);
    EXPECT_EQ(out, "");
}

TEST_P(PathTest, WindowComposesLayoutTemporaryAndOutputPaths) {
    utils.SetProgramFolderW(d.W("D:\\Vecchio\\").c_str());
    // The second call replaces the first folder; nothing is appended.
    utils.SetProgramFolderW(d.W("D:\\Prog\\").c_str());
    EXPECT_EQ(Text(utils.GetProgramFolderW()), d.W("D:\\Prog\\"));

    // Folder first, then name and extension. SetFolder empties the other two parts, so a name set
    // before it would be lost.
    utils.SetFolderW(utils.GetProgramFolderW());
    utils.SetFileNameW(L"Alfa");
    utils.SetExtension("TRK");
    EXPECT_EQ(Text(utils.GetFullPath()), d.P("D:\\Prog\\Alfa.TRK"));

    const std::wstring output = d.W("D:\\Dati\\MovimentiDatev\\");
    utils.SetFolderW(output.c_str());
    EXPECT_EQ(Text(utils.SetFileName("temp")), "temp");
    utils.SetExtension("csv");
    EXPECT_EQ(Text(utils.GetFullPathW()), d.W("D:\\Dati\\MovimentiDatev\\temp.csv"));

    utils.SetFolderW(output.c_str());
    // The wide setter returns the stored name as narrow text. The letter case of the extension is
    // kept as given, here CSV.
    EXPECT_EQ(Text(utils.SetFileNameW(L"movimenti_BL")), "movimenti_BL");
    utils.SetExtension("CSV");
    EXPECT_EQ(Text(utils.GetFullPathW()), d.W("D:\\Dati\\MovimentiDatev\\movimenti_BL.CSV"));
}

TEST_P(PathTest, JoinSectionsAndItsMessages) {
    std::string out = "untouched";
    // Fails on the missing list itself: first and last section 1 would be a valid range once a
    // path is split.
    EXPECT_FALSE(utils.JoinSections(out, 1, 1));  // no section list yet

    // The POSIX path has one folder more, because its root slash is no section of its own. Both
    // paths then give the three sections that the numbers below rely on.
    const std::string path = d.Windows() ? "D:\\Dati\\m.csv" : "/home/Dati/m.csv";
    ASSERT_EQ(utils.SplitSections(path.c_str()), 3);
    const std::string sep(1, d.syntax.Separator());

    // Sections count from 1. Start 4 exceeds the total of 3, and start 3 exceeds the end 2; each
    // case has its own text.
    EXPECT_FALSE(utils.JoinSections(out, 4, 9));
    EXPECT_EQ(utils.FailureText(), L"Sez.Iniziale > Tot.Sezioni");
    EXPECT_FALSE(utils.JoinSections(out, 3, 2));
    EXPECT_EQ(utils.FailureText(), L"Sez.Iniziale > Sezione finale");
    // Start 0 fails without a text, and the message of the call before is cleared. The output
    // stays untouched in all these failures, unlike that of ComposePath.
    EXPECT_FALSE(utils.JoinSections(out, 0, 2));
    EXPECT_EQ(utils.FailureText(), L"");
    EXPECT_FALSE(utils.Failure());
    EXPECT_EQ(out, "untouched");

    // An end beyond the last section is cut to it, so 2 to 9 joins sections 2 and 3. Both ends are
    // included.
    EXPECT_TRUE(utils.JoinSections(out, 2, 9));
    EXPECT_EQ(out, "Dati" + sep + "m.csv");
    EXPECT_TRUE(utils.JoinSections(out, 1, 2));
    EXPECT_EQ(out, d.Windows() ? "D:\\Dati" : "/home/Dati");
    EXPECT_TRUE(utils.FailureText().empty());
}

TEST_P(PathTest, SectionsLoseTrailingBlanks) {
    // The folder made of blanks becomes an empty section and is not dropped, so the sections after
    // it keep their numbers.
    utils.SetPath(d.P("D:\\Dati\\Mov  \\   \\m.csv").c_str());
    const std::vector<std::wstring> sections = d.Windows()
                                                   ? std::vector<std::wstring>{L"D:", L"Dati", L"Mov", L"", L"m.csv"}
                                                   : std::vector<std::wstring>{L"/Dati", L"Mov", L"", L"m.csv"};
    EXPECT_EQ(Sections(utils), sections);
}

TEST_P(PathTest, SaveRestorePathBringsBackPartsAndSections) {
    utils.SetPath(d.P("D:\\Dati\\movimenti.csv").c_str());
    const auto sections = Sections(utils);
    // 0 saves the current path and 1 brings it back. Another value, such as the 7 below, neither
    // saves nor restores.
    utils.SaveRestorePath(0);
    utils.SetPath(d.P("E:\\Altro\\Sotto\\x.txt").c_str());
    utils.SaveRestorePath(7);
    EXPECT_EQ(Text(utils.GetFullPath()), d.P("E:\\Altro\\Sotto\\x.txt"));

    utils.SaveRestorePath(1);
    ExpectParts(Drive("D:"), d.P("\\Dati\\"), "movimenti", ".csv");
    EXPECT_EQ(Sections(utils), sections);
}

TEST_P(PathTest, ResetKeepsProgramFolderAndSavedPath) {
    utils.SetProgramFolderW(d.W("D:\\Prog\\").c_str());
    utils.SetPath(d.P("D:\\Dati\\m.csv").c_str());
    // The saved copy is kept apart from the current parts, so the Reset below does not lose it.
    utils.SaveRestorePath(0);
    utils.Reset();
    EXPECT_FALSE(utils.FDrive || utils.FDir || utils.FName || utils.FExt);
    EXPECT_TRUE(Sections(utils).empty());
    EXPECT_EQ(Text(utils.GetProgramFolderW()), d.W("D:\\Prog\\"));
    utils.SaveRestorePath(1);
    EXPECT_EQ(Text(utils.GetFullPath()), d.P("D:\\Dati\\m.csv"));
}

TEST_P(PathTest, SplitPathWGivesOnlyTheWantedParts) {
    std::wstring drive = L"x", extension = L"x", name = L"x";
    // The outputs come in the order drive, extension, name, folder, and a null one is skipped. In
    // POSIX syntax the drive output is overwritten with an empty text, so the old x does not
    // survive.
    utils.SplitPathW(d.W("D:\\Dati\\m.csv").c_str(), &drive, &extension, &name, nullptr);
    EXPECT_EQ(drive, d.Windows() ? L"D:" : L"");
    EXPECT_EQ(extension, L".csv");
    EXPECT_EQ(name, L"m");
}

// The longest path the platform takes is accepted whole; one more character
// is refused, never cut.
TEST_P(PathTest, TooLongPathsAreRefusedNotCut) {
    const std::size_t max = platform::MaxPathLength();
    const std::string root = d.P("D:\\Dati\\");
    const std::string longest = root + std::string(max - root.size(), 'a');
    const std::string tooLong = longest + "a";

    utils.SetPath(longest.c_str());
    EXPECT_EQ(Text(utils.GetFullPath()), longest);

    // The refusal also drops the longest path set before it: parts, sections and composed texts
    // are all gone, not left at their old values.
    utils.SetPath(tooLong.c_str());
    EXPECT_FALSE(utils.FDrive || utils.FDir || utils.FName || utils.FExt);
    EXPECT_EQ(utils.GetFullPath(), nullptr);
    EXPECT_EQ(Text(utils.GetFolder()), "");
    EXPECT_TRUE(Sections(utils).empty());
    EXPECT_EQ(utils.SplitSections(tooLong.c_str()), 0);

    utils.SetPath(d.P("D:\\Dati\\m.csv").c_str());
    utils.SetFolder(tooLong.c_str());
    EXPECT_FALSE(utils.FDrive || utils.FDir || utils.FName || utils.FExt);

    std::string folder = "x";
    utils.SplitPath(tooLong.c_str(), nullptr, nullptr, nullptr, &folder);
    EXPECT_EQ(folder, "");

    // A folder grown past the limit is kept whole but composes nothing.
    utils.SetFolder(root.c_str());
    utils.SetFileName("m");
    utils.AppendFolder(std::string(max, 'b').c_str());
    EXPECT_EQ(Part(utils.FDir).size(), d.P("\\Dati\\").size() + max + 1);
    EXPECT_EQ(Text(utils.GetFolder()), "");
    EXPECT_EQ(utils.GetFullPath(), nullptr);

    std::string out = "stale";
    // The name alone reaches the limit, so together with the folder it is too long, and the old
    // output is emptied.
    EXPECT_EQ(utils.ComposePath(out, nullptr, nullptr, std::string(max, 'n').c_str(), root.c_str()), nullptr);
    EXPECT_EQ(out, "");
}

TEST_P(PathTest, ErrorTextsHaveNoTrailingBlank) {
    for (const std::int32_t code : {0, 5, 31, -1}) {
        // The comparison is exact, so a blank at the end would fail. Zero, positive and negative
        // codes share this one text.
        EXPECT_STREQ(utils.ErrorText(code), "Errore non definito");
        EXPECT_STREQ(utils.ErrorTextW(code), L"Errore non definito");
    }
}

// The label becomes the end of each test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothSyntaxes, PathTest,
                         testing::Values(Dialect{"Windows", PathSyntax::Windows()},
                                         Dialect{"Posix", PathSyntax::Posix()}),
                         [](const testing::TestParamInfo<Dialect>& param) { return std::string(param.param.label); });

// Windows only: network roots, and the levels that CreateFolderPath tests.
class WindowsPathTest : public testing::Test {
protected:
    FakeFileSystem fake;
    OrnFileUtilities utils{PathSyntax::Windows(), fake};
};

TEST_F(WindowsPathTest, NetworkPathKeepsServerAndShareAsItsDrive) {
    utils.SetPath("\\\\srv\\share\\dati\\m.csv");
    // Server and share together take the place of the drive, but in the section list they are two
    // entries, the first with its leading separators.
    EXPECT_EQ(Part(utils.FDrive), "\\\\srv\\share");
    EXPECT_EQ(Part(utils.FDir), "\\dati\\");
    EXPECT_EQ(Part(utils.FName), "m");
    EXPECT_EQ(Part(utils.FExt), ".csv");
    EXPECT_EQ(Text(utils.GetFullPath()), "\\\\srv\\share\\dati\\m.csv");
    EXPECT_EQ(Sections(utils), (std::vector<std::wstring>{L"\\\\srv", L"share", L"dati", L"m.csv"}));

    std::string out;
    EXPECT_EQ(Text(utils.ComposePath(out, "\\\\srv\\share", ".csv", "m", "\\dati\\")), "\\\\srv\\share\\dati\\m.csv");
}

TEST_F(WindowsPathTest, CreateFolderPathOnANetworkPathSkipsServerAndShare) {
    EXPECT_TRUE(utils.CreateFolderPath("\\\\srv\\share\\a\\b\\"));
    // The first level looked at is the one below the share. Each level is tested, then created if
    // missing, before the next one is tried.
    const std::vector<std::string> levels{"\\\\srv\\share\\a", "\\\\srv\\share\\a\\b"};
    EXPECT_EQ(fake.kindQueries, levels);
    EXPECT_EQ(fake.created, levels);
    EXPECT_TRUE(utils.FailureText().empty());
    EXPECT_EQ(Text(utils.GetFolder()), "\\\\srv\\share\\a\\b\\");
    EXPECT_EQ(Part(utils.FName), "");
    EXPECT_EQ(Part(utils.FExt), "");

    // The fake's records add up over calls and have to be emptied. The folders made above remain
    // known to it, so the second run tests both levels and creates none.
    fake.kindQueries.clear();
    fake.created.clear();
    EXPECT_TRUE(utils.CreateFolderPath("\\\\srv\\share\\a\\b\\"));
    EXPECT_EQ(fake.kindQueries, levels);
    EXPECT_TRUE(fake.created.empty());
    EXPECT_TRUE(utils.FailureText().empty());
}

TEST_F(WindowsPathTest, CreateFolderPathTestsTheDriveLikeAnyLevel) {
    fake.AddFolder("D:");
    EXPECT_TRUE(utils.CreateFolderPath("D:\\Dati\\Mov\\"));
    EXPECT_EQ(fake.kindQueries, (std::vector<std::string>{"D:", "D:\\Dati", "D:\\Dati\\Mov"}));
    EXPECT_EQ(fake.created, (std::vector<std::string>{"D:\\Dati", "D:\\Dati\\Mov"}));

    // Q: is unknown to the fake, so its creation is tried and refused. The attempt is recorded all
    // the same, and the message names this level, not the whole target.
    fake.refuseCreate.insert("Q:");
    EXPECT_FALSE(utils.CreateFolderPath("Q:\\Dati\\"));
    EXPECT_EQ(fake.created.back(), "Q:");
    EXPECT_EQ(utils.FailureText(), L"Impossibile creare:\r\nQ:");
    ASSERT_TRUE(utils.Failure());
    EXPECT_EQ(utils.Failure()->path, "Q:");
    EXPECT_EQ(utils.Failure()->code, std::errc::permission_denied);
}

// A level that cannot be looked at is not taken for a missing one: nothing
// is created in its place, and the look's failure is kept. FolderExists
// keeps it too.
TEST_F(WindowsPathTest, ALevelThatCannotBeLookedAtStopsTheCreation) {
    fake.AddFolder("D:");
    fake.unseen.insert("D:\\Dati");
    EXPECT_FALSE(utils.CreateFolderPath("D:\\Dati\\Mov\\"));
    EXPECT_TRUE(fake.created.empty());
    EXPECT_EQ(utils.FailureText(), L"Impossibile creare:\r\nD:\\Dati");
    ASSERT_TRUE(utils.Failure());
    // The operation tells the two failures apart: Stat for a level that could not be looked at,
    // CreateFolder for one that could not be made.
    EXPECT_EQ(utils.Failure()->operation, platform::Operation::Stat);
    EXPECT_EQ(utils.Failure()->code, std::errc::io_error);

    EXPECT_FALSE(utils.FolderExists("D:\\Dati"));
    ASSERT_TRUE(utils.Failure());
    EXPECT_EQ(utils.Failure()->path, "D:\\Dati");
    // A look that gets its answer clears the failure kept before. This holds for a missing folder
    // too: false without a failure means that it is not there.
    EXPECT_TRUE(utils.FolderExists("D:"));
    EXPECT_FALSE(utils.Failure());
    EXPECT_FALSE(utils.FolderExists("D:\\Altro"));
    EXPECT_FALSE(utils.Failure());
}

}  // namespace
