#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/HeadlessBackend.h"
#include "vcl/tests/SetPrinter.h"

namespace {

const wchar_t* const kNoLayouts = L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'";

// The program placed in a fresh folder that holds the given files.
struct ProgramFolder : ::testing::Test {
    vcl::ScopedHeadlessBackend ui;
    TempFolder folder;

    void Place(const std::vector<std::string>& files) {
        for (const auto& name : files) folder.Write(name, "");
        ui.backend.exeName = platform::PathToWide(folder / "ziroruze");
    }
    TForm1* Start() {
        Application->Title = L"Ziroruze";
        Application->CreateForm(Form1);
        Form1->Activate();
        return Form1;
    }
    static std::vector<std::wstring> Items(const TComboBox& combo) {
        std::vector<std::wstring> items;
        for (int i = 0; i < combo.Items->Count(); ++i) items.push_back(combo.Items->Strings(i));
        return items;
    }
};

TEST_F(ProgramFolder, OneLayoutIsListedAndSelected) {
    Place({"Movimenti.trk", "leggimi.txt"});
    TForm1* form = Start();
    EXPECT_EQ(Items(*form->cboTrack), std::vector<std::wstring>{L"Movimenti"});
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 0);
    EXPECT_EQ(form->Caption.Get(), L"Ziroruze [Rev. 1.0.00/25]");
    EXPECT_FALSE(form->FFirstActivate);
    EXPECT_TRUE(ui.backend.messageBoxes.empty());
    EXPECT_FALSE(Application->Terminated);
}

TEST_F(ProgramFolder, SeveralLayoutsAreListedWhateverTheCaseAndNoneSelected) {
    Place({"Movimenti.trk", "Paghe.TRK", "Cespiti.Trk", "temp.csv"});
    std::filesystem::create_directory(folder / "Vecchi.trk");
    TForm1* form = Start();
    auto items = Items(*form->cboTrack);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::wstring>{L"Cespiti", L"Movimenti", L"Paghe"}));
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), -1);
    EXPECT_EQ(form->Caption.Get(), L"Ziroruze [Rev. 1.0.00/25]");
}

TEST_F(ProgramFolder, NoLayoutShowsTheMessageOnceAndEndsTheProgram) {
    Place({"Movimenti.csv"});
    std::filesystem::create_directory(folder / "Vecchi.trk");
    bool scriptRan = false;
    int destroyed = 0;
    ui.backend.onRun = [&] { scriptRan = true; };
    // The whole program entry, as the batch tool runs it.
    Application->Title = L"Ziroruze";
    Application->CreateForm(Form1);
    Form1->OnDestroy = [&, previous = Form1->OnDestroy](TObject* sender) {
        ++destroyed;
        previous(sender);
    };
    ASSERT_EQ(Application->MainForm, Form1);
    Application->Run();

    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, kNoLayouts);
    EXPECT_EQ(ui.backend.messageBoxes[0].caption, L"Errore!");
    EXPECT_EQ(ui.backend.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(Application->Terminated);
    EXPECT_FALSE(scriptRan);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(ProgramFolder, NoLayoutLeavesTheWindowAsCreated) {
    Place({});
    TForm1* form = Start();
    EXPECT_TRUE(form->FFirstActivate);
    EXPECT_EQ(form->Caption.Get(), L"Ziroruze");
    EXPECT_EQ(form->cboTrack->Items->Count(), 0);
    EXPECT_EQ(ui.backend.terminateRequests, 1);
    // Activated again while the application ends: no second message.
    form->Activate();
    EXPECT_EQ(ui.backend.messageBoxes.size(), 1u);
}

TEST_F(ProgramFolder, ReactivationChangesNeitherCaptionNorList) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    folder.Write("Paghe.trk", "");
    form->Activate();
    form->Activate();
    EXPECT_EQ(form->Caption.Get(), L"Ziroruze [Rev. 1.0.00/25]");
    EXPECT_EQ(Items(*form->cboTrack), std::vector<std::wstring>{L"Movimenti"});
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 0);
}

