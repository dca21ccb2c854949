#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "layouts/Track.h"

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
    // Bytes a value takes as they are, with no meaning of their own: the
    // table of the current separator and skip byte.
    const std::array<bool, 256>& PlainBytes();

    Direction FDirection = Direction::None;
    std::array<bool, 256> FPlain{};
    std::optional<std::pair<char, char>> FPlainFor;
    // Whether the last BuildLine had to cut its line at FRecordLength.
    bool FLineCut = false;
    // The value being gathered by ReadRecord; grown once, then reused.
    std::vector<char> FWork;
};
