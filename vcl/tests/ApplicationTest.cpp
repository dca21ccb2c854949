/*
 * Checks the application object, its forms and its dialogs without a display. Nearly all tests
 * first create a ScopedHeadlessBackend, which takes the place of a real user interface: answers
 * are queued in it beforehand, and the calls it received are read from its records afterwards.
 * Control mostly runs from Application or a form into a handler set by the test, and what the
 * handler throws comes back as a recorded message box. The onRun callback stands for the message
 * loop, so code placed there sees the state a running program would have.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/Form.h"
#include "vcl/HeadlessBackend.h"
#include "vcl/OpenDialog.h"
#include "vcl/SpeedButton.h"
#include "vcl/tests/SetPrinter.h"

namespace {

// A form that counts its activations and its destruction. The handlers read the members when they
// fire, so a test may still redirect the destruction counter after CreateForm.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        button = new TSpeedButton(this);
        OnActivate = [this](TObject*) { ++activations; };
        OnDestroy = [this](TObject*) { ++*destroyed; };
    }
    TSpeedButton* button;
    int activations = 0;
    // Points to the form's own counter until a test supplies one that outlives the form.
    int* destroyed = &ownDestroyed;
    int ownDestroyed = 0;
};

// One case of the event boundary: what a handler throws and the text the error box must then show.
struct Thrown {
    const char* name;
    std::function<void()> raise;
    const wchar_t* shown;
    // Lets GoogleTest print the case by its name instead of the bytes of the struct.
    friend void PrintTo(const Thrown& thrown, std::ostream* out) { *out << thrown.name; }
};

class EventBoundary : public ::testing::TestWithParam<Thrown> {};

// What a handler throws is shown in an error box captioned with the title,
// ended with a period as VCL's default report does, and goes no further.
TEST_P(EventBoundary, ShowsWhatAHandlerThrowsAndTheWindowLivesOn) {
    vcl::ScopedHeadlessBackend ui;
    Application->Title = L"Ziroruze";
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    int runsAfterThrow = 0;
    // The count after the throw stays at 0 only if the exception really leaves the handler at that
    // point.
    form->button->OnClick = [&](TObject*) {
        GetParam().raise();
        ++runsAfterThrow;
    };

    form->button->Click();
    // The second click shows that the first exception did not disable the button or its handler;
    // each click must produce its own box.
    form->button->Click();

    ASSERT_EQ(ui.backend.messageBoxes.size(), 2u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, GetParam().shown);
    EXPECT_EQ(ui.backend.messageBoxes[0].caption, L"Ziroruze");
    EXPECT_EQ(ui.backend.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(runsAfterThrow, 0);
    EXPECT_FALSE(Application->Terminated);
    EXPECT_EQ(Application->MainForm, form);
}

// A period is added unless the text already ends in a period or an exclamation mark. Wide strings,
// Exception objects and standard exceptions each supply their own text; a thrown int has none, so
// its box is empty and gets no period either. The names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Throwables, EventBoundary,
    ::testing::Values(
        Thrown{"WideText", [] { throw std::wstring(L"Impossibile aprire il file"); }, L"Impossibile aprire il file."},
        Thrown{"WideTextEndingInPeriod", [] { throw std::wstring(L"Campo inesistente."); }, L"Campo inesistente."},
        Thrown{"WideTextEndingInBang", [] { throw std::wstring(L"Errore!"); }, L"Errore!"},
        Thrown{"ExceptionObject", [] { throw Exception(L"Nessun record attivo"); }, L"Nessun record attivo."},
        Thrown{"RangeError", [] { throw std::out_of_range("basic_string::at"); }, L"basic_string::at."},
        Thrown{"AnythingElse", [] { throw 42; }, L""}),
    [](const auto& test) { return std::string(test.param.name); });

// ErrorCaption takes precedence over Title while it is set.
TEST(ApplicationErrorCaption, CaptionsTheDefaultErrorReportUntilReset) {
    vcl::ScopedHeadlessBackend ui;
    Application->Title = L"Ziroruze";
    Application->ErrorCaption = L"Errore!";
    Application->HandleEvent([] { throw std::wstring(L"Impossibile aprire il file"); });
    // Reset drops ErrorCaption but keeps Title, so the second report is captioned "Ziroruze"
    // again.
    Application->Reset();
    Application->HandleEvent([] { throw std::wstring(L"Impossibile aprire il file"); });

    ASSERT_EQ(ui.backend.messageBoxes.size(), 2u);
    EXPECT_EQ(ui.backend.messageBoxes[0].caption, L"Errore!");
    EXPECT_EQ(ui.backend.messageBoxes[1].caption, L"Ziroruze");
}

// Memory that ran out is shown in the program's words, until Reset.
TEST(ApplicationErrorCaption, MemoryThatRanOutIsShownWithTheProgramsMessage) {
    vcl::ScopedHeadlessBackend ui;
    Application->OutOfMemoryMessage = L"Memoria esaurita";
    Application->HandleEvent([] { throw std::bad_alloc(); });
    // From here on bad_alloc is reported like other standard exceptions, with the library's own
    // what() text and a period added.
    Application->Reset();
    Application->HandleEvent([] { throw std::bad_alloc(); });

    ASSERT_EQ(ui.backend.messageBoxes.size(), 2u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, L"Memoria esaurita.");
    EXPECT_EQ(ui.backend.messageBoxes[1].text, L"std::bad_alloc.");
}

TEST(ApplicationRun, ShowsAndActivatesTheMainFormThenRunsTheScript) {
    vcl::ScopedHeadlessBackend ui;
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    int destroyed = 0;
    // Run destroys the form, so the count has to live outside it to be readable afterwards.
    form->destroyed = &destroyed;
    bool visibleInScript = false;
    int activationsInScript = 0;
    ui.backend.onRun = [&] {
        visibleInScript = form->Visible;
        // Read before the script activates the form itself, so the 1 expected below comes from Run
        // alone.
        activationsInScript = form->activations;
        form->Activate();
    };

    Application->Run();

    EXPECT_TRUE(visibleInScript);
    EXPECT_EQ(activationsInScript, 1);
    // The loop's end destroys the forms, OnDestroy first.
    EXPECT_EQ(destroyed, 1);
    // The form is gone by now; the local pointer must not be used after Run.
    EXPECT_EQ(Application->MainForm, nullptr);
}

TEST(ApplicationRun, ReturnsAtOnceWhenTerminatedBeforehand) {
    vcl::ScopedHeadlessBackend ui;
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    // A value no activation would leave behind: the handler writes 1, so -1 at the end means it
    // never ran.
    int activations = -1;
    form->OnActivate = [&](TObject*) { activations = 1; };
    bool scriptRan = false;
    ui.backend.onRun = [&] { scriptRan = true; };

    // The request is made before the loop exists. Run must then return without activating the form
    // or calling the script, and without a second terminate request.
    Application->Terminate();
    Application->Run();

    EXPECT_TRUE(Application->Terminated);
    EXPECT_EQ(ui.backend.terminateRequests, 1);
    EXPECT_EQ(activations, -1);
    EXPECT_FALSE(scriptRan);
}

TEST(ApplicationRun, NoActivationReachesTheFormOnceTerminating) {
    vcl::ScopedHeadlessBackend ui;
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    // This first activation is counted; the one after Terminate is not, which leaves the total at
    // 1.
    form->Activate();
    Application->Terminate();
    form->Activate();
    EXPECT_EQ(form->activations, 1);
}

TEST(ApplicationExeName, ComesFromTheBackend) {
    vcl::ScopedHeadlessBackend ui;
    EXPECT_FALSE(std::wstring(Application->ExeName).empty());
    // Changed after the property was read once, so the next check fails if the first answer had
    // been kept.
    ui.backend.exeName = L"/opt/ziroruze/ziroruze";
    EXPECT_EQ(Application->ExeName.Get(), L"/opt/ziroruze/ziroruze");
}

// Dropped files reach the handler in their order, at the event boundary; a
// drop of nothing reaches nobody.
TEST(FormDropFiles, HandsTheFilesToTheHandlerAtTheEventBoundary) {
    vcl::ScopedHeadlessBackend ui;
    Application->Title = L"Ziroruze";
    TTestForm* form = nullptr;
    Application->CreateForm(form);
    std::vector<std::vector<std::wstring>> dropped;
    form->OnDropFiles = [&](TObject* sender, const std::vector<std::wstring>& files) {
        EXPECT_EQ(sender, form);
        dropped.push_back(files);
        // Thrown after the files are recorded, so one drop proves both the delivery and the error
        // box.
        throw Exception(L"File non leggibile");
    };
    // The names are not in alphabetical order and one holds a space and an accented letter, so
    // sorting or altering them would show.
    form->DropFiles({L"/dati/b è.csv", L"/dati/a.csv"});
    // Adds neither a second list nor a second box.
    form->DropFiles({});
    EXPECT_EQ(dropped, (std::vector<std::vector<std::wstring>>{{L"/dati/b è.csv", L"/dati/a.csv"}}));
    ASSERT_EQ(ui.backend.messageBoxes.size(), 1u);
    EXPECT_EQ(ui.backend.messageBoxes[0].text, L"File non leggibile.");
}

// Boxes take the answers queued for them in order; with none queued each
// answers its default button, as Enter would.
TEST(MessageBox, TakesQueuedAnswersThenItsDefaultButton) {
    vcl::ScopedHeadlessBackend ui;
    // Each queued answer is the opposite of its box's default: Yes where No is the default, then
    // No where Yes is. A backend that ignored the queue would fail on both.
    ui.backend.messageBoxAnswers = {IDYES, IDNO};
    const unsigned question = MB_YESNO | MB_ICONWARNING;
    EXPECT_EQ(Application->MessageBox(L"a", L"Conferma", question | MB_DEFBUTTON2), IDYES);
    EXPECT_EQ(Application->MessageBox(L"b", L"Conferma", question), IDNO);
    // The queue is empty from here: MB_DEFBUTTON2 makes No the default, without it Yes is, and a
    // box with only OK answers IDOK.
    EXPECT_EQ(Application->MessageBox(L"c", L"Conferma", question | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(Application->MessageBox(L"d", L"Conferma", question), IDYES);
    EXPECT_EQ(Application->MessageBox(L"e", L"Errore!", MB_OK | MB_ICONERROR), IDOK);
    // Boxes are recorded whether their answer was queued or a default, so index 2 is the third
    // call, "c".
    ASSERT_EQ(ui.backend.messageBoxes.size(), 5u);
    EXPECT_EQ(ui.backend.messageBoxes[2].text, L"c");
    EXPECT_EQ(ui.backend.messageBoxes[2].flags, question | MB_DEFBUTTON2);
}

// Questions take the answers queued for them in order, none cancelling and
// an item not listed counting as cancelled; with none queued each answers
// the value proposed, as Enter would.
TEST(InputQuery, TakesQueuedAnswersThenTheValueProposed) {
    vcl::ScopedHeadlessBackend ui;
    // One queue serves both kinds of question: the first two entries go to InputQuery, the other
    // three to InputChoice.
    ui.backend.inputAnswers = {L"Banca", std::nullopt, L"Importo", L"Saldo", std::nullopt};
    std::wstring value = L"estratto";
    EXPECT_TRUE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    EXPECT_EQ(value, L"Banca");
    EXPECT_FALSE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    // A cancelled question leaves the earlier answer in place.
    EXPECT_EQ(value, L"Banca");
    const std::vector<std::wstring> cells{L"Conto", L"Importo"};
    int index = 0;
    EXPECT_TRUE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    // "Importo" is the second cell, so the index moves from 0 to 1.
    EXPECT_EQ(index, 1);
    // "Saldo" is not among the cells, and the entry after it is a plain cancel. Both answer false
    // and leave the index at 1.
    EXPECT_FALSE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    EXPECT_FALSE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    EXPECT_EQ(index, 1);
    // The queue is empty: Enter on what is proposed, and nothing proposed
    // in a list takes nothing.
    EXPECT_TRUE(Application->InputQuery(L"Nuovo", L"Nome:", value));
    EXPECT_EQ(value, L"Banca");
    EXPECT_TRUE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    EXPECT_EQ(index, 1);
    // With -1 no cell is proposed, so accepting the proposal selects nothing and the answer is
    // false.
    index = -1;
    EXPECT_FALSE(Application->InputChoice(L"Nuovo", L"Colonna:", cells, index));
    // Eight questions were asked, cancelled ones included. Each record holds the value as
    // proposed, not as answered: "estratto" for the first, "Conto" for index 0, and an empty text
    // for index -1.
    ASSERT_EQ(ui.backend.inputs.size(), 8u);
    EXPECT_EQ(ui.backend.inputs[0].caption, L"Nuovo");
    EXPECT_EQ(ui.backend.inputs[0].prompt, L"Nome:");
    EXPECT_EQ(ui.backend.inputs[0].value, L"estratto");
    EXPECT_TRUE(ui.backend.inputs[0].items.empty());
    EXPECT_EQ(ui.backend.inputs[2].items, cells);
    EXPECT_EQ(ui.backend.inputs[2].value, L"Conto");
    EXPECT_EQ(ui.backend.inputs[7].value, L"");
}

TEST(OpenDialog, TakesScriptedAnswersAndRecordsItsConfiguration) {
    vcl::ScopedHeadlessBackend ui;
    TempFolder folder;
    const std::string existing = folder.Write("movimenti.csv", "1;1\n");
    const std::wstring existingW(existing.begin(), existing.end());
    // Lies in the temporary folder under a name that was never written, so ofFileMustExist has
    // something to refuse.
    const std::wstring missingW = existingW + L".manca";
    ui.backend.openDialogAnswers = {existingW, std::nullopt, missingW};

    TOpenDialog dialog(nullptr);
    dialog.Title = L"Scegli il file da spezzettare";
    dialog.InitialDir = L"/opt/ziroruze/";
    dialog.Options = TOpenOptions{ofFileMustExist};
    dialog.Filter = L"File CSV  (*.CSV)|*.CSV|Tutti i file (*.*)|*.*";
    dialog.FilterIndex = 1;

    EXPECT_TRUE(dialog.Execute());
    // Only the first of the four calls succeeds, so its file is still the FileName at the end.
    EXPECT_EQ(dialog.FileName, existingW);
    EXPECT_FALSE(dialog.Execute());  // cancelled
    EXPECT_FALSE(dialog.Execute());  // a missing file is refused
    EXPECT_FALSE(dialog.Execute());  // no answer left: cancelled
    EXPECT_EQ(dialog.FileName, existingW);

    // The call that found no queued answer is recorded too.
    ASSERT_EQ(ui.backend.openDialogs.size(), 4u);
    const vcl::OpenDialogCall& first = ui.backend.openDialogs[0];
    EXPECT_EQ(first.title, L"Scegli il file da spezzettare");
    EXPECT_EQ(first.initialDir, L"/opt/ziroruze/");
    EXPECT_EQ(first.filterIndex, 1);
    EXPECT_EQ(first.options, TOpenOptions{ofFileMustExist});
    // The third answer named a missing file; after the refusal the record shows no answer, as for
    // a cancel.
    EXPECT_FALSE(ui.backend.openDialogs[2].answer.has_value());
}

// The fields between the bars are read in pairs. The seventh, "Orfano", has no patterns to go with
// it and is dropped, which leaves three entries. Double spaces, letter case and the semicolon
// inside a pattern list are kept as written.
TEST(OpenDialog, FilterSplitsIntoDescriptionAndPatterns) {
    const auto entries =
        vcl::ParseFilter(L"File CSV  (*.CSV)|*.CSV|File di testo (*.TXT)|*.TXT;*.LOG|Tutti i file (*.*)|*.*|Orfano");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].description, L"File CSV  (*.CSV)");
    EXPECT_EQ(entries[0].patterns, L"*.CSV");
    EXPECT_EQ(entries[1].patterns, L"*.TXT;*.LOG");
    EXPECT_EQ(entries[2].description, L"Tutti i file (*.*)");
    EXPECT_TRUE(vcl::ParseFilter(L"").empty());
}

}  // namespace