TEST_F(ProgramFolder, ProgramFolderIsTheExecutablesFolderWithItsSeparator) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    ASSERT_NE(form->FFileUtils, nullptr);
    EXPECT_EQ(std::wstring(form->FFileUtils->GetProgramFolderW()),
              platform::PathToWide(folder.path().string() + platform::NativeSeparator()));
}

TEST_F(ProgramFolder, EsciEndsTheProgramAndReleasesTheWindow) {
    Place({"Movimenti.trk"});
    int destroyed = 0;
    ui.backend.onRun = [&] {
        Form1->OnDestroy = [&, previous = Form1->OnDestroy](TObject* sender) {
            ++destroyed;
            previous(sender);
        };
        Form1->spbEnd->Click();
        EXPECT_TRUE(Application->Terminated);
    };
    EXPECT_EQ(ProgramEntry(), 0);
    EXPECT_EQ(ui.backend.terminateRequests, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(ui.backend.messageBoxes.empty());
}

TEST_F(ProgramFolder, ErrorEscapingAHandlerIsShownCaptionedWithTheProgramName) {
    Place({"Movimenti.trk"});
    ui.backend.onRun = [&] {
        Form1->spbExecute->OnClick = [](TObject*) { throw std::wstring(L"Impossibile aprire il file"); };
        Form1->spbExecute->Click();
        // The window stays open and usable.
        EXPECT_FALSE(Application->Terminated);
        Form1->spbEnd->Click();
    };
    ProgramEntry();
    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, L"Impossibile aprire il file.");
    EXPECT_EQ(ui.backend.messageBoxes[0].caption, L"Ziroruze");
    EXPECT_EQ(ui.backend.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
}

TEST_F(ProgramFolder, HandlersAreWiredToTheirControls) {
    Place({"Movimenti.trk", "Paghe.trk"});
    TForm1* form = Start();
    // Cancelled: nothing chosen, "Esegui" stays off.
    form->spbOpenSource->Click();
    ASSERT_EQ(ui.backend.openDialogs.size(), 1u);
    EXPECT_FALSE(form->spbExecute->Enabled);
    // Nothing to reload while no file is chosen.
    form->cboTrack->CloseUp();
    EXPECT_EQ(form->FSplitter.SourceTrack(), nullptr);
    form->spbExecute->Click();
    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, L"Devi prima scegliere il file da spezzettare");
    EXPECT_FALSE(Application->Terminated);
}

struct Placement {
    const wchar_t* name;
    TRect bounds;
    TAnchors anchors;
    const wchar_t* caption;  // a button's caption or an edit's label
    friend void PrintTo(const Placement& p, std::ostream* out) {
        *out << std::string(p.name, p.name + std::wcslen(p.name));
    }
};

class WindowLayout : public ProgramFolder, public ::testing::WithParamInterface<Placement> {};

// Where the form's description puts each control, and what it reads.
TEST_P(WindowLayout, ControlSitsWhereTheDescriptionPutsIt) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    const Placement& p = GetParam();
    auto* control = dynamic_cast<TControl*>(form->FindComponent(p.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->BoundsRect(), p.bounds);
    EXPECT_EQ(control->Anchors.Get(), p.anchors);
    if (auto* edit = dynamic_cast<TLabeledEdit*>(control)) {
        EXPECT_EQ(edit->EditLabel->Caption.Get(), p.caption);
        EXPECT_EQ(edit->LabelPosition.Get(), lpBelow);
        EXPECT_EQ(edit->LabelSpacing.Get(), std::wstring(p.name) == L"lbeBlockNum" ? 3 : 1);
        EXPECT_EQ(edit->EditLabel->Top.Get(), p.bounds.Bottom + edit->LabelSpacing);
        EXPECT_EQ(edit->EditLabel->Height.Get(), 15);
    } else if (auto* button = dynamic_cast<TSpeedButton*>(control)) {
        EXPECT_EQ(button->Caption.Get(), p.caption);
    } else if (auto* label = dynamic_cast<TLabel*>(control)) {
        EXPECT_EQ(label->Caption.Get(), p.caption);
    }
}

