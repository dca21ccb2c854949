#include "app/core/Splitter.h"

#include <cmath>
#include <utility>

#include "app/core/Causes.h"
#include "app/core/MovementWriter.h"
#include "app/core/RowCheck.h"
#include "app/core/SourceFile.h"
#include "app/core/Texts.h"
#include "app/core/TransitAccount.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// A file that could not be written, and why when the system said.
std::wstring CannotWrite(const std::wstring& path, const std::optional<platform::SystemError>& failure) {
    return failure ? texts::WithCause(texts::CannotWrite(path), Causes::Of(*failure)) : texts::CannotWrite(path);
}

// The aliases the run reaches in every layout it writes through.
constexpr const char* kRunAliases[] = {"MOV_NO", "MOV_PRG", "CONTO", "TIPO_ACCOUNT", "CENTRO_COSTO", "IMPORTO_RIGA"};

}  // namespace

int RunResult::MovementCount() const {
    int count = 0;
    for (const Movements& run : movements) count += run.count;
    return count;
}

void RunResult::ForEachLogLine(const std::function<void(const std::wstring&)>& line) const {
    for (const Movements& run : movements)
        for (int i = 0; i < run.count; ++i) line(texts::Formatted(run.format, run.first + i));
}

Splitter::Splitter() = default;

Splitter::~Splitter() { Close(); }

SourceChoice Splitter::ChooseSource(const std::wstring& path) {
    SourceChoice choice;
    // Refused before anything is deleted or created: without a folder the
    // output would go to the root.
    std::wstring cause;
    std::optional<OutputPlace> place = OutputPlace::Of(path, FFileUtils, cause);
    if (!place) {
        choice.error = cause.empty() ? texts::PathUnusable(path) : texts::WithCause(texts::PathUnusable(path), cause);
        return choice;
    }
    if (auto problem = SourceFile::Problem(path)) {
        choice.error = std::move(*problem);
        return choice;
    }
    if (auto problem = OutputReservation::Problem(place->folder)) {
        choice.error = std::move(*problem);
        return choice;
    }
    FPlace = std::move(place);
    choice.usable = true;
    choice.outputFolder = FPlace->folder;
    return choice;
}

std::optional<std::wstring> Splitter::TransitProblem(const SplitterOptions& options) {
    if (!options.layoutName) return std::nullopt;
    TrackOpener opener(FFileUtils);
    opener.Choose(options.layoutsFolder, options.layoutName);
    const std::string layoutPath = opener.LayoutPath();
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
    return TransitAccount::Problem(TransitAccount::Written(options.transitAccount), length);
}

std::optional<std::wstring> Splitter::EmptyOutputFolder() {
    // Tracks of an earlier choice let go of their files, which are deleted
    // now, and of the folder's lock, taken again below.
    ReleaseTracks();
    FReservation.Release();
    if (!FPlace) return std::nullopt;
    return FReservation.Take(FPlace->folder, FFileUtils, FProcessMessages);
}

void Splitter::Report(const std::wstring& text) {
    if (FErrors != nullptr) FErrors->push_back(text);
}

void Splitter::TakeOptions(const SplitterOptions& options) {
    FOptions = options;
    FOptions.transitAccount = TransitAccount::Written(options.transitAccount);
    FOpener.Choose(options.layoutsFolder, options.layoutName);
}

bool Splitter::OpenTrackFile(std::unique_ptr<OrnHyperTrack>& slot, const std::wstring& path, std::int32_t mode,
                             bool exclusive) {
    if (&slot == &FSourceTrack) FRows.Attach(nullptr);
    slot.reset();
    std::vector<std::wstring> errors;
    slot = FOpener.Open(path, mode, exclusive, errors);
    for (const std::wstring& error : errors) Report(error);
    if (&slot == &FSourceTrack) FRows.Attach(slot.get());
    return slot != nullptr;
}

// ---------------------------------------------------------------------------
// The checks.

