// A source taken from outside the window: the program's first argument at
// the first activation, or the first of the files dropped on the window,
// each taken as "Scegli" takes the file its dialog returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/core/Texts.h"
#include "app/core/tests/SourceFixtures.h"
#include "app/tests/WindowFixture.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "vcl/Application.h"

namespace fs = std::filesystem;

namespace {

using namespace fixtures;

// How a path reaches the window; StartAndTake turns each value into the steps a user or a launcher
// would cause.
enum class Way { Dialog, Argument, Drop };

struct Case {
    const char* name;
    Way way;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What the window shows once a source was taken.
struct Seen {
    // The defaults describe a window that took nothing: empty fields, "Esegui" off, no log and no
    // boxes. The test of the refused path relies on them and sets only the box it expects.
    std::wstring fileIn, outputFolder, rowCount, totalE, totalP;
    bool executeEnabled = false;
    std::vector<std::wstring> log, boxes;
    // Compares member by member, so a field added to Seen is compared without a change here.
    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& seen, std::ostream* os) {
        // The stream is narrow, so wide text is converted before it is printed.
        const auto text = [](const std::wstring& wide) { return '"' + platform::WideToPath(wide) + '"'; };
        *os << "{file " << text(seen.fileIn) << ", output " << text(seen.outputFolder) << ", rows "
            << text(seen.rowCount) << ", E " << text(seen.totalE) << ", P " << text(seen.totalP) << ", Esegui "
            << seen.executeEnabled << ", log";
        for (const auto& line : seen.log) *os << ' ' << text(line);
        *os << ", boxes";
        for (const auto& box : seen.boxes) *os << ' ' << text(box);
        *os << '}';
    }
};

class OpenSource : public WindowFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Starts the window with path taken the way the case says.
    void StartAndTake(const std::string& path) {
        const std::wstring wide = platform::PathToWide(path);
        switch (GetParam().way) {
        case Way::Dialog:
            Start();
            ui.anyPath = true;
            ui.openDialogAnswers.push_back(wide);
            form().spbOpenSource->Click();
            break;
        case Way::Argument:
            // Only the first argument names the source.
            ui.arguments = {wide, platform::PathToWide(data / "altro.csv")};
            Start();
            break;
        case Way::Drop:
            Start();
            form().DropFiles({wide, platform::PathToWide(data / "altro.csv")});
            break;
        }
    }
    Seen What() {
        return {form().lbeFileIn->Text,
                form().lbeOutputFolder->Text,
                form().lbeRowCount->Text,
                form().lbeTotaleE->Text,
                form().lbeTotaleP->Text,
                form().spbExecute->Enabled,
                Log(),
                Boxes()};
    }
    // A second layout beside the program: none is chosen at the start.
    void SecondLayout() { std::filesystem::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Paghe.trk"); }
    // A second layout that the sources' header does not name: its last
    // field has another description and alias.
    void OtherLayout() {
        std::string text = TempFolder::Read(std::string(ZIRORUZE_BUNDLED_LAYOUT));
        const std::string last = "Descrizione        ALIAS=DESCRIZIONE";
        text.replace(text.find(last), last.size(), "Note               ALIAS=NOTE");
        program.Write("Paghe.trk", text);
    }
};

// A name with blanks and a letter beyond ASCII, in a folder with blanks.
std::string PlainSource(const TempFolder& data) {
    const fs::path folder = data.path() / TempFolder::PathOf("prima nota");
    fs::create_directory(folder);
    const std::string source = TempFolder::Utf8(folder / TempFolder::PathOf("movimenti però 2025.csv"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned. The two amounts cancel out (12,50 and -12,50), which the checks
    // need to pass.
    std::ofstream(TempFolder::PathOf(source), std::ios::binary) << SourceText({{"E", "12,50"}, {"P", "-12,50"}});
    return source;
}

TEST_P(OpenSource, ChecksTheFileAndFillsTheFieldsAsScegli) {
    const std::string source = PlainSource(data);
    StartAndTake(source);
    // The output folder is expected beside the source, not beside the program. The field shows it
    // with the system's own separator, one at the end included.
    const std::string folder = TempFolder::Utf8(TempFolder::PathOf(source).parent_path());
    Seen expected{
        platform::PathToWide(source),
        platform::PathToWide(folder + platform::NativeSeparator() + "MovimentiDatev" + platform::NativeSeparator()),
        L"2",
        L"12.50",
        L"-12.50",
        true,
        {kPassed},
        {}};
    // One comparison for all three ways. The two lines of the source give "2" rows, and the
    // decimal comma of 12,50 is shown as a point.
    EXPECT_EQ(What(), expected);
    // The checks' template, in the output folder they emptied.
    EXPECT_TRUE(fs::exists(TempFolder::PathOf(folder + "/MovimentiDatev/temp.csv")));
    EXPECT_NE(form().FSplitter.SourceTrack(), nullptr);
    // "Esegui" runs on it as after "Scegli".
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    // The output takes the source's name without its extension, blanks and accent kept, followed
    // by _BL.CSV.
    EXPECT_TRUE(fs::exists(TempFolder::PathOf(folder + "/MovimentiDatev/movimenti però 2025_BL.CSV")));
}

TEST_P(OpenSource, WithoutAChosenLayoutShowsTheBoxOfScegli) {
    // Has to come before StartAndTake, which starts the window: the layouts present at the start
    // decide whether one is chosen.
    SecondLayout();
    const std::string source = PlainSource(data);
    StartAndTake(source);
    // The premise of the test: with a layout chosen the checks would run, and the expectations
    // below would mean nothing.
    ASSERT_EQ(form().cboTrack->ItemIndex.Get(), -1);
    const Seen seen = What();
    EXPECT_EQ(seen.boxes, std::vector<std::wstring>{texts::kNoLayoutChosen});
    // The path is already in its field although the checks did not run, as the empty log shows.
    EXPECT_EQ(seen.fileIn, platform::PathToWide(source));
    EXPECT_TRUE(seen.log.empty());
    EXPECT_FALSE(seen.executeEnabled);
}

TEST_P(OpenSource, WithoutAChosenLayoutTheOneThatFitsIsSelectedAndLogged) {
    OtherLayout();
    const std::string source = PlainSource(data);
    StartAndTake(source);
    EXPECT_EQ(form().cboTrack->ItemIndex.Get(), 0);
    EXPECT_EQ(form().cboTrack->Text.Get(), L"Movimenti");
    const Seen seen = What();
    EXPECT_TRUE(seen.boxes.empty());
    EXPECT_EQ(seen.log,
              (std::vector<std::wstring>{L"Tracciato record scelto perché adatto al file: Movimenti", kPassed}));
    EXPECT_EQ(seen.rowCount, L"2");
    EXPECT_TRUE(seen.executeEnabled);
}

TEST_P(OpenSource, ARefusedPathShowsTheBoxOfScegliAndTouchesNothing) {
    const std::string missing = data / "manca.csv";
    StartAndTake(missing);
    Seen expected;
    expected.boxes = {L"Il file " + platform::PathToWide(missing) +
                      L" non esiste\r\nControlla che il file non sia "
                      L"stato spostato, rinominato o cancellato, poi sceglilo di nuovo"};
    EXPECT_EQ(What(), expected);
    EXPECT_EQ(form().FSplitter.SourceTrack(), nullptr);
    EXPECT_FALSE(fs::exists(OutputFolder()));
}

// A result of the program split again would put transit rows on transit
// rows: refused as a path is, and nothing is made beside it.
TEST_P(OpenSource, AResultOfTheProgramIsRefusedAndTouchesNothing) {
    fs::create_directory(OutputFolder());
    const std::string result =
        data.Write("MovimentiDatev/movimenti_BL.CSV", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    StartAndTake(result);
    Seen expected;
    expected.boxes = {texts::SourceIsResult(platform::PathToWide(result))};
    EXPECT_EQ(What(), expected);
    EXPECT_EQ(form().FSplitter.SourceTrack(), nullptr);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(OutputFolder())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"movimenti_BL.CSV"});
}

// Once the window runs: an argument is taken only at the start.
class OpenSourceLater : public OpenSource {};

TEST_P(OpenSourceLater, ATakenFileReplacesTheOneCheckedBefore) {
    Start();
    const std::string first = data.Write("primo.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    Choose(first);
    ASSERT_TRUE(form().spbExecute->Enabled);
    // Unbalanced: "Esegui" goes off and the first file is forgotten.
    const std::wstring second =
        platform::PathToWide(data.Write("secondo.csv", SourceText({{"E", "5,00"}, {"P", "-1,00"}})));
    switch (GetParam().way) {
    case Way::Dialog:
        ui.openDialogAnswers.push_back(second);
        form().spbOpenSource->Click();
        break;
    case Way::Argument: FAIL() << "an argument is taken only at the start";
    case Way::Drop: form().DropFiles({second}); break;
    }
    EXPECT_EQ(form().lbeFileIn->Text.Get(), second);
    const std::wstring unbalanced = Unbalanced(L"5,00", L"-1,00", L"4,00");
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{unbalanced});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kFailed}));
    EXPECT_FALSE(form().spbExecute->Enabled);
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{unbalanced, kChooseFirst}));
}

