#pragma once
// What the faces show of the core's answers, in the order they show it:
// the window in error boxes and its log, the batch tool on standard error
// and standard output. A lower layer's throw is not reported here: the
// faces hand it to the application's own error report.

#include <cstdint>
#include <string>
#include <vector>

struct CheckResult;
struct RunResult;

struct ReportLine {
    // A faulty row goes into the window's log and to the batch tool's
    // standard error, under the box that counts them.
    enum class Kind : std::uint8_t { Error, Log, FaultRow };
    Kind kind;
    std::wstring text;
    bool operator==(const ReportLine&) const = default;
};

class Report {
public:
    static std::vector<ReportLine> OfChecks(const CheckResult& result);
    static std::vector<ReportLine> OfRun(const RunResult& result);
};
