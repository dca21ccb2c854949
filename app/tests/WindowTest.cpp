/*
 * Drives the main window without a screen: a test fills a temporary folder with files, poses as an
 * executable inside it, creates the form and compares controls, message boxes and termination
 * requests with what is expected. The fixture holds the headless backend and the folder, and the
 * form is reached through the globals Form1 and Application. Files have to be placed before the
 * form is activated, because the first activation fills the list of layouts. Tests that go through
 * the whole program entry put their clicks in the backend's onRun callback, since the form exists
 * only while the entry runs. The parameterised tests compare the form, control by control, with
 * the tables of the window's description.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/Interface_frm.h"
#include "app/Program.h"
#include "app/tests/WindowDescription.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/HeadlessBackend.h"
#include "vcl/tests/SetPrinter.h"

namespace {

// Only the first line of the message box: the test that uses it appends a line break and the two
// folders that were searched.
const wchar_t* const kNoLayouts = L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'";
#if defined(_WIN32)
// The environment variable that decides where platform::LayoutsFolder() begins, so a test can move
// the user's layouts into its temporary folder.
const char* const kUserData = "APPDATA";
#else
const char* const kUserData = "XDG_DATA_HOME";
#endif

// The program placed in a fresh folder that holds the given files.
struct ProgramFolder : ::testing::Test {
    // Stands in for the screen and keeps what the program asked of it: message boxes, open dialogs
    // and termination requests.
    vcl::ScopedHeadlessBackend ui;
    TempFolder folder;

    // The files are empty because listing goes by name alone. The executable is only named, not
    // written: its path is what makes this folder the program's folder. Call it before Start().
    void Place(const std::vector<std::string>& files) {
        for (const auto& name : files) folder.Write(name, "");
        ui.backend.exeName = platform::PathToWide(folder / "ziroruze");
    }
    // Creates and activates the form without Application->Run(), so onRun does not fire and the
    // form is still there for the test to inspect, even when activation has asked the program to
    // end.
    TForm1* Start() {
        NameApplication();
        Application->CreateForm(Form1);
        Form1->Activate();
        return Form1;
    }
    // Copies the entries in list order, so that one comparison checks both content and order.
    static std::vector<std::wstring> Items(const TComboBox& combo) {
        std::vector<std::wstring> items;
        for (int i = 0; i < combo.Items->Count(); ++i) items.push_back(combo.Items->Strings(i));
        return items;
    }
};

// The extension is dropped from the entry and the .txt file is left out. A single layout needs no
// choice, hence index 0.
TEST_F(ProgramFolder, OneLayoutIsListedAndSelected) {
    Place({"Movimenti.trk", "leggimi.txt"});
    TForm1* form = Start();
    EXPECT_EQ(Items(*form->cboTrack), std::vector<std::wstring>{L"Movimenti"});
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 0);
    EXPECT_EQ(form->Caption.Get(), described::kWindow.activeCaption);
    EXPECT_FALSE(form->FFirstActivate);
    EXPECT_TRUE(ui.backend.messageBoxes.empty());
    EXPECT_FALSE(Application->Terminated);
}

// By name without regard to case, as Windows lists them, whatever order the
// file system keeps them in.
TEST_F(ProgramFolder, SeveralLayoutsAreListedByNameWhateverTheCaseAndNoneSelected) {
    // A plain comparison of character codes would put "anagrafica" last, since small letters come
    // after capitals. The mixed extensions check that .TRK and .Trk count as .trk.
    Place({"Movimenti.trk", "Paghe.TRK", "anagrafica.trk", "Cespiti.Trk", "temp.csv"});
    // A folder whose name ends in .trk is not a layout, so the extension alone does not decide.
    std::filesystem::create_directory(folder / "Vecchi.trk");
    TForm1* form = Start();
    EXPECT_EQ(Items(*form->cboTrack), (std::vector<std::wstring>{L"anagrafica", L"Cespiti", L"Movimenti", L"Paghe"}));
    // With more than one layout the user has to choose: -1 means nothing is selected.
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), -1);
    EXPECT_EQ(form->Caption.Get(), described::kWindow.activeCaption);
}

// Memory that runs out in a click is said in the program's words, not the
// library's.
TEST_F(ProgramFolder, MemoryThatRunsOutInAClickIsSaidInItalian) {
    Place({"Movimenti.trk"});
    Start();
    // Takes the place of the button's own handler. Click() is called with no try block around it,
    // so the exception has to be caught and turned into a message box before it gets back here.
    Form1->spbEnd->OnClick = [](TObject*) { throw std::bad_alloc(); };
    Form1->spbEnd->Click();
    // ASSERT rather than EXPECT: the lines below read element 0, which does not exist if no box
    // was shown.
    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text,
              L"Memoria esaurita: il programma ha interrotto l'operazione\r\nLa memoria del computer non basta per "
              L"questa operazione: chiudi gli altri programmi e riprova; se non basta, dividi il file in file più "
              L"piccoli.");
    EXPECT_EQ(ui.backend.messageBoxes[0].caption, L"Errore!");
}

TEST_F(ProgramFolder, NoLayoutShowsTheMessageOnceAndEndsTheProgram) {
    Place({"Movimenti.csv"});
    // The user's own layouts folder, not there.
    ScopedEnvironment environment;
    // Without this, layouts in the account that runs the tests could be found and the message
    // would not appear.
    environment.Set(kUserData, folder / "dati");
    std::filesystem::create_directory(folder / "Vecchi.trk");
    bool scriptRan = false;
    int destroyed = 0;
    // Stays false only if Run() gives up before its normal work, once activation has found no
    // layout.
    ui.backend.onRun = [&] { scriptRan = true; };
    // The whole program entry, as the batch tool runs it.
    NameApplication();
    Application->CreateForm(Form1);
    // Counts the destruction and then passes it on to the form's own handler. That handler is
    // captured before the assignment replaces it, so the chain does not call itself.
    Form1->OnDestroy = [&, previous = Form1->OnDestroy](TObject* sender) {
        ++destroyed;
        previous(sender);
    };
    ASSERT_EQ(Application->MainForm, Form1);
    // Nothing here calls Activate(): Run() does it, shows the message and releases the form before
    // it returns.
    Application->Run();

    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text,
              std::wstring(kNoLayouts) + L"\r\nNé nella cartella " + platform::PathToWide(folder / "") +
                  L" né nella cartella dei tuoi tracciati " + platform::LayoutsFolder() +
                  L" c'è alcun file .trk: copia il tracciato record dei tuoi file nella cartella dei tuoi tracciati "
                  L"(creala se non c'è: non servono permessi di amministratore) e riprova");
    // A search backwards from position 0 can match only at the start, so a result of 0 means
    // "begins with". It proves that the variable set above took effect.
    EXPECT_EQ(platform::LayoutsFolder().rfind(platform::PathToWide(folder / "dati"), 0), 0u);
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
    // The flag is still set after the failed activation, so it cannot be what holds back a second
    // message below.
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
    // Added after the first activation. Reading the folder again would give two entries and lose
    // the selection at index 0.
    folder.Write("Paghe.trk", "");
    form->Activate();
    form->Activate();
    EXPECT_EQ(form->Caption.Get(), described::kWindow.activeCaption);
    EXPECT_EQ(Items(*form->cboTrack), std::vector<std::wstring>{L"Movimenti"});
    EXPECT_EQ(form->cboTrack->ItemIndex.Get(), 0);
}

TEST_F(ProgramFolder, ProgramFolderIsTheExecutablesFolderWithItsSeparator) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    // The pointer is null until the first activation, so this check needs Start() and not just a
    // created form.
    ASSERT_NE(form->FFileUtils, nullptr);
    EXPECT_EQ(std::wstring(form->FFileUtils->GetProgramFolderW()),
              platform::PathToWide(folder.path().string() + platform::NativeSeparator()));
}

TEST_F(ProgramFolder, EsciEndsTheProgramAndReleasesTheWindow) {
    Place({"Movimenti.trk"});
    int destroyed = 0;
    // ProgramEntry() creates the form itself, so the handler can be hooked and the button clicked
    // only from inside the run.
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

TEST_F(ProgramFolder, ErrorEscapingAHandlerIsShownCaptionedAsEveryError) {
    Place({"Movimenti.trk"});
    ui.backend.onRun = [&] {
        // Throws a bare wide string, not a class derived from std::exception. The text is shown
        // with a full stop added: "Impossibile aprire il file" becomes "Impossibile aprire il
        // file."
        Form1->spbExecute->OnClick = [](TObject*) { throw std::wstring(L"Impossibile aprire il file"); };
        Form1->spbExecute->Click();
        // The window stays open and usable.
        EXPECT_FALSE(Application->Terminated);
        // Ends the program as a user would, after the error has been shown.
        Form1->spbEnd->Click();
    };
    ProgramEntry();
    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, L"Impossibile aprire il file.");
    EXPECT_EQ(ui.backend.messageBoxes[0].caption, L"Errore!");
    EXPECT_EQ(ui.backend.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
}

TEST_F(ProgramFolder, HandlersAreWiredToTheirControls) {
    Place({"Movimenti.trk", "Paghe.trk"});
    TForm1* form = Start();
    // Cancelled: nothing chosen, "Esegui" stays off.
    form->spbOpenSource->Click();
    // The recorded dialog proves that the button reached its handler.
    ASSERT_EQ(ui.backend.openDialogs.size(), 1u);
    EXPECT_FALSE(form->spbExecute->Enabled);
    // Nothing to reload while no file is chosen.
    form->cboTrack->CloseUp();
    EXPECT_EQ(form->FSplitter.SourceTrack(), nullptr);
    // Click() runs the handler although the button is off, so the handler has to check for itself
    // that a file was chosen.
    form->spbExecute->Click();
    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, L"Devi prima scegliere il file da spezzettare");
    EXPECT_FALSE(Application->Terminated);
}

// ProgramFolder already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WindowLayout : public ProgramFolder, public ::testing::WithParamInterface<described::Control> {};

// Where the form puts each control, what it reads and how it starts, as the
// window's description has it.
TEST_P(WindowLayout, ControlIsAsTheDescriptionHasIt) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    const described::Control& d = GetParam();
    // Null both when no component has this name and when the one found is not a control.
    auto* control = dynamic_cast<TControl*>(form->FindComponent(d.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->BoundsRect(), d.bounds);
    EXPECT_EQ(control->Anchors.Get(), d.anchors);
    EXPECT_EQ(control->Align.Get(), d.align);
    EXPECT_EQ(control->TabOrder.Get(), d.tabOrder);
    EXPECT_EQ(control->Enabled.Get(), d.enabled);
    EXPECT_EQ(control->Font->Style.Get().Contains(fsBold), d.bold);
    // clDefault in the description means that no colour is stated, so none is compared.
    if (d.fontColor != clDefault) {
        EXPECT_EQ(control->Font->Color.Get(), d.fontColor);
    }
    // The checks above hold for any control. Here the cast proves the class, and the properties
    // that only this class has are compared.
    switch (d.kind) {
    case described::Kind::LabeledEdit: {
        auto* edit = dynamic_cast<TLabeledEdit*>(control);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->EditLabel->Caption.Get(), d.caption);
        EXPECT_EQ(edit->LabelPosition.Get(), lpBelow);
        EXPECT_EQ(edit->LabelSpacing.Get(), d.labelSpacing);
        // The label's top is worked out from the description, which ties together the edit's
        // bounds, the spacing and the position below.
        EXPECT_EQ(edit->EditLabel->Top.Get(), described::LabelTop(d));
        EXPECT_EQ(edit->EditLabel->Height.Get(), described::kWindow.labelHeight);
        EXPECT_EQ(edit->Text.Get(), d.text);
        EXPECT_EQ(edit->ReadOnly.Get(), d.readOnly);
        break;
    }
    case described::Kind::SpeedButton:
        ASSERT_NE(dynamic_cast<TSpeedButton*>(control), nullptr);
        EXPECT_EQ(dynamic_cast<TSpeedButton*>(control)->Caption.Get(), d.caption);
        break;
    case described::Kind::Label:
        ASSERT_NE(dynamic_cast<TLabel*>(control), nullptr);
        EXPECT_EQ(dynamic_cast<TLabel*>(control)->Caption.Get(), d.caption);
        break;
    case described::Kind::Memo:
        ASSERT_NE(dynamic_cast<TMemo*>(control), nullptr);
        EXPECT_EQ(dynamic_cast<TMemo*>(control)->ReadOnly.Get(), d.readOnly);
        break;
    case described::Kind::UpDown: EXPECT_NE(dynamic_cast<TUpDown*>(control), nullptr); break;
    case described::Kind::ProgressBar: EXPECT_NE(dynamic_cast<TProgressBar*>(control), nullptr); break;
    case described::Kind::ComboBox: EXPECT_NE(dynamic_cast<TComboBox*>(control), nullptr); break;
    }
}

// One test for each row of the table, named after its control so that a failure tells which one is
// wrong.
INSTANTIATE_TEST_SUITE_P(Controls, WindowLayout, ::testing::ValuesIn(described::kControls),
                         [](const auto& test) { return test.param.Name(); });

// Completes WindowLayout, which visits only described controls: a control added to the form but
// not to the table would fail here.
TEST_F(ProgramFolder, EveryControlOfTheFormIsDescribed) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    // Every named control in the order of creation; an edit's label is
    // described with its edit.
    std::vector<std::wstring> created;
    for (const TControl* control : form->Controls())
        if (!control->Name.empty()) created.push_back(control->Name);
    std::vector<std::wstring> described;
    // The local vector has the same name as the namespace. This still compiles because a name
    // before :: is looked up without regard to variables.
    for (const auto& control : described::kControls) described.push_back(control.name);
    EXPECT_EQ(created, described);
}

TEST_F(ProgramFolder, InitialStateOfTheWindow) {
    Place({"Movimenti.trk"});
    // Start() is not used because it would activate the form, and this test looks at the state
    // before that.
    Application->CreateForm(Form1);
    TForm1* form = Form1;

    // Each control's start is in the description (WindowLayout).
    EXPECT_EQ(form->Caption.Get(), described::kWindow.caption);
    EXPECT_EQ(form->ClientWidth.Get(), described::kWindow.clientWidth);
    EXPECT_EQ(form->ClientHeight.Get(), described::kWindow.clientHeight);
    EXPECT_EQ(form->Color.Get(), clBtnFace);
    EXPECT_EQ(form->Font->Name.Get(), L"Segoe UI");
    // A negative height measures the characters without the internal leading: 12 pixels are 9
    // points at 96 dots per inch.
    EXPECT_EQ(form->Font->Height.Get(), -12);
    EXPECT_EQ(form->lbeOutputFolder->Color.Get(), clBtnFace);
    EXPECT_EQ(form->ProgressBar1->Position.Get(), form->ProgressBar1->Min.Get());
    EXPECT_EQ(form->memUser->Lines->Count(), 0);
    EXPECT_EQ(form->cboTrack->Style.Get(), csDropDownList);
    // Empty although a layout is in the folder: the list is filled by the first activation, not by
    // creation.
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
    // A negative tab order marks a control that takes no part in tabbing.
    for (TControl* c : Form1->Controls())
        if (c->TabOrder >= 0) names.push_back(c->Name);
    // Stable, so controls with equal tab orders keep their order of creation. The comparison finds
    // each control again by its name.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return dynamic_cast<TControl*>(Form1->FindComponent(a))->TabOrder <
               dynamic_cast<TControl*>(Form1->FindComponent(b))->TabOrder;
    });
    std::vector<std::wstring> described;
    for (const auto* control : described::InTabOrder(false)) described.push_back(control->name);
    EXPECT_EQ(names, described);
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
    // Below the minimum, so the position stops at 100 while the limits stay 100 and 198.
    form->lbeBlockNum->Text = L"50";
    EXPECT_EQ(upDown->Position.Get(), 100);
    // Text that is not a number leaves the position at 100.
    form->lbeBlockNum->Text = L"mille";
    EXPECT_EQ(upDown->Position.Get(), 100);
    // One step up from 100 writes "101" into the edit, replacing the unreadable text.
    upDown->Click(btNext);
    EXPECT_EQ(form->lbeBlockNum->Text.Get(), L"101");
}

TEST_F(ProgramFolder, WideningTheWindowKeepsTheRightColumnAtTheRightEdge) {
    Place({"Movimenti.trk"});
    TForm1* form = Start();
    // Resized after the form is built, so the controls have to move or stretch by their anchors to
    // reach the described places.
    form->ClientWidth = described::kWidenedWidth;
    form->ClientHeight = described::kWidenedHeight;
    for (const auto& placed : described::kWidenedPlaces) {
        const auto* control = dynamic_cast<const TControl*>(form->FindComponent(placed.name));
        ASSERT_NE(control, nullptr);
        // The name is added to the failure message because one test covers several controls, and
        // the bounds alone would not tell which one is wrong.
        EXPECT_EQ(control->BoundsRect(), placed.bounds) << described::ByName(placed.name).Name();
    }
}

}  // namespace
