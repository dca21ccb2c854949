// The window's offer to make a layout from a file that no listed layout
// fits, answered through the headless backend's queues; the user's layouts
// folder is a fresh one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/core/LayoutCatalogue.h"
#include "app/core/LayoutMaker.h"
#include "app/core/Texts.h"
#include "app/core/tests/SourceFixtures.h"
#include "app/tests/WindowFixture.h"
#include "platform/Text.h"
#include "tests/support/ScopedUserLayouts.h"
#include "vcl/Application.h"

namespace fs = std::filesystem;

namespace {

using namespace fixtures;

// Longer than the bundled layout's description: its rows do not pass
// through it, and its header names other fields.
const std::string kLong(130, 'x');

std::string Text(const std::string& accountCell) {
    return "Movimento;Riga;Data;" + accountCell + ";Tipo;Centro di costo;Importo;Descrizione\r\n" +
           "9;1;02/01/2025;6000001;E;CC1;12,50;" + kLong + "\r\n9;2;02/01/2025;6000002;P;CC1;-12,50;Banca\r\n";
}

class LayoutOffer : public WindowFixture {
protected:
    // Two layouts: none is selected at the start.
    LayoutOffer() { fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Paghe.trk"); }
    // "Scegli" on a source named estratto.csv, the boxes and questions
    // answered in turn.
    std::string ChooseSource(const std::string& accountCell, std::vector<int> boxes,
                             std::vector<std::optional<std::wstring>> inputs) {
        const std::string source = data.Write("estratto.csv", Text(accountCell));
        Start();
        ui.messageBoxAnswers.assign(boxes.begin(), boxes.end());
        ui.inputAnswers.assign(inputs.begin(), inputs.end());
        Choose(source);
        return source;
    }
    std::wstring OfferText() const {
        return texts::OfferLayout(L"estratto.csv",
                                  platform::PathToWide(TempFolder::Utf8(userFolder) + platform::NativeSeparator()));
    }
    std::wstring Made(const std::string& name) const {
        return texts::LayoutMade(platform::PathToWide(name),
                                 platform::PathToWide(TempFolder::Utf8(userFolder / (name + ".trk"))));
    }
    std::vector<std::wstring> Layouts() const {
        std::vector<std::wstring> names;
        if (!fs::exists(userFolder)) return names;
        for (const auto& entry : fs::directory_iterator(userFolder)) names.push_back(entry.path().filename().wstring());
        return names;
    }

    ScopedUserLayouts userLayouts;
    fs::path& userFolder = userLayouts.folder;
};

TEST_F(LayoutOffer, OnSiTheLayoutIsMadeListedSelectedAndTheFileChecked) {
    ChooseSource("Conto", {IDYES}, {L"Banca"});
    ASSERT_EQ(ui.messageBoxes.size(), 1u) << platform::WideToPath(Boxes().back());
    EXPECT_EQ(ui.messageBoxes[0].text, OfferText());
    EXPECT_EQ(ui.messageBoxes[0].caption, texts::kMakeLayoutCaption);
    EXPECT_EQ(ui.messageBoxes[0].flags, MB_YESNO | MB_ICONQUESTION);
    // The name asked, the file's proposed.
    ASSERT_EQ(ui.inputs.size(), 1u);
    EXPECT_EQ(ui.inputs[0].value, L"estratto");
    EXPECT_EQ(ui.inputs[0].prompt, texts::kLayoutNamePrompt);
    EXPECT_TRUE(ui.inputs[0].items.empty());
    EXPECT_EQ(Layouts(), std::vector<std::wstring>{L"Banca.trk"});
    EXPECT_EQ(form().cboTrack->Text.Get(), L"Banca");
    EXPECT_EQ(form().cboTrack->Items->Count(), 3);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{Made("Banca"), kPassed}));
    EXPECT_EQ(form().lbeRowCount->Text.Get(), L"2");
    EXPECT_TRUE(form().spbExecute->Enabled);
}

