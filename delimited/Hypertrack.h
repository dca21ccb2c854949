#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "delimited/PlainScanner.h"
#include "layouts/Track.h"

// A track whose data lines are semicolon-delimited: each line is one record
// of type 0, its values filling the fields in field-number order.
class OrnHyperTrack : public OrnTrack {
public:
    OrnHyperTrack();
    ~OrnHyperTrack() override;

    // The next line into the fields of type 0; false at the end of the data
    // or when nothing can be read. The end mark 0x1A ends the data as the
    // end of the file does: a line before it is read, and the next call
    // answers false. A value that begins with a quote runs to the next
    // quote that is not doubled and is followed by the separator, the line
    // end or the end of the data; a doubled quote inside stands for one.
    // The number is not used.
    bool ReadRecord(std::int32_t number) override;
    // Whether the last line read has a quoted value that its line did not
    // close; the value holds what the line gave it.
    bool FUnclosedQuote = false;
    // The first value of the last line read that did not fit a field kept
    // whole (KeptWhole), blanks around it set aside; field -1 when none.
    struct CutValue {
        std::int32_t field = -1;
        std::size_t length = 0;
        // The value as the line holds it, blanks around it set aside.
        std::string value;
    };
    CutValue FCutValue;
    // Line ends read since the track was made or rewound: the line of the
    // next record read, as an editor numbers it, is one more.
    std::int64_t FLineEnds = 0;
    bool Rewind() override;
    // After ReadRecord answered false: whether the data were ended by an end
    // mark with something after it other than blanks, tabs, line ends, NULs
    // and further marks, which would be left out. Reads the rest.
    bool DataAfterEndMark();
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
    // The record buffer becomes the delimited line of the active record. A
    // value holding the separator or a quote is written within quotes, its
    // quotes doubled.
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
    // ReadRecord's steps: the values emptied and the stream made ready,
    // false when nothing can be read; the line split at its separators
    // alone where it is plain; else the line taken byte by byte.
    bool BeginRecord();
    bool ReadSplitLine();
    bool ReadLineBytes();
    // The value ReadLineBytes gathers, in FWork; anyRead tells whether the
    // line gave any byte but skipped ones.
    struct Gathering {
        char* work;
        std::int32_t size = 0;
        bool anyRead = false;

        void Add(std::string_view bytes) {
            std::memcpy(work + size, bytes.data(), bytes.size());
            size += static_cast<std::int32_t>(bytes.size());
            anyRead = anyRead || !bytes.empty();
        }
        std::string_view Text() const { return {work, static_cast<std::size_t>(size)}; }
    };
    // The line's value at the end of the data: false when the line gave
    // nothing to read.
    bool EndData(const Gathering& value);
    // Takes the byte at `at`, which ended the run of plain bytes before it;
    // true when it ends the line.
    bool TakeEndingByte(Gathering& value, std::string_view plain, const char* at, std::int32_t limit);
    // The most bytes one value takes.
    std::int32_t ReadLimit() const;
    // A quoted value after its opening quote, into work; stops before the
    // byte that ends it. Returns the bytes gathered.
    std::int32_t ReadQuoted(char* work, std::int32_t limit);
    // The next byte that is not the skip byte, left in the stream; EOF at
    // the end.
    int PeekByte();
    // Stores the line's next value; direct tells a value taken as it lies
    // in the stream's buffer.
    void StoreColumn(std::string_view value, bool direct);
    // The value a field keeps of a longer one.
    std::string_view FitToField(const OrnField& field, std::string_view value);
    // Stores the value that LF at newline ends, then makes the line image.
    void EndLine(std::string_view value, bool direct, const char* newline);
    // BuildLine's pieces: appended at used and cut at capacity, which sets
    // FLineCut; returns the new used. A quoted piece has its quotes doubled.
    std::size_t PutPiece(char* record, std::size_t used, std::size_t capacity, std::string_view piece);
    std::size_t PutQuoted(char* record, std::size_t used, std::size_t capacity, std::string_view piece);
    // Whether the file says it is UTF-8 by its mark.
    bool FileIsUtf8() const;
    // Whether a value that begins with a quote is quoted.
    bool Quoting() const;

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
    // Whether ReadPlainLine can apply to the open file at all: a single-type
    // layout read as line images, split at separators, in a byte encoding.
    bool PlainLinesPossible(const OrnRecord* type) const;
    // Whether a line of this many values, ended at FStops, fits the type:
    // no more values than fields, and each value whole in its field.
    bool ValuesFitFields(const OrnRecord& type, std::size_t values) const;

    std::array<bool, 256> FPlain{};
    std::optional<PlainScanner> FScanner;
    std::optional<std::pair<char, char>> FPlainFor;
    // Whether the last BuildLine had to cut its line at FRecordLength.
    bool FLineCut = false;
    // The value being gathered by ReadRecord; grown once, then reused.
    std::vector<char> FWork;
    // Separator offsets of the line split at its separators alone.
    std::vector<std::uint32_t> FStops;
    // The line ReadRecord is reading: its type, the next value's field,
    // whether the line is its own image so far, and where it starts in the
    // stream's buffer.
    struct LineRead {
        const OrnRecord* type = nullptr;
        std::int32_t column = 0;
        bool verbatim = false;
        const char* start = nullptr;
    };
    LineRead FLine;
};
