#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Defaults.h"
#include "app/core/MovementWriter.h"
#include "app/core/OutputFile.h"
#include "app/core/OutputPlace.h"
#include "app/core/OutputReservation.h"
#include "app/core/ReadingProgress.h"
#include "app/core/RowCheck.h"
#include "app/core/SourceCheck.h"
#include "app/core/SourceGuard.h"
#include "app/core/SourceRows.h"
#include "app/core/TrackOpener.h"
#include "delimited/Hypertrack.h"
#include "fileutils/Fileutils.h"

// What a click hands to the workflow: the controls as they stand.
struct SplitterOptions {
    // Full path of the source file.
    std::wstring sourcePath;
    // Folder of the layout files, with its trailing separator.
    std::wstring layoutsFolder;
    // The layout's name without extension; none when none is chosen.
    std::optional<std::wstring> layoutName;
    int rowLimit = defaults::kRowLimit;
    // As typed: blanks around it are set aside.
    std::wstring transitAccount = defaults::TransitAccount();
    enum class Mode : std::uint8_t {
        // The checks write the template; a run may follow.
        CheckThenRun,
        // The checks read the source and nothing else: no template is
        // written, and no run can follow.
        CheckOnly,
        // The checks also write the split output as they read the source,
        // and Run reports that run: one reading instead of two. The run then
        // takes the limit and the account as they stand at Check, which
        // suits a caller that changes nothing between the two, as the batch
        // tool.
        SplitWhileChecking,
    };
    Mode mode = Mode::CheckThenRun;
    // Called with the step, 0 to progressSteps, that the reading of the
    // source has reached, each time the step changes.
    int progressSteps = 100;
    std::function<void(int step)> progress;
};

// The answer to a source chosen: where its output goes, or why it cannot.
struct SourceChoice {
    bool usable = false;
    std::wstring outputFolder;
    std::wstring error;
};

// The answer of the checks.
struct CheckResult {
    enum class Outcome : std::uint8_t {
        // The source or the template could not be opened or read: no figures.
        NotRead,
        // The source was read whole and a check failed: figures and error.
        Refused,
        Passed,
    };
    Outcome outcome = Outcome::NotRead;
    // Error messages, in the order they arose.
    std::vector<std::wstring> errors;
    int rows = 0;
    Decimal totalE;
    Decimal totalP;
    bool hasHeader = false;
    // The first data row out of order (numbered from 1) and its kind, or 0.
    int wrongRow = 0;
    std::wstring wrongKind;
    // What a lower layer threw; the checks stopped where it was thrown.
    std::exception_ptr thrown;

    bool Passed() const { return outcome == Outcome::Passed; }
};

// The answer of a run.
struct RunResult {
    using Movements = MovementRun;
    // Error messages that arose before the first movement was written.
    std::vector<std::wstring> errors;
    std::vector<Movements> movements;
    // The message of what stopped the run, if something did.
    std::optional<std::wstring> failure;
    // What a lower layer threw; the run stopped where it was thrown.
    std::exception_ptr thrown;
    std::wstring outputPath;

    bool Finished() const { return !failure && !thrown; }
    int MovementCount() const;
    // The log lines of the movements, in order.
    void ForEachLogLine(const std::function<void(const std::wstring&)>& line) const;
};

// The check-and-split workflow without a window: a source is chosen, its
// output folder emptied, the source checked, then split into movements.
// It owns the tracks from the checks to the end of the run.
class Splitter {
public:
    Splitter();
    ~Splitter();
    Splitter(const Splitter&) = delete;
    Splitter& operator=(const Splitter&) = delete;

