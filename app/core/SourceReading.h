#pragma once
// The source as the checks read it and as the run reads it again: its track
// and rows, what they count, how far the reading has come, and what the
// checks saw of the file, which the run must find again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/Answers.h"
#include "app/core/ReadingProgress.h"
#include "app/core/SourceCheck.h"
#include "app/core/SourceGuard.h"
#include "app/core/SourceRows.h"
#include "delimited/Hypertrack.h"

class TrackOpener;

class SourceReading {
public:
    // Notes the file at path as the checks begin, forgetting what was counted.
    void Note(const std::wstring& path);
    const std::wstring& Path() const { return FPath; }
    // Opens the noted file, read only, through opener's layout; false, with
    // the messages added to errors, when it cannot.
    bool Open(TrackOpener& opener, std::vector<std::wstring>& errors);
    // Lets go of the file.
    void Close();
    OrnHyperTrack* Track() const { return FTrack.get(); }
    SourceRows& Rows() { return FRows; }
    const SourceCheck& Check() const { return FCheck; }
    bool HasHeader() const { return FHasHeader; }

    // Tells how far the reading has come, in steps from 0 to steps.
    void BeginProgress(int steps, std::function<void(int step)> show);
    void EndProgress() { FProgress.End(); }

    // Reads the first data row, stepping over a header: why the checks stop
    // there, none when a data row stands. refused tells a fault of the data
    // from a file that could not be read.
    std::optional<std::wstring> ReadFirstDataRow(bool& refused);
    // Counts from the current row, the first data row; the rows after it are
    // read as plain lines where they can be. each, when given, sees every
    // faulty row as it is found.
    void StartCounting(std::function<void(const FaultRow&)> each = {});
    // Reads the next row, counting it while the rows are counted; false at
    // the end of the data.
    bool Next();
    // Reads what is left of the data, counting.
    void CountRest();
    // The checks' answer once the data are read: the figures and the
    // refusal into result, and the message of what stops the run, none when
    // the checks pass. What was counted is kept for the run to find again.
    // layout is the name of the layout the source was read through.
    std::optional<std::wstring> Verdict(CheckResult& result, const std::wstring& layout);
    // Back to the first data row, for a run after the checks or through
    // another layout.
    void Rewind();

    // The run's first step: reads the first data row again and counts from
    // it; firstRow is 0 when there is none. Why the run cannot go on.
    std::optional<std::wstring> Recount(int& firstRow);
    // The run's last step: reads what it left, counting; why the rows are
    // not whole or not those the checks counted.
    std::optional<std::wstring> EndRecount();
    // Why the file could not be looked at as the checks began.
    std::optional<std::wstring> LookProblem() const { return FGuard.LookProblem(); }
    // Why the run must not write: the file could not be looked at again, or
    // it changed since the checks.
    std::optional<std::wstring> ChangeProblem() const { return FGuard.ChangeProblem(); }

private:
    // Whether the file's lines end with a CR alone, as old Mac files.
    bool EndsLinesWithCrAlone() const;
    // "Qualcosa è andato storto leggendo il file" for a file without data
    // rows, with the system's cause when a read failed, else which file and
    // what it holds.
    std::wstring NoData(bool headerAlone) const;
    // Whether the file holds only blanks, line ends and separators.
    bool BlankBytesOnly() const;
    // Why a header read into record does not seem to name the layout's
    // fields; empty when nothing shows it.
    static std::wstring HeaderMisfit(const OrnRecord& record);

    std::wstring FPath;
    std::unique_ptr<OrnHyperTrack> FTrack;
    SourceRows FRows;
    SourceCheck FCheck;
    SourceGuard FGuard;
    ReadingProgress FProgress;
    bool FHasHeader = false;
    // The header holds a value that is not blank.
    bool FHeaderNamed = false;
    std::wstring FHeaderMisfit;
};
