// The window on the real backend this program is built for (Qt's widgets or
// the native Win32 controls): the tests every real backend passes, driven
// through its WindowDriver as the user's mouse and keyboard drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/tests/WindowDescription.h"
#include "app/tests/WindowDriver.h"
#include "platform/Text.h"
#include "tests/support/ScopedUserLayouts.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"

namespace {

namespace fs = std::filesystem;

using Arrow = WindowDriver::Arrow;

std::string Describe(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

std::wstring Wide(const fs::path& path) { return platform::PathToWide(TempFolder::Utf8(path)); }

TRect Scaled(WindowDriver& window, const TRect& r) {
    return {window.Scaled(r.Left), window.Scaled(r.Top), window.Scaled(r.Right), window.Scaled(r.Bottom)};
}

// A place as the description gives it: a label is as wide and high as its
// text, and the font may set a drop-down list's height.
std::string Compared(WindowDriver& window, described::Kind kind, TRect place) {
    if (kind == described::Kind::ComboBox && window.FontSetsComboHeight()) place.Bottom = place.Top;
    if (kind == described::Kind::Label) place = {place.Left, place.Top, place.Left, place.Top};
    return Describe(place);
}

}  // namespace

void ExpectWidenedPlaces(WindowDriver& window) {
    EXPECT_EQ(Form1->ClientWidth.Get(), described::kWidenedWidth);
    EXPECT_EQ(Form1->ClientHeight.Get(), described::kWidenedHeight);
    for (const auto& placed : described::kWidenedPlaces) {
        const described::Control& d = described::ByName(placed.name);
        EXPECT_EQ(Compared(window, d.kind, window.Place(d.name)),
                  Compared(window, d.kind, Scaled(window, placed.bounds)))
            << d.Name();
        // An edit's label follows it.
        if (d.kind == described::Kind::LabeledEdit) {
            EXPECT_EQ(window.Place(std::wstring(d.name) + L".EditLabel").Left, window.Scaled(placed.bounds.Left))
                << d.Name();
        }
    }
}

namespace {

class RealWindow : public ::testing::Test {
protected:
    std::unique_ptr<WindowDriver> window = NewWindowDriver();
    std::vector<WindowDriver::Shown>& boxes = window->boxes;

