/*
 * Turns the user's actions into calls on FSplitter and shows what comes back. A source from the
 * dialog, a drop or the command line goes through OpenSource, which reserves the output folder,
 * settles a layout and runs the checks; "Esegui" is enabled when they pass. FChosenSource and
 * FCheckedLayout remember what was checked, and spbExecuteClick compares them with the controls
 * before it runs anything. FormActivate must have created FFileUtils and listed the layouts before
 * a source is opened. Layout names move between FLayouts and cboTrack by index, so both must hold
 * the same list.
 */
#include "app/Interface_frm.h"

#include "app/SourceDialog.h"
#include "app/core/Defaults.h"
#include "app/core/LayoutFit.h"
#include "app/core/RowLimit.h"
#include "app/core/Texts.h"
#include "fileutils/AbsolutePath.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Text.h"
#include "platform/UserFolders.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"

TForm1* Form1 = nullptr;

namespace {
const TAnchors kLeftTopRight{akLeft, akTop, akRight};
const TAnchors kTopRight{akTop, akRight};

TLabeledEdit* NewLabeledEdit(TForm* form, const wchar_t* name, const wchar_t* caption, int left, int top, int width,
                             const TAnchors& anchors, int tabOrder) {
    auto* edit = new TLabeledEdit(form);
    edit->Name = name;
    edit->SetBounds(left, top, width, 23);
    edit->Anchors = anchors;
    edit->EditLabel->Caption = caption;
    edit->LabelPosition = lpBelow;
    edit->LabelSpacing = 1;
    edit->TabOrder = tabOrder;
    return edit;
}

TSpeedButton* NewSpeedButton(TForm* form, const wchar_t* name, const wchar_t* caption, int left, int top) {
    auto* button = new TSpeedButton(form);
    button->Name = name;
    button->SetBounds(left, top, 73, 25);
    button->Anchors = kTopRight;
    button->Caption = caption;
    return button;
}
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    Name = L"Form1";
    Caption = L"Ziroruze";
    ClientWidth = 965;
    ClientHeight = 314;
    Color = clBtnFace;
    Font->Name = L"Segoe UI";
    Font->Height = -12;
    OnActivate = vcl::Bind(this, &TForm1::FormActivate);
    OnDestroy = vcl::Bind(this, &TForm1::FormDestroy);
    OnDropFiles = [this](TObject* sender, const std::vector<std::wstring>& files) { FormDropFiles(sender, files); };
    FSplitter.SetProcessMessages([] { Application->ProcessMessages(); });
    // Earlier files the trash cannot take go for good only on a "Sì".
    FSplitter.SetDeletionAnswer(
        [](const std::wstring& folder, const std::vector<std::wstring>& names) -> std::optional<std::wstring> {
            // MB_DEFBUTTON2 puts the focus on "No", so a hasty Enter keeps the files.
            const int answer = Application->MessageBox(texts::AskDeleteForGood(names, folder), texts::kConfirmCaption,
                                                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
            // No value is the consent to delete; a text is the refusal, worded for the user.
            if (answer == IDYES) return std::nullopt;
            return texts::EarlierFilesKept(names, folder);
        });
    CreateControls();
}

TForm1::~TForm1() {
    // Another form may have taken the global meanwhile; its pointer is left alone.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateControls() {
    CreateFileRows();
    CreateProgressFiguresAndLog();
    CreateLayoutRow();
}

void TForm1::CreateFileRows() {
    lbeFileIn =
        NewLabeledEdit(this, L"lbeFileIn", L"File da spezzettare in più tronconi", 4, 16, 877, kLeftTopRight, 0);

    spbOpenSource = NewSpeedButton(this, L"spbOpenSource", L"Scegli", 887, 15);
    spbOpenSource->OnClick = vcl::Bind(this, &TForm1::spbOpenSourceClick);

    lbeOutputFolder = NewLabeledEdit(this, L"lbeOutputFolder", L"Cartella di destinazione del risultato", 4, 72, 805,
                                     kLeftTopRight, 1);
    lbeOutputFolder->ReadOnly = true;
    lbeOutputFolder->Color = clBtnFace;
    lbeOutputFolder->Font->Style = TFontStyles{fsBold};
    lbeOutputFolder->Font->Color = clBlue;

    spbExecute = NewSpeedButton(this, L"spbExecute", L"Esegui", 887, 73);
    spbExecute->Enabled = false;
    spbExecute->OnClick = vcl::Bind(this, &TForm1::spbExecuteClick);

    lbeBlockNum = NewLabeledEdit(this, L"lbeBlockNum", L"Righe per mov.", 815, 72, 48, kTopRight, 2);
    lbeBlockNum->LabelSpacing = 3;
    // The text and the up-down's Position start from the same number: RowLimit reads the text, and
    // Options falls back on the Position when the text gives no limit.
    lbeBlockNum->Text = std::to_wstring(defaults::kRowLimit);

    udRowPerBlock = new TUpDown(this);
    udRowPerBlock->Name = L"udRowPerBlock";
    udRowPerBlock->SetBounds(863, 72, 16, 23);
    udRowPerBlock->Anchors = kTopRight;
    udRowPerBlock->Min = defaults::kFewestRows;
    udRowPerBlock->Max = defaults::kMostRows;
    udRowPerBlock->Position = defaults::kRowLimit;
    udRowPerBlock->SetAssociate(lbeBlockNum);
    udRowPerBlock->TabOrder = 3;
}

void TForm1::CreateProgressFiguresAndLog() {
    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->Name = L"ProgressBar1";
    // The bar fills the last 11 pixels of the 314 of client height (303 + 11), and the log ends
    // where it starts (173 + 130 = 303).
    ProgressBar1->SetBounds(0, 303, 965, 11);
    ProgressBar1->Align = alBottom;
    ProgressBar1->TabOrder = 4;

    lbeRowCount = NewLabeledEdit(this, L"lbeRowCount", L"Num.righe elaborate", 412, 128, 105, kTopRight, 5);
    lbeTotaleP = NewLabeledEdit(this, L"lbeTotaleP", L"Totale Patrimoniale", 524, 128, 175, kTopRight, 6);

    memUser = new TMemo(this);
    memUser->Name = L"memUser";
    memUser->SetBounds(0, 173, 965, 130);
    memUser->Align = alBottom;
    memUser->ReadOnly = true;
    memUser->TabOrder = 7;

    OpenDialog = new TOpenDialog(this);
    OpenDialog->Name = L"OpenDialog";
}

void TForm1::CreateLayoutRow() {
    cboTrack = new TComboBox(this);
    cboTrack->Name = L"cboTrack";
    cboTrack->SetBounds(5, 128, 145, 23);
    // A drop-down list takes no typed text, so with an item selected the combo's Text is a listed
    // name, which ChosenLayout relies on.
    cboTrack->Style = csDropDownList;
    cboTrack->TabOrder = 8;
    cboTrack->OnCloseUp = vcl::Bind(this, &TForm1::cboTrackCloseUp);

    Label1 = new TLabel(this);
    Label1->Name = L"Label1";
    Label1->SetBounds(8, 152, 122, 15);
    Label1->Caption = L"Tracciato record del file";
    Label1->FocusControl = cboTrack;

    spbEnd = NewSpeedButton(this, L"spbEnd", L"Esci", 888, 126);
    spbEnd->OnClick = vcl::Bind(this, &TForm1::spbEndClick);

    lbeTotaleE = NewLabeledEdit(this, L"lbeTotaleE", L"Totale Economico", 706, 128, 175, kTopRight, 9);

    lbeSicTransit = NewLabeledEdit(this, L"lbeSicTransit", L"Conto di transito", 180, 128, 93, kTopRight, 10);
    lbeSicTransit->Font->Style = TFontStyles{fsBold};
    lbeSicTransit->Font->Color = clRed;
    lbeSicTransit->Text = defaults::TransitAccount();
}

// Start-up work that needs the window up, done at the first activation; later ones return at once.
// When no layout can be listed the flag stays set and the application is told to end.
void TForm1::FormActivate(TObject*) {
    if (!FFirstActivate) return;
    FFileUtils = std::make_unique<OrnFileUtilities>();
    // ExtractFilePath keeps the trailing separator, which SourceDialog needs when it appends a
    // file name to this folder. FillTrackList reads the folder back, so it is set first.
    FFileUtils->SetProgramFolderW(ExtractFilePath(Application->ExeName).c_str());
    if (!FillTrackList()) {
        Application->Terminate();
        return;
    }
    // Built from the present caption: a second pass would append the revision again.
    Caption = Format(L"%s [Rev. %s]", Caption.Get(), L"1.0.00/25");
    // Cleared before OpenSource, which can show boxes and run long: an activation arriving
    // meanwhile finds the start-up done.
    FFirstActivate = false;
    // A file the program was opened with ("Apri con", dropped on its icon).
    if (ParamCount() >= 1 && !ParamStr(1).empty()) OpenSource(AbsolutePath(ParamStr(1)));
}

// Rebuilds the list from nothing, so an earlier selection is lost and a failure leaves the combo
// empty. With one layout it is selected (index 0); with three, say, the index is -1 and
// ChosenLayout gives none until the user or ChooseFittingLayout picks one.
bool TForm1::FillTrackList() {
    cboTrack->Clear();
    const wchar_t* programFolder = FFileUtils->GetProgramFolderW();
    if (!FLayouts.List(programFolder != nullptr ? programFolder : L"", platform::LayoutsFolder(), *FFileUtils)) {
        ShowError(FLayouts.Problem());
        return false;
    }
    cboTrack->Items->Assign(FLayouts.Names());
    cboTrack->ItemIndex = FLayouts.Names().size() == 1 ? 0 : -1;
    return true;
}

// Drops the earlier checks before the dialog opens, so cancelling leaves "Esegui" off.
// FChosenSource survives a cancel while FCheckedLayout is empty: closing the layout list on a
// selected layout then differs from it and checks the earlier file again.
void TForm1::spbOpenSourceClick(TObject*) {
    spbExecute->Enabled = false;
    FSplitter.Forget();
    FCheckedLayout.reset();

    const wchar_t* programFolder = FFileUtils->GetProgramFolderW();
    // A null folder becomes an empty text first, as std::wstring cannot be built from a null
    // pointer.
    OpenDialog->InitialDir = SourceDialog::InitialFolder(programFolder != nullptr ? programFolder : L"", FLastSource);
    // A name with its folder would open the dialog there instead, on Qt and
    // on Windows alike.
    OpenDialog->FileName.clear();
    OpenDialog->Title = L"Scegli il file da spezzettare";
    OpenDialog->Options = TOpenOptions{ofFileMustExist};
    OpenDialog->Filter = L"File CSV  (*.CSV)|*.CSV|File di testo (*.TXT)|*.TXT|Tutti i file (*.*)|*.*";
    // Filters count from 1, so this is the CSV entry.
    OpenDialog->FilterIndex = 1;
    if (!OpenDialog->Execute()) return;
    OpenSource(OpenDialog->FileName);
}

void TForm1::FormDropFiles(TObject*, const std::vector<std::wstring>& Files) {
    // Of several files dropped together the first is taken and the others are ignored.
    if (!Files.empty()) OpenSource(Files.front());
}

// The order matters: the source is accepted first, then the folder is reserved for the checks to
// write in, then a layout is selected for Options to read. A refused source leaves the field and
// FChosenSource on the earlier one, with "Esegui" off.
void TForm1::OpenSource(const std::wstring& chosen) {
    spbExecute->Enabled = false;
    FSplitter.Forget();
    // Kept before the source is judged, so that after a refusal the next dialog still opens in its
    // folder.
    FLastSource = chosen;

    const SourceChoice choice = FSplitter.ChooseSource(chosen);
    if (!choice.usable) {
        ShowError(choice.error);
        return;
    }
    lbeFileIn->Text = chosen;
    // Set together with the field: spbExecuteClick refuses to run when the two differ.
    FChosenSource = chosen;
    if (!ReserveOutputFolder()) return;
    lbeOutputFolder->Text = choice.outputFolder;
    ChooseFittingLayout(chosen);
    if (CheckSourceFile()) spbExecute->Enabled = true;
}

void TForm1::ChooseFittingLayout(const std::wstring& source) {
    // A layout already selected is kept, even if it does not fit the source; the checks then
    // report on it.
    if (ChosenLayout()) return;
    OrnFileUtilities utilities;
    const std::vector<std::wstring> fitting = LayoutFit::Fitting(source, FLayouts, utilities);
    if (fitting.empty()) OfferLayoutFrom(source);
    // Two or more fitting layouts leave the choice to the user. None ends here too, after the
    // offer, which selects the new layout itself.
    if (fitting.size() != 1) return;
    const std::vector<std::wstring>& names = FLayouts.Names();
    // The position in Names is the combo's index, since FillTrackList assigned that same list:
    // with A, B, C listed and B fitting, the index is 1.
    cboTrack->ItemIndex = static_cast<int>(std::find(names.begin(), names.end(), fitting.front()) - names.begin());
    memUser->Lines->Add(texts::LayoutChosenAsFitting(fitting.front()));
}

void TForm1::OfferLayoutFrom(const std::wstring& source) {
    LayoutRequest request;
    request.source = source;
    request.userFolder = platform::LayoutsFolder();
    const wchar_t* programFolder = FFileUtils->GetProgramFolderW();
    request.programFolder = programFolder != nullptr ? programFolder : L"";
    // Without a user folder there is nowhere to write a layout, so nothing is offered.
    if (request.userFolder.empty()) return;
    const std::wstring offer = texts::OfferLayout(ExtractFileName(source), request.userFolder);
    if (Application->MessageBox(offer, texts::kMakeLayoutCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const std::optional<std::wstring> name = AskLayoutName(source);
    if (!name) return;
    request.name = *name;
    LayoutMade made = LayoutMaker::Make(request);
    // The first attempt goes without columns and may come back with the aliases it could not
    // place. The user is asked about those and the layout is made once more; a second failure is
    // shown as a refusal, with no further questions.
    if (!made.Made() && !made.missing.empty()) {
        if (!AskColumns(made, request)) return;
        made = LayoutMaker::Make(request);
    }
    if (!made.Made()) {
        ShowError(made.refusal);
        return;
    }
    const std::wstring bare = LayoutCatalogue::BareName(*name);
    memUser->Lines->Add(texts::LayoutMade(bare, made.path));
    // Listing again clears the selection, so the new layout is looked up by its bare name and
    // selected afterwards.
    if (!FillTrackList()) return;
    const std::vector<std::wstring>& names = FLayouts.Names();
    const auto listed = std::find(names.begin(), names.end(), bare);
    if (listed != names.end()) cboTrack->ItemIndex = static_cast<int>(listed - names.begin());
}

// Proposes the source's name without folder and extension ("marzo" for "marzo.csv"). InputQuery
// edits name in place, so a refused name comes back for correction. The accepted name is returned
// as typed, and the caller reduces it to its bare form again.
std::optional<std::wstring> TForm1::AskLayoutName(const std::wstring& source) {
    std::wstring name = std::filesystem::path(source).stem().wstring();
    while (Application->InputQuery(texts::kMakeLayoutCaption, texts::kLayoutNamePrompt, name)) {
        const std::wstring bare = LayoutCatalogue::BareName(name);
        std::optional<std::wstring> problem = LayoutMaker::NameProblem(bare);
        // The catalogue is searched when the name itself has no problem, so the first problem
        // found is the one shown.
        if (const auto listed = problem ? std::nullopt : FLayouts.Find(bare))
            problem = texts::LayoutNameTaken(FLayouts.FolderOf(*listed) + *listed + L".trk");
        if (!problem) return name;
        ShowError(texts::WithCause(texts::LayoutNotMade(bare), *problem));
    }
    return std::nullopt;
}

// Adds the chosen header cell for an alias to request. A cancel at the second question leaves the
// first answer there, which does no harm because the caller then gives up the request.
bool TForm1::AskColumns(const LayoutMade& made, LayoutRequest& request) {
    for (const std::string& alias : made.missing) {
        int index = -1;
        if (!Application->InputChoice(texts::kMakeLayoutCaption, texts::ColumnQuestion(alias), made.cells, index))
            return false;
        request.columns.emplace_back(alias, made.cells[static_cast<std::size_t>(index)]);
    }
    return true;
}

// Shows the problem itself, so callers just stop on false.
bool TForm1::ReserveOutputFolder() {
    const auto problem = FSplitter.ReserveOutputFolder();
    if (problem) ShowError(*problem);
    return !problem;
}

void TForm1::CheckChosenSource() {
    spbExecute->Enabled = false;
    FSplitter.Forget();
    // The checks write a new template into the folder, held again for the run.
    if (ReserveOutputFolder() && CheckSourceFile()) spbExecute->Enabled = true;
}

// Returns whether the checks passed and leaves "Esegui" to the caller. The layout is recorded
// before the checks run, so it also stands after a failure, and closing the list on the same
// layout does not repeat them.
bool TForm1::CheckSourceFile() {
    const SplitterOptions options = Options();
    FCheckedLayout = options.layoutName;
    CheckResult result = FSplitter.Check(options);
    // Comes before the rethrow, so the bar goes back also when the checks ended in an exception.
    EndProgress();
    if (result.thrown) std::rethrow_exception(result.thrown);
    // Must precede Report::OfChecks, which turns the result into the lines shown: anything added
    // to it later would not appear.
    LayoutFit::NameOtherFitting(result, options.sourcePath, options.layoutName, FLayouts, false);
    // When the file was not read there are no figures, and the fields keep the earlier ones.
    if (result.outcome != CheckResult::Outcome::NotRead) {
        lbeRowCount->Text = Format(L"%i", result.rows);
        lbeTotaleP->Text = platform::Cp1252ToWide(result.totalP.ToText());
        lbeTotaleE->Text = platform::Cp1252ToWide(result.totalE.ToText());
    }
    Show(Report::OfChecks(result));
    return result.Passed();
}

// Closing the list without a change of layout does nothing. An empty FCheckedLayout differs from
// any selected name, so a source with no recorded checks is checked here.
void TForm1::cboTrackCloseUp(TObject*) {
    if (!FChosenSource || !ChosenLayout()) return;
    // The checks passed or failed through the layout they read: another one
    // checks the file again.
    if (ChosenLayout() != FCheckedLayout) CheckChosenSource();
}

// Passes a row of refusals, from the missing source to the transit account, before the run starts.
// Options is read anew for the run, so it carries the limit and the account as they stand at this
// click.
void TForm1::spbExecuteClick(TObject*) {
    if (!FSplitter.CanRun() || !FChosenSource) {
        ShowError(texts::kNothingChosen);
        return;
    }
    // The field can be typed in, but the checks read FChosenSource. The texts are compared
    // exactly, so one added blank is enough to refuse.
    if (lbeFileIn->Text.Get() != *FChosenSource) {
        ShowError(texts::kNotTheCheckedFile);
        return;
    }
    // Selected without the list closing: nothing is written through a
    // layout the checks did not pass.
    if (ChosenLayout() != FCheckedLayout) {
        // Passing these checks just enables "Esegui" again; the user has to press it once more to
        // write.
        CheckChosenSource();
        return;
    }
    if (!RowLimit()) {
        ShowError(texts::RowsFieldRefused(lbeBlockNum->Text.Get()));
        return;
    }
    // The account can be corrected and "Esegui" pressed again.
    if (const auto transit = FSplitter.TransitProblem(Options())) {
        ShowError(*transit);
        return;
    }
    cboTrack->Enabled = false;
    udRowPerBlock->Enabled = false;
    const RunResult result = FSplitter.Run(Options());
    EndProgress();
    ShowRun(result);
}

void TForm1::ShowRun(const RunResult& result) {
    // The report comes before the rethrow, so movements logged up to an exception are still shown.
    Show(Report::OfRun(result));
    if (result.thrown) std::rethrow_exception(result.thrown);
}

// Log, log, error, log becomes one update of two lines, a box, then an update of one. The update
// is closed before a box opens, so the memo already shows the lines that led to the error, and
// each BeginUpdate has its EndUpdate.
void TForm1::Show(const std::vector<ReportLine>& report) {
    // A run logs a line per movement: the memo takes each run of lines in
    // one change.
    bool updating = false;
    for (const ReportLine& line : report) {
        if (line.kind != ReportLine::Kind::Error) {
            if (!updating) memUser->Lines->BeginUpdate();
            updating = true;
            memUser->Lines->Add(line.text);
            continue;
        }
        if (updating) memUser->Lines->EndUpdate();
        updating = false;
        ShowError(line.text);
    }
    if (updating) memUser->Lines->EndUpdate();
}

SplitterOptions TForm1::Options() {
    SplitterOptions options;
    options.sourcePath = FChosenSource.value_or(std::wstring());
    options.layoutName = ChosenLayout();
    // The listed layout's own folder: the user's copy of a name in both.
    const wchar_t* programFolder = FFileUtils->GetProgramFolderW();
    // With no layout, or one whose folder is not known, the program folder is used.
    options.layoutsFolder = options.layoutName ? FLayouts.FolderOf(*options.layoutName) : L"";
    if (options.layoutsFolder.empty()) options.layoutsFolder = programFolder != nullptr ? programFolder : L"";
    // The checks take no limit; "Esegui" refuses a field that shows none.
    options.rowLimit = RowLimit().value_or(udRowPerBlock->Position);
    options.transitAccount = lbeSicTransit->Text;
    const int low = ProgressBar1->Min;
    // The steps are the bar's span, 0 if Max lies below Min. From 10 to 110 there are 100 steps,
    // and step 40 sets position 50.
    options.progressSteps = std::max(ProgressBar1->Max - low, 0);
    // Assigning an unchanged position repaints nothing.
    options.progress = [this, low](int step) { ProgressBar1->Position = low + step; };
    return options;
}

std::optional<std::wstring> TForm1::ChosenLayout() const {
    if (cboTrack->ItemIndex < 0) return std::nullopt;
    return cboTrack->Text.Get();
}

std::optional<int> TForm1::RowLimit() const {
    // Blanks around the digits are the field's, not the number's.
    const std::wstring text = lbeBlockNum->Text;
    const std::size_t first = text.find_first_not_of(L" \t");
    // A view into text, which has to outlive it. For two blanks, "250" and a blank, first is 2 and
    // the last digit is at 4, so 4 + 1 - 2 = 3 characters are taken; a field of blanks gives an
    // empty view.
    const std::wstring_view digits =
        first == std::wstring::npos ? std::wstring_view()
                                    : std::wstring_view(text).substr(first, text.find_last_not_of(L" \t") + 1 - first);
    const RowLimitReading reading = ReadRowLimit(digits);
    if (!reading.Read()) return std::nullopt;
    return reading.value;
}

void TForm1::ShowError(const std::wstring& text) {
    Application->MessageBox(text, texts::kErrorCaption, MB_OK | MB_ICONERROR);
}

void TForm1::EndProgress() { ProgressBar1->Position = ProgressBar1->Min.Get(); }

void TForm1::spbEndClick(TObject*) { Application->Terminate(); }

// Past this point FFileUtils is null, so handlers that build Options or list layouts must not run
// any more. FSplitter is a member and outlives this call; Close ends its work ahead of its
// destructor.
void TForm1::FormDestroy(TObject*) {
    FFileUtils.reset();
    FSplitter.Close();
}
