#include "app/core/SourceReading.h"

#include <utility>

#include "app/core/MovementWriter.h"
#include "app/core/Texts.h"
#include "app/core/TrackOpener.h"
#include "platform/Text.h"

void SourceReading::Note(const std::wstring& path) {
    FPath = path;
    FGuard.Note(path);
    FCheck = {};
    FHasHeader = false;
}

bool SourceReading::Open(TrackOpener& opener, std::vector<std::wstring>& errors) {
    Close();
    // The user's file is only ever read.
    FTrack = opener.Open(FPath, omReadOnly, false, errors);
    FRows.Attach(FTrack.get());
    return FTrack != nullptr;
}

void SourceReading::Close() {
    FRows.Attach(nullptr);
    FTrack.reset();
}

void SourceReading::BeginProgress(int steps, std::function<void(int step)> show) {
    FProgress.Begin(FTrack ? FTrack->FStream.get() : nullptr, steps, std::move(show));
}

std::optional<std::wstring> SourceReading::ReadFirstDataRow(bool& refused) {
    FHasHeader = false;
    if (!FRows.ReadIntoFields()) return SourceGuard::Unreadable(*FTrack);
    // The run would stop at the first alias the layout lacks, with its
    // output half written: the checks stop here, before anything is written.
    if (auto problem = MovementWriter::LayoutProblem(*FTrack)) return problem;
    if (FTrack->ActiveRecord()->FindField("MOV_NO")->AsInteger() != 0) return std::nullopt;
    FHasHeader = true;
    // The header follows the quote rule as any line does.
    if (FTrack->FUnclosedQuote) {
        refused = true;
        return RowCheck::HeaderUnclosedQuote(FRows.Line());
    }
    if (!FRows.ReadIntoFields()) return SourceGuard::Unreadable(*FTrack);
    return std::nullopt;
}

void SourceReading::StartCounting(std::function<void(const FaultRow&)> each) {
    FCheck.Start(*FTrack->ActiveRecord(), FRows.Line(), std::move(each));
    FRows.AllowPlainLines(true);
    FCheck.Count(FRows);
    FProgress.Update();
}

bool SourceReading::Next() {
    const bool read = FRows.Next();
    if (!read) {
        // The data end here, at the end of the file or at an end mark.
        FCheck.Stop();
    } else if (FCheck.Counting()) {
        FCheck.Count(FRows);
    }
    FProgress.Update();
    return read;
}

void SourceReading::CountRest() {
    while (FCheck.Counting() && Next()) {
    }
}

std::optional<std::wstring> SourceReading::Verdict(CheckResult& result) {
    const SourceFigures& figures = FCheck.Figures();
    result.rows = figures.rows;
    result.totalE = figures.totalE;
    result.totalP = figures.totalP;
    FGuard.Keep(figures);
    // The rows after the end mark would never reach the output.
    const bool dataAfterEndMark = figures.rows != 0 && FTrack->DataAfterEndMark();
    const bool readWhole = figures.rows != 0 && !dataAfterEndMark;
    if (auto problem = readWhole ? FGuard.ReadingProblem(*FTrack) : std::nullopt) return problem;
    // Empty rows alone, after a header or not: no data.
    if (figures.rows == 0) return SourceGuard::Unreadable(*FTrack);
    result.outcome = CheckResult::Outcome::Refused;
    result.wrongRow = FCheck.WrongRow();
    result.wrongKind = platform::Cp1252ToWide(FCheck.WrongKind());
    // Rows beyond the end mark were not read as data: no list of them.
    if (dataAfterEndMark) return texts::kUnreadable;
    std::optional<std::wstring> refusal = FCheck.Refusal();
    if (!refusal) {
        result.outcome = CheckResult::Outcome::Passed;
        return std::nullopt;
    }
    // The log lists the faulty rows.
    result.faultRows = FCheck.Faults();
    result.moreFaultRows = FCheck.MoreFaults();
    const auto faulty = static_cast<int>(result.faultRows.size()) + result.moreFaultRows;
    if (faulty > 0) return texts::WithCause(*refusal, texts::FaultRowsListed(faulty));
    return refusal;
}

void SourceReading::Rewind() {
    FTrack->Rewind();
    if (FHasHeader) FTrack->ReadRecord(-1);
}

std::optional<std::wstring> SourceReading::Recount(int& firstRow) {
    firstRow = FRows.ReadIntoFields() ? 1 : 0;
    // A layout chosen after the checks may lack what the run needs.
    if (firstRow != 0) {
        if (auto problem = MovementWriter::LayoutProblem(*FTrack)) return problem;
    }
    // The run counts the rows it reads as the checks did, from its first.
    FCheck = {};
    if (firstRow != 0) {
        FCheck.Start(*FTrack->ActiveRecord(), FRows.Line());
        FCheck.Count(FRows);
    }
    return std::nullopt;
}

std::optional<std::wstring> SourceReading::EndRecount() {
    CountRest();
    // A read that failed explains rows other than the checks', and says why.
    if (auto problem = FGuard.ReadingProblem(*FTrack)) return problem;
    if (FTrack->DataAfterEndMark() || !FGuard.SameFigures(FCheck.Figures())) return texts::SourceChanged(FPath);
    return std::nullopt;
}
