#include "app/Interface_frm.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <utility>
#include <string_view>

#include "platform/Text.h"
#include "vcl/Application.h"
#include "vcl/SysUtils.h"

TForm1* Form1 = nullptr;

namespace {
const TAnchors kLeftTopRight{akLeft, akTop, akRight};
const TAnchors kTopRight{akTop, akRight};

TLabeledEdit* NewLabeledEdit(TForm* form, const wchar_t* name, const wchar_t* caption, int left,
                             int top, int width, const TAnchors& anchors, int tabOrder) {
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

TSpeedButton* NewSpeedButton(TForm* form, const wchar_t* name, const wchar_t* caption, int left,
                             int top) {
    auto* button = new TSpeedButton(form);
    button->Name = name;
    button->SetBounds(left, top, 73, 25);
    button->Anchors = kTopRight;
    button->Caption = caption;
    return button;
}

// Amounts are shown and written rounded to cents, halves going up.
double RoundToCents(double value) { return std::floor(value * 100.0 + 0.5) / 100.0; }

// Stops the run; spbExecuteClick shows the message and cleans up.
struct RunInterrupted {
    std::wstring message;
};

std::wstring CannotWrite(const std::wstring& path) {
    return Format(L"Impossibile scrivere il file %s: esecuzione interrotta", path);
}
std::wstring CannotWrite(const OrnFile& file) { return CannotWrite(platform::PathToWide(file.FilePath())); }

std::wstring RowTooLong(int row, std::int32_t recordLength) {
    return Format(L"La riga di dati n.%d non entra nella lunghezza del record (%d caratteri): "
                  L"esecuzione interrotta",
                  row, recordLength);
}

// Runs its action when the scope ends, also by an exception.
class ScopeEnd {
public:
    explicit ScopeEnd(std::function<void()> action) : FAction(std::move(action)) {}
    ScopeEnd(const ScopeEnd&) = delete;
    ScopeEnd& operator=(const ScopeEnd&) = delete;
    ~ScopeEnd() { FAction(); }

private:
    std::function<void()> FAction;
};

// Field by number, null for an empty slot or a number beyond the record
// (GetField would show an error box).
OrnField* FieldAt(const OrnRecord& record, std::int32_t number) {
    if (number < 0 || number >= record.FFieldCount || static_cast<std::size_t>(number) >= record.FFields.size())
        return nullptr;
    return record.FFields[static_cast<std::size_t>(number)].get();
}

// The decimal digits of a number, written into buffer.
std::string_view Digits(int number, std::array<char, 16>& buffer) {
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return std::string_view(buffer.data(), error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0);
}

// The numbering goes into the value whole, not cut to the field's length.
void SetNumber(OrnField* field, int number) {
    if (field == nullptr) return;
    std::array<char, 16> buffer;
    field->FValue.assign(Digits(number, buffer));
}

// A number as the line image shows it, cut to its field's length, written
// at at; returns the end.
char* PutNumber(char* at, int number, std::int32_t length) {
    std::array<char, 16> buffer;
    const std::string_view digits = Digits(number, buffer).substr(0, static_cast<std::size_t>(length));
    return std::copy(digits.begin(), digits.end(), at);
}

// Room for any double written with two decimals.
constexpr std::size_t kAmountDigits = 330;

// The transit amount: the movement's total negated, rounded to cents, with
// a decimal comma ("-300,25").
std::string_view TransitAmount(double total, std::array<char, kAmountDigits>& buffer) {
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), RoundToCents(-total),
                                            std::chars_format::fixed, 2);
    if (error != std::errc()) return {};
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos) buffer[point] = ',';
    return text;
}

// A 0x1A ends the data; anything after it but further 0x1A bytes (or the
// zero bytes of UTF-16 text) would be left out without a word.
bool DataAfterEndMark(OrnHyperTrack& track) {
    if (track.FEof || !track.FStream) return false;
    platform::Stream& stream = *track.FStream;
    for (int c = stream.GetByte(); c != EOF; c = stream.GetByte()) {
        if (c != 0x1A && c != static_cast<unsigned char>(track.FSkipChar)) return true;
    }
    return false;
}

