#include "app/Splitter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <span>
#include <utility>

#include "app/LayoutAccess.h"
#include "app/RowCheck.h"
#include "app/SourceFile.h"
#include "app/TransitAccount.h"
#include "fileutils/OutputFolder.h"
#include "layouts/Amount.h"
#include "platform/Text.h"

double RoundToCents(double value) { return std::floor(value * 100.0 + 0.5) / 100.0; }

namespace {

std::wstring Formatted(const wchar_t* format, int number) {
    std::wstring text(std::wcslen(format) + 16, L'\0');
    const int length = std::swprintf(text.data(), text.size(), format, number);
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
}

std::wstring CannotWrite(const std::wstring& path) {
    return L"Impossibile scrivere il file " + path + L": esecuzione interrotta";
}
std::wstring CannotWrite(const OrnFile& file) { return CannotWrite(platform::PathToWide(file.FilePath())); }

std::wstring RowTooLong(int row, std::int64_t line, std::int32_t recordLength) {
    return RowCheck::RowName(row, line) + L" non entra nella lunghezza del record (" + std::to_wstring(recordLength) +
           L" caratteri): esecuzione interrotta";
}

// The aliases the run reaches in every layout it writes through.
constexpr const char* kRunAliases[] = {"MOV_NO", "MOV_PRG", "CONTO", "TIPO_ACCOUNT", "CENTRO_COSTO", "IMPORTO_RIGA"};

bool IsBlank(std::string_view value) { return value.find_first_not_of(' ') == std::string_view::npos; }

// The amount of a row, 0 for one that is not a plain amount (the checks
// refuse such a row).
double AmountOf(std::string_view text) {
    double value = 0.0;
    return PlainAmount::Read(text, value) == PlainAmount::Verdict::Amount ? value : 0.0;
}

const wchar_t* const kUnreadable = L"Qualcosa è andato storto leggendo il file";

std::wstring SourceChanged(const std::wstring& path) {
    return L"Il file " + path +
           L" è cambiato dopo i controlli preliminari: esecuzione interrotta. Scegli di nuovo il file per "
           L"ricontrollarlo";
}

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
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), RoundToCents(-total), std::chars_format::fixed, 2);
    if (error != std::errc()) return {};
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos) buffer[point] = ',';
    return text;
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

// The folder part of a path, with its separator; empty when it has none.
bool HasFolder(const std::wstring& path) { return path.find_last_of(L"/\\:") != std::wstring::npos; }

}  // namespace

int RunResult::MovementCount() const {
    int count = 0;
    for (const Movements& run : movements) count += run.count;
    return count;
}

void RunResult::ForEachLogLine(const std::function<void(const std::wstring&)>& line) const {
    for (const Movements& run : movements)
        for (int i = 0; i < run.count; ++i) line(Formatted(run.format, run.first + i));
}

Splitter::Splitter() = default;

Splitter::~Splitter() { Close(); }

SourceChoice Splitter::ChooseSource(const std::wstring& path) {
    SourceChoice choice;
    FFileUtils.SetPathW(path.c_str());
    const wchar_t* name = FFileUtils.GetFileNameW();
    const std::wstring sourceName = name != nullptr ? name : L"";
    FFileUtils.AppendFolder("MovimentiDatev");
    const std::string folder = FFileUtils.GetFolder();
    const bool whole = FFileUtils.GetFullPath() != nullptr;
    // Refused before anything is deleted or created: without a folder the
    // output would go to the root, and a path too long to compose is never
    // cut, since a cut path could name another folder.
    if (!HasFolder(path) || folder.empty() || !whole || !OutputPathsFit(FFileUtils, folder, sourceName)) {
        choice.error = L"Percorso del file non utilizzabile: " + path;
        return choice;
    }
    // Before anything is created or deleted.
    if (auto problem = SourceFile::Problem(path)) {
        choice.error = std::move(*problem);
        return choice;
    }
    if (auto problem = OutputFolderProblem(folder)) {
        choice.error = std::move(*problem);
        return choice;
    }
    FSourceName = sourceName;
    FOutputFolder = platform::PathToWide(folder);
    choice.usable = true;
    choice.outputFolder = FOutputFolder;
    return choice;
}

