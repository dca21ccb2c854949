#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delimited/Hypertrack.h"
#include "layouts/Decimal.h"

// A data row the checks refuse: where it stands, the field at fault and its
// value as the file holds it, and why.
struct FaultRow {
    int row = 0;
    std::int64_t line = 0;
    // The field's alias; empty when the fault is the whole row's.
    std::string field;
    // The raw bytes of the value; empty where there is none.
    std::string value;
    // The message without its head, e.g. "è vuota: toglierla o completarla".
    std::wstring reason;

    // The whole message: the row's name, then the reason.
    std::wstring Message() const;
    bool operator==(const FaultRow&) const = default;
};

// What a data row must be to be split as it stands, beyond its kind: quotes
// closed on its line, values that fit the fields kept whole, an amount read
// without guessing, and no empty row before it. The checks hand over their
// rows in order; every faulty row is noted, at most one fault a row, naming
// the row by its number and by its line in the file. A quote left open ends
// the list: what follows it on its line cannot be told apart.
class RowCheck {
public:
    // Faulty rows kept in order; the others are only counted.
    static constexpr int kKept = 1000;

    // A row as the reader left it. The reader's flags count only for a row
    // read into the fields; a plain line has neither.
    struct Row {
        std::int64_t line = 0;
        bool unclosedQuote = false;
        // The reader's value cut to its field, if any.
        const OrnHyperTrack::CutValue* cut = nullptr;
        std::string_view amount;
        // Every value blank.
        bool empty = false;
    };

    // Starts again for a source read through record, which names the
    // fields of a value too long. each, when given, sees every faulty row
    // as it is found, also those past the kept ones.
    void Start(const OrnRecord& record, std::function<void(const FaultRow&)> each = {});
    // Takes the next row; false for an empty one, which is not counted
    // until a data row follows it. amount is the row's amount, 0 when it
    // is blank or refused.
    bool Add(const Row& row, Decimal& amount);
    // Notes a fault of the row last added that this check does not see (its
    // kind), unless the row has one already or the list has ended.
    void Refuse(std::string field, std::string value, std::wstring reason);
    // Rows counted: data rows and the empty rows between them.
    int Rows() const { return FRows; }
    // The message of the first fault this check found itself.
    const std::optional<std::wstring>& Fault() const { return FFault; }
    // The first faulty rows, in order, and how many more there are.
    const std::vector<FaultRow>& Faults() const { return FFaults; }
    int MoreFaults() const { return FMore; }

    // "La riga di dati n.<row> (riga <line> del file)", how every message
    // about a data row begins.
    static std::wstring RowName(int row, std::int64_t line);
    // The header line follows the quote rule of the data rows: the message
    // of a quote it does not close.
    static std::wstring HeaderUnclosedQuote(std::int64_t line);
    // A value of the source as a message shows it, within quotes: read as
    // UTF-8 when it is valid UTF-8, else as Windows-1252; a tab and the
    // characters that look like a blank or like nothing (no-break and other
    // special spaces, zero-width characters) by a name in brackets, and every
    // other control character written as \xHH, so that a CR cannot
    // overwrite the message on a terminal.
    static std::wstring Shown(std::string_view value);

private:
    std::optional<FaultRow> FaultOf(const Row& row, int number, Decimal& amount) const;
    // Notes the first fault of a row; own when this check found it.
    void Keep(FaultRow fault, bool own = true);

    const OrnRecord* FRecord = nullptr;
    std::function<void(const FaultRow&)> FEach;
    int FRows = 0;
    // Empty rows since the last data row: the first's number and line.
    int FEmpty = 0;
    std::int64_t FEmptyLine = 0;
    // The line of the last data row.
    std::int64_t FLastLine = 0;
    std::optional<std::wstring> FFault;
    std::vector<FaultRow> FFaults;
    int FMore = 0;
    // The row of the last fault noted, and whether a quote left open ended
    // the list.
    int FLastFaultRow = 0;
    bool FEnded = false;
};