// The output and template paths of a source compose within the platform's
// limit, so that the run never meets a path it cannot name.
bool OutputPathsFit(OrnFileUtilities& utilities, const std::string& folder, const std::wstring& sourceName) {
    utilities.SetFolder(folder.c_str());
    utilities.SetFileNameW((sourceName + L"_BL").c_str());
    utilities.SetExtension("CSV");
    if (utilities.GetFullPath() == nullptr) return false;
    utilities.SetFileName("temp");
    utilities.SetExtension("csv");
    return utilities.GetFullPath() != nullptr;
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
    CreateControls();
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateControls() {
    lbeFileIn = NewLabeledEdit(this, L"lbeFileIn", L"File da spezzettare in più tronconi", 4, 16,
                               877, kLeftTopRight, 0);

    spbOpenSource = NewSpeedButton(this, L"spbOpenSource", L"Scegli", 887, 15);
    spbOpenSource->OnClick = vcl::Bind(this, &TForm1::spbOpenSourceClick);

    lbeOutputFolder = NewLabeledEdit(this, L"lbeOutputFolder",
                                     L"Cartella di destinazione del risultato", 4, 72, 805,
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
    lbeBlockNum->Text = L"198";

    udRowPerBlock = new TUpDown(this);
    udRowPerBlock->Name = L"udRowPerBlock";
    udRowPerBlock->SetBounds(863, 72, 16, 23);
    udRowPerBlock->Anchors = kTopRight;
    udRowPerBlock->Min = 100;
    udRowPerBlock->Max = 198;
    udRowPerBlock->Position = 198;
    udRowPerBlock->SetAssociate(lbeBlockNum);
    udRowPerBlock->TabOrder = 3;

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->Name = L"ProgressBar1";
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

    cboTrack = new TComboBox(this);
    cboTrack->Name = L"cboTrack";
    cboTrack->SetBounds(5, 128, 145, 23);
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
    lbeSicTransit->Text = L"460151051";
}

void TForm1::FormActivate(TObject*) {
    if (!FFirstActivate) return;
    FFileUtils = std::make_unique<OrnFileUtilities>();
    FFileUtils->SetProgramFolderW(ExtractFilePath(Application->ExeName).c_str());
    if (!FillTrackList()) {
        Application->Terminate();
        return;
    }
    Caption = Format(L"%s [Rev. %s]", Caption.Get(), L"1.0.00/25");
    FFirstActivate = false;
}

bool TForm1::FillTrackList() {
    cboTrack->Clear();
    const auto list = std::make_unique<TStringList>();
    const int count = FFileUtils->ListFilesW(*list, FFileUtils->GetProgramFolderW(), true, L"trk", L"*");
    if (count <= 0) {
        Application->MessageBox(
            L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'",
            L"Errore!", MB_OK | MB_ICONERROR);
        return false;
    }
    cboTrack->Items->Assign(*list);
    cboTrack->ItemIndex = count == 1 ? 0 : -1;
    return true;
}

void TForm1::spbOpenSourceClick(TObject*) {
    spbExecute->Enabled = false;
    FSourceChecked = false;
    DiscardHeldRun();

    OpenDialog->InitialDir = FFileUtils->GetProgramFolderW();
    OpenDialog->Title = L"Scegli il file da spezzettare";
    OpenDialog->Options = TOpenOptions{ofFileMustExist};
    OpenDialog->Filter = L"File CSV  (*.CSV)|*.CSV|File di testo (*.TXT)|*.TXT|Tutti i file (*.*)|*.*";
    OpenDialog->FilterIndex = 1;
    if (!OpenDialog->Execute()) return;
    const std::wstring chosen = OpenDialog->FileName;

    FFileUtils->SetPathW(chosen.c_str());
    const wchar_t* name = FFileUtils->GetFileNameW();
    const std::wstring sourceName = name != nullptr ? name : L"";
    FFileUtils->AppendFolder("MovimentiDatev");
    const std::string folder = FFileUtils->GetFolder();
    const bool whole = FFileUtils->GetFullPath() != nullptr;
    // Refused before anything is deleted or created: without a folder the
    // output would go to the root, and a path too long to compose is never
    // cut, since a cut path could name another folder.
    if (ExtractFilePath(chosen).empty() || folder.empty() || !whole ||
        !OutputPathsFit(*FFileUtils, folder, sourceName)) {
        ShowError(Format(L"Percorso del file non utilizzabile: %s", chosen));
        return;
    }

    lbeFileIn->Text = chosen;
    FSourceName = std::make_unique<std::wstring>(sourceName);
    if (FFileUtils->FolderExists(folder.c_str()))
        FFileUtils->DeleteFiles(folder.c_str());
    else
        FFileUtils->CreateFolderPath(folder.c_str());
    lbeOutputFolder->Text = platform::PathToWide(folder);

    if (CheckSourceFile()) {
        spbExecute->Enabled = true;
        FSourceChecked = true;
    }
}

bool TForm1::OpenTrackFile(std::unique_ptr<OrnHyperTrack>& slot, std::wstring path, std::int32_t mode) {
    if (cboTrack->ItemIndex < 0) {
        ShowError(L"Devi scegliere un tracciato record del file da dividere");
        return false;
    }
    slot.reset();
    FRowFields = {};
    FKindRecord = nullptr;
    FKindField = nullptr;
    slot = std::make_unique<OrnHyperTrack>();
    if (!slot->LoadLayout(LayoutPath().c_str())) {
        ShowError(L"Aprendo il file tracciato record");
        return false;
    }
    slot->SetFilePathW(path.c_str());
    slot->SetMode(mode);
    try {
        slot->SetActive(true);
    } catch (const std::wstring& text) {
        ShowError(text);
        return false;
    }
    return true;
}

std::string TForm1::LayoutPath() {
    const wchar_t* programFolder = FFileUtils->GetProgramFolderW();
    const std::wstring folder = programFolder != nullptr ? programFolder : L"";
    const std::string listed = platform::WideToPath(cboTrack->Text.Get());
    // Windows finds Name.TRK whatever the letter case of the file; a
    // case-sensitive file system needs the name as the folder holds it.
    std::string name = listed;
    std::string extension = "TRK";
    const int level = FFileUtils->SearchFirst(platform::WideToPath(folder).c_str(), name, extension);
    if (level >= 0) {
        FFileUtils->SearchClose(level);
    } else {
        name = listed;
        extension = "TRK";
    }
    FFileUtils->SetFolderW(folder.c_str());
    FFileUtils->SetFileName(name.c_str());
    FFileUtils->SetExtension(extension.c_str());
    const char* path = FFileUtils->GetFullPath();
    return path != nullptr ? path : "";
}

bool TForm1::CheckSourceFile() {
    FFileUtils->SetFolderW(lbeOutputFolder->Text.c_str());
    FFileUtils->SetFileName("temp");
    FFileUtils->SetExtension("csv");
    const wchar_t* templatePath = FFileUtils->GetFullPathW();
    if (!OpenTrackFile(FTemplateTrack, templatePath != nullptr ? templatePath : L"", omOpenOrCreate)) {
        ShowError(L"Apertura del file temporaneo fallita");
        return false;
    }
    // The user's file is only ever read.
    if (!OpenTrackFile(FSourceTrack, lbeFileIn->Text.Get(), omReadOnly)) return false;

    FRowCount = 0;
    FTotaleE = 0.0;
    FTotaleP = 0.0;
    FHasHeader = false;
    BeginProgress();
    const ScopeEnd endProgress([this] { EndProgress(); });

    if (!FSourceTrack->ReadRecord(-1)) {
        ShowError(L"Qualcosa è andato storto leggendo il file");
        return false;
    }
    const OrnRecord& record = *FSourceTrack->ActiveRecord();
    if (record.FieldByName("MOV_NO")->AsInteger() == 0) {
        FHasHeader = true;
        if (!FSourceTrack->ReadRecord(-1)) {
            ShowError(L"Qualcosa è andato storto leggendo il file");
            return false;
        }
    }
    // The template's numbering is never used: with the first row's own, the
    // template fits the record whenever that row does, whatever an earlier
    // run left in FMovNo and FMovPrg.
    FMovNo = 1;
    FMovPrg = 1;
    CopyRow(FTemplateTrack, FSourceTrack, false);

    FCheck = {};
    FCheck.kind = record.FieldByName("TIPO_ACCOUNT");
    FCheck.amount = record.FieldByName("IMPORTO_RIGA");
    FCheck.kindColumn = static_cast<std::size_t>(record.IndexOfField("TIPO_ACCOUNT"));
    FCheck.amountColumn = static_cast<std::size_t>(record.IndexOfField("IMPORTO_RIGA"));
    // The rows after the first are read as plain lines where they can be;
    // every row read from here on is counted, also by a run written now.
    FPlainRows = true;
    FSourcePlain = false;
    FCheck.counting = true;
    CountSourceRow();
    ShowProgress();
    if (FWriteWhileChecking) {
        FHeldRun.stage = HeldRun::Stage::Writing;
        FHeldRun.failure = WriteOutput(true);
        FHeldRun.stage = HeldRun::Stage::Written;
    }
    // What a run written now left unread.
    while (FCheck.counting && ReadSourceRow()) ShowProgress();
    const bool cutByEndMark = DataAfterEndMark(*FSourceTrack);
    EndProgress();

    lbeRowCount->Text = Format(L"%i", FRowCount);
    lbeTotaleP->Text = Format(L"%.2f", RoundToCents(FTotaleP));
    lbeTotaleE->Text = Format(L"%.2f", RoundToCents(FTotaleE));

    const auto fail = [this](const std::wstring& message) {
        DiscardHeldRun();
        ShowError(message);
        spbExecute->Enabled = false;
        memUser->Lines->Add(L"Controlli preliminari falliti");
        return false;
    };
    // The rows after the end mark would never reach the output.
    if (cutByEndMark) return fail(L"Qualcosa è andato storto leggendo il file");
    const double difference = std::fabs(std::fabs(FTotaleP) - std::fabs(FTotaleE));
    if (difference > 0.01) return fail(L"Il file sottomesso al programma non è bilanciato");
    if (FCheck.wrongRow != 0)
        return fail(Format(L"La riga di dati n.%d ha TIPO_ACCOUNT \"%s\": le righe economiche (E) "
                           L"devono venire prima, seguite dalle righe patrimoniali (P)",
                           FCheck.wrongRow, platform::Cp1252ToWide(FCheck.wrongKind)));

    if (FHeldRun.stage != HeldRun::Stage::Written) {
        FSourceTrack->Rewind();
        if (FHasHeader) FSourceTrack->ReadRecord(-1);
    }
    memUser->Lines->Add(L"Controlli preliminari superati");
    return true;
}

void TForm1::CountSourceRow() {
    ++FRowCount;
    const std::string_view kind = SourceValue(FCheck.kindColumn, *FCheck.kind);
    FCheck.rowAmount = OrnField::FloatOf(SourceValue(FCheck.amountColumn, *FCheck.amount));
    if (kind == "E")
        FTotaleE += FCheck.rowAmount;
    else
        FTotaleP += FCheck.rowAmount;
    if (FCheck.wrongRow != 0) return;
    const char first = kind.empty() ? '\0' : kind.front();
    if (first == 'P') {
        FCheck.patrimonialSeen = true;
    } else if (first != 'E' || FCheck.patrimonialSeen) {
        FCheck.wrongRow = FRowCount;
        FCheck.wrongKind = kind;
    }
}

void TForm1::cboTrackCloseUp(TObject*) {
    if (lbeFileIn->Text.IsEmpty()) return;
    if (cboTrack->ItemIndex < 0) return;
    // The run written during the checks read the source with the layout
    // chosen then; "Esegui" writes it again with this one.
    DiscardHeldRun();
    if (!OpenTrackFile(FSourceTrack, lbeFileIn->Text.Get(), omReadOnly)) {
        // The checked source is gone: "Esegui" asks for a new choice.
        FSourceChecked = false;
        return;
    }
    // The run reads on from the first data record, as the checks left it.
    if (FHasHeader) FSourceTrack->ReadRecord(-1);
}

void TForm1::spbExecuteClick(TObject*) {
    if (!FSourceChecked) {
        ShowError(L"Devi prima scegliere il file da spezzettare");
        return;
    }
    FSourceChecked = false;
    cboTrack->Enabled = false;
    udRowPerBlock->Enabled = false;

    if (FHeldRun.stage == HeldRun::Stage::Written) {
        ReportHeldRun();
        return;
    }
    std::exception_ptr failure;
    {
        BeginProgress();
        const ScopeEnd endProgress([this] { EndProgress(); });
        failure = WriteOutput(false);
    }
    EndRun(failure);
}

std::exception_ptr TForm1::WriteOutput(bool fromCurrentRow) {
    FOutputName = std::make_unique<std::wstring>(Format(L"%s_BL", *FSourceName));
    FFileUtils->SetFolderW(lbeOutputFolder->Text.c_str());
    FFileUtils->SetFileNameW(FOutputName->c_str());
    FFileUtils->SetExtension("CSV");
    const wchar_t* composed = FFileUtils->GetFullPathW();
    const std::wstring outputPath = composed != nullptr ? composed : L"";

    try {
        // The template row was left in the stream's buffer by the checks; a
        // write that fails now would give transit rows without its values.
        // A template refused as too long is the first data row itself.
        if (FTemplateTrack->FOptions.Has(feRecOverflow))
            throw RunInterrupted{RowTooLong(1, FTemplateTrack->FRecordLength)};
        if (FTemplateTrack->FileSize() <= 0 || FTemplateTrack->FOptions.Has(feIOError))
            throw RunInterrupted{CannotWrite(*FTemplateTrack)};
        if (fromCurrentRow) {
            FSourceRow = 1;
        } else {
            FSourcePlain = false;
            FSourceRow = FSourceTrack->ReadRecord(-1) ? 1 : 0;
        }
        // Emptied when it exists: a longer file would keep a stale tail.
        if (!OpenTrackFile(FOutputTrack, outputPath, omCreate)) throw RunInterrupted{CannotWrite(outputPath)};
        FPlainRows = PlainRowsFit();
        FLineMovNo = 0;
        FMovNo = 1;
        WritePhase("E", L"Scrittura del mov. n. %d (econ.)");
        WritePhase("P", L"Scrittura del mov. n. %d (patrim.)");
        // Buffered rows are written when the file closes.
        FOutputTrack->SetActive(false);
        if (FOutputTrack->FOptions.Has(feIOError)) throw RunInterrupted{CannotWrite(outputPath)};
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

void TForm1::EndRun(const std::exception_ptr& failure) {
    if (failure) {
        AbandonRun();
        try {
            std::rethrow_exception(failure);
        } catch (const RunInterrupted& stop) {
            ShowError(stop.message);
            memUser->Lines->Add(L"Esecuzione del programma interrotta");
            return;
        } catch (...) {
            memUser->Lines->Add(L"Esecuzione del programma interrotta");
            throw;
        }
    }
    FTemplateTrack->SetActive(false);
    if (FFileUtils->PathExists(FTemplateTrack->FilePath())) FTemplateTrack->EraseFile();
    FTemplateTrack.reset();
    FSourceTrack.reset();
    FOutputTrack.reset();
    FSourceRow = 0;
    memUser->Lines->Add(L"Esecuzione del programma terminata");
}

void TForm1::ReportHeldRun() {
    HeldRun held = std::move(FHeldRun);
    FHeldRun = {};
    // Only the opening of the output shows a message before the first
    // movement.
    for (const std::wstring& text : held.errors) ShowError(text);
    for (const HeldRun::Movements& movements : held.movements)
        for (int i = 0; i < movements.count; ++i)
            memUser->Lines->Add(Format(movements.format, movements.first + i));
    EndRun(held.failure);
}

void TForm1::DiscardHeldRun() {
    if (FHeldRun.stage != HeldRun::Stage::Written) return;
    FHeldRun = {};
    if (FOutputTrack) FOutputTrack->EraseFile();
    FOutputTrack.reset();
    FSourceRow = 0;
}

void TForm1::LogMovement(const wchar_t* format) {
    if (FHeldRun.stage != HeldRun::Stage::Writing) {
        memUser->Lines->Add(Format(format, FMovNo));
        return;
    }
    std::vector<HeldRun::Movements>& movements = FHeldRun.movements;
    if (movements.empty() || movements.back().format != format) movements.push_back({format, FMovNo, 0});
    ++movements.back().count;
}

void TForm1::ShowError(const std::wstring& text) {
    if (FHeldRun.stage == HeldRun::Stage::Writing) {
        FHeldRun.errors.push_back(text);
        return;
    }
    Application->MessageBox(text, L"Errore!", MB_OK | MB_ICONERROR);
}

void TForm1::WritePhase(const char* kind, const wchar_t* logLine) {
    FAccountType = kind;
    // A new movement while the last one filled up and the next record is
    // still of this kind: at the end of the data nothing more is written.
    bool more = SourceRowOfKind();
    while (more) {
        LogMovement(logLine);
        more = WriteMovement() && SourceRowOfKind();
        ++FMovNo;
    }
}

bool TForm1::SourceRowOfKind() {
    if (FSourceRow == 0) return false;
    std::string_view kind;
    if (FSourcePlain) {
        kind = FPlainLine.Value(FKindColumn);
    } else {
        const OrnRecord* record = FSourceTrack->ActiveRecord();
        if (record != FKindRecord) {
            FKindField = record->FieldByName("TIPO_ACCOUNT");
            FKindRecord = record;
        }
        kind = FKindField->FValue;
    }
    return !kind.empty() && kind.front() == FAccountType.front();
}

std::string_view TForm1::SourceValue(std::size_t column, const OrnField& field) const {
    return FSourcePlain ? FPlainLine.Value(column) : std::string_view(field.FValue);
}

bool TForm1::ReadSourceRow() {
    FSourcePlain = FPlainRows && FSourceTrack->ReadPlainLine(FPlainLine);
    if (!FSourcePlain && !FSourceTrack->ReadRecord(-1)) {
        // The data end here, at the end of the file or at an end mark.
        FCheck.counting = false;
        return false;
    }
    if (FCheck.counting) CountSourceRow();
    return true;
}

bool TForm1::PlainRowsFit() {
    if (FSourceTrack->FTypeCount != 1 || FOutputTrack->FTypeCount != 1) return false;
    const OrnRecord* from = FSourceTrack->Type(0);
    const OrnRecord* to = FOutputTrack->Type(0);
    if (from == nullptr || to == nullptr || from->FFieldCount != to->FFieldCount ||
        from->FFields.size() != to->FFields.size())
        return false;
    for (std::size_t i = 0; i < from->FFields.size(); ++i) {
        const OrnField* a = from->FFields[i].get();
        const OrnField* b = to->FFields[i].get();
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && a->FLength != b->FLength)) return false;
    }
    // CopyRow numbers the fields by position and by alias, and adds up the
    // amount the output row holds: all three must be fields of their own.
    const std::int32_t kind = from->IndexOfField("TIPO_ACCOUNT");
    const std::int32_t amount = to->IndexOfField("IMPORTO_RIGA");
    if (to->IndexOfField("MOV_NO") != 0 || to->IndexOfField("MOV_PRG") != 1 || kind < 0 || amount < 2)
        return false;
    FKindColumn = static_cast<std::size_t>(kind);
    FAmountColumn = static_cast<std::size_t>(amount);
    FNumberLengths = {std::max<std::int32_t>(to->FFields[0]->FLength, 0),
                      std::max<std::int32_t>(to->FFields[1]->FLength, 0)};
    return true;
}

TForm1::RowFields& TForm1::RowFieldsOf(const OrnRecord& record) {
    if (FRowFields.record != &record) {
        FRowFields = {&record, record.FieldByName("MOV_NO"), record.FieldByName("MOV_PRG"),
                      record.FieldByName("IMPORTO_RIGA")};
    }
    return FRowFields;
}

bool TForm1::WriteMovement() {
    const int limit = udRowPerBlock->Position;
    FBlockTotal = 0.0;
    FMovPrg = 1;
    bool continues = false;
    do {
        const bool written = FSourcePlain ? CopyPlainRow() : CopyRow(FOutputTrack, FSourceTrack, false);
        if (!written) {
            if (FOutputTrack->FOptions.Has(feRecOverflow))
                throw RunInterrupted{RowTooLong(FSourceRow, FOutputTrack->FRecordLength)};
            throw RunInterrupted{CannotWrite(*FOutputTrack)};
        }
        FSourceRow = ReadSourceRow() ? FSourceRow + 1 : 0;
        ShowProgress();
        continues = SourceRowOfKind();
        ++FMovPrg;
    } while (FMovPrg < limit && continues);

    // The template row, read back from its file for every transit row.
    FTemplateTrack->Rewind();
    if (!FTemplateTrack->ReadRecord(-1)) throw RunInterrupted{CannotWrite(*FTemplateTrack)};
    if (!CopyRow(FOutputTrack, FTemplateTrack, true)) throw RunInterrupted{CannotWrite(*FOutputTrack)};
    return FMovPrg == limit;
}

bool TForm1::CopyRow(std::unique_ptr<OrnHyperTrack>& destination, std::unique_ptr<OrnHyperTrack>& source,
                     bool transit) {
    const OrnRecord& from = *source->ActiveRecord();
    destination->ClearRecord();
    OrnRecord& to = *destination->ActiveRecord();

    OrnField* const first = FieldAt(to, 0);
    OrnField* const second = FieldAt(to, 1);
    SetNumber(first, FMovNo);
    SetNumber(second, FMovPrg);
    // Two tracks opened under different layouts may differ in their fields.
    const std::int32_t count = std::min(from.FFieldCount, to.FFieldCount);
    for (std::int32_t i = 2; i < count; ++i) {
        OrnField* target = FieldAt(to, i);
        const OrnField* value = FieldAt(from, i);
        // The 8-bit value as its wide round trip would give it back.
        if (target != nullptr && value != nullptr) target->SetValue(std::string_view(value->FValue));
    }
    // Numbered by position, then by alias; in the usual layout both name
    // the same two fields, which hold their numbers already.
    const RowFields& fields = RowFieldsOf(to);
    if (fields.movNo != first || fields.movPrg != second) {
        SetNumber(fields.movNo, FMovNo);
        SetNumber(fields.movPrg, FMovPrg);
    }

    if (transit) {
        to.FieldByName("CONTO")->SetValue(lbeSicTransit->Text.Get());
        to.FieldByName("TIPO_ACCOUNT")->SetValue(std::string_view("P"));
        to.FieldByName("CENTRO_COSTO")->SetValue(std::string_view());
        std::array<char, kAmountDigits> buffer;
        fields.amount->SetValue(TransitAmount(FBlockTotal, buffer));
    } else {
        // Read by the checks' rules; the row keeps its value as copied.
        FAmount.FValue.assign(fields.amount->FValue);
        FBlockTotal += FAmount.AsFloat();
    }
    return destination->PostRecord(-1);
}

bool TForm1::CopyPlainRow() {
    // The row CopyRow would build: the line image of the source row, which
    // has the output's fields, with the numbering for its first two values.
    const std::span<const std::uint32_t> stops = FPlainLine.stops;
    const std::string_view rest = stops.size() >= 2 ? FPlainLine.text.substr(stops[1] + 1) : std::string_view();
    const std::size_t closing = FPlainLine.closing - (stops.size() < 2 ? 2 - stops.size() : 0);
    // Room for two numbers and their separators before the rest; the line
    // grows only for a longer row than any before.
    const std::size_t room = 24 + rest.size() + closing;
    if (FLine.size() < room) FLine.resize(room);
    // The movement's number stays at the front of the line from row to row.
    if (FLineMovNo != FMovNo) {
        FLineHead = static_cast<std::size_t>(PutNumber(FLine.data(), FMovNo, FNumberLengths[0]) - FLine.data());
        FLine[FLineHead++] = ';';
        FLineMovNo = FMovNo;
    }
    char* at = PutNumber(FLine.data() + FLineHead, FMovPrg, FNumberLengths[1]);
    *at++ = ';';
    at = std::copy(rest.begin(), rest.end(), at);
    at = std::fill_n(at, closing, ';');
    // The checks, counting this row too, have read the same value.
    FBlockTotal += FCheck.counting && FCheck.amountColumn == FAmountColumn
                       ? FCheck.rowAmount
                       : OrnField::FloatOf(FPlainLine.Value(FAmountColumn));
    return FOutputTrack->PostLine(std::string_view(FLine.data(), static_cast<std::size_t>(at - FLine.data())));
}

void TForm1::AbandonRun() {
    // EraseFile closes first; a file that is not there is left alone.
    if (FOutputTrack) FOutputTrack->EraseFile();
    if (FTemplateTrack) FTemplateTrack->EraseFile();
    FSourceTrack.reset();
    FOutputTrack.reset();
    FTemplateTrack.reset();
    FSourceRow = 0;
}

void TForm1::BeginProgress() {
    const platform::Stream* stream = FSourceTrack ? FSourceTrack->FStream.get() : nullptr;
    FProgressSize = stream != nullptr ? FSourceTrack->FStream->Length() : 0;
    FProgressNext = 0;
    ShowProgress();
}

void TForm1::ShowProgress() {
    if (FProgressSize <= 0 || !FSourceTrack || !FSourceTrack->FStream) return;
    const std::int64_t at = std::clamp<std::int64_t>(FSourceTrack->FStream->Tell(), 0, FProgressSize);
    // Most rows leave the bar where it stands: nothing to work out below
    // the byte where its position can change next.
    if (at < FProgressNext) return;
    const int low = ProgressBar1->Min;
    const double span = std::max(ProgressBar1->Max - low, 0);
    const double size = static_cast<double>(FProgressSize);
    const int steps = static_cast<int>(static_cast<double>(at) / size * span);
    // Assigning an unchanged position repaints nothing.
    ProgressBar1->Position = low + steps;
    // A byte early rather than late: rounding never holds the bar back.
    FProgressNext = span > 0 ? static_cast<std::int64_t>((steps + 1) * size / span) - 1 : FProgressSize + 1;
}

void TForm1::EndProgress() {
    FProgressSize = 0;
    ProgressBar1->Position = ProgressBar1->Min.Get();
}

void TForm1::spbEndClick(TObject*) { Application->Terminate(); }

void TForm1::FormDestroy(TObject*) {
    DiscardHeldRun();
    FFileUtils.reset();
    FSourceName.reset();
    FOutputName.reset();
    FSourceTrack.reset();
    FOutputTrack.reset();
    FTemplateTrack.reset();
}