std::optional<std::wstring> Splitter::TransitProblem(const SplitterOptions& options) {
    if (!options.layoutName) return std::nullopt;
    const SplitterOptions kept = std::exchange(FOptions, options);
    const std::string layoutPath = LayoutPath();
    FOptions = kept;
    // Without a layout or a CONTO field the run reports that itself.
    OrnHyperTrack layout;
    std::int32_t length = -1;
    if (layout.LoadLayout(layoutPath.c_str()) && layout.FTypeCount == 1 && layout.Type(0) != nullptr) {
        const OrnRecord& record = *layout.Type(0);
        const std::int32_t conto = record.IndexOfField("CONTO");
        if (conto >= 0 && static_cast<std::size_t>(conto) < record.FFields.size() &&
            record.FFields[static_cast<std::size_t>(conto)] != nullptr)
            length = record.FFields[static_cast<std::size_t>(conto)]->FLength;
    }
    return TransitAccount::Problem(options.transitAccount, length);
}

std::optional<std::wstring> Splitter::OutputFolderProblem(const std::string& folder) const {
    const std::wstring shown = platform::PathToWide(folder);
    // The folder's ".." is the source's own folder, whatever path led there.
    switch (OutputFolder::Inspect(folder, folder + "..")) {
    case OutputFolder::Verdict::Usable: return std::nullopt;
    case OutputFolder::Verdict::Link:
        return L"La cartella " + shown +
               L" è un collegamento a un'altra posizione: il programma non vi cancella né vi scrive file. "
               L"Sostituisci il collegamento con una cartella vera e riprova";
    case OutputFolder::Verdict::Encloses: break;
    }
    return L"La cartella " + shown +
           L" è la cartella del file scelto o una cartella che lo contiene: il programma non ne cancella i file. "
           L"Sistema la cartella MovimentiDatev e riprova";
}

bool Splitter::MakeOutputFolder(const std::string& folder) {
    if (FFileUtils.FolderExists(folder.c_str())) return true;
    // Quietly first: a second run may make it at the same moment. The
    // utilities then try level by level and show what fails.
    return platform::CreateFolder(folder) || FFileUtils.CreateFolderPath(folder.c_str());
}

std::optional<std::wstring> Splitter::EmptyOutputFolder() {
    // Tracks of an earlier choice let go of their files, which are deleted
    // now, and of the folder's lock, taken again below.
    FSourceTrack.reset();
    FTemplateTrack.reset();
    FOutputTrack.reset();
    FFolderLock.reset();
    const std::string folder = platform::WideToPath(FOutputFolder);
    // A folder that cannot be made has shown why; the template's opening
    // then reports the checks' failure.
    if (!MakeOutputFolder(folder)) return std::nullopt;
    platform::FolderLock::Outcome outcome;
    FFolderLock = platform::FolderLock::Take(folder, outcome);
    if (outcome == platform::FolderLock::Outcome::Busy)
        return L"La cartella " + FOutputFolder +
               L" è in uso da un'altra esecuzione del programma: attendi che finisca e riprova";
    if (!FFolderLock)
        return L"Impossibile riservare la cartella " + FOutputFolder +
               L" per questa esecuzione: controlla che sia una cartella vera e accessibile e riprova";
    FFileUtils.DeleteFiles(folder.c_str());
    return std::nullopt;
}

void Splitter::Report(const std::wstring& text) {
    if (FErrors != nullptr) FErrors->push_back(text);
}

bool Splitter::OpenTrackFile(std::unique_ptr<OrnHyperTrack>& slot, const std::wstring& path, std::int32_t mode,
                             bool exclusive) {
    if (!FOptions.layoutName) {
        Report(L"Devi scegliere un tracciato record del file da dividere");
        return false;
    }
    slot.reset();
    FRowFields = {};
    FKindRecord = nullptr;
    FKindField = nullptr;
    slot = std::make_unique<OrnHyperTrack>();
    const std::string layout = LayoutPath();
    if (!slot->LoadLayout(layout.c_str())) {
        // A layout that cannot be read is not a broken one.
        Report(LayoutAccess::FileProblem(platform::PathToWide(layout)).value_or(L"Aprendo il file tracciato record"));
        return false;
    }
    KeepAmountAndAccountWhole(*slot);
    slot->SetFilePathW(path.c_str());
    slot->SetMode(mode);
    slot->FExclusive = exclusive;
    try {
        slot->SetActive(true);
    } catch (const std::wstring& text) {
        Report(text);
        return false;
    }
    return true;
}

