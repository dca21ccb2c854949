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

#include "app/core/RowCheck.h"
#include "delimited/Hypertrack.h"
#include "fileutils/Fileutils.h"
#include "layouts/Decimal.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"

// What a click hands to the workflow: the controls as they stand.
struct SplitterOptions {
    // Full path of the source file.
    std::wstring sourcePath;
    // Folder of the layout files, with its trailing separator.
    std::wstring layoutsFolder;
    // The layout's name without extension; none when none is chosen.
    std::optional<std::wstring> layoutName;
    int rowLimit = 198;
    std::wstring transitAccount = L"460151051";
    // The checks also write the split output as they read the source, and
    // Run reports that run: one reading instead of two. The run then takes
    // the limit and the account as they stand at Check, which suits a caller
    // that changes nothing between the two, as the batch tool.
    bool splitWhileChecking = false;
    // The checks read the source and nothing else: no template is written,
    // and no run can follow.
    bool checkOnly = false;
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
    // Movements numbered first, first + 1, ..., each opened by one log line.
    struct Movements {
        const wchar_t* format;
        int first;
        int count;
    };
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
    // Reads the whole source: count, totals, balance and the order of the
    // kinds. On success the source stands before its first data record.
    CheckResult Check(const SplitterOptions& options);
    // Opens the source again through options' layout, standing where the
    // checks left it; the errors, none when it opened.
    std::vector<std::wstring> Reload(const SplitterOptions& options);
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
    OrnHyperTrack* OutputTrack() const { return FOutputTrack.get(); }

private:
    // Stops the run with a message.
    struct RunInterrupted {
        std::wstring message;
    };

    // Puts a new track with options' layout into the slot and opens the
    // data file through it in the given mode (an OrnOpenMode); false, with
    // the error kept, when the layout or the file cannot be opened.
    // With exclusive, omCreate makes a new file and opens nothing already
    // at the path.
    bool OpenTrackFile(std::unique_ptr<OrnHyperTrack>& slot, const std::wstring& path, std::int32_t mode,
                       bool exclusive = false);
    // Marks the amount and the account of every record type as kept whole:
    // a value too long for them is told, not cut.
    static void KeepAmountAndAccountWhole(OrnHyperTrack& track);
    // Throws, as FieldByName does, for the first alias the run would reach
    // that record lacks.
    static void RequireRunAliases(const OrnRecord& record);
    // Path of options' layout file in the layouts folder.
    std::string LayoutPath();
    // Keeps an error message for the answer being built.
    void Report(const std::wstring& text);

    // The steps of Check.
    bool OpenCheckedTracks();
    bool ReadFirstDataRow(CheckResult& result);
    void StartCounting();
    void CountRemainingRows();
    void Refuse(CheckResult& result);
    void CountSourceRow();
    // Why the output folder beside the source cannot be emptied; none when
    // it can.
    std::optional<std::wstring> OutputFolderProblem(const std::string& folder) const;
    // Creates the output folder when it is missing; false when it cannot.
    bool MakeOutputFolder(const std::string& folder);

    // The run up to the closing of its output, from the source's next row
    // or from its current one, into result.
    void WriteOutput(bool fromCurrentRow, RunResult& result);
    // Releases the tracks after a run, removing the output of a failed one.
    void EndRun(RunResult& result);
    // The run counts the rows it reads as the checks did, from its first.
    void StartRecount();
    // Reads what the run left of the source, counting, and stops the run
    // when the figures differ from the checks'.
    void EndRecount();
    // Stops the run when the source's size or time changed since the checks.
    void ExpectSourceUnchanged() const;
    // The finished output, flushed to the disk, takes its final name.
    void CommitOutput(RunResult& result);
    // Removes a run written during the checks.
    void DiscardHeldRun();
    void LogMovement(const wchar_t* format);
    // Writes the movements of one kind ("E" or "P") while the source's
    // current record is a data record of that kind.
    void WritePhase(const char* kind, const wchar_t* logLine);
    // Writes one movement of the current phase and its transit row; true
    // when it reached the row limit.
    bool WriteMovement();
    // Whether the source has a current data record of FAccountType's kind.
    bool SourceRowOfKind();
    // Reads the source's next row: as a plain line where FPlainRows allows,
    // else into the fields.
    bool ReadSourceRow();
    // Whether every value of the source's current row is blank.
    bool SourceRowBlank() const;
    // A value of the source's current row: in its plain line, or in field.
    std::string_view SourceValue(std::size_t column, const OrnField& field) const;
    // Whether the output's record has the source's fields, so that the run
    // can take the source's rows as plain lines; finds their columns.
    bool PlainRowsFit();
    // Builds a row in the destination from the source's active record and
    // posts it: a data row (its amount added to FBlockTotal) or, with
    // transit, the transit row that closes the movement. Returns whether
    // the row was written.
    bool CopyRow(OrnHyperTrack& destination, OrnHyperTrack& source, bool transit);
    // Writes the plain line FPlainLine as CopyRow writes a data row.
    bool CopyPlainRow();
    // Removes the output and template files of an interrupted run and
    // releases the three tracks.
    void AbandonRun();

