#include "app/core/Splitter.h"

#include <new>
#include <utility>
#include <vector>

#include "app/core/Causes.h"
#include "app/core/MovementWriter.h"
#include "app/core/RowCheck.h"
#include "app/core/SourceFile.h"
#include "app/core/Texts.h"
#include "app/core/TransitAccount.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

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
    // Split again, a result would carry transit rows on transit rows.
    if (auto problem = OutputPlace::ResultProblem(path)) {
        choice.error = std::move(*problem);
        return choice;
    }
    if (auto problem = OutputReservation::Problem(place->folder, path)) {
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
    std::optional<std::wstring> problem;
    const std::string layout = opener.LayoutPath(problem);
    if (problem) return problem;
    return TransitAccount::ProblemIn(layout, TransitAccount::Written(options.transitAccount));
}

std::optional<std::wstring> Splitter::ReserveOutputFolder() {
    // Tracks of an earlier choice let go of their files and of the folder's
    // lock, taken again below.
    ReleaseTracks();
    FReservation.Release();
    if (!FPlace) return std::nullopt;
    return FReservation.Take(*FPlace, FFileUtils);
}

void Splitter::Report(const std::wstring& text) {
    if (FErrors != nullptr) FErrors->push_back(text);
}

void Splitter::TakeOptions(const SplitterOptions& options) {
    FOptions = options;
    FOptions.transitAccount = TransitAccount::Written(options.transitAccount);
    FOpener.Choose(options.layoutsFolder, options.layoutName);
}

// ---------------------------------------------------------------------------
// The checks.

CheckResult Splitter::Check(const SplitterOptions& options) {
    CheckResult result;
    TakeOptions(options);
    FErrors = &result.errors;
    FSource.Note(FOptions.sourcePath);
    try {
        std::optional<std::wstring> problem = FSource.LookProblem();
        // The run written during the checks carries the account.
        if (!problem && FOptions.mode == SplitterOptions::Mode::SplitWhileChecking) problem = TransitProblem(FOptions);
        if (problem) {
            Report(*problem);
        } else if (OpenCheckedTracks()) {
            ReadSource(result);
        }
    } catch (const std::bad_alloc&) {
        // Said in a message of its own: by now the unwinding has given back
        // what the checks held.
        Report(texts::OutOfMemory());
        result.outcome = CheckResult::Outcome::NotRead;
    } catch (...) {
        result.thrown = std::current_exception();
    }
    FSource.EndProgress();
    FErrors = nullptr;
    result.hasHeader = FSource.HasHeader();
    FSourceChecked = result.Passed() && FOptions.mode != SplitterOptions::Mode::CheckOnly;
    // No run follows: the template goes, and the folder is free for another.
    if (!FSourceChecked) {
        if (FTemplateTrack) FTemplateTrack->EraseFile();
        FTemplateTrack.reset();
        FReservation.Release();
    }
    return result;
}

bool Splitter::OpenCheckedTracks() {
    // Without a layout nothing is opened or written, and its one message says so.
    if (!FOptions.layoutName) {
        Report(texts::kNoLayoutChosen);
        return false;
    }
    FTemplateTrack.reset();
    std::vector<std::wstring> errors;
    if (FOptions.mode != SplitterOptions::Mode::CheckOnly) {
        // Never a file or link that stands at its name.
        if (FPlace) FTemplateTrack = FOpener.Open(FPlace->templateFile, omCreate, true, errors);
        for (const std::wstring& error : errors) Report(error);
        if (!FTemplateTrack) {
            Report(FOpener.LayoutFailed() ? texts::WithCause(texts::kTemplateFailed, texts::TemplateNeedsLayout())
                                          : texts::kTemplateFailed);
            return false;
        }
        errors.clear();
    }
    const bool opened = FSource.Open(FOpener, errors);
    for (const std::wstring& error : errors) Report(error);
    return opened;
}