CheckResult Splitter::Check(const SplitterOptions& options) {
    CheckResult result;
    TakeOptions(options);
    FErrors = &result.errors;
    FGuard.Note(FOptions.sourcePath);
    FCheck = {};
    try {
        // The run written during the checks carries the account.
        std::optional<std::wstring> transit;
        if (FOptions.mode == SplitterOptions::Mode::SplitWhileChecking) transit = TransitProblem(FOptions);
        if (transit) {
            Report(*transit);
        } else if (OpenCheckedTracks() && ReadFirstDataRow(result)) {
            StartCounting();
            CountRemainingRows();
            result.rows = FCheck.Figures().rows;
            result.totalE = FCheck.Figures().totalE;
            result.totalP = FCheck.Figures().totalP;
            Refuse(result);
        }
    } catch (...) {
        result.thrown = std::current_exception();
    }
    FProgress.End();
    FErrors = nullptr;
    result.hasHeader = FHasHeader;
    FGuard.Keep(FCheck.Figures());
    FSourceChecked = result.Passed() && FOptions.mode != SplitterOptions::Mode::CheckOnly;
    // No run follows: the folder is free for another.
    if (!FSourceChecked) FReservation.Release();
    return result;
}

bool Splitter::OpenCheckedTracks() {
    if (FOptions.mode == SplitterOptions::Mode::CheckOnly) {
        FTemplateTrack.reset();
        return OpenTrackFile(FSourceTrack, FOptions.sourcePath, omReadOnly);
    }
    // Never a file or link that stands at its name.
    if (!FPlace || !OpenTrackFile(FTemplateTrack, FPlace->templateFile, omCreate, true)) {
        Report(texts::kTemplateFailed);
        return false;
    }
    // The user's file is only ever read.
    return OpenTrackFile(FSourceTrack, FOptions.sourcePath, omReadOnly);
}

bool Splitter::ReadFirstDataRow(CheckResult& result) {
    FHasHeader = false;
    FProgress.Begin(FSourceTrack->FStream.get(), FOptions.progressSteps, FOptions.progress);
    if (!FRows.ReadIntoFields()) {
        Report(Unreadable());
        return false;
    }
    // The run would stop at the first alias the layout lacks, with its
    // output half written: it stops here, before anything is written.
    if (auto problem = RunAliasesProblem(*FSourceTrack)) {
        Report(*problem);
        return false;
    }
    if (FSourceTrack->ActiveRecord()->FindField("MOV_NO")->AsInteger() == 0) {
        FHasHeader = true;
        result.hasHeader = true;
        // The header follows the quote rule as any line does.
        if (FSourceTrack->FUnclosedQuote) {
            result.outcome = CheckResult::Outcome::Refused;
            Report(RowCheck::HeaderUnclosedQuote(FRows.Line()));
            return false;
        }
        if (!FRows.ReadIntoFields()) {
            Report(Unreadable());
            return false;
        }
    }
    return true;
}

std::optional<std::wstring> Splitter::RunAliasesProblem(const OrnTrack& track) {
    // The rows the run builds take the layout's one record type.
    const OrnRecord* record = track.ActiveRecord();
    if (record == nullptr || track.FTypeCount != 1) return texts::NoActiveRecord();
    for (const char* alias : kRunAliases)
        if (record->FindField(alias) == nullptr) return texts::MissingField(alias, record->FRecName);
    return std::nullopt;
}

void Splitter::StartCounting() {
    if (FTemplateTrack) MovementWriter::WriteTemplate(*FTemplateTrack, *FSourceTrack);
    FCheck.Start(*FSourceTrack->ActiveRecord(), FRows.Line());
    // The rows after the first are read as plain lines where they can be;
    // every row read from here on is counted, also by a run written now.
    FRows.AllowPlainLines(true);
    FCheck.Count(FRows);
    FProgress.Update();
}

void Splitter::CountRemainingRows() {
    if (FOptions.mode == SplitterOptions::Mode::SplitWhileChecking) {
        FHeldRun.stage = HeldRun::Stage::Writing;
        WriteOutput(true, FHeldRun.result);
        FHeldRun.stage = HeldRun::Stage::Written;
    }
    // What a run written now left unread.
    while (FCheck.Counting() && ReadSourceRow()) FProgress.Update();
}

