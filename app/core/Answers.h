#pragma once
// The workflow's answers to the faces: to a source chosen, to the checks
// and to a run.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/MovementWriter.h"
#include "app/core/OutputReservation.h"
#include "app/core/RowCheck.h"
#include "layouts/Decimal.h"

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
    // The faulty data rows of a source refused: the first RowCheck::kKept,
    // in order, and how many more there are.
    std::vector<FaultRow> faultRows;
    int moreFaultRows = 0;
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
    // What the run did with the earlier files of the output folder.
    Emptying emptied;

    bool Finished() const { return !failure && !thrown; }
    int MovementCount() const;
    // The log lines of the movements, in order.
    void ForEachLogLine(const std::function<void(const std::wstring&)>& line) const;
};
