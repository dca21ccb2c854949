#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "delimited/Hypertrack.h"
#include "layouts/Decimal.h"

// What a data row must be to be split as it stands, beyond its kind: quotes
// closed on its line, values that fit the fields kept whole, an amount read
// without guessing, and no empty row before it. The checks hand over their
// rows in order; the first fault is kept, naming the row by its number and
// by its line in the file.
class RowCheck {
public:
    // A row as the reader left it. The reader's flags count only for a row
    // read into the fields; a plain line has neither.
    struct Row {
        std::int64_t line = 0;
        bool unclosedQuote = false;
        OrnHyperTrack::CutValue cut;
        std::string_view amount;
        // Every value blank.
        bool empty = false;
    };

    // Starts again for a source read through record, which names the
    // fields of a value too long.
    void Start(const OrnRecord& record);
    // Takes the next row; false for an empty one, which is not counted
    // until a data row follows it. amount is the row's amount, 0 when it
    // is blank or refused.
    bool Add(const Row& row, Decimal& amount);
    // Rows counted: data rows and the empty rows between them.
    int Rows() const { return FRows; }
    const std::optional<std::wstring>& Fault() const { return FFault; }

    // "La riga di dati n.<row> (riga <line> del file)", how every message
    // about a data row begins.
    static std::wstring RowName(int row, std::int64_t line);
    // The header line follows the quote rule of the data rows: the message
    // of a quote it does not close.
    static std::wstring HeaderUnclosedQuote(std::int64_t line);
    // A value of the source as a message shows it, within quotes: read as
    // UTF-8 when it is valid UTF-8, else as Windows-1252, and every control
    // character written as \xHH, so that a CR cannot overwrite the message
    // on a terminal.
    static std::wstring Shown(std::string_view value);

private:
    std::optional<std::wstring> FaultOf(const Row& row, int number, Decimal& amount) const;
    void Keep(std::optional<std::wstring> fault);

    const OrnRecord* FRecord = nullptr;
    int FRows = 0;
    // Empty rows since the last data row: the first's number and line.
    int FEmpty = 0;
    std::int64_t FEmptyLine = 0;
    std::optional<std::wstring> FFault;
};