void Splitter::KeepAmountAndAccountWhole(OrnHyperTrack& track) {
    // A cut amount is another amount, and a cut account another account.
    for (std::int32_t t = 0; t < track.FTypeCount; ++t) {
        const OrnRecord* type = track.Type(t);
        for (const char* alias : {"IMPORTO_RIGA", "CONTO"}) {
            const std::int32_t index = type != nullptr ? type->IndexOfField(alias) : -1;
            if (index >= 0 && static_cast<std::size_t>(index) < type->FFields.size() &&
                type->FFields[static_cast<std::size_t>(index)] != nullptr)
                type->FFields[static_cast<std::size_t>(index)]->FKeepWhole = true;
        }
    }
}

std::string Splitter::LayoutPath() {
    const std::string folder = platform::WideToPath(FOptions.layoutsFolder);
    const std::string listed = platform::WideToPath(*FOptions.layoutName);
    // Windows finds Name.TRK whatever the letter case of the file; a
    // case-sensitive file system needs the name as the folder holds it.
    std::string name = listed;
    std::string extension = "TRK";
    const int level = FFileUtils.SearchFirst(folder.c_str(), name, extension);
    if (level >= 0) {
        FFileUtils.SearchClose(level);
    } else {
        name = listed;
        extension = "TRK";
    }
    FFileUtils.SetFolderW(FOptions.layoutsFolder.c_str());
    FFileUtils.SetFileName(name.c_str());
    FFileUtils.SetExtension(extension.c_str());
    const char* path = FFileUtils.GetFullPath();
    return path != nullptr ? path : "";
}

// ---------------------------------------------------------------------------
// The checks.

CheckResult Splitter::Check(const SplitterOptions& options) {
    CheckResult result;
    FOptions = options;
    FErrors = &result.errors;
    FChecked = {};
    platform::StampOf(platform::WideToPath(FOptions.sourcePath), FChecked.stamp);
    try {
        // The run written during the checks carries the account.
        std::optional<std::wstring> transit;
        if (FOptions.splitWhileChecking) transit = TransitProblem(FOptions);
        if (transit) {
            Report(*transit);
        } else if (OpenCheckedTracks() && ReadFirstDataRow(result)) {
            StartCounting();
            CountRemainingRows();
            result.rows = FRowCount;
            result.totalE = FTotaleE;
            result.totalP = FTotaleP;
            Refuse(result);
        }
    } catch (...) {
        result.thrown = std::current_exception();
    }
    EndProgress();
    FErrors = nullptr;
    result.hasHeader = FHasHeader;
    FChecked.rows = FRowCount;
    FChecked.totalE = FTotaleE;
    FChecked.totalP = FTotaleP;
    FSourceChecked = result.Passed() && !FOptions.checkOnly;
    // No run follows: the folder is free for another.
    if (!FSourceChecked) FFolderLock.reset();
    return result;
}

bool Splitter::OpenCheckedTracks() {
    if (FOptions.checkOnly) {
        FTemplateTrack.reset();
        return OpenTrackFile(FSourceTrack, FOptions.sourcePath, omReadOnly);
    }
    FFileUtils.SetFolderW(FOutputFolder.c_str());
    FFileUtils.SetFileName("temp");
    FFileUtils.SetExtension("csv");
    const wchar_t* templatePath = FFileUtils.GetFullPathW();
    // Never a file or link that stands at its name.
    if (!OpenTrackFile(FTemplateTrack, templatePath != nullptr ? templatePath : L"", omCreate, true)) {
        Report(L"Apertura del file temporaneo fallita");
        return false;
    }
    // The user's file is only ever read.
    return OpenTrackFile(FSourceTrack, FOptions.sourcePath, omReadOnly);
}