const TAnchors kLTR{akLeft, akTop, akRight};
const TAnchors kTR{akTop, akRight};
const TAnchors kLT{akLeft, akTop};

INSTANTIATE_TEST_SUITE_P(
    Controls, WindowLayout,
    ::testing::Values(Placement{L"lbeFileIn", {4, 16, 881, 39}, kLTR, L"File da spezzettare in più tronconi"},
                      Placement{L"spbOpenSource", {887, 15, 960, 40}, kTR, L"Scegli"},
                      Placement{L"lbeOutputFolder", {4, 72, 809, 95}, kLTR, L"Cartella di destinazione del risultato"},
                      Placement{L"spbExecute", {887, 73, 960, 98}, kTR, L"Esegui"},
                      Placement{L"lbeBlockNum", {815, 72, 863, 95}, kTR, L"Righe per mov."},
                      Placement{L"udRowPerBlock", {863, 72, 879, 95}, kTR, L""},
                      Placement{L"ProgressBar1", {0, 303, 965, 314}, kLT, L""},
                      Placement{L"lbeRowCount", {412, 128, 517, 151}, kTR, L"Num.righe elaborate"},
                      Placement{L"lbeTotaleP", {524, 128, 699, 151}, kTR, L"Totale Patrimoniale"},
                      Placement{L"memUser", {0, 173, 965, 303}, kLT, L""},
                      Placement{L"cboTrack", {5, 128, 150, 151}, kLT, L""},
                      Placement{L"Label1", {8, 152, 130, 167}, kLT, L"Tracciato record del file"},
                      Placement{L"spbEnd", {888, 126, 961, 151}, kTR, L"Esci"},
                      Placement{L"lbeTotaleE", {706, 128, 881, 151}, kTR, L"Totale Economico"},
                      Placement{L"lbeSicTransit", {180, 128, 273, 151}, kTR, L"Conto di transito"}),
    [](const auto& test) {
        const std::wstring name = test.param.name;
        return std::string(name.begin(), name.end());
    });

TEST_F(ProgramFolder, InitialStateOfTheWindow) {
    Place({"Movimenti.trk"});
    Application->CreateForm(Form1);
    TForm1* form = Form1;

    EXPECT_EQ(form->Caption.Get(), L"Ziroruze");
    EXPECT_EQ(form->ClientWidth.Get(), 965);
    EXPECT_EQ(form->ClientHeight.Get(), 314);
    EXPECT_EQ(form->Color.Get(), clBtnFace);
    EXPECT_EQ(form->Font->Name.Get(), L"Segoe UI");
    EXPECT_EQ(form->Font->Height.Get(), -12);

    for (TLabeledEdit* edit :
         {form->lbeFileIn, form->lbeOutputFolder, form->lbeRowCount, form->lbeTotaleP, form->lbeTotaleE})
        EXPECT_TRUE(edit->Text.IsEmpty()) << std::string(edit->Name.begin(), edit->Name.end());
    EXPECT_EQ(form->lbeSicTransit->Text.Get(), L"460151051");
    EXPECT_TRUE(form->lbeSicTransit->Font->Style.Get().Contains(fsBold));
    EXPECT_EQ(form->lbeSicTransit->Font->Color.Get(), clRed);
    EXPECT_TRUE(form->lbeOutputFolder->ReadOnly);
    EXPECT_EQ(form->lbeOutputFolder->Color.Get(), clBtnFace);
    EXPECT_TRUE(form->lbeOutputFolder->Font->Style.Get().Contains(fsBold));
    EXPECT_EQ(form->lbeOutputFolder->Font->Color.Get(), clBlue);
    EXPECT_FALSE(form->lbeFileIn->Font->Style.Get().Contains(fsBold));
    EXPECT_FALSE(form->lbeRowCount->ReadOnly);

    EXPECT_TRUE(form->spbOpenSource->Enabled);
    EXPECT_FALSE(form->spbExecute->Enabled);
    EXPECT_TRUE(form->spbEnd->Enabled);
    EXPECT_EQ(form->ProgressBar1->Align.Get(), alBottom);
    EXPECT_EQ(form->ProgressBar1->Position.Get(), form->ProgressBar1->Min.Get());
    EXPECT_EQ(form->memUser->Align.Get(), alBottom);
    EXPECT_TRUE(form->memUser->ReadOnly);
    EXPECT_EQ(form->memUser->Lines->Count(), 0);
    EXPECT_EQ(form->cboTrack->Style.Get(), csDropDownList);
    EXPECT_EQ(form->cboTrack->Items->Count(), 0);

    EXPECT_TRUE(form->FFirstActivate);
    EXPECT_EQ(form->FFileUtils, nullptr);
    EXPECT_EQ(form->FSplitter.SourceTrack(), nullptr);
    EXPECT_EQ(form->FSplitter.OutputTrack(), nullptr);
    EXPECT_EQ(form->FSplitter.TemplateTrack(), nullptr);
}

