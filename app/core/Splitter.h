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

#include "app/core/Answers.h"
#include "app/core/Defaults.h"
#include "app/core/MovementWriter.h"
#include "app/core/OutputFile.h"
#include "app/core/OutputPlace.h"
#include "app/core/OutputReservation.h"
#include "app/core/SourceReading.h"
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
    // Called by the checks with every faulty data row as it is found, also
    // those past the ones the answer keeps.
    std::function<void(const FaultRow&)> faultRow;
};

// The check-and-split workflow without a window: a source is chosen, its
// output folder held, the source checked, then split into movements; the
// folder's earlier files go into the trash as the finished result takes
// its name.
// It owns the tracks from the checks to the end of the run.
class Splitter {
public:
    Splitter();
    ~Splitter();
    Splitter(const Splitter&) = delete;
    Splitter& operator=(const Splitter&) = delete;

    // Takes the source's name and its output folder from its path; refuses,
    // keeping the previous choice, a path without a folder, one whose
    // output paths the platform cannot name, or a result of the program.
    SourceChoice ChooseSource(const std::wstring& path);
    // Makes the output folder when missing and holds it for the checks and
    // the run; its earlier files go only when a whole new result takes
    // their place.
    std::optional<std::wstring> ReserveOutputFolder();
    // Called after each file the emptying removes (the window lets pending
    // messages run).
    void SetProcessMessages(std::function<void()> processMessages) { FProcessMessages = std::move(processMessages); }
    // Asked with the output folder and the names of its earlier files that
    // the trash cannot take, before the emptying moves anything: none when
    // they may be deleted for good, else the message that stops the run,
    // nothing written. Unset, they are never deleted.
    using DeletionAnswer =
        std::function<std::optional<std::wstring>(const std::wstring& folder, const std::vector<std::wstring>& names)>;
    void SetDeletionAnswer(DeletionAnswer answer) { FDeletionAnswer = std::move(answer); }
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
    OrnHyperTrack* SourceTrack() const { return FSource.Track(); }
    OrnHyperTrack* TemplateTrack() const { return FTemplateTrack.get(); }
    OrnHyperTrack* OutputTrack() const { return FOutput ? FOutput->Track() : nullptr; }

private:
    // Takes options for the operation under way.
    void TakeOptions(const SplitterOptions& options);
    // Keeps an error message for the answer being built.
    void Report(const std::wstring& text);

    // The steps of Check: the files opened, the source read, then judged.
    bool OpenCheckedTracks();
    void ReadSource(CheckResult& result);
    void Judge(CheckResult& result);

    // The steps of a run. The run up to the closing of its output, from the
    // source's next row or from its current one, into result.
    void WriteOutput(bool fromCurrentRow, RunResult& result);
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
    SourceReading FSource;
    std::unique_ptr<OutputFile> FOutput;
    std::unique_ptr<OrnHyperTrack> FTemplateTrack;
    // Held from the emptying of the output folder to the end of the run.
    OutputReservation FReservation;
    // A source passed the checks and has not been run since.
    bool FSourceChecked = false;
    // Where the errors of the operation under way go.
    std::vector<std::wstring>* FErrors = nullptr;
    std::function<void()> FProcessMessages;
    DeletionAnswer FDeletionAnswer;

    // A run written during the checks, held until Run reports it.
    struct HeldRun {
        enum class Stage : std::uint8_t { None, Writing, Written };
        Stage stage = Stage::None;
        RunResult result;
    };
    HeldRun FHeldRun;
};