bool Splitter::ReadFirstDataRow(CheckResult& result) {
    FRowCount = 0;
    FTotaleE = 0.0;
    FTotaleP = 0.0;
    FHasHeader = false;
    BeginProgress();
    FSourceLine = FSourceTrack->FLineEnds + 1;
    if (!FSourceTrack->ReadRecord(-1)) {
        Report(kUnreadable);
        return false;
    }
    const OrnRecord& record = *FSourceTrack->ActiveRecord();
    if (record.FieldByName("MOV_NO")->AsInteger() == 0) {
        FHasHeader = true;
        result.hasHeader = true;
        FSourceLine = FSourceTrack->FLineEnds + 1;
        if (!FSourceTrack->ReadRecord(-1)) {
            Report(kUnreadable);
            return false;
        }
    }
    RequireRunAliases(record);
    return true;
}

void Splitter::RequireRunAliases(const OrnRecord& record) {
    // The run would stop at the first alias the layout lacks, with its
    // output half written: it stops here, with the same message, before
    // anything is written.
    for (const char* alias : kRunAliases) record.FieldByName(alias);
}

void Splitter::StartCounting() {
    // The template's numbering is never used: with the first row's own, the
    // template fits the record whenever that row does, whatever an earlier
    // run left in FMovNo and FMovPrg.
    FMovNo = 1;
    FMovPrg = 1;
    if (FTemplateTrack) CopyRow(*FTemplateTrack, *FSourceTrack, false);

    const OrnRecord& record = *FSourceTrack->ActiveRecord();
    FCheck = {};
    FCheck.kind = record.FieldByName("TIPO_ACCOUNT");
    FCheck.amount = record.FieldByName("IMPORTO_RIGA");
    FCheck.kindColumn = static_cast<std::size_t>(record.IndexOfField("TIPO_ACCOUNT"));
    FCheck.amountColumn = static_cast<std::size_t>(record.IndexOfField("IMPORTO_RIGA"));
    FCheck.rows.Start(record);
    FCheck.firstLine = FSourceLine;
    // The rows after the first are read as plain lines where they can be;
    // every row read from here on is counted, also by a run written now.
    FPlainRows = true;
    FSourcePlain = false;
    FCheck.counting = true;
    CountSourceRow();
    ShowProgress();
}

void Splitter::CountRemainingRows() {
    if (FOptions.splitWhileChecking) {
        FHeldRun.stage = HeldRun::Stage::Writing;
        WriteOutput(true, FHeldRun.result);
        FHeldRun.stage = HeldRun::Stage::Written;
    }
    // What a run written now left unread.
    while (FCheck.counting && ReadSourceRow()) ShowProgress();
}

void Splitter::Refuse(CheckResult& result) {
    if (FRowCount == 0) {
        // Empty rows alone, after a header or not: no data.
        DiscardHeldRun();
        Report(kUnreadable);
        return;
    }
    result.outcome = CheckResult::Outcome::Refused;
    result.wrongRow = FCheck.wrongRow;
    result.wrongKind = platform::Cp1252ToWide(FCheck.wrongKind);
    // The rows after the end mark would never reach the output.
    std::optional<std::wstring> refusal;
    if (FSourceTrack->DataAfterEndMark()) {
        refusal = kUnreadable;
    } else if (FCheck.rows.Fault()) {
        refusal = *FCheck.rows.Fault();
    } else if (std::fabs(std::fabs(FTotaleP) - std::fabs(FTotaleE)) > 0.01) {
        refusal = L"Il file sottomesso al programma non è bilanciato";
    } else if (FCheck.wrongRow != 0) {
        refusal = RowCheck::RowName(FCheck.wrongRow, FCheck.wrongLine) + L" ha TIPO_ACCOUNT \"" + result.wrongKind +
                  L"\": le righe economiche (E) devono venire prima, seguite dalle righe "
                  L"patrimoniali (P)";
    }
    if (refusal) {
        DiscardHeldRun();
        Report(*refusal);
        return;
    }
    if (FHeldRun.stage != HeldRun::Stage::Written) {
        FSourceTrack->Rewind();
        if (FHasHeader) FSourceTrack->ReadRecord(-1);
    }
    result.outcome = CheckResult::Outcome::Passed;
}

