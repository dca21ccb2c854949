#pragma once
// The source's rows as the checks and the run read them: each as a plain
// line where the reader allows it, else into the fields of the layout.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "delimited/Hypertrack.h"

class SourceRows {
public:
    // Reads track from here on; caches of an earlier track are dropped.
    void Attach(OrnHyperTrack* track);
    OrnHyperTrack* Track() const { return FTrack; }

    // Whether the rows from the next on may be read as plain lines.
    void AllowPlainLines(bool allowed) { FPlainAllowed = allowed; }
    bool PlainLinesAllowed() const { return FPlainAllowed; }

    // Reads the next row into the fields; false at the end of the data.
    bool ReadIntoFields();
    // Reads the next row, as a plain line where allowed; false at the end of
    // the data, at the end of the file or at an end mark.
    bool Next();

    // Whether the current row was read as a plain line; its fields then
    // still hold an earlier row.
    bool Plain() const { return FPlain; }
    const OrnHyperTrack::PlainLine& PlainLine() const { return FPlainLine; }
    // The line of the current row in the file, the header counted.
    std::int64_t Line() const { return FLine; }

    // A value of the current row: in its plain line at column, or in field.
    std::string_view Value(std::size_t column, const OrnField& field) const {
        return FPlain ? FPlainLine.Value(column) : std::string_view(field.FValue);
    }
    // The current row's TIPO_ACCOUNT, found at column in a plain line.
    std::string_view Kind(std::size_t column);
    // Whether every value of the current row is blank.
    bool Blank() const;
    // Whether value holds nothing but blanks.
    static bool IsBlank(std::string_view value) { return value.find_first_not_of(' ') == std::string_view::npos; }
    // Whether head, the first bytes of a file, shows lines ended by a CR
    // alone, as old Mac files end them: no LF, and a CR with more after it.
    static bool EndedByCrAlone(std::string_view head);

private:
    OrnHyperTrack* FTrack = nullptr;
    OrnHyperTrack::PlainLine FPlainLine;
    bool FPlain = false;
    bool FPlainAllowed = false;
    std::int64_t FLine = 0;
    // TIPO_ACCOUNT found once per record rather than once per row.
    const OrnRecord* FKindRecord = nullptr;
    const OrnField* FKindField = nullptr;
};