// The lambda ends each test's name with the way, as in .../Dialog, instead of an index. GoogleTest
// wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, OpenSource,
                         ::testing::Values(Case{"Dialog", Way::Dialog}, Case{"Argument", Way::Argument},
                                           Case{"Drop", Way::Drop}),
                         [](const auto& tested) { return std::string(tested.param.name); });
INSTANTIATE_TEST_SUITE_P(Ways, OpenSourceLater, ::testing::Values(Case{"Dialog", Way::Dialog}, Case{"Drop", Way::Drop}),
                         [](const auto& tested) { return std::string(tested.param.name); });

using OpenArgument = WindowFixture;

TEST_F(OpenArgument, IsTakenAtTheFirstActivationOnly) {
    const std::string source = data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    ui.arguments = {platform::PathToWide(source)};
    Start();
    form().Activate();
    form().Activate();
    // Taking the argument again at the later activations would add a second kPassed to the log.
    EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenArgument, IsNotTakenWhenNoLayoutEndsTheProgram) {
    // The only layout goes before the window starts. The source itself is good, so the box and the
    // end of the program come from the layout alone.
    fs::remove(program.path() / "Movimenti.trk");
    const std::string source = data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    ui.arguments = {platform::PathToWide(source)};
    Start();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Application->Terminated);
    EXPECT_TRUE(form().lbeFileIn->Text.IsEmpty());
    EXPECT_FALSE(fs::exists(OutputFolder()));
}

// A name typed in a terminal ("ziroruze movimenti.csv") is taken in the
// current folder, where the dialog would refuse a path without a folder.
TEST_F(OpenArgument, ARelativePathIsTakenInTheCurrentFolder) {
    const std::string source = data.Write("movimenti però.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    // The current folder belongs to the whole process. It is put back right after Start(), so that
    // later tests do not inherit a temporary one.
    const fs::path previous = fs::current_path();
    fs::current_path(data.path());
    ui.arguments = {L"movimenti però.csv"};
    Start();
    fs::current_path(previous);
    EXPECT_TRUE(Boxes().empty());
    // The field shows the full path, not the name as typed.
    EXPECT_EQ(form().lbeFileIn->Text.Get(), platform::PathToWide(source));
    EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
}

TEST_F(OpenArgument, AnEmptyArgumentOrADropOfNothingOpensNothing) {
    // An empty argument counts as none: no box complains of a missing file.
    ui.arguments = {L""};
    Start();
    form().DropFiles({});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(form().lbeFileIn->Text.IsEmpty());
}

}  // namespace