void Splitter::CountSourceRow() {
    const std::string_view kind = SourceValue(FCheck.kindColumn, *FCheck.kind);
    RowCheck::Row row;
    row.line = FSourceLine;
    row.amount = SourceValue(FCheck.amountColumn, *FCheck.amount);
    row.empty = IsBlank(kind) && SourceRowBlank();
    // A plain line has neither; the reader's flags would be an earlier row's.
    if (!FSourcePlain) {
        row.unclosedQuote = FSourceTrack->FUnclosedQuote;
        row.cut = FSourceTrack->FCutValue;
    }
    if (!FCheck.rows.Add(row, FCheck.rowAmount)) return;
    FRowCount = FCheck.rows.Rows();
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
        FCheck.wrongLine = FSourceLine;
        FCheck.wrongKind = kind;
    }
}

std::vector<std::wstring> Splitter::Reload(const SplitterOptions& options) {
    std::vector<std::wstring> errors;
    FOptions = options;
    FErrors = &errors;
    // The run written during the checks read the source with the layout
    // chosen then; the run writes it again with this one.
    DiscardHeldRun();
    if (!OpenTrackFile(FSourceTrack, FOptions.sourcePath, omReadOnly)) {
        // The checked source is gone: the run asks for a new choice.
        FSourceChecked = false;
    } else if (FHasHeader) {
        // The run reads on from the first data record, as the checks left it.
        FSourceTrack->ReadRecord(-1);
    }
    FErrors = nullptr;
    return errors;
}

// ---------------------------------------------------------------------------
// The run.

RunResult Splitter::Run(const SplitterOptions& options) {
    if (!FSourceChecked) {
        // Braced, so that GCC's optimised sanitizer build sees the failure
        // initialised and does not warn that it may be read uninitialised.
        RunResult refused{};
        refused.failure = L"Devi prima scegliere il file da spezzettare";
        return refused;
    }
    // Refused before anything is written; the checked source still waits.
    if (FHeldRun.stage != HeldRun::Stage::Written) {
        if (auto transit = TransitProblem(options)) {
            RunResult refused{};
            refused.failure = std::move(*transit);
            return refused;
        }
    }
    FSourceChecked = false;
    if (FHeldRun.stage == HeldRun::Stage::Written) {
        RunResult held = std::move(FHeldRun.result);
        FHeldRun = {};
        EndRun(held);
        return held;
    }
    FOptions = options;
    RunResult result;
    BeginProgress();
    WriteOutput(false, result);
    EndProgress();
    EndRun(result);
    return result;
}