    // Takes the source's name and its output folder from its path; refuses,
    // keeping the previous choice, a path without a folder or one whose
    // output paths the platform cannot name.
    SourceChoice ChooseSource(const std::wstring& path);
    // Deletes the files of the output folder, or creates it.
    std::optional<std::wstring> EmptyOutputFolder();
    // Called after each file the emptying deletes (the window lets pending
    // messages run).
    void SetProcessMessages(std::function<void()> processMessages) { FProcessMessages = std::move(processMessages); }
    // Reads the whole source: count, totals, balance and the order of the
    // kinds. On success the source stands before its first data record.
    CheckResult Check(const SplitterOptions& options);
    // Whether a checked source waits for its run.
    bool CanRun() const { return FSourceChecked; }
    // Writes the checked source split into movements, or reports the run
    // written during the checks; then releases the tracks.
    RunResult Run(const SplitterOptions& options);
    // Why options' transit account cannot go into the transit rows of
    // options' layout; none when it can.
    std::optional<std::wstring> TransitProblem(const SplitterOptions& options);
    // Forgets the checked source and removes a run written during the
    // checks that was never reported.
    void Forget();
    // Forget, and closes every track: the workflow ends here.
    void Close();

    // For inspection: the tracks held now, null when none.
    OrnHyperTrack* SourceTrack() const { return FSourceTrack.get(); }
    OrnHyperTrack* TemplateTrack() const { return FTemplateTrack.get(); }
    OrnHyperTrack* OutputTrack() const { return FOutput ? FOutput->Track() : nullptr; }

private:
    // Puts a new track with options' layout into the slot and opens the
    // data file through it in the given mode (an OrnOpenMode); false, with
    // the error kept, when the layout or the file cannot be opened.
    bool OpenTrackFile(std::unique_ptr<OrnHyperTrack>& slot, const std::wstring& path, std::int32_t mode,
                       bool exclusive = false);
    // Takes options for the operation under way.
    void TakeOptions(const SplitterOptions& options);
    // Why the run cannot go through track's layout: no active record, or
    // the first alias the run would reach that the record lacks.
    static std::optional<std::wstring> RunAliasesProblem(const OrnTrack& track);
    // Keeps an error message for the answer being built.
    void Report(const std::wstring& text);

    // The steps of Check.
    bool OpenCheckedTracks();
    bool ReadFirstDataRow(CheckResult& result);
    void StartCounting();
    void CountRemainingRows();
    void Refuse(CheckResult& result);
    // Why the source was not read whole: a read the system refused, or a
    // reading that ended before the size the file had at the checks.
    std::optional<std::wstring> ReadingProblem() const;
    // "Qualcosa è andato storto leggendo il file", with the system's cause
    // when a read failed.
    std::wstring Unreadable() const;

    // The steps of a run. Why the output cannot be written, before anything
    // is: the template's state and an earlier result that must stay.
    std::optional<std::wstring> OutputProblem(RunResult& result);
    // The run up to the closing of its output, from the source's next row
    // or from its current one, into result.
    void WriteOutput(bool fromCurrentRow, RunResult& result);
    // Reads the source's next row, counting it while the checks count.
    bool ReadSourceRow();
    // The finished output takes its final name when the source is as the
    // checks saw it.
    void CommitOutput(RunResult& result);
    // Releases the tracks after a run, removing the output of a failed one.
    void EndRun(RunResult& result);
    // Removes the output and template files of an interrupted run and
    // releases the tracks.
    void AbandonRun();
    // Removes a run written during the checks.
    void DiscardHeldRun();
    void ReleaseTracks();

    OrnFileUtilities FFileUtils;
    TrackOpener FOpener{FFileUtils};
    SplitterOptions FOptions;
    // The chosen source's output; none before a source is chosen.
    std::optional<OutputPlace> FPlace;
    std::unique_ptr<OrnHyperTrack> FSourceTrack;
    std::unique_ptr<OutputFile> FOutput;
    std::unique_ptr<OrnHyperTrack> FTemplateTrack;
    // Held from the emptying of the output folder to the end of the run.
    OutputReservation FReservation;
    SourceGuard FGuard;
    // The source's rows, and what the checks and the run's recount make of them.
    SourceRows FRows;
    SourceCheck FCheck;
    ReadingProgress FProgress;
    // A source passed the checks and has not been run since.
    bool FSourceChecked = false;
    bool FHasHeader = false;
    // Where the errors of the operation under way go.
    std::vector<std::wstring>* FErrors = nullptr;
    std::function<void()> FProcessMessages;

    // A run written during the checks, held until Run reports it.
    struct HeldRun {
        enum class Stage : std::uint8_t { None, Writing, Written };
        Stage stage = Stage::None;
        RunResult result;
    };
    HeldRun FHeldRun;
};