    fs::path Write(const fs::path& name, const std::string& bytes) const {
        const fs::path file = window->Folder() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // The bundled layout beside the program and the worked example in
    // folder.
    fs::path Example(const fs::path& folder, const fs::path& name) const {
        Write("Movimenti.trk", TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT));
        fs::create_directory(window->Folder() / folder);
        return Write(folder / name, TempFolder::Read(ZIRORUZE_EXAMPLE));
    }
    std::wstring Lines(const std::vector<std::wstring>& lines) const {
        std::wstring text;
        for (const std::wstring& line : lines) text += (text.empty() ? L"" : window->LineEnd()) + line;
        return text;
    }
    TRect Scaled(const TRect& r) const { return ::Scaled(*window, r); }
    std::string Compared(described::Kind kind, const TRect& place) const { return ::Compared(*window, kind, place); }
    // A control's name for the driver: an edit's label by its edit's.
    static std::wstring NameOf(const TControl* control) {
        for (const TControl* edit : Form1->Controls()) {
            const auto* labelled = dynamic_cast<const TLabeledEdit*>(edit);
            if (labelled != nullptr && labelled->EditLabel == control) return labelled->Name + L".EditLabel";
        }
        return control->Name;
    }
};

TEST_F(RealWindow, StartUpShowsEveryControlWhereTheDescriptionPutsIt) {
    TForm1* form = window->Start({"Movimenti.trk"});
    ASSERT_FALSE(form->FFirstActivate) << "the window was never activated";
    EXPECT_EQ(window->Caption(), described::kWindow.activeCaption);
    EXPECT_EQ(Describe(window->Client()),
              Describe(Scaled({0, 0, described::kWindow.clientWidth, described::kWindow.clientHeight})));

    for (const described::Control& d : described::kControls) {
        const std::string name = d.Name();
        window->ExpectRealises(d);
        EXPECT_TRUE(window->Visible(d.name)) << name;
        EXPECT_EQ(window->Enabled(d.name), d.enabled) << name;
        EXPECT_EQ(Compared(d.kind, window->Place(d.name)), Compared(d.kind, Scaled(d.bounds))) << name;
        if (d.kind == described::Kind::SpeedButton || d.kind == described::Kind::Label) {
            EXPECT_EQ(window->Text(d.name), d.caption) << name;
        }
        if (d.kind != described::Kind::LabeledEdit) continue;
        EXPECT_EQ(window->Text(d.name), d.text) << name;
        // The label below its edit, wide and high enough for its whole text.
        const std::wstring label = std::wstring(d.name) + L".EditLabel";
        EXPECT_EQ(window->Text(label), d.caption) << name;
        const TRect place = window->Place(label);
        EXPECT_EQ(place.Left, window->Place(d.name).Left) << name;
        EXPECT_EQ(place.Top, window->Scaled(described::LabelTop(d))) << name;
        const TRect text = window->TextExtent(label);
        EXPECT_GE(place.Width(), text.Width()) << name;
        EXPECT_GE(place.Height(), text.Height()) << name;
    }

    // The labels of one row keep clear of each other, their texts by a gap.
    const int rowTop = described::ByName(L"Label1").bounds.Top;
    std::vector<std::wstring> row;
    for (const TControl* control : form->Controls())
        if (dynamic_cast<const TLabel*>(control) != nullptr && control->Top == rowTop) row.push_back(NameOf(control));
    std::sort(row.begin(), row.end(), [&](const std::wstring& a, const std::wstring& b) {
        return window->Place(a).Left < window->Place(b).Left;
    });
    ASSERT_EQ(static_cast<int>(row.size()), described::LabelsAt(rowTop));
    for (std::size_t i = 1; i < row.size(); ++i) {
        const TRect before = window->Place(row[i - 1]);
        const TRect after = window->Place(row[i]);
        EXPECT_LE(before.Right, after.Left) << i;
        EXPECT_LE(before.Left + window->TextExtent(row[i - 1]).Width() + 4, after.Left) << i;
    }

    EXPECT_EQ(window->ItemCount(L"cboTrack"), 1);
    EXPECT_EQ(window->Selected(L"cboTrack"), 0);
    EXPECT_EQ(window->Text(L"cboTrack"), L"Movimenti");
    EXPECT_EQ(window->UpDownPosition().value_or(198), 198);

    // Tab goes through the focusable controls in the description's order,
    // and from the last back to the first, which has the focus.
    std::vector<std::wstring> chain;
    std::vector<std::wstring> expected;
    std::wstring at = L"lbeFileIn";
    for (const described::Control* control : described::InTabOrder(true)) {
        expected.push_back(control->name);
        chain.push_back(at);
        at = window->NextInTabOrder(at);
    }
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(at, L"lbeFileIn");
    EXPECT_EQ(window->Focused(), L"lbeFileIn");

    window->SaveScreenshot("main-window");
}

TEST_F(RealWindow, AfterACheckAndARunTheWindowShowsTotalsAndLog) {
    const fs::path source = Example("dati", "movimenti.csv");
    window->Start({});
    window->AnswerOpenDialog(source);

    window->Click(L"spbOpenSource");
    ASSERT_TRUE(window->Enabled(L"spbExecute"));
    window->Click(L"spbExecute");

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->Text(L"memUser"),
              Lines({L"Controlli preliminari superati", L"Scrittura del mov. n. 1 (econ.)",
                     L"Scrittura del mov. n. 2 (patrim.)", L"Esecuzione del programma terminata"}));
    EXPECT_EQ(window->Text(L"lbeFileIn"), Wide(source));
    EXPECT_EQ(window->Text(L"lbeOutputFolder"), Wide(window->Folder() / "dati" / "MovimentiDatev" / ""));
    EXPECT_EQ(window->Text(L"lbeRowCount"), L"36");
    EXPECT_EQ(window->Text(L"lbeTotaleE"), L"15999.30");
    EXPECT_EQ(window->Text(L"lbeTotaleP"), L"-15999.30");
    EXPECT_FALSE(window->Enabled(L"cboTrack"));
    EXPECT_EQ(window->ProgressPosition(), Form1->ProgressBar1->Min.Get());
    EXPECT_TRUE(fs::exists(window->Folder() / "dati" / "MovimentiDatev" / "movimenti_BL.CSV"));