void Splitter::WriteOutput(bool fromCurrentRow, RunResult& result) {
    // The checks go on reporting into their own answer afterwards.
    std::vector<std::wstring>* const outerErrors = FErrors;
    FErrors = &result.errors;
    FRun = &result;
    FFileUtils.SetFolderW(FOutputFolder.c_str());
    FFileUtils.SetFileNameW((FSourceName + L"_BL").c_str());
    FFileUtils.SetExtension("CSV");
    const wchar_t* composed = FFileUtils.GetFullPathW();
    result.outputPath = composed != nullptr ? composed : L"";
    // As long as the final name: it fits wherever the final name does.
    FFileUtils.SetExtension("tmp");
    const wchar_t* temporary = FFileUtils.GetFullPathW();
    FTemporaryOutput = temporary != nullptr ? temporary : L"";

    try {
        // The template row was left in the stream's buffer by the checks; a
        // write that fails now would give transit rows without its values.
        // A template refused as too long is the first data row itself.
        if (FTemplateTrack->FOptions.Has(feRecOverflow))
            throw RunInterrupted{RowTooLong(1, FCheck.firstLine, FTemplateTrack->FRecordLength)};
        if (FTemplateTrack->FileSize() <= 0 || FTemplateTrack->FOptions.Has(feIOError))
            throw RunInterrupted{CannotWrite(*FTemplateTrack)};
        // The rename would replace a read-only earlier result, which the
        // user meant to keep, and cannot replace a folder.
        const std::string finalPath = platform::WideToPath(result.outputPath);
        const platform::EntryKind earlier = platform::EntryOf(finalPath);
        if ((earlier == platform::EntryKind::File && platform::IsReadOnly(finalPath)) ||
            (earlier != platform::EntryKind::File && earlier != platform::EntryKind::Link &&
             earlier != platform::EntryKind::Missing)) {
            Report(L"Apertura di " + result.outputPath + L"\r\n non riuscita");
            throw RunInterrupted{CannotWrite(result.outputPath)};
        }
        if (fromCurrentRow) {
            FSourceRow = 1;
        } else {
            FSourcePlain = false;
            FSourceLine = FSourceTrack->FLineEnds + 1;
            FSourceRow = FSourceTrack->ReadRecord(-1) ? 1 : 0;
            StartRecount();
        }
        // A new file of its own: nothing standing at its name is opened.
        if (!OpenTrackFile(FOutputTrack, FTemporaryOutput, omCreate, true))
            throw RunInterrupted{CannotWrite(result.outputPath)};
        FPlainRows = PlainRowsFit();
        FLineMovNo = 0;
        FMovNo = 1;
        WritePhase("E", L"Scrittura del mov. n. %d (econ.)");
        WritePhase("P", L"Scrittura del mov. n. %d (patrim.)");
        if (!fromCurrentRow) EndRecount();
        // Buffered rows are written and put on the disk before the file
        // closes: only a whole output takes the final name.
        const bool synced = FOutputTrack->FStream && FOutputTrack->FStream->Sync();
        FOutputTrack->SetActive(false);
        if (!synced || FOutputTrack->FOptions.Has(feIOError)) throw RunInterrupted{CannotWrite(result.outputPath)};
    } catch (const RunInterrupted& stop) {
        result.failure = stop.message;
    } catch (...) {
        result.thrown = std::current_exception();
    }
    FErrors = outerErrors;
    FRun = nullptr;
}

void Splitter::StartRecount() {
    FRowCount = 0;
    FTotaleE = 0.0;
    FTotaleP = 0.0;
    FCheck = {};
    if (FSourceRow == 0) return;
    // A reload may have replaced the source's track since the checks.
    const OrnRecord& record = *FSourceTrack->ActiveRecord();
    FCheck.kind = record.FieldByName("TIPO_ACCOUNT");
    FCheck.amount = record.FieldByName("IMPORTO_RIGA");
    FCheck.kindColumn = static_cast<std::size_t>(record.IndexOfField("TIPO_ACCOUNT"));
    FCheck.amountColumn = static_cast<std::size_t>(record.IndexOfField("IMPORTO_RIGA"));
    FCheck.counting = true;
    CountSourceRow();
}

void Splitter::EndRecount() {
    while (FCheck.counting && ReadSourceRow()) ShowProgress();
    // Summed in the same order from the same values: equal to the bit.
    if (FRowCount != FChecked.rows || FTotaleE != FChecked.totalE || FTotaleP != FChecked.totalP)
        throw RunInterrupted{SourceChanged(FOptions.sourcePath)};
}

void Splitter::ExpectSourceUnchanged() const {
    platform::FileStamp now;
    if (!platform::StampOf(platform::WideToPath(FOptions.sourcePath), now) || now != FChecked.stamp)
        throw RunInterrupted{SourceChanged(FOptions.sourcePath)};
}

void Splitter::CommitOutput(RunResult& result) {
    try {
        ExpectSourceUnchanged();
        if (!platform::ReplaceFile(platform::WideToPath(FTemporaryOutput), platform::WideToPath(result.outputPath)))
            throw RunInterrupted{CannotWrite(result.outputPath)};
    } catch (const RunInterrupted& stop) {
        result.failure = stop.message;
    }
}

