/*
 * Keeps running figures of the source's rows and turns them into one verdict. Start looks up the
 * two fields that matter, Count then takes one row at a time, passing it through RowCheck before
 * adding its amount and judging its kind, and Refusal reads what has built up. Count dereferences
 * the fields Start found, so Start must come first.
 */
#include "app/core/SourceCheck.h"

#include <utility>

#include "app/core/SourceRows.h"
#include "app/core/Texts.h"

void SourceCheck::Start(const OrnRecord& record, std::int64_t firstLine, std::function<void(const FaultRow&)> each) {
    *this = {};
    FKind = record.FindField("TIPO_ACCOUNT");
    FAmount = record.FindField("IMPORTO_RIGA");
    FKindColumn = static_cast<std::size_t>(record.IndexOfField("TIPO_ACCOUNT"));
    FAmountColumn = static_cast<std::size_t>(record.IndexOfField("IMPORTO_RIGA"));
    FRows.Start(record, std::move(each));
    FFirstLine = firstLine;
    FCounting = true;
}

void SourceCheck::Count(const SourceRows& rows) {
    const std::string_view kind = rows.Value(FKindColumn, *FKind);
    RowCheck::Row row;
    row.line = rows.Line();
    row.amount = rows.Value(FAmountColumn, *FAmount);
    // The kind is tested first because it is cheap: a row with a kind skips the scan of its other
    // values.
    row.empty = SourceRows::IsBlank(kind) && rows.Blank();
    // A plain line has neither; the reader's flags would be an earlier row's.
    if (!rows.Plain()) {
        row.unclosedQuote = rows.Track()->FUnclosedQuote;
        row.cut = &rows.Track()->FCutValue;
    }
    // An empty row leaves here, before totals and kinds. If data follow, Rows() then takes in the
    // gap: data, empty, data gives 3.
    if (!FRows.Add(row, FRowAmount)) return;
    FFigures.rows = FRows.Rows();
    if (kind == "E")
        FFigures.totalE += FRowAmount;
    else
        FFigures.totalP += FRowAmount;
    const char first = kind.empty() ? '\0' : kind.front();
    if (!FFirstRowCounted) {
        FFirstRowCounted = true;
        const std::vector<FaultRow>& faults = FRows.Faults();
        // The last fault may belong to another row, so its number must match the current one.
        const bool noAmount =
            !faults.empty() && faults.back().row == FFigures.rows && faults.back().field == "IMPORTO_RIGA";
        if (row.cut != nullptr && row.cut->field >= 0)
            FFirstRowMisfit = Misfit::Cut;
        else if (noAmount && first != 'E' && first != 'P')
            FFirstRowMisfit = Misfit::NoAmountNorKind;
    }
    // Once a P is seen, an E is out of order: in E, P, E the third row is wrong. The first such
    // row is kept for Refusal, while later ones still reach the fault list.
    if (first == 'P') {
        FPatrimonialSeen = true;
    } else if (first != 'E' || FPatrimonialSeen) {
        if (FWrongRow == 0) {
            FWrongRow = FFigures.rows;
            FWrongLine = row.line;
            FWrongKind = kind;
        }
        FRows.Refuse("TIPO_ACCOUNT", std::string(kind), texts::WrongKindReason(RowCheck::Shown(kind)));
    }
}

std::optional<std::wstring> SourceCheck::Refusal() const {
    // Fault() leaves out kinds noted through Refuse, so an imbalance is reported before a wrong
    // kind.
    if (FRows.Fault()) return *FRows.Fault();
    // Signs are dropped before comparing: 100.00 against -100.01 passes, 100.02 does not.
    if ((FFigures.totalP.Abs() - FFigures.totalE.Abs()).Abs() > Decimal::OfCents(1))
        return texts::WithCause(texts::kUnbalanced, texts::UnbalancedTotals(FFigures.totalE, FFigures.totalP));
    if (FWrongRow != 0) return texts::WrongKind(RowCheck::RowName(FWrongRow, FWrongLine), RowCheck::Shown(FWrongKind));
    return std::nullopt;
}
