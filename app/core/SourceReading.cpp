#include "app/core/SourceReading.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "app/core/LayoutAliases.h"
#include "app/core/MovementWriter.h"
#include "app/core/Texts.h"
#include "app/core/TrackOpener.h"
#include "layouts/AsciiText.h"
#include "platform/Stream.h"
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
    FHeaderNamed = false;
    FHeaderMisfit.clear();
    // Read through the layout, such a file is one line: it is not read.
    if (EndsLinesWithCrAlone()) return texts::WithCause(texts::kUnreadable, texts::CrLineEnds(FPath));
    if (!FRows.ReadIntoFields()) return NoData(false);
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
    // A header of blanks names nothing: blank lines alone are no header.
    FHeaderNamed = !FRows.Blank();
    if (FHeaderNamed) FHeaderMisfit = HeaderMisfit(*FTrack->ActiveRecord());
    if (!FRows.ReadIntoFields()) return NoData(FHeaderNamed);
    return std::nullopt;
}

bool SourceReading::EndsLinesWithCrAlone() const {
    // The bytes buffered ahead: more than any first line of a record.
    return FTrack->FStream && SourceRows::EndedByCrAlone(FTrack->FStream->Peek());
}

std::wstring SourceReading::NoData(bool headerAlone) const {
    if (FTrack->Failure()) return SourceGuard::Unreadable(*FTrack);
    const bool empty = FGuard.Size() == 0;
    // Blank lines are said only of a file that holds nothing else: rows
    // of another encoding may read as blank too.
    if (!empty && !headerAlone && !BlankBytesOnly()) return texts::kUnreadable;
    return texts::WithCause(texts::kUnreadable, texts::NoDataRows(FPath, empty, headerAlone));
}

bool SourceReading::BlankBytesOnly() const {
    constexpr std::int64_t kMost = 64 * 1024;
    if (FGuard.Size() < 0 || FGuard.Size() > kMost) return false;
    platform::SystemError error;
    const auto stream = platform::Stream::Open(platform::WideToPath(FPath), "rb", error);
    if (!stream) return false;
    std::string bytes(static_cast<std::size_t>(FGuard.Size()), '\0');
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text.find_first_not_of(" \t\r\n;\"\x1A") == std::string_view::npos;
}

std::wstring SourceReading::HeaderMisfit(const OrnRecord& record) {
    // The aliases the program reads, named by the header in a column other
    // than the layout's.
    for (const char* alias : layoutaliases::kWorkflow) {
        const std::int32_t wanted = record.IndexOfField(alias);
        for (std::size_t column = 0; column < record.FFields.size(); ++column) {
            const OrnField* field = record.FFields[column].get();
            if (field == nullptr || static_cast<std::int32_t>(column) == wanted) continue;
            std::string_view value = field->FValue;
            const std::size_t first = value.find_first_not_of(' ');
            if (first == std::string_view::npos) continue;
            value = value.substr(first, value.find_last_not_of(' ') - first + 1);
            if (SameTextAscii(value, alias) && wanted >= 0)
                return texts::MisfitHeader(platform::Cp1252ToWide(alias), static_cast<int>(column) + 1, wanted + 1);
        }
    }
    return {};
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

std::optional<std::wstring> SourceReading::Verdict(CheckResult& result, const std::wstring& layout) {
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
    if (figures.rows == 0) return NoData(FHasHeader && FHeaderNamed);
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
    if (faulty == 0) return refusal;
    // Said before the rows are listed: through another layout they may be fine.
    std::wstring misfit = FHeaderMisfit;
    if (misfit.empty() && FCheck.FirstRowMisfit() != SourceCheck::Misfit::None)
        misfit = texts::MisfitFirstRow(FCheck.FirstRowMisfit() == SourceCheck::Misfit::Cut);
    if (!misfit.empty()) refusal = texts::WithCause(*refusal, texts::LayoutMisfit(layout, misfit));
    return texts::WithCause(*refusal, texts::FaultRowsListed(faulty));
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