TEST_F(ProgramFolder, TabOrderFollowsTheDescription) {
    Place({"Movimenti.trk"});
    Application->CreateForm(Form1);
    std::vector<std::wstring> names;
    for (TControl* c : Form1->Controls())
        if (c->TabOrder >= 0) names.push_back(c->Name);
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return dynamic_cast<TControl*>(Form1->FindComponent(a))->TabOrder <
               dynamic_cast<TControl*>(Form1->FindComponent(b))->TabOrder;
    });
    EXPECT_EQ(names, (std::vector<std::wstring>{L"lbeFileIn", L"lbeOutputFolder", L"lbeBlockNum", L"udRowPerBlock",
                                                L"ProgressBar1", L"lbeRowCount", L"lbeTotaleP", L"memUser", L"cboTrack",
                                                L"lbeTotaleE", L"lbeSicTransit"}));
}

TEST_F(ProgramFolder, RowLimitStaysWithinItsRangeAndFollowsItsBuddy) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    TUpDown* upDown = form->udRowPerBlock;
    EXPECT_EQ(upDown->Min.Get(), 100);
    EXPECT_EQ(upDown->Max.Get(), 198);
    EXPECT_EQ(upDown->Position.Get(), 198);
    EXPECT_EQ(upDown->Associate(), form->lbeBlockNum);
    EXPECT_EQ(form->lbeBlockNum->Text.Get(), L"198");

    form->lbeBlockNum->Text = L"150";
    EXPECT_EQ(upDown->Position.Get(), 150);
    form->lbeBlockNum->Text = L"50";
    EXPECT_EQ(upDown->Position.Get(), 100);
    form->lbeBlockNum->Text = L"mille";
    EXPECT_EQ(upDown->Position.Get(), 100);
    upDown->Click(btNext);
    EXPECT_EQ(form->lbeBlockNum->Text.Get(), L"101");
}

TEST_F(ProgramFolder, WideningTheWindowKeepsTheRightColumnAtTheRightEdge) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    form->ClientWidth = 1165;
    form->ClientHeight = 414;
    EXPECT_EQ(form->lbeFileIn->BoundsRect(), (TRect{4, 16, 1081, 39}));
    EXPECT_EQ(form->spbEnd->BoundsRect(), (TRect{1088, 126, 1161, 151}));
    EXPECT_EQ(form->cboTrack->BoundsRect(), (TRect{5, 128, 150, 151}));
    EXPECT_EQ(form->memUser->BoundsRect(), (TRect{0, 273, 1165, 403}));
    EXPECT_EQ(form->ProgressBar1->BoundsRect(), (TRect{0, 403, 1165, 414}));
}

}  // namespace