// "No", and a question cancelled, leave the box of a file without a layout.
TEST_F(LayoutOffer, NoOrACancelledQuestionMakesNothingAndShowsTheBoxOfScegli) {
    struct Case {
        const char* name;
        std::string accountCell;
        std::vector<int> boxes;
        std::vector<std::optional<std::wstring>> inputs;
        std::size_t asked;
    };
    const Case cases[] = {
        {"No", "Conto", {IDNO}, {}, 0},
        {"NameCancelled", "Conto", {IDYES}, {std::nullopt}, 1},
        {"ColumnCancelled", "Sottoconto", {IDYES}, {L"Banca", std::nullopt}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application->Reset();
        ui.messageBoxes.clear();
        ui.inputs.clear();
        ChooseSource(c.accountCell, c.boxes, c.inputs);
        EXPECT_EQ(Boxes(), (std::vector<std::wstring>{OfferText(), texts::kNoLayoutChosen}));
        EXPECT_EQ(ui.inputs.size(), c.asked);
        EXPECT_TRUE(Layouts().empty());
        EXPECT_EQ(form().cboTrack->ItemIndex.Get(), -1);
        EXPECT_FALSE(form().spbExecute->Enabled);
    }
}

TEST_F(LayoutOffer, AnAliasTheHeaderLeavesOutIsAskedAmongItsCells) {
    ChooseSource("Sottoconto", {IDYES}, {L"Fec", L"Sottoconto"});
    ASSERT_EQ(ui.inputs.size(), 2u);
    EXPECT_EQ(ui.inputs[1].prompt, texts::ColumnQuestion("CONTO"));
    EXPECT_EQ(ui.inputs[1].items, (std::vector<std::wstring>{L"Movimento", L"Riga", L"Data", L"Sottoconto", L"Tipo",
                                                             L"Centro di costo", L"Importo", L"Descrizione"}));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{OfferText()});
    EXPECT_EQ(form().cboTrack->Text.Get(), L"Fec");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{Made("Fec"), kPassed}));
}

// A name refused is said in an error box and asked again, the refused one
// proposed; a name already listed likewise.
TEST_F(LayoutOffer, ARefusedNameIsShownAndAskedAgain) {
    struct Case {
        const wchar_t* typed;
        std::wstring cause;
    };
    const Case cases[] = {
        {L"CON", *LayoutMaker::NameProblem(L"CON")},
        {L"a/b", *LayoutMaker::NameProblem(L"a/b")},
        {L"movimenti.trk", texts::LayoutNameTaken(platform::PathToWide(TempFolder::Utf8(program / "Movimenti.trk")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::WideToPath(c.typed));
        Application->Reset();
        ui.messageBoxes.clear();
        ui.inputs.clear();
        fs::remove_all(userFolder);
        ChooseSource("Conto", {IDYES}, {c.typed, L"Banca"});
        const std::wstring refused =
            texts::WithCause(texts::LayoutNotMade(LayoutCatalogue::BareName(c.typed)), c.cause);
        EXPECT_EQ(Boxes(), (std::vector<std::wstring>{OfferText(), refused}));
        ASSERT_EQ(ui.inputs.size(), 2u);
        EXPECT_EQ(ui.inputs[1].value, c.typed);
        EXPECT_EQ(form().cboTrack->Text.Get(), L"Banca");
        EXPECT_EQ(Layouts(), std::vector<std::wstring>{L"Banca.trk"});
    }
}

// The maker's own refusal: an error box, nothing written, then the box of
// a file without a layout.
TEST_F(LayoutOffer, TheMakersRefusalIsShownAsAnError) {
    const std::string source = data.Write("estratto.csv", "9;1;" + kLong + "\r\n9;2;x\r\n");
    Start();
    ui.messageBoxAnswers = {IDYES};
    ui.inputAnswers = {L"Banca"};
    Choose(source);
    ASSERT_EQ(ui.messageBoxes.size(), 3u);
    EXPECT_EQ(ui.messageBoxes[1].caption, texts::kErrorCaption);
    EXPECT_EQ(ui.messageBoxes[1].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(ui.messageBoxes[1].text.rfind(texts::LayoutNotMade(L"Banca") + L"\r\n", 0), 0u);
    EXPECT_EQ(ui.messageBoxes[2].text, texts::kNoLayoutChosen);
    EXPECT_TRUE(Layouts().empty());
}

}  // namespace