    window->SaveScreenshot("main-window-after-run");
}

// Paghe.trk, empty, fits nothing: the one layout that fits is selected.
TEST_F(RealWindow, ScegliSelectsTheOneLayoutThatFitsAndLogsIt) {
    const fs::path source = Example("dati", "movimenti.csv");
    window->Start({"Paghe.trk"});
    ASSERT_EQ(window->Selected(L"cboTrack"), -1);
    window->AnswerOpenDialog(source);

    window->Click(L"spbOpenSource");

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->Selected(L"cboTrack"), 0);
    EXPECT_EQ(window->Text(L"memUser"),
              Lines({L"Tracciato record scelto perché adatto al file: Movimenti", L"Controlli preliminari superati"}));
    EXPECT_EQ(window->Text(L"lbeRowCount"), L"36");
    EXPECT_TRUE(window->Enabled(L"spbExecute"));
}

// A file that no layout fits (both are empty): "Sì" to the offer, a name,
// the column the header leaves out; the new layout is listed, selected and
// the file checked through it.
TEST_F(RealWindow, TheOfferMakesALayoutFromTheFileListsItAndChecksTheFile) {
    const ScopedUserLayouts userLayouts;
    fs::create_directory(window->Folder() / "dati");
    const fs::path source =
        Write(fs::path("dati") / "estratto.csv",
              "Movimento;Riga;Data;Sottoconto;Tipo;Centro di costo;Importo;Descrizione\r\n"
              "9;1;02/01/2025;6000001;E;CC1;12,50;Cornetti\r\n9;2;02/01/2025;6000002;P;CC1;-12,50;Banca\r\n");
    window->Start({"Movimenti.trk", "Paghe.trk"});
    window->boxAnswers = {IDYES};
    window->AnswerQuestions({L"Banca", L"Sottoconto"});
    window->AnswerOpenDialog(source);

    window->Click(L"spbOpenSource");

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Nuovo tracciato record");
    EXPECT_EQ(window->ItemCount(L"cboTrack"), 3);
    EXPECT_EQ(window->Selected(L"cboTrack"), 0);
    const std::wstring log = window->Text(L"memUser");
    EXPECT_EQ(log.rfind(L"Tracciato record Banca creato: ", 0), 0u) << platform::WideToPath(log);
    EXPECT_TRUE(log.ends_with(window->LineEnd() + L"Controlli preliminari superati")) << platform::WideToPath(log);
    EXPECT_EQ(window->Text(L"lbeRowCount"), L"2");
    EXPECT_TRUE(window->Enabled(L"spbExecute"));
    EXPECT_TRUE(fs::exists(userLayouts.folder / "Banca.trk"));
}

