#pragma once
// Writes the source's rows into the output in movements: first the
// economic rows, then the patrimonial ones, at most a number of rows each,
// every movement numbered from 1 and closed by a transit row on the transit
// account that balances it. A row that can be written as the plain line it
// was read as is written so, without going through the fields.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Defaults.h"
#include "delimited/Hypertrack.h"
#include "layouts/Decimal.h"

class SourceCheck;
class SourceRows;

// Movements numbered first, first + 1, ..., each opened by one log line.
struct MovementRun {
    const wchar_t* format;
    int first;
    int count;
};

class MovementWriter {
public:
    // next reads the source's next row into rows, false at the end of the
    // data; templ holds the template of the transit rows.
    MovementWriter(SourceRows& rows, OrnHyperTrack& output, OrnHyperTrack& templ, std::function<bool()> next);

    // The limit of rows per movement, the transit row included, and the
    // account of the transit rows.
    void SetMovements(int rowLimit, std::wstring transitAccount);
    // The amounts check reads as it counts the rows, taken instead of
    // reading them again; none when it does not count.
    void ShareAmounts(const SourceCheck* check) { FCheck = check; }

    // Writes every movement from the source's current row, numbered
    // firstRow (0: there is none), logging them in log; the message of what
    // stopped it, none when it wrote every row.
    std::optional<std::wstring> Write(int firstRow, const std::wstring& outputPath, std::vector<MovementRun>& log);

    // Puts the source's current row into templ as the template of the
    // transit rows; false when it cannot be written.
    static bool WriteTemplate(OrnHyperTrack& templ, OrnHyperTrack& source);
    // Why rows cannot be written through track's layout: no active record,
    // or the first alias a run would reach that the record lacks; none when
    // they can.
    static std::optional<std::wstring> LayoutProblem(const OrnTrack& track);
    // Why templ cannot give the transit rows their values: its row refused
    // as too long (the first data row, at firstLine of the source) or not
    // written to its file; none when it can.
    static std::optional<std::wstring> TemplateProblem(OrnHyperTrack& templ, std::int64_t firstLine);

private:
    // Fields every row reaches by alias, found once per record rather than
    // once per row.
    struct RowFields {
        const OrnRecord* record = nullptr;
        OrnField* movNo = nullptr;
        OrnField* movPrg = nullptr;
        OrnField* amount = nullptr;
    };
    RowFields& RowFieldsOf(const OrnRecord& record);

    // Whether the output's record has the source's fields, so that rows
    // read as plain lines can be written as they are; finds their columns.
    bool PlainRowsFit();
    // Writes the movements of one kind ("E" or "P") while the source's
    // current row is a data row of that kind.
    bool WritePhase(char kind, const wchar_t* logLine);
    // Writes one movement of the current phase and its transit row; full
    // tells whether it reached the row limit. False when it failed.
    bool WriteMovement(bool& full);
    bool SourceRowOfKind();
    // Builds a row in destination from source's active record and posts it:
    // a data row (its amount added to FBlockTotal) or, with transit, the
    // transit row that closes the movement.
    bool CopyRow(OrnHyperTrack& destination, OrnHyperTrack& source, bool transit);
    // Writes the current plain line as CopyRow writes a data row.
    bool CopyPlainRow();
    bool Fail(std::wstring message);

    SourceRows& FRows;
    OrnHyperTrack& FOutput;
    OrnHyperTrack& FTemplate;
    std::function<bool()> FNext;
    const SourceCheck* FCheck = nullptr;
    int FRowLimit = defaults::kRowLimit;
    std::wstring FTransitAccount;
    std::wstring FOutputPath;
    std::vector<MovementRun>* FLog = nullptr;
    std::optional<std::wstring> FFailure;

    int FMovNo = 1;
    int FMovPrg = 1;
    char FAccountType = 'E';
    Decimal FBlockTotal;
    // Number of the source's current data row, from 1; 0 at the end.
    int FSourceRow = 0;
    RowFields FRowFields;

    // The columns of kind and amount in a plain line, and the lengths of
    // the numbering fields.
    std::size_t FKindColumn = 0;
    std::size_t FAmountColumn = 0;
    std::array<std::int32_t, 2> FNumberLengths{};
    bool FPlainRows = false;
    // Room for the plain row being written, grown once, then reused; its
    // first FLineHead bytes number movement FLineMovNo.
    std::string FLine;
    std::size_t FLineHead = 0;
    int FLineMovNo = 0;
};