void Splitter::ReadSource(CheckResult& result) {
    FSource.BeginProgress(FOptions.progressSteps, FOptions.progress);
    bool refused = false;
    if (auto problem = FSource.ReadFirstDataRow(refused)) {
        if (refused) result.outcome = CheckResult::Outcome::Refused;
        Report(*problem);
        return;
    }
    if (FTemplateTrack) MovementWriter::WriteTemplate(*FTemplateTrack, *FSource.Track());
    // Every row read from here on is counted, also by a run written now.
    FSource.StartCounting(FOptions.faultRow);
    if (FOptions.mode == SplitterOptions::Mode::SplitWhileChecking) {
        FHeldRun.stage = HeldRun::Stage::Writing;
        WriteOutput(true, FHeldRun.result);
        FHeldRun.stage = HeldRun::Stage::Written;
    }
    // What a run written now left unread.
    FSource.CountRest();
    Judge(result);
}

void Splitter::Judge(CheckResult& result) {
    if (auto problem = FSource.Verdict(result, FOptions.layoutName.value_or(std::wstring()))) {
        DiscardHeldRun();
        Report(*problem);
        return;
    }
    // Back to the first data row for the run, when one follows.
    if (FHeldRun.stage != HeldRun::Stage::Written && FOptions.mode != SplitterOptions::Mode::CheckOnly)
        FSource.Rewind();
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
    FSource.BeginProgress(FOptions.progressSteps, FOptions.progress);
    WriteOutput(false, result);
    FSource.EndProgress();
    EndRun(result);
    return result;
}

void Splitter::WriteOutput(bool fromCurrentRow, RunResult& result) {
    result.outputPath = FPlace->output;
    try {
        // Why the output cannot be written, before anything is.
        result.failure = MovementWriter::TemplateProblem(*FTemplateTrack, FSource.Check().FirstLine());
        if (!result.failure) result.failure = OutputFile::ReplaceProblem(result.outputPath, result.errors);
        if (result.failure) return;
        int firstRow = 1;
        if (!fromCurrentRow) {
            result.failure = FSource.Recount(firstRow);
            if (result.failure) return;
        }
        // A new file of its own: nothing standing at its name is opened.
        FOutput = std::make_unique<OutputFile>(FPlace->temporary, FPlace->output);
        if (!FOutput->Create(FOpener, result.errors)) {
            result.failure = texts::CannotWrite(result.outputPath);
            return;
        }
        MovementWriter writer(FSource.Rows(), *FOutput->Track(), *FTemplateTrack, [this] { return FSource.Next(); });
        writer.SetMovements(FOptions.rowLimit, FOptions.transitAccount);
        writer.ShareAmounts(&FSource.Check());
        result.failure = writer.Write(firstRow, result.outputPath, result.movements);
        if (result.failure) return;
        if (!fromCurrentRow) result.failure = FSource.EndRecount();
        if (result.failure) return;
        // Buffered rows are written and put on the disk before the file
        // closes: only a whole output takes the final name.
        if (!FOutput->Close()) result.failure = Causes::CannotWrite(result.outputPath, FOutput->Failure());
    } catch (const std::bad_alloc&) {
        result.failure = texts::OutOfMemory();
    } catch (...) {
        result.thrown = std::current_exception();
    }
}

void Splitter::CommitOutput(RunResult& result) {
    // The source is looked at once more before the output takes its name.
    result.failure = FSource.ChangeProblem();
    if (result.failure) return;
    // The earlier files give way only to a whole new result, and none goes
    // for good without a yes.
    std::optional<std::wstring> unlisted;
    const std::vector<std::wstring> untrashable = FReservation.Untrashable(FFileUtils, unlisted);
    if (unlisted) {
        result.failure = unlisted;
        return;
    }
    if (!untrashable.empty()) {
        result.failure = FDeletionAnswer ? FDeletionAnswer(FPlace->folder, untrashable)
                                         : texts::EarlierFilesKept(untrashable, FPlace->folder);
        if (result.failure) return;
    }
    result.emptied = FReservation.Empty(FFileUtils, untrashable, FProcessMessages);
    if (result.emptied.failure) {
        result.failure = result.emptied.failure;
        return;
    }
    if (!FOutput->Commit()) result.failure = Causes::CannotWrite(result.outputPath, FOutput->Failure());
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
    FSource.Close();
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