void Splitter::EndRun(RunResult& result) {
    if (result.Finished()) CommitOutput(result);
    // The folder is free for another run, whatever happened.
    FFolderLock.reset();
    if (!result.Finished()) {
        AbandonRun();
        return;
    }
    FTemplateTrack->SetActive(false);
    if (FFileUtils.PathExists(FTemplateTrack->FilePath())) FTemplateTrack->EraseFile();
    FTemplateTrack.reset();
    FSourceTrack.reset();
    FOutputTrack.reset();
    FSourceRow = 0;
}

void Splitter::Forget() {
    FSourceChecked = false;
    DiscardHeldRun();
}

void Splitter::Close() {
    Forget();
    FFolderLock.reset();
    FSourceTrack.reset();
    FOutputTrack.reset();
    FTemplateTrack.reset();
}

void Splitter::DiscardHeldRun() {
    if (FHeldRun.stage != HeldRun::Stage::Written) return;
    FHeldRun = {};
    if (FOutputTrack) FOutputTrack->EraseFile();
    FOutputTrack.reset();
    FSourceRow = 0;
}

void Splitter::LogMovement(const wchar_t* format) {
    std::vector<RunResult::Movements>& movements = FRun->movements;
    if (movements.empty() || movements.back().format != format) movements.push_back({format, FMovNo, 0});
    ++movements.back().count;
}