    // The progress of the reading of the source, by byte position.
    void BeginProgress();
    void ShowProgress();
    void EndProgress();

    OrnFileUtilities FFileUtils;
    SplitterOptions FOptions;
    std::wstring FSourceName;
    std::wstring FOutputFolder;
    std::unique_ptr<OrnHyperTrack> FSourceTrack;
    std::unique_ptr<OrnHyperTrack> FOutputTrack;
    std::unique_ptr<OrnHyperTrack> FTemplateTrack;
    // Held from the emptying of the output folder to the end of the run.
    std::unique_ptr<platform::FolderLock> FFolderLock;
    // The output is written under this name and renamed when it is whole.
    std::wstring FTemporaryOutput;
    // What the checks saw: the run must find the same.
    struct CheckedSource {
        platform::FileStamp stamp;
        int rows = 0;
        Decimal totalE;
        Decimal totalP;
    };
    CheckedSource FChecked;
    // A source passed the checks and has not been run since.
    bool FSourceChecked = false;
    // Where the errors of the operation under way go.
    std::vector<std::wstring>* FErrors = nullptr;

    // The checks' figures.
    bool FHasHeader = false;
    int FRowCount = 0;
    Decimal FTotaleE;
    Decimal FTotaleP;

    // The run's numbering and totals.
    int FMovNo = 0;
    int FMovPrg = 0;
    std::string FAccountType;
    Decimal FBlockTotal;

    std::int64_t FProgressSize = 0;
    // Source byte below which the step stays where it is.
    std::int64_t FProgressNext = 0;
    int FProgressStep = 0;

    // Number of the source's current data record, counted from 1; 0 when
    // the source has no current record (before the run, at its end).
    int FSourceRow = 0;
    // The line of the source's current row in the file, the header counted.
    std::int64_t FSourceLine = 0;

    // What the checks gather from every row read while they count.
    struct CheckFigures {
        bool counting = false;
        const OrnField* kind = nullptr;
        const OrnField* amount = nullptr;
        std::size_t kindColumn = 0;
        std::size_t amountColumn = 0;
        // The current row's amount, as the checks read it.
        Decimal rowAmount;
        // The first data row out of order: a kind other than E or P, or an
        // E after a P, which the run would leave out of its movements.
        int wrongRow = 0;
        std::int64_t wrongLine = 0;
        std::string wrongKind;
        // The line of the first data row, the template of the transit rows.
        std::int64_t firstLine = 0;
        // What each row must be beyond its kind, and the first fault.
        RowCheck rows;
        bool patrimonialSeen = false;
    };
    CheckFigures FCheck;

    // A run written during the checks, held until Run reports it.
    struct HeldRun {
        enum class Stage : std::uint8_t { None, Writing, Written };
        Stage stage = Stage::None;
        RunResult result;
    };
    HeldRun FHeldRun;
    // The run whose movements are being logged.
    RunResult* FRun = nullptr;

    // Fields every row reaches by alias, found once per record rather than
    // once per row; OpenTrackFile forgets them with the track they belong to.
    struct RowFields {
        const OrnRecord* record = nullptr;
        OrnField* movNo = nullptr;
        OrnField* movPrg = nullptr;
        OrnField* amount = nullptr;
    };
    RowFields& RowFieldsOf(const OrnRecord& record);
    RowFields FRowFields;

    // The source's current row when it was read as a plain line; the
    // source's fields then still hold an earlier row.
    OrnHyperTrack::PlainLine FPlainLine;
    bool FSourcePlain = false;
    // Whether the checks or the run read rows as plain lines, and the
    // columns of kind and amount in those lines.
    bool FPlainRows = false;
    std::size_t FKindColumn = 0;
    std::size_t FAmountColumn = 0;
    std::array<std::int32_t, 2> FNumberLengths{};
    // Room for the plain row being written, grown once, then reused; its
    // first FLineHead bytes number movement FLineMovNo.
    std::string FLine;
    std::size_t FLineHead = 0;
    int FLineMovNo = 0;
    const OrnRecord* FKindRecord = nullptr;
    const OrnField* FKindField = nullptr;
};