std::wstring Splitter::Unreadable() const {
    const auto& failure = FSourceTrack->Failure();
    return failure ? texts::WithCause(texts::kUnreadable, Causes::Of(*failure)) : texts::kUnreadable;
}

std::optional<std::wstring> Splitter::ReadingProblem() const {
    if (FSourceTrack->Failure()) return Unreadable();
    // The data end at the end of the file, or at an end mark with nothing
    // but fillers after it, which the track has stepped over.
    const std::int64_t at = FSourceTrack->FStream ? FSourceTrack->FStream->Tell() : -1;
    if (FGuard.Size() >= 0 && at < FGuard.Size())
        return texts::WithCause(texts::kUnreadable, texts::ReadCutShort(FOptions.sourcePath, at, FGuard.Size()));
    return std::nullopt;
}

void Splitter::Refuse(CheckResult& result) {
    // The rows after the end mark would never reach the output.
    const bool dataAfterEndMark = FCheck.Figures().rows != 0 && FSourceTrack->DataAfterEndMark();
    const bool readWhole = FCheck.Figures().rows != 0 && !dataAfterEndMark;
    if (auto problem = readWhole ? ReadingProblem() : std::nullopt) {
        DiscardHeldRun();
        Report(*problem);
        return;
    }
    if (FCheck.Figures().rows == 0) {
        // Empty rows alone, after a header or not: no data.
        DiscardHeldRun();
        Report(Unreadable());
        return;
    }
    result.outcome = CheckResult::Outcome::Refused;
    result.wrongRow = FCheck.WrongRow();
    result.wrongKind = platform::Cp1252ToWide(FCheck.WrongKind());
    const std::optional<std::wstring> refusal =
        dataAfterEndMark ? std::optional<std::wstring>(texts::kUnreadable) : FCheck.Refusal();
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

// ---------------------------------------------------------------------------
// The run.

RunResult Splitter::Run(const SplitterOptions& options) {
    if (!FSourceChecked) {
        // Braced, so that GCC's optimised sanitizer build sees the failure
        // initialised and does not warn that it may be read uninitialised.
        RunResult refused{};
        refused.failure = texts::kNothingChosen;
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
    TakeOptions(options);
    RunResult result;
    FProgress.Begin(FSourceTrack ? FSourceTrack->FStream.get() : nullptr, FOptions.progressSteps, FOptions.progress);
    WriteOutput(false, result);
    FProgress.End();
    EndRun(result);
    return result;
}

std::optional<std::wstring> Splitter::OutputProblem(RunResult& result) {
    // The template row was left in the stream's buffer by the checks; a
    // write that fails now would give transit rows without its values.
    // A template refused as too long is the first data row itself.
    if (FTemplateTrack->FOptions.Has(feRecOverflow))
        return texts::RowTooLong(RowCheck::RowName(1, FCheck.FirstLine()), FTemplateTrack->FRecordLength);
    if (FTemplateTrack->FileSize() <= 0 || FTemplateTrack->FOptions.Has(feIOError))
        return CannotWrite(platform::PathToWide(FTemplateTrack->FilePath()), FTemplateTrack->Failure());
    // The rename would replace a read-only earlier result, which the user
    // meant to keep, and cannot replace a folder.
    const std::string finalPath = platform::WideToPath(result.outputPath);
    const platform::EntryKind earlier = platform::EntryOf(finalPath);
    if (earlier == platform::EntryKind::File && platform::IsReadOnly(finalPath))
        return texts::WithCause(texts::CannotWrite(result.outputPath),
                                Causes::Of(platform::Cause::ReadOnly, result.outputPath));
    if (earlier != platform::EntryKind::File && earlier != platform::EntryKind::Link &&
        earlier != platform::EntryKind::Missing) {
        result.errors.push_back(texts::NotOpened(result.outputPath));
        return texts::CannotWrite(result.outputPath);
    }
    return std::nullopt;
}

void Splitter::WriteOutput(bool fromCurrentRow, RunResult& result) {
    result.outputPath = FPlace->output;
    try {
        if (auto problem = OutputProblem(result)) {
            result.failure = std::move(problem);
            return;
        }
        int firstRow = 1;
        if (!fromCurrentRow) {
            firstRow = FRows.ReadIntoFields() ? 1 : 0;
            // A layout chosen after the checks may lack what the run needs.
            if (auto problem = firstRow != 0 ? RunAliasesProblem(*FSourceTrack) : std::nullopt) {
                result.failure = std::move(problem);
                return;
            }
            // The run counts the rows it reads as the checks did, from its first.
            FCheck = {};
            if (firstRow != 0) {
                FCheck.Start(*FSourceTrack->ActiveRecord(), FRows.Line());
                FCheck.Count(FRows);
            }
        }
        // A new file of its own: nothing standing at its name is opened.
        FOutput = std::make_unique<OutputFile>(FPlace->temporary, FPlace->output);
        if (!FOutput->Create(FOpener, result.errors)) {
            result.failure = texts::CannotWrite(result.outputPath);
            return;
        }
        MovementWriter writer(FRows, *FOutput->Track(), *FTemplateTrack, [this] {
            const bool read = ReadSourceRow();
            FProgress.Update();
            return read;
        });
        writer.SetMovements(FOptions.rowLimit, FOptions.transitAccount);
        writer.ShareAmounts(&FCheck);
        result.failure = writer.Write(firstRow, result.outputPath, result.movements);
        if (result.failure) return;
        if (!fromCurrentRow) {
            // Reads what the run left of the source, counting.
            while (FCheck.Counting() && ReadSourceRow()) FProgress.Update();
            if (FSourceTrack->DataAfterEndMark() || !FGuard.SameFigures(FCheck.Figures())) {
                result.failure = texts::SourceChanged(FOptions.sourcePath);
                return;
            }
            if (auto problem = ReadingProblem()) {
                result.failure = std::move(problem);
                return;
            }
        }
        // Buffered rows are written and put on the disk before the file
        // closes: only a whole output takes the final name.
        if (!FOutput->Close()) result.failure = CannotWrite(result.outputPath, FOutput->Failure());
    } catch (...) {
        result.thrown = std::current_exception();
    }
}

bool Splitter::ReadSourceRow() {
    if (!FRows.Next()) {
        // The data end here, at the end of the file or at an end mark.
        FCheck.Stop();
        return false;
    }
    if (FCheck.Counting()) FCheck.Count(FRows);
    return true;
}

void Splitter::CommitOutput(RunResult& result) {
    // The source is looked at once more before the output takes its name.
    if (!FGuard.Unchanged()) {
        result.failure = texts::SourceChanged(FOptions.sourcePath);
        return;
    }
    if (!FOutput->Commit()) result.failure = CannotWrite(result.outputPath, FOutput->Failure());
}

void Splitter::EndRun(RunResult& result) {
    if (result.Finished()) CommitOutput(result);
    // The folder is free for another run, whatever happened.
    FReservation.Release();
    if (!result.Finished()) {
        AbandonRun();
        return;
    }
    FTemplateTrack->SetActive(false);
    if (FFileUtils.PathExists(FTemplateTrack->FilePath())) FTemplateTrack->EraseFile();
    ReleaseTracks();
}

void Splitter::Forget() {
    FSourceChecked = false;
    DiscardHeldRun();
}

void Splitter::Close() {
    Forget();
    FReservation.Release();
    ReleaseTracks();
}

void Splitter::ReleaseTracks() {
    FRows.Attach(nullptr);
    FSourceTrack.reset();
    FOutput.reset();
    FTemplateTrack.reset();
}

void Splitter::DiscardHeldRun() {
    if (FHeldRun.stage != HeldRun::Stage::Written) return;
    FHeldRun = {};
    FOutput.reset();
}

void Splitter::AbandonRun() {
    FOutput.reset();
    // EraseFile closes first; a file that is not there is left alone.
    if (FTemplateTrack) FTemplateTrack->EraseFile();
    ReleaseTracks();
}