void Splitter::WritePhase(const char* kind, const wchar_t* logLine) {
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

bool Splitter::SourceRowOfKind() {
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

bool Splitter::SourceRowBlank() const {
    if (FSourcePlain) {
        for (std::size_t column = 0; column <= FPlainLine.stops.size(); ++column)
            if (!IsBlank(FPlainLine.Value(column))) return false;
        return true;
    }
    const OrnRecord* record = FSourceTrack->Type(0);
    return record == nullptr || std::all_of(record->FFields.begin(), record->FFields.end(), [](const auto& field) {
               return field == nullptr || IsBlank(field->FValue);
           });
}

std::string_view Splitter::SourceValue(std::size_t column, const OrnField& field) const {
    return FSourcePlain ? FPlainLine.Value(column) : std::string_view(field.FValue);
}

bool Splitter::ReadSourceRow() {
    FSourceLine = FSourceTrack->FLineEnds + 1;
    FSourcePlain = FPlainRows && FSourceTrack->ReadPlainLine(FPlainLine);
    if (!FSourcePlain && !FSourceTrack->ReadRecord(-1)) {
        // The data end here, at the end of the file or at an end mark.
        FCheck.counting = false;
        return false;
    }
    if (FCheck.counting) CountSourceRow();
    return true;
}

bool Splitter::PlainRowsFit() {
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
    if (to->IndexOfField("MOV_NO") != 0 || to->IndexOfField("MOV_PRG") != 1 || kind < 0 || amount < 2) return false;
    FKindColumn = static_cast<std::size_t>(kind);
    FAmountColumn = static_cast<std::size_t>(amount);
    FNumberLengths = {std::max<std::int32_t>(to->FFields[0]->FLength, 0),
                      std::max<std::int32_t>(to->FFields[1]->FLength, 0)};
    return true;
}

Splitter::RowFields& Splitter::RowFieldsOf(const OrnRecord& record) {
    if (FRowFields.record != &record) {
        FRowFields = {&record, record.FieldByName("MOV_NO"), record.FieldByName("MOV_PRG"),
                      record.FieldByName("IMPORTO_RIGA")};
    }
    return FRowFields;
}

bool Splitter::WriteMovement() {
    const int limit = FOptions.rowLimit;
    FBlockTotal = 0.0;
    FMovPrg = 1;
    bool continues = false;
    do {
        const bool written = FSourcePlain ? CopyPlainRow() : CopyRow(*FOutputTrack, *FSourceTrack, false);
        if (!written) {
            if (FOutputTrack->FOptions.Has(feRecOverflow))
                throw RunInterrupted{RowTooLong(FSourceRow, FSourceLine, FOutputTrack->FRecordLength)};
            throw RunInterrupted{CannotWrite(FRun->outputPath)};
        }
        FSourceRow = ReadSourceRow() ? FSourceRow + 1 : 0;
        ShowProgress();
        continues = SourceRowOfKind();
        ++FMovPrg;
    } while (FMovPrg < limit && continues);

    // The template row, read back from its file for every transit row.
    FTemplateTrack->Rewind();
    if (!FTemplateTrack->ReadRecord(-1)) throw RunInterrupted{CannotWrite(*FTemplateTrack)};
    if (!CopyRow(*FOutputTrack, *FTemplateTrack, true)) throw RunInterrupted{CannotWrite(FRun->outputPath)};
    return FMovPrg == limit;
}

bool Splitter::CopyRow(OrnHyperTrack& destination, OrnHyperTrack& source, bool transit) {
    const OrnRecord& from = *source.ActiveRecord();
    destination.ClearRecord();
    OrnRecord& to = *destination.ActiveRecord();

    // Two tracks opened under different layouts may differ in their fields.
    const std::int32_t count = std::min(from.FFieldCount, to.FFieldCount);
    for (std::int32_t i = 0; i < count; ++i) {
        OrnField* target = FieldAt(to, i);
        const OrnField* value = FieldAt(from, i);
        // The 8-bit value as its wide round trip would give it back.
        if (target != nullptr && value != nullptr) target->SetValue(std::string_view(value->FValue));
    }
    // The numbering goes where the layout puts it; every other column keeps
    // its value.
    const RowFields& fields = RowFieldsOf(to);
    SetNumber(fields.movNo, FMovNo);
    SetNumber(fields.movPrg, FMovPrg);

    if (transit) {
        to.FieldByName("CONTO")->SetValue(FOptions.transitAccount);
        to.FieldByName("TIPO_ACCOUNT")->SetValue(std::string_view("P"));
        to.FieldByName("CENTRO_COSTO")->SetValue(std::string_view());
        std::array<char, kAmountDigits> buffer;
        fields.amount->SetValue(TransitAmount(FBlockTotal, buffer));
    } else {
        // Read by the checks' rules; the row keeps its value as copied.
        FBlockTotal += AmountOf(fields.amount->FValue);
    }
    return destination.PostRecord(-1);
}

bool Splitter::CopyPlainRow() {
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
    FBlockTotal += FCheck.counting && FCheck.amountColumn == FAmountColumn ? FCheck.rowAmount
                                                                           : AmountOf(FPlainLine.Value(FAmountColumn));
    return FOutputTrack->PostLine(std::string_view(FLine.data(), static_cast<std::size_t>(at - FLine.data())));
}

void Splitter::AbandonRun() {
    // EraseFile closes first; a file that is not there is left alone.
    if (FOutputTrack) FOutputTrack->EraseFile();
    if (FTemplateTrack) FTemplateTrack->EraseFile();
    FSourceTrack.reset();
    FOutputTrack.reset();
    FTemplateTrack.reset();
    FSourceRow = 0;
}

// ---------------------------------------------------------------------------
// Progress.

void Splitter::BeginProgress() {
    const platform::Stream* stream = FSourceTrack ? FSourceTrack->FStream.get() : nullptr;
    FProgressSize = stream != nullptr ? FSourceTrack->FStream->Length() : 0;
    FProgressNext = 0;
    FProgressStep = 0;
    ShowProgress();
}

void Splitter::ShowProgress() {
    if (FProgressSize <= 0 || !FSourceTrack || !FSourceTrack->FStream) return;
    const std::int64_t at = std::clamp<std::int64_t>(FSourceTrack->FStream->Tell(), 0, FProgressSize);
    // Most rows leave the step where it stands: nothing to work out below
    // the byte where it can change next.
    if (at < FProgressNext) return;
    const double span = std::max(FOptions.progressSteps, 0);
    const double size = static_cast<double>(FProgressSize);
    const int step = static_cast<int>(static_cast<double>(at) / size * span);
    if (step != FProgressStep && FOptions.progress) FOptions.progress(step);
    FProgressStep = step;
    // A byte early rather than late: rounding never holds the step back.
    FProgressNext = span > 0 ? static_cast<std::int64_t>((step + 1) * size / span) - 1 : FProgressSize + 1;
}

void Splitter::EndProgress() {
    FProgressSize = 0;
    FProgressStep = 0;
}