TEST_F(RealWindow, NoLayoutShowsTheMessageOnceAndEnds) {
    window->Start({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find(L"\r\n")),
              L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'");
    EXPECT_EQ(boxes[0].caption, L"Errore!");
    EXPECT_EQ(boxes[0].look, "error, OK");
    EXPECT_TRUE(Application->Terminated);
    // The window goes away and comes back: still one message.
    window->HideAndShow();
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(RealWindow, ClicksReachTheHandlersAndErrorsStopAtTheBoundary) {
    TForm1* form = window->Start({"Movimenti.trk"});
    window->Click(L"lbeSicTransit");
    ASSERT_EQ(window->Focused(), L"lbeSicTransit");
    form->spbOpenSource->OnClick = [](TObject*) { throw std::wstring(L"Impossibile aprire il file"); };
    window->Click(L"spbOpenSource");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Errore!");
    EXPECT_EQ(boxes[0].text, L"Impossibile aprire il file.");
    EXPECT_EQ(boxes[0].look, "error, OK");
    EXPECT_TRUE(window->WindowShown());
    // A speed button takes no focus: the edit keeps it.
    EXPECT_EQ(window->Focused(), L"lbeSicTransit");

    int executed = 0;
    form->spbExecute->OnClick = [&](TObject*) { ++executed; };
    window->Click(L"spbExecute");
    EXPECT_EQ(executed, 0);  // disabled
    form->spbExecute->Enabled = true;
    EXPECT_TRUE(window->Enabled(L"spbExecute"));
    window->Click(L"spbExecute");
    EXPECT_EQ(executed, 1);

    EXPECT_FALSE(Application->Terminated);
    window->Click(L"spbEnd");
    EXPECT_TRUE(Application->Terminated);
}

TEST_F(RealWindow, ChoosingInTheDropDownFiresOnCloseUpAfterTheSelection) {
    TForm1* form = window->Start({"Movimenti.trk", "Paghe.trk"});
    std::vector<int> closeUps;
    form->cboTrack->OnCloseUp = [&](TObject*) { closeUps.push_back(form->cboTrack->ItemIndex); };
    ASSERT_EQ(window->ItemCount(L"cboTrack"), 2);
    EXPECT_EQ(window->Selected(L"cboTrack"), -1);

    // Opened and closed without a choice.
    window->OpenList(L"cboTrack");
    window->CloseList(L"cboTrack");
    EXPECT_EQ(closeUps, std::vector<int>{-1});

    // The second item clicked in the opened list: the handler sees the new
    // selection.
    window->OpenList(L"cboTrack");
    window->ClickItem(L"cboTrack", 1);
    EXPECT_EQ(closeUps, (std::vector<int>{-1, 1}));
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 1);
    EXPECT_EQ(form->cboTrack->Text.Get(), form->cboTrack->Items->Strings(1));

    // Chosen with the keyboard on the closed list: a selection, no close-up.
    window->Press(L"cboTrack", Arrow::Up);
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 0);
    EXPECT_EQ(closeUps.size(), 2u);

    // Code that selects shows in the window.
    form->cboTrack->ItemIndex = 1;
    EXPECT_EQ(window->Selected(L"cboTrack"), 1);
}

TEST_F(RealWindow, BuddyEditArrowsAndKeysMoveTheUpDown) {
    TForm1* form = window->Start({"Movimenti.trk"});
    window->Retype(L"lbeBlockNum", L"150");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 150);
    window->Retype(L"lbeBlockNum", L"50");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
    EXPECT_EQ(window->Text(L"lbeBlockNum"), L"50");
    window->Retype(L"lbeBlockNum", L"xy");
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);

    window->ClickArrow(Arrow::Up);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 101);
    EXPECT_EQ(window->Text(L"lbeBlockNum"), L"101");
    EXPECT_EQ(window->UpDownPosition().value_or(101), 101);
    window->ClickArrow(Arrow::Down);
    EXPECT_EQ(window->Text(L"lbeBlockNum"), L"100");
    window->ClickArrow(Arrow::Down);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);

    // The arrow keys in the buddy step it too, within the range, and not
    // once the up-down is disabled.
    window->Press(L"lbeBlockNum", Arrow::Up);
    window->Press(L"lbeBlockNum", Arrow::Up);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 102);
    EXPECT_EQ(window->Text(L"lbeBlockNum"), L"102");
    for (int i = 0; i < 3; ++i) window->Press(L"lbeBlockNum", Arrow::Down);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
    form->udRowPerBlock->Enabled = false;
    EXPECT_FALSE(window->Enabled(L"udRowPerBlock"));
    window->Press(L"lbeBlockNum", Arrow::Up);
    EXPECT_EQ(form->udRowPerBlock->Position.Get(), 100);
}

