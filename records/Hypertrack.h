#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "layouts/Track.h"
#include "records/PlainScanner.h"

// A track whose data lines are semicolon-delimited: each line is one record
// of type 0, its values filling the fields in field-number order.
class OrnHyperTrack : public OrnTrack {
public:
    OrnHyperTrack();
    ~OrnHyperTrack() override;

    // The next line into the fields of type 0; false at the end of the data,
    // on 0x1A, or when nothing can be read. The number is not used.
    bool ReadRecord(std::int32_t number) override;
    // The active record as one line where the stream stands. A line that
    // does not fit the record length is refused (feRecOverflow), never
    // written cut short.
    bool PostRecord(std::int32_t number) override;

    // A line read without filling the fields. Valid until the track next
    // reads, writes or moves.
    struct PlainLine {
        // The line without its line end.
        std::string_view text;
        // Offsets of the separators in text.
        std::span<const std::uint32_t> stops;
        // Semicolons after text in the line image: one for the last value
        // and one for every field the line did not reach.
        std::size_t closing = 0;

        // A value as ReadRecord stores it; empty beyond the line.
        std::string_view Value(std::size_t column) const;
    };
    // Reads the next line when ReadRecord would keep it as it stands: whole
    // in the stream's buffer, shorter than the limit, nothing in it but
    // plain bytes and separators, every value whole in its field with no
    // trailing blank. Its values are then those ReadRecord would store and
    // its line image is text and closing. The fields and the record buffer
    // keep what they held. False reads nothing: ReadRecord takes that line.
    bool ReadPlainLine(PlainLine& line);
    // Writes text as one line where the stream stands, as PostRecord writes
    // a record's line image; the record buffer keeps what it held. Text
    // longer than the record length is refused (feRecOverflow).
    bool PostLine(std::string_view text);

    // Values in the file's first line; -1 when no stream is open.
    virtual std::int32_t CountColumns();
    // The record buffer becomes the delimited line of the active record.
    virtual void BuildLine(std::int32_t type);
    virtual void BuildLineByName(const char* name);
    virtual bool IsDelimited();

    // Sets the value of a field of type 0, cut to the field's length.
    void StoreValue(std::int32_t field, const char* text);
    void StoreValue(std::int32_t field, std::string_view text);

    char FSeparator = ';';
    // Dropped from lines read wherever it stands (the zero bytes of UTF-16).
    char FSkipChar = '\0';

private:
    // A stream open for update needs a positioning between reading and
    // writing; ReadRecord reads the stream directly, so the track inserts
    // one itself when its own direction changes.
    enum class Direction : std::uint8_t { None, Read, Write };
    void Turn(Direction direction);

    // BuildLine's result for a line whose values were all stored whole:
    // the line's bytes, then one ';' for its last value and for every field
    // it did not reach. False when that would not fit the record.
    bool PutLineImage(const char* first, const char* last, std::size_t closing);
    // The scan for bytes a value takes as they are, with no meaning of their
    // own, under the current separator and skip byte; made again only when
    // they change.
    const PlainScanner& Scanner();
    // Whether a line whose values BuildLine writes back as they stand is its
    // own line image: semicolons between the values, and a slot for every
    // field.
    bool LinesAreImages(const OrnRecord& type) const;
    // Whether a line of this many bytes fits the record.
    bool FitsRecord(std::size_t length) const;
    // Whether a line can be split at its separator bytes alone: a printable
    // separator that is not the skip byte, and no skip byte that is LF.
    bool SplitsAtSeparators() const;

    Direction FDirection = Direction::None;
    std::array<bool, 256> FPlain{};
    std::optional<PlainScanner> FScanner;
    std::optional<std::pair<char, char>> FPlainFor;
    // Whether the last BuildLine had to cut its line at FRecordLength.
    bool FLineCut = false;
    // The value being gathered by ReadRecord; grown once, then reused.
    std::vector<char> FWork;
    // Separator offsets of the line split at its separators alone.
    std::vector<std::uint32_t> FStops;
};
