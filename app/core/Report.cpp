/*
 * Flattens the outcome of the checks or of a run into lines in display order, keeping no state
 * between calls. Both functions put the collected errors first and the verdict after the details,
 * so the order of the push_back calls is the order the user reads.
 */
#include "app/core/Report.h"

#include "app/core/Splitter.h"
#include "app/core/Texts.h"

namespace {

void AddErrors(std::vector<ReportLine>& report, const std::vector<std::wstring>& errors) {
    for (const std::wstring& error : errors) report.push_back({ReportLine::Kind::Error, error});
}

}  // namespace

std::vector<ReportLine> Report::OfChecks(const CheckResult& result) {
    std::vector<ReportLine> report;
    AddErrors(report, result.errors);
    // A refusal lists the kept rows, then how many more there were, then the verdict. An outcome
    // neither refused nor passed shows its errors alone.
    if (result.outcome == CheckResult::Outcome::Refused) {
        for (const FaultRow& fault : result.faultRows) report.push_back({ReportLine::Kind::FaultRow, fault.Message()});
        if (result.moreFaultRows > 0)
            report.push_back({ReportLine::Kind::FaultRow, texts::MoreFaultRows(result.moreFaultRows)});
        report.push_back({ReportLine::Kind::Log, texts::kChecksFailed});
    }
    if (result.Passed()) {
        report.push_back({ReportLine::Kind::Log, texts::kChecksPassed});
        // A difference the balance test lets through, said rather than passed over.
        const Decimal difference = (result.totalP.Abs() - result.totalE.Abs()).Abs();
        // Signs do not count: totals of 100,00 and -99,99 differ by 0,01 and are mentioned, while
        // 100,00 and -100,00 add no line.
        if (difference != Decimal()) report.push_back({ReportLine::Kind::Log, texts::WithinTolerance(difference)});
    }
    return report;
}

std::vector<ReportLine> Report::OfRun(const RunResult& result) {
    // Only the opening of the output has a message before the first
    // movement.
    std::vector<ReportLine> report;
    AddErrors(report, result.errors);
    result.ForEachLogLine([&](const std::wstring& line) { report.push_back({ReportLine::Kind::Log, line}); });
    // The earlier files went as the new result took its place.
    const Emptying& emptied = result.emptied;
    if (!emptied.trashed.empty())
        report.push_back({ReportLine::Kind::Log, texts::Trashed(emptied.trashed, emptied.folder, emptied.trash)});
    if (!emptied.deleted.empty())
        report.push_back({ReportLine::Kind::Log, texts::Deleted(emptied.deleted, emptied.folder)});
    if (!emptied.kept.empty())
        report.push_back({ReportLine::Kind::Log, texts::KeptInFolder(emptied.kept, emptied.folder)});
    // Follows the file lists, since files may already have been moved or deleted when the run
    // failed.
    if (result.failure) report.push_back({ReportLine::Kind::Error, *result.failure});
    report.push_back({ReportLine::Kind::Log, result.Finished() ? texts::kRunFinished : texts::kRunInterrupted});
    return report;
}