// Typed into the field, a number outside the range or no number at all is
// what "Esegui" refuses, not the up-down's corrected position.
TEST_F(RealWindow, RowsTypedIntoTheFieldAreWhatEseguiTakes) {
    const fs::path source = Example("dati", "movimenti.csv");
    const fs::path output = window->Folder() / "dati" / "MovimentiDatev" / "movimenti_BL.CSV";
    window->Start({});
    window->AnswerOpenDialog(source);
    window->Click(L"spbOpenSource");
    ASSERT_TRUE(window->Enabled(L"spbExecute"));

    for (const std::wstring typed : {L"50", L"x250"}) {
        boxes.clear();
        window->Retype(L"lbeBlockNum", typed);
        window->Click(L"spbExecute");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"Il campo \"Righe per mov.\" vuole un numero intero da 100 a 198, non \"" + typed +
                                     L"\": correggilo e premi di nuovo \"Esegui\"");
        EXPECT_EQ(boxes[0].caption, L"Errore!");
        EXPECT_EQ(window->Text(L"lbeBlockNum"), typed);
        EXPECT_FALSE(fs::exists(output));
        EXPECT_TRUE(window->Enabled(L"spbExecute"));
    }

    boxes.clear();
    window->Retype(L"lbeBlockNum", L"150");
    window->Click(L"spbExecute");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fs::exists(output));
}

TEST_F(RealWindow, LogTextsAndProgressFromCodeShowInTheControls) {
    TForm1* form = window->Start({"Movimenti.trk"});
    form->memUser->Lines->Add(L"Controlli preliminari superati");
    form->memUser->Lines->Add(L"Esecuzione del programma terminata");
    // Shown once the handler that added them gives the loop its turn.
    window->Settle();
    EXPECT_EQ(window->Text(L"memUser"),
              Lines({L"Controlli preliminari superati", L"Esecuzione del programma terminata"}));

    // The log has no length limit: far beyond a Win32 edit's 30 000
    // characters.
    const std::wstring line(99, L'x');
    for (int i = 0; i < 2000; ++i) form->memUser->Lines->Add(line);
    window->Settle();
    const std::size_t lineEnd = window->LineEnd().size();
    EXPECT_EQ(window->Text(L"memUser").size(), 30 + lineEnd + 34 + 2000 * (lineEnd + 99));
    form->memUser->Lines->Clear();
    form->memUser->Lines->Add(L"Di nuovo");
    window->Settle();
    EXPECT_EQ(window->Text(L"memUser"), L"Di nuovo");

    form->lbeTotaleP->Text = L"1234.50";
    EXPECT_EQ(window->Text(L"lbeTotaleP"), L"1234.50");
    window->TypeAtEnd(L"lbeSicTransit", L"9");
    EXPECT_EQ(form->lbeSicTransit->Text.Get(), L"4601510519");

    form->ProgressBar1->Position = 40;
    EXPECT_EQ(window->ProgressPosition(), 40);
}

TEST_F(RealWindow, ResizingKeepsAnchorsAndBottomAlignment) {
    window->Start({"Movimenti.trk"});
    window->Resize(described::kWidenedWidth, described::kWidenedHeight);
    ExpectWidenedPlaces(*window);

    // Minimised and restored, the controls stay where they were.
    window->MinimiseAndRestore();
    ExpectWidenedPlaces(*window);
}

// Files dropped on the window: the first is taken as "Scegli" takes the
// dialog's file, from a folder with a blank and with a name beyond ASCII.
TEST_F(RealWindow, AFileDroppedOnTheWindowIsTakenAsScegliTakesIt) {
    const fs::path source = Example(TempFolder::PathOf("prima nota"), TempFolder::PathOf("movimenti però.csv"));
    const fs::path second = Write("secondo.csv", "");
    TForm1* form = window->Start({});
    ASSERT_FALSE(form->FFirstActivate);

    window->Drop({source, second});

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->Text(L"lbeFileIn"), Wide(source));
    EXPECT_EQ(window->Text(L"lbeOutputFolder"),
              Wide(window->Folder() / TempFolder::PathOf("prima nota") / "MovimentiDatev" / ""));
    EXPECT_EQ(window->Text(L"lbeRowCount"), L"36");
    EXPECT_EQ(window->Text(L"memUser"), L"Controlli preliminari superati");
    EXPECT_TRUE(window->Enabled(L"spbExecute"));
}

}  // namespace
