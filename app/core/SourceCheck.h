#pragma once
// The checks of the source's rows, as the checks read them and again as
// the run reads them: the count, the totals of each kind, the order of the
// kinds and what RowCheck asks of every row.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/RowCheck.h"
#include "app/core/SourceGuard.h"

class OrnRecord;
class OrnField;
class SourceRows;

class SourceCheck {
public:
    // Starts counting rows read through record, from the first row's line;
    // each, when given, sees every faulty row as it is found.
    void Start(const OrnRecord& record, std::int64_t firstLine, std::function<void(const FaultRow&)> each = {});
    // Whether rows are being counted.
    bool Counting() const { return FCounting; }
    // Stops counting: the data ended.
    void Stop() { FCounting = false; }
    // Counts the current row of rows.
    void Count(const SourceRows& rows);

    const SourceFigures& Figures() const { return FFigures; }
    // The current row's amount, as the checks read it, and its column.
    Decimal RowAmount() const { return FRowAmount; }
    std::size_t AmountColumn() const { return FAmountColumn; }
    // The line of the first data row.
    std::int64_t FirstLine() const { return FFirstLine; }
    // The faulty rows: the first RowCheck::kKept, in order, and how many more.
    const std::vector<FaultRow>& Faults() const { return FRows.Faults(); }
    int MoreFaults() const { return FRows.MoreFaults(); }
    // The first data row out of order (numbered from 1) and its kind, or 0.
    int WrongRow() const { return FWrongRow; }
    const std::string& WrongKind() const { return FWrongKind; }
    // Why the rows counted cannot be split, the first reason that applies;
    // none when they can.
    std::optional<std::wstring> Refusal() const;
    // How the first data row fails as rows read through another layout
    // would: a value longer than its field, or neither an amount nor a kind.
    enum class Misfit : std::uint8_t { None, Cut, NoAmountNorKind };
    Misfit FirstRowMisfit() const { return FFirstRowMisfit; }

private:
    bool FCounting = false;
    const OrnField* FKind = nullptr;
    const OrnField* FAmount = nullptr;
    std::size_t FKindColumn = 0;
    std::size_t FAmountColumn = 0;
    Decimal FRowAmount;
    // A kind other than E or P, or an E after a P, which the run would
    // leave out of its movements.
    int FWrongRow = 0;
    std::int64_t FWrongLine = 0;
    std::string FWrongKind;
    std::int64_t FFirstLine = 0;
    RowCheck FRows;
    bool FPatrimonialSeen = false;
    bool FFirstRowCounted = false;
    Misfit FFirstRowMisfit = Misfit::None;
    SourceFigures FFigures;
};
