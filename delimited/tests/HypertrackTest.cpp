/*
 * Drives a delimited track through temporary files and compares what it reads and writes with
 * values worked out in the tests. The helpers write a layout, load it into a track and open a data
 * file on it, after which the tests look at field values, the line image in the record buffer,
 * flags and the bytes on disk. Tables of cases cover single lines and whole files; random data
 * then sets the bulk reader against ByteReader, a plain model that must stay in step with it read
 * by read. The global allocation functions are replaced for the whole program, so that one test
 * can show that copying rows allocates nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "delimited/Hypertrack.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace {
// Heap allocations made by this program, counted to check the per-record path.
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the global allocation function, to which the standard array and nothrow forms forward
// by default, so their requests are counted as well. The count covers the test library too, so a
// test compares two readings of it rather than its absolute value.
void* operator new(std::size_t size) {
    ++gAllocations;
    // malloc may answer null for zero bytes, which would look like a failure here, so a request of
    // size 0 asks for one byte.
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
// Memory from the operator above comes from malloc, so both forms of delete, plain and sized, have
// to hand it to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using namespace std::string_literals;
using Values = std::vector<std::string>;

// A one-type layout whose fields F0, F1, ... have these lengths.
std::string LayoutText(std::int32_t recordLength, const std::vector<std::int32_t>& lengths) {
    // The sum of the lengths is not checked against recordLength: some tests give fields that
    // together exceed the record on purpose.
    std::string text = "TRK_NAME=DELIMITATO\r\nREC_LEN=" + std::to_string(recordLength) +
                       "\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n[REC_01]\r\nREC_NAME=Riga\r\nREC_ID=\r\nFIELDS=" +
                       std::to_string(lengths.size()) + "\r\n";
    // Positions count from 1 and follow on from each other: lengths {3, 10} give "1) 1 3 Campo
    // ALIAS=F0" and "2) 4 10 Campo ALIAS=F1".
    std::int32_t start = 1;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        text += std::to_string(i + 1) + ") " + std::to_string(start) + " " + std::to_string(lengths[i]) +
                " Campo ALIAS=F" + std::to_string(i) + "\r\n";
        start += lengths[i];
    }
    return text;
}

// The layout goes under the same name on each call, so two tracks made in one folder share that
// file name; a test that needs both must load the first before making the second.
std::unique_ptr<OrnHyperTrack> LoadTrack(const TempFolder& folder, std::int32_t recordLength,
                                         const std::vector<std::int32_t>& lengths) {
    auto track = std::make_unique<OrnHyperTrack>();
    track->LoadLayout(folder.Write("layout.trk", LayoutText(recordLength, lengths)).c_str());
    return track;
}

// Opens a data file the way the window does: path, then SetActive.
void Activate(OrnHyperTrack& track, const std::string& path) {
    // The file need not exist yet: write tests activate a track on a new name and later find their
    // lines there.
    track.SetFilePath(path.c_str());
    track.SetActive(true);
}

// Goes to type 0 directly rather than through the active record, so it also works after a failed
// read, where the tests expect emptied fields. The layout must have at least one type.
Values ValuesOf(const OrnHyperTrack& track) {
    Values values;
    for (const auto& field : track.FTypes[0]->FFields) {
        values.push_back(field->FValue);
    }
    return values;
}

// Works with one-type layouts, where ClearRecord leaves that type active; with two types
// ActiveRecord would have nothing to give. values may be shorter than the fields, and the rest
// then stay as ClearRecord left them, but must not be longer, since the index is unchecked.
void SetValues(OrnHyperTrack& track, const Values& values) {
    track.ClearRecord();
    OrnRecord& record = *track.ActiveRecord();
    for (std::size_t i = 0; i < values.size(); ++i) {
        record.FFields[i]->SetValue(values[i]);
    }
}

// ASCII text as 16-bit units after the byte-order mark of that order.
std::string Utf16(const std::string& text, bool bigEndian) {
    // The literals hold no zero byte, so they can pass as C strings; the units below do hold one
    // and are built from two-character lists instead. 'A' becomes 00 41 in big-endian order and 41
    // 00 in little-endian order.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

// The bytes of a data file and what its first read must give. values needs one entry for each
// length, empty ones included, because ValuesOf returns every field of the type.
struct LineCase {
    const char* name;
    std::vector<std::int32_t> lengths;
    std::string data;
    bool result;
    Values values;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class DelimitedRead : public testing::TestWithParam<LineCase> {};

// The fields are compared after a refused read too, so a read that answers false must still leave
// them empty. The active type is checked after a successful read alone.
TEST_P(DelimitedRead, FirstLineFillsTheFieldsInOrder) {
    const LineCase& c = GetParam();
    TempFolder folder;
    auto track = LoadTrack(folder, 40, c.lengths);
    ASSERT_TRUE(track->FLoaded);
    Activate(*track, folder.Write("data.csv", c.data));
    EXPECT_EQ(track->ReadRecord(-1), c.result);
    EXPECT_EQ(ValuesOf(*track), c.values);
    if (c.result) {
        EXPECT_EQ(track->FActiveType, 0);
    }
}

// Four fields of 10 fill the record length of 40 exactly, and leave room enough that a short line
// shows up as empty fields at the end.
const std::vector<std::int32_t> kFour = {10, 10, 10, 10};

// Some literals are split because a hex escape takes all the hex digits after it: "\x1F" followed
// by "d" in one literal would be a single escape. The three cut cases differ in what the byte at
// the cut is. "Citt\xC3\xA0" cut at 5 would fall on \xA0, a continuation byte, so it moves back to
// 4; in "Citt\xE0\xE0" the byte there begins a character, so 5 stands. With the UTF-8 mark, the
// cut moves back even though \xFF makes the value itself invalid.
INSTANTIATE_TEST_SUITE_P(
    Lines, DelimitedRead,
    testing::Values(
        LineCase{"FewerValuesThanFields", kFour, "1;2;3\r\n", true, {"1", "2", "3", ""}},
        LineCase{"AsManyValuesAsFields", {10, 10, 10}, "1;2;3\r\n", true, {"1", "2", "3"}},
        LineCase{"MoreValuesThanFields", {10, 10}, "1;2;3\r\n", true, {"1", "2"}},
        LineCase{"EmptyValueKeepsItsNumber", kFour, "1;;3\r\n", true, {"1", "", "3", ""}},
        LineCase{"SemicolonAfterLastValue", kFour, "1;2;;4;\r\n", true, {"1", "2", "", "4"}},
        LineCase{"ValueCutToField", {3, 10, 10, 10}, "ABCDEFG;x\r\n", true, {"ABC", "x", "", ""}},
        LineCase{"BlanksAroundValueKept", kFour, "  AB  ;x\r\n", true, {"  AB  ", "x", "", ""}},
        LineCase{"QuotedValueHoldsSeparator", kFour, "\"a;b\";'c'\r\n", true, {"a;b", "'c'", "", ""}},
        LineCase{"DoubledQuoteIsOneQuote", kFour, "\"a\"\"b\";\"\"\r\n", true, {"a\"b", "", "", ""}},
        LineCase{"QuoteInsideUnquotedValueIsOrdinary", kFour, "a\"b;c\"\r\n", true, {"a\"b", "c\"", "", ""}},
        LineCase{"QuoteNotBeforeSeparatorStaysInside", kFour, "\"a\"b\";c\r\n", true, {"a\"b", "c", "", ""}},
        LineCase{"QuotedValueBeforeLf", kFour, "1;\"x\"\n", true, {"1", "x", "", ""}},
        LineCase{"QuotedValueCutToField", {3, 10, 10, 10}, "\"ABCDE\";x\r\n", true, {"ABC", "x", "", ""}},
        LineCase{"BlankBeforeQuoteIsNoQuoting", kFour, " \"a;b\"\r\n", true, {" \"a", "b\"", "", ""}},
        LineCase{"ControlBytesReadAsBlank",
                 kFour,
                 "a\tb;c\x1F"
                 "d;\x7F;\x01\r\n",
                 true,
                 {"a b", "c d", " ", " "}},
        LineCase{"HighBytesKept",
                 kFour,
                 "Attivit\xE0;\x80 5;CDC-Citt\xC3\xA0\r\n",
                 true,
                 {"Attivit\xE0", "\x80 5", "CDC-Citt\xC3\xA0", ""}},
        LineCase{"Utf8CutBeforeTheCharacter",
                 {5, 4, 10, 10},
                 "Citt\xC3\xA0;\xE2\x82\xAC\xE2\x82\xAC\r\n",
                 true,
                 {"Citt", "\xE2\x82\xAC", "", ""}},
        LineCase{"Cp1252CutAtTheLength", {5, 10, 10, 10}, "Citt\xE0\xE0;x\r\n", true, {"Citt\xE0", "x", "", ""}},
        LineCase{"MarkedUtf8CutBeforeBrokenTail",
                 {5, 10, 10, 10},
                 "\xEF\xBB\xBF"
                 "Citt\xC3\xA0\xFF;x\r\n",
                 true,
                 {"Citt", "x", "", ""}},
        LineCase{"CrNotBeforeLfStays", kFour, "a\rb;c\r\n", true, {"a\rb", "c", "", ""}},
        LineCase{"LfAlone", kFour, "1;2\n3\n", true, {"1", "2", "", ""}},
        LineCase{"EmptyLine", kFour, "\r\n1;2\r\n", true, {"", "", "", ""}},
        LineCase{"EofByteEndsTheLine",
                 kFour,
                 "1;2\x1A"
                 "3;4\r\n",
                 true,
                 {"1", "2", "", ""}},
        LineCase{"EofByteClosesQuotes", kFour, "1;\"2\x1A", true, {"1", "2", "", ""}},
        LineCase{"EofByteFirst", kFour, "\x1A", false, {"", "", "", ""}},
        LineCase{"EmptyFile", kFour, "", false, {"", "", "", ""}},
        LineCase{"Utf8Mark",
                 kFour,
                 "\xEF\xBB\xBF"
                 "1;2\r\n",
                 true,
                 {"1", "2", "", ""}},
        LineCase{"Utf16LittleEndian", kFour, Utf16("1;Ab c;;4\r\n", false), true, {"1", "Ab c", "", "4"}},
        LineCase{"Utf16BigEndian", kFour, Utf16("1;Ab c;;4\r\n", true), true, {"1", "Ab c", "", "4"}},
        LineCase{"Utf32Refused",
                 kFour,
                 std::string("\xFF\xFE\0\0"
                             "1\0\0\0",
                             8),
                 false,
                 {"", "", "", ""}}),
    [](const testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// The bytes of a whole file and the values of its records in order; the read after the last one
// must fail.
struct SequenceCase {
    const char* name;
    std::string data;
    std::vector<Values> records;  // each successful read; then a false read leaves all empty
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class DelimitedSequence : public testing::TestWithParam<SequenceCase> {};

// The failing read at the end also has to empty the fields, so that the values of the last record
// cannot be taken for a further one, and has to set FEof.
TEST_P(DelimitedSequence, ReadsEveryLineThenAnswersFalse) {
    const SequenceCase& c = GetParam();
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10});
    Activate(*track, folder.Write("data.csv", c.data));
    for (const Values& expected : c.records) {
        ASSERT_TRUE(track->ReadRecord(-1));
        EXPECT_EQ(ValuesOf(*track), expected);
    }
    EXPECT_FALSE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"", ""}));
    EXPECT_TRUE(track->FEof);
}

// An LF ends a record but does not begin another: "\r\n5;6\r\n" gives two records, not three. Data
// after the last LF is a record of its own, even without a line end. The UTF-16 file has two
// lines, so the second read must carry on at the right byte of a pair.
INSTANTIATE_TEST_SUITE_P(
    Files, DelimitedSequence,
    testing::Values(SequenceCase{"LastLineWithoutLf", "1;2\r\n3;4", {{"1", "2"}, {"3", "4"}}},
                    SequenceCase{"LastLineEndingInSemicolon", "1;2\r\n3;", {{"1", "2"}, {"3", ""}}},
                    SequenceCase{"EmptyLineIsARecord", "\r\n5;6\r\n", {{"", ""}, {"5", "6"}}},
                    SequenceCase{
                        "Utf16LinesFollowEachOther", Utf16("a;b\r\nc;d\r\n", false), {{"a", "b"}, {"c", "d"}}}),
    [](const testing::TestParamInfo<SequenceCase>& param) { return std::string(param.param.name); });

// The limit (record length + 2 with CR LF) bounds one value, not the line:
// the rest of a longer value is the next record.
TEST(DelimitedRead, LimitAppliesToEachValue) {
    TempFolder folder;
    auto track = LoadTrack(folder, 10, {20, 5});
    // The limit is 10 + 2 = 12 bytes. The first value has 15, so its first 12 make one record and
    // "MNO" the next. The last line is 21 bytes long, yet is read whole, because its values have
    // 10 bytes each; its second value is then cut to the field's 5.
    Activate(*track, folder.Write("data.csv", "ABCDEFGHIJKLMNO\r\n0123456789;KLMNOPQRST\r\n"));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"ABCDEFGHIJKL", ""}));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"MNO", ""}));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"0123456789", "KLMNO"}));
    EXPECT_FALSE(track->ReadRecord(-1));
}

TEST(DelimitedRead, RewindReadsTheFirstLineAgainPastTheMark) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10});
    Activate(*track, folder.Write("data.csv",
                                  "\xEF\xBB\xBF"
                                  "a;b\r\nc;d\r\n"));
    ASSERT_TRUE(track->ReadRecord(-1));
    ASSERT_TRUE(track->ReadRecord(-1));
    // Rewinding has to stop after the three bytes of the mark, not at offset 0, or the first value
    // would come back as the mark followed by "a".
    ASSERT_TRUE(track->Rewind());
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"a", "b"}));
}

TEST(DelimitedRead, RefusedWithoutOpenFileOrLayout) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10});
    EXPECT_FALSE(track->ReadRecord(-1));

    auto bare = std::make_unique<OrnHyperTrack>();
    // This track has a record length and an open file but no layout, so there are no fields to
    // fill and the read must be refused. The first track is the reverse: a layout but no file.
    bare->SetRecordLength(20);
    Activate(*bare, folder.Write("data.csv", "1;2\r\n"));
    EXPECT_FALSE(bare->ReadRecord(-1));
}

// Whether text is well-formed UTF-8, decoded character by character.
bool DecodesAsUtf8(const std::string& text) {
    // Decodes each character to its code and judges the code, where Utf8::IsValid goes by ranges
    // of bytes. The two share no table, so the expected cut points do not rest on the code under
    // test.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The number of bytes that follow the lead, or -1 for a byte that cannot lead. Leads such
        // as 0xC0 or 0xF5 get through here and are refused by the check on the decoded code.
        const int extra = lead < 0x80    ? 0
                          : lead >= 0xF8 ? -1
                          : lead >= 0xF0 ? 3
                          : lead >= 0xE0 ? 2
                          : lead >= 0xC0 ? 1
                                         : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
        // Keeps the payload bits of the lead: the mask is 0x1F with one byte to follow, 0x0F with
        // two and 0x07 with three.
        std::uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // The smallest code that needs each length, indexed by extra. C0 80 decodes to 0, below
        // the 0x80 that two bytes require, and is refused as an overlong form.
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The delimited line reader stated one byte at a time, as the reference
// for the track's reader, which takes the bytes in bulk.
struct ByteReader {
    // BulkRead fills these members by position, so one that is added, removed or moved here needs
    // the same change in its initializer.
    std::string data;
    // Offset of the next byte to read. It carries over from one Read to the next, and may stop in
    // the middle of a line when a value reaches the limit.
    std::size_t next = 0;
    std::vector<std::int32_t> lengths;
    std::int32_t recordLength = 0;
    // How many bytes a value may grow to before its record is ended. BulkRead sets it to
    // recordLength + 2, which fits tracks whose lines end in CR LF.
    std::int32_t limit = 0;
    Values values;
    std::string record;  // the line image, as BuildLine leaves it
    bool eof = false;
    char separator = ';';
    char skip = '\0';
    // Whether the last Read met an opening quote that was not closed before its line or the data
    // ended; Read clears it at the start.
    bool unclosed = false;

    void Store(std::size_t column, const std::string& value) {
        // Values beyond the last field are dropped, though the reader still has to walk over them
        // to find the line end.
        if (column >= lengths.size()) return;
        auto cut = static_cast<std::size_t>(lengths[column]);
        // The size test comes first because value[cut] is read below. Only a value that is cut is
        // decoded, and one that is not well-formed UTF-8 is cut at the length as it stands.
        if (cut < value.size() && DecodesAsUtf8(value)) {
            while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
        }
        values[column] = value.substr(0, cut);
    }
    void BuildLine() {
        // Writes the values with ';' whatever separator the data was read with, so the image of a
        // comma or tab file has semicolons too.
        record.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string value = values[i];
            while (!value.empty() && static_cast<unsigned char>(value.back()) <= 0x20) value.pop_back();
            // Trimming comes before the cut and quoting after it. Blanks at the end thus take no
            // room in the field, quotes added around a value do not count towards its length, and
            // a separator that was cut off does not cause quoting.
            value = value.substr(0, static_cast<std::size_t>(lengths[i]));
            if (value.find_first_of(";\"") != std::string::npos) {
                std::string quoted = "\"";
                for (const char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                value = quoted + "\"";
            }
            record += value + ";";
        }
        // The image may not exceed the record length, even if that leaves part of a value: with a
        // length of 10, "12345678;abcdefgh;" becomes "12345678;a".
        record.resize(std::min(record.size(), static_cast<std::size_t>(recordLength)));
    }
    // CR passes unchanged because the reader must still recognise it before an LF; the other
    // control bytes and 0x7F become a blank. Bytes from 0x80 up are kept.
    static char Kept(unsigned char c) { return c == '\r' || (c >= 0x20 && c != 0x7F) ? static_cast<char>(c) : ' '; }
    // The byte after next that is not the skip byte, or -1 at the end.
    int After(std::size_t from) const {
        while (from < data.size() && data[from] == skip) ++from;
        // The cast keeps the byte in 0 to 255, so a byte of 0xFF cannot be mistaken for the -1
        // that means the end.
        return from < data.size() ? static_cast<unsigned char>(data[from]) : -1;
    }
    // Gives the position of the byte that After answers. Read uses the pair to look ahead first
    // and move next only once it has decided to take that byte.
    std::size_t SkipTo(std::size_t from) const {
        while (from < data.size() && data[from] == skip) ++from;
        return from;
    }
    // Reads one record, and answers false if the data or an end mark comes before any byte of it.
    // The order of the tests matters: the skip byte is dropped first, then the end mark is looked
    // for, then quotes, and the separator goes before the line feed. A byte given two roles takes
    // the earlier one.
    bool Read() {
        values.assign(lengths.size(), "");
        unclosed = false;
        std::size_t column = 0;
        std::string value;
        bool anyRead = false;
        bool quoted = false;
        // With the quote serving as separator or skip byte, no value is ever opened as quoted, and
        // the quote has just its other role.
        const bool quoting = separator != '"' && skip != '"';
        // Counts the bytes of the current value, not of the line, as value is emptied at each
        // separator. With a record length of 6, the loop ends once a value has 8 bytes.
        while (static_cast<std::int32_t>(value.size()) < limit) {
            if (next == data.size()) {
                eof = true;
                // Skip bytes do not set anyRead, so a tail made up of them reads as the end of the
                // data. A last line without LF is stored and answers true, but no line image is
                // built, so record keeps what an earlier read left.
                if (!anyRead) return false;
                unclosed = unclosed || quoted;
                Store(column, value);
                return true;
            }
            const auto c = static_cast<unsigned char>(data[next]);
            if (c == static_cast<unsigned char>(skip)) {
                ++next;
                continue;
            }
            if (c == 0x1A) {
                // A mark with nothing before it is consumed, so the next call goes on after it. A
                // mark behind a value is left in place: "1;2\x1A3;4" gives the record 1, 2, then a
                // false that takes the mark, then 3, 4. eof is not set in either case.
                if (!anyRead) {
                    ++next;
                    return false;
                }
                unclosed = unclosed || quoted;
                Store(column, value);
                return true;
            }
            ++next;
            anyRead = true;
            if (quoted && c == '"') {
                // Decides what a quote inside a quoted value means by the next byte that counts.
                // Skip bytes in between are ignored, so two quotes with one between them are still
                // a doubled quote.
                const int after = After(next);
                if (after == '"') {
                    next = SkipTo(next) + 1;
                    value += '"';
                } else if (after == static_cast<unsigned char>(separator) || after == '\n' || after == -1 ||
                           after == 0x1A) {
                    // The byte that follows is not consumed: the next round handles it as an
                    // ordinary separator, line end, end mark or end of data. Since quoted is now
                    // off, none of them reports an unclosed quote.
                    quoted = false;
                } else if (after == '\r') {
                    // CRs, then LF: the line end.
                    std::size_t returns = 0;
                    // Consumes the whole run of CRs while counting it, since what the quote means
                    // depends on the byte after the last of them.
                    for (; After(next) == '\r'; ++returns) next = SkipTo(next) + 1;
                    const bool closes = After(next) == '\n';
                    if (closes) {
                        // One CR stands in for the whole run, and the LF branch takes it off
                        // again. "EUR" in quotes followed by CR CR LF so ends as EUR, while an
                        // unquoted value would lose just the last CR.
                        value += '\r';
                    } else {
                        // The quote turned out to be part of the value, so it goes in, followed by
                        // the CRs already consumed. A long run is cut off once the value is one
                        // byte over the limit, which also ends the outer loop.
                        value += '"';
                        for (; returns > 0 && static_cast<std::int32_t>(value.size()) <= limit; --returns)
                            value += '\r';
                    }
                    quoted = !closes;
                } else {
                    value += '"';
                }
                continue;
            }
            if (quoted && c == '\n') {
                // A line feed ends the line even within quotes. There is no continue here, so the
                // same byte falls through to the line-end branch below, unless LF is the
                // separator.
                unclosed = true;
                quoted = false;
            } else if (quoted) {
                // Within quotes the separator is an ordinary byte; that is why this comes before
                // the test for it.
                value += Kept(c);
                continue;
            }
            // A quote opens a quoted value only as its first byte: in a"b or after a leading blank
            // it is kept as text.
            if (c == '"' && quoting && value.empty()) {
                quoted = true;
            } else if (c == static_cast<unsigned char>(separator)) {
                Store(column++, value);
                value.clear();
            } else if (c == '\n') {
                // Takes off a single CR, the one belonging to the line end. A value left empty
                // need not be stored, as its field was emptied at the start.
                if (!value.empty() && value.back() == '\r') value.pop_back();
                if (!value.empty()) Store(column, value);
                BuildLine();
                return true;
            } else {
                value.push_back(Kept(c));
            }
        }
        // Reached when a value has grown to the limit. next stays within the line, so the rest
        // becomes the next record, and that one starts outside quotes even if this value was
        // within them.
        if (!value.empty()) Store(column, value);
        BuildLine();
        return true;
    }
};

struct BulkCase {
    const char* name;
    // Also seeds the random generator, so two cases with the same record length and alphabet read
    // the same data.
    std::int32_t recordLength;
    std::vector<std::int32_t> lengths;
    // Drawn from at random, so a byte written twice comes twice as often;
    // '#' stands for CR LF, '@' for a 0x1A now and then, '%' for a letter
    // of two bytes in UTF-8.
    std::string alphabet;
    // Set on both readers after the layout is loaded, as the layout text says nothing about either
    // byte.
    char separator = ';';
    char skip = '\0';
    // Whether most lines are plain, so that ReadPlainLine must take some.
    bool plainLines = false;
};

void PrintTo(const BulkCase& c, std::ostream* os) { *os << c.name; }

class DelimitedBulk : public testing::TestWithParam<BulkCase> {};

// Random lines over several fills of the stream's buffer: every read gives
// the same result, values, line image and end flag as the byte-at-a-time
// reference.
std::string RandomLines(const BulkCase& c) {
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing case fails
    // again on the same bytes.
    std::mt19937 random(static_cast<unsigned>(c.recordLength));
    // Each case begins with one whole CR LF line, whatever the alphabet then draws.
    std::string data = "a;b\r\n";
    while (data.size() < 400 * 1024) {
        const char pick = c.alphabet[random() % c.alphabet.size()];
        if (pick == '#') {
            data += "\r\n";
        } else if (pick == '@') {
            // A mark makes a read fail, so it comes once in about fifty picks of '@'; the other
            // picks give a letter.
            data += random() % 50 == 0 ? '\x1A' : 'q';
        } else if (pick == '%') {
            data += "\xC3\xA0";
        } else {
            data += pick;
        }
    }
    return data;
}

// The case's lines in a file, a track on it with the case's separator and
// skip byte, and the reference reader on the same bytes.
struct BulkRead {
    explicit BulkRead(const BulkCase& c)
        : data(RandomLines(c)),
          track(LoadTrack(folder, c.recordLength, c.lengths)),
          reference{data, 0, c.lengths, c.recordLength, c.recordLength + 2, {}, "", false, c.separator, c.skip} {
        Activate(*track, folder.Write("data.csv", data));
        // Assigned after the file is opened but before the first read, so that both readers treat
        // the data alike from its first byte.
        track->FSeparator = c.separator;
        track->FSkipChar = c.skip;
    }
    // Members are built in the order declared here, not in that of the initializer list. data has
    // to come before reference, which copies it, and folder before track, whose layout file is
    // written there.
    std::string data;
    TempFolder folder;
    std::unique_ptr<OrnHyperTrack> track;
    ByteReader reference;
};

TEST_P(DelimitedBulk, ReadsAsOneByteAtATime) {
    BulkRead run(GetParam());
    OrnHyperTrack* const track = run.track.get();
    ByteReader& reference = run.reference;
    // The reference is given a limit of recordLength + 2, which holds for a track with CR LF line
    // ends.
    ASSERT_TRUE(track->FCrLf);
    for (int call = 0;; ++call) {
        // The offset is taken before either reader moves, so a failure names the byte where the
        // record in question starts.
        SCOPED_TRACE("call " + std::to_string(call) + " at byte " + std::to_string(reference.next));
        const bool expected = reference.Read();
        ASSERT_EQ(track->ReadRecord(-1), expected);
        ASSERT_EQ(ValuesOf(*track), reference.values);
        ASSERT_EQ(std::string(track->Record()), reference.record);
        ASSERT_EQ(track->FWritePos, static_cast<std::int32_t>(reference.record.size()));
        ASSERT_EQ(track->FEof, reference.eof);
        // The unclosed flag is compared after successful reads; a refused read has no line to
        // which it could belong.
        if (expected) {
            ASSERT_EQ(track->FUnclosedQuote, reference.unclosed);
        }
        // A false alone does not end the loop: an end mark gives one while lines still follow, and
        // both readers must go on alike past it. The loop stops when the data itself has run out.
        if (reference.eof && !expected) break;
    }
}

// Lines taken by ReadPlainLine carry the values and line image ReadRecord
// would give them; the others are left to ReadRecord, and the two readers
// taking turns keep to the lines.
TEST_P(DelimitedBulk, PlainLinesReadAsReadRecordStoresThem) {
    const BulkCase& c = GetParam();
    BulkRead run(c);
    OrnHyperTrack* const track = run.track.get();
    ByteReader& reference = run.reference;
    OrnHyperTrack::PlainLine line;
    int plain = 0;
    for (int call = 0;; ++call) {
        SCOPED_TRACE("call " + std::to_string(call) + " at byte " + std::to_string(reference.next));
        const bool expected = reference.Read();
        // The reference reads first whichever way the track goes. When ReadPlainLine declines, it
        // must have left the line untouched, or the ReadRecord below would start at another byte
        // than the reference did.
        if (track->ReadPlainLine(line)) {
            ++plain;
            ASSERT_TRUE(expected);
            Values values;
            for (std::size_t column = 0; column < c.lengths.size(); ++column) {
                values.emplace_back(line.Value(column));
            }
            ASSERT_EQ(values, reference.values);
            // text leaves out the last separators of the line image and closing counts them, so
            // appending that many semicolons has to give the image the reference built.
            ASSERT_EQ(std::string(line.text) + std::string(line.closing, ';'), reference.record);
            continue;
        }
        ASSERT_EQ(track->ReadRecord(-1), expected);
        ASSERT_EQ(ValuesOf(*track), reference.values);
        ASSERT_EQ(track->FEof, reference.eof);
        if (reference.eof && !expected) break;
    }
    // Without a minimum, a ReadPlainLine that declined every line would pass the loop above, with
    // ReadRecord doing all the work.
    if (c.plainLines) {
        EXPECT_GT(plain, 1000);
    }
}

// The counts must match the literals, 41 and 20 bytes, when either is edited. The zero byte, which
// is the default skip byte, is appended apart. Repeated characters set the odds: six of the 62
// bytes are separators.
const std::string kNoisy = std::string("abcdefghijklmnopqrstuvwxyz0123456789 ,.-/", 41) +
                           std::string(";;;;;;\n\n\n\r\r\t\xE8\x7F\x01@\"\x80%%", 20) + std::string(1, '\0');
// Mostly lines that read back as they stand, with now and then a value too
// long for its field, trailing blanks, fewer or more values, a lone LF, a
// quote, letters of Windows-1252 and of UTF-8.
const std::string kTidy =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789,.-/\xE0\xE9%" + std::string(12, ';') + "######  \n\t@\"";
// Spreadsheet lines: many values within quotes, doubled quotes, separators
// and line ends inside them.
const std::string kQuoted = "abcdefghij0123456789 %\xE0" + std::string(8, ';') + std::string(8, '"') + "####\r\n@";

// Record length 6 sets a limit of 8, so many values are split over records; length 24 with fields
// adding up to 48 cuts the line image. With LF as skip byte no line feed ends a record, which
// leaves the limit, a mark or the end of the data to do it. Where separator and skip byte are both
// ';', skipping wins and nothing is separated. Likewise 0x1A as separator still acts as the end
// mark.
INSTANTIATE_TEST_SUITE_P(Random, DelimitedBulk,
                         testing::Values(BulkCase{"NoisyShortLimit", 6, {3, 8, 1, 20}, kNoisy},
                                         BulkCase{"NoisyLongLimit", 40, {3, 8, 1, 20}, kNoisy},
                                         BulkCase{"TidyFiveFields", 60, {4, 6, 4, 8, 6}, kTidy, ';', '\0', true},
                                         BulkCase{"TidyLineBeyondRecord", 24, {12, 12, 12, 12}, kTidy},
                                         BulkCase{"QuotedShortFields", 40, {3, 8, 1, 20}, kQuoted},
                                         BulkCase{"QuotedShortLimit", 6, {3, 8, 1, 20}, kQuoted},
                                         BulkCase{"QuotedSkippedLineFeed", 60, {4, 6, 4, 8, 6}, kQuoted, ';', '\n'},
                                         // Separators and skip bytes other than the usual ones.
                                         BulkCase{"TidyCommas", 60, {4, 6, 4, 8, 6}, kTidy, ','},
                                         BulkCase{"TidyTabs", 60, {4, 6, 4, 8, 6}, kTidy + "\t\t\t\t", '\t'},
                                         BulkCase{"NoisyEndMarkSeparates", 40, {3, 8, 1, 20}, kNoisy, '\x1A'},
                                         BulkCase{"NoisyLineFeedSeparates", 40, {3, 8, 1, 20}, kNoisy, '\n'},
                                         BulkCase{"TidySkippedLineFeed", 60, {4, 6, 4, 8, 6}, kTidy, ';', '\n'},
                                         BulkCase{"TidySkippedPrintable", 60, {4, 6, 4, 8, 6}, kTidy, ';', 'a'},
                                         BulkCase{"TidySeparatorSkipped", 60, {4, 6, 4, 8, 6}, kTidy, ';', ';'}),
                         [](const testing::TestParamInfo<BulkCase>& param) { return std::string(param.param.name); });

// A value holding the separator or a quote is written within quotes, its
// quotes doubled; the field's length counts the value alone. Every value
// reads back as it was written.
TEST(DelimitedWrite, QuotedValuesRoundTrip) {
    struct Case {
        std::string value;
        std::string written;
    };
    // The last value shows the order of the steps: it is cut to the field's 20 bytes first, and
    // the two quotes then come on top, making 22 bytes in the line.
    const Case cases[] = {
        {"Fattura 12; saldo", "\"Fattura 12; saldo\""},
        {"Bar \"Roma\"", "\"Bar \"\"Roma\"\"\""},
        {"\"", "\"\"\"\""},
        {";", "\";\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"inizio", "\"\"\"inizio\""},
        {"senza", "senza"},
        {"Attivit\xE0 \x80", "Attivit\xE0 \x80"},
        {"12;34567890123456789XYZ", "\"12;34567890123456789\""},
    };
    TempFolder folder;
    auto track = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(track->LoadLayout(folder.Write("layout.trk", LayoutText(60, {20, 4})).c_str()));
    std::string file;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        track->ClearRecord();
        // FValue is assigned directly, so the cut to 20 bytes in the last case is the work of
        // BuildLine.
        track->ActiveRecord()->FFields[0]->FValue = c.value;
        track->ActiveRecord()->FFields[1]->FValue = "x";
        track->BuildLine(0);
        EXPECT_EQ(std::string(track->Record()), c.written + ";x;");
        file += std::string(track->Record()) + "\r\n";
    }
    Activate(*track, folder.Write("data.csv", file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(track->ReadRecord(-1));
        EXPECT_EQ(ValuesOf(*track), (Values{c.value.substr(0, 20), "x"}));
        EXPECT_FALSE(track->FUnclosedQuote);
    }
}

// A closing quote followed by CR CR LF (as a Dutch bank writes its lines)
// is at the line end; CRs before anything else stay in the value.
TEST(DelimitedRead, ClosingQuoteBeforeCrCrLfEndsTheLine) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10, 10});
    // In the third line the quote after b is followed by two CRs and then c, so it does not close:
    // the quote and both CRs stay in the value, and the quote before the semicolon closes it.
    Activate(*track, folder.Write("data.csv", "1;\"EUR\";\"-12,50\"\r\r\n2;\"a\"\r\r\r\n3;\"b\"\r\rc\";x\r\n"));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_FALSE(track->FUnclosedQuote);
    EXPECT_EQ(ValuesOf(*track), (Values{"1", "EUR", "-12,50"}));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_FALSE(track->FUnclosedQuote);
    EXPECT_EQ(ValuesOf(*track), (Values{"2", "a", ""}));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_FALSE(track->FUnclosedQuote);
    EXPECT_EQ(ValuesOf(*track), (Values{"3", "b\"\r\rc", "x"}));
    EXPECT_EQ(track->FLineEnds, 3);
}

// A quote that its line does not close is told; the next line reads as
// usual.
TEST(DelimitedRead, UnclosedQuoteIsTold) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10, 10});
    // In the first line the quote runs on over the semicolon to the line end, so "Fattura 12;
    // saldo" is one value, cut to the field's 10 bytes. In the last line the data ends first,
    // which counts as unclosed too.
    Activate(*track, folder.Write("data.csv", "1;\"Fattura 12; saldo\r\n2;\"chiuso\";3\r\n4;\"fine"));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_TRUE(track->FUnclosedQuote);
    EXPECT_EQ(ValuesOf(*track), (Values{"1", "Fattura 12", ""}));
    ASSERT_TRUE(track->ReadRecord(-1));
    // The flag belongs to the record just read: a line with a proper closing quote has to clear
    // what the line before it set.
    EXPECT_FALSE(track->FUnclosedQuote);
    EXPECT_EQ(ValuesOf(*track), (Values{"2", "chiuso", "3"}));
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_TRUE(track->FUnclosedQuote);
    EXPECT_EQ(ValuesOf(*track), (Values{"4", "fine", ""}));
}

// The line of each record as an editor numbers it, whichever reader takes
// the line; a rewind starts again at the first.
TEST(DelimitedRead, LineEndsAreCounted) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10});
    // The readers take turns and share one count. The third line has an unclosed quote and goes to
    // ReadRecord; its line end counts like the others. The last line has no LF, so reading it
    // leaves the count at 4.
    Activate(*track, folder.Write("data.csv", "h;h\r\n1;2\r\n\"a\r\n\xE8;4\r\n5;6"));
    OrnHyperTrack::PlainLine line;
    EXPECT_EQ(track->FLineEnds, 0);
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(track->FLineEnds, 1);
    ASSERT_TRUE(track->ReadPlainLine(line));
    EXPECT_EQ(track->FLineEnds, 2);
    ASSERT_TRUE(track->ReadRecord(-1));
    ASSERT_TRUE(track->ReadPlainLine(line));
    EXPECT_EQ(track->FLineEnds, 4);
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_FALSE(track->ReadRecord(-1));
    EXPECT_EQ(track->FLineEnds, 4);
    ASSERT_TRUE(track->Rewind());
    EXPECT_EQ(track->FLineEnds, 0);
}

// The end mark ends the data as the end of the file does: the row before
// it is read, and only what would be left out counts after it.
TEST(DelimitedRead, EndMarkEndsTheData) {
    struct Case {
        const char* name;
        std::string data;
        std::vector<Values> rows;
        bool dataAfter;
    };
    // Line ends, blanks, tabs, zero bytes and further marks after the mark are filler; a value
    // after it is data that would be left out. The literal with zero bytes needs the s suffix, or
    // it would stop at the first of them.
    const Case cases[] = {
        {"RowWithoutLineEndBeforeMark", "1;a\r\n2;b\x1A", {{"1", "a"}, {"2", "b"}}, false},
        {"MarkThenCrLf", "1;a\r\n2;b\r\n\x1A\r\n", {{"1", "a"}, {"2", "b"}}, false},
        {"MarkThenFiller", "1;a\r\n\x1A \t\r\n\x1A\x1A\0\0  "s, {{"1", "a"}}, false},
        {"MarkThenRow", "1;a\r\n\x1A\r\n2;b\r\n", {{"1", "a"}}, true},
        {"MarkInsideRowThenRow",
         "1;a\x1A"
         "2;b\r\n",
         {{"1", "a"}},
         true},
        {"MarkFirst", "\x1A", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto track = LoadTrack(folder, 40, {10, 10});
        Activate(*track, folder.Write("data.csv", c.data));
        for (const Values& row : c.rows) {
            ASSERT_TRUE(track->ReadRecord(-1));
            EXPECT_EQ(ValuesOf(*track), row);
        }
        EXPECT_FALSE(track->ReadRecord(-1));
        // Asked after the read that answered false, when the rows before the mark have all been
        // taken.
        EXPECT_EQ(track->DataAfterEndMark(), c.dataAfter);
    }
}

// Numbers, dates and fields marked to be kept whole lose the blanks around
// a value too long for them; a value still too long is cut and told.
// Text fields are cut as before.
TEST(DelimitedRead, ValuesKeptWholeAreToldWhenTooLong) {
    TempFolder folder;
    const std::string layout =
        "TRK_NAME=T\r\nREC_LEN=200\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n[REC_01]\r\nREC_NAME=R\r\nREC_ID=\r\n"
        "FIELDS=4\r\n1) 1 8 Importo ALIAS=IMPORTO TYPE=ftFloat\r\n2) 9 6 Data ALIAS=DATA TYPE=ftDate\r\n"
        "3) 15 4 Conto ALIAS=CONTO\r\n4) 19 4 Testo ALIAS=TESTO\r\n";
    auto track = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(track->LoadLayout(folder.Write("layout.trk", layout).c_str()));
    // This field has no number or date type, so the flag alone makes it one that is kept whole;
    // the fourth field has neither and shows the plain cut.
    track->FTypes[0]->FFields[2]->FKeepWhole = true;
    Activate(*track, folder.Write("data.csv",
                                  "      1.234,56  ;  010124  ; 12 ;testo lungo\r\n"
                                  "1.234.567,89;01/01/2024;12345;x\r\n"
                                  "   ;  ;     ;\r\n"));
    ASSERT_TRUE(track->ReadRecord(-1));
    // The amount has 16 bytes for a field of 8, but fits without its blanks, so nothing is lost. "
    // 12 " has exactly 4 bytes and keeps its blanks, because trimming is for values that are too
    // long. The text is cut to "test" without being told.
    EXPECT_EQ(ValuesOf(*track), (Values{"1.234,56", "010124", " 12 ", "test"}));
    EXPECT_EQ(track->FCutValue.field, -1);
    ASSERT_TRUE(track->ReadRecord(-1));
    // Three values are too long even without blanks, and each is cut; FCutValue holds the first,
    // with the length it had before the cut.
    EXPECT_EQ(ValuesOf(*track), (Values{"1.234.56", "01/01/", "1234", "x"}));
    EXPECT_EQ(track->FCutValue.field, 0);
    EXPECT_EQ(track->FCutValue.length, 12u);
    // The first value cut, whole.
    EXPECT_EQ(track->FCutValue.value, "1.234.567,89");
    ASSERT_TRUE(track->ReadRecord(-1));
    // The five blanks of the third value exceed its 4 bytes and are trimmed to nothing, which is
    // not a cut, so field goes back to -1. The shorter blank values stay as they are.
    EXPECT_EQ(ValuesOf(*track), (Values{"   ", "  ", "", ""}));
    EXPECT_EQ(track->FCutValue.field, -1);
}

// The record buffer holds the line image of the record read.
TEST(DelimitedRead, RecordBufferHoldsTheLineImage) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {3, 10, 10});
    Activate(*track, folder.Write("data.csv", "ABCDE;  x  ;;extra\r\n"));
    ASSERT_TRUE(track->ReadRecord(-1));
    // The image is built from the fields, not copied from the file: the first value is cut to 3,
    // the second loses its trailing blanks but not its leading ones, and "extra" has no field.
    EXPECT_STREQ(track->Record(), "ABC;  x;;");
}

TEST(DelimitedWrite, PostRecordWritesOneLineThatReadsBack) {
    TempFolder folder;
    const std::string path = folder / "out.csv";
    {
        // The track lives in its own block because posted lines may wait in its buffer; they can
        // be counted on in the file once it is gone.
        auto track = LoadTrack(folder, 40, kFour);
        Activate(*track, path);
        SetValues(*track, {"1", "2", "", "4"});
        ASSERT_TRUE(track->PostRecord(-1));
        SetValues(*track, {"a", "", "", ""});
        ASSERT_TRUE(track->PostRecord(-1));
    }
    // A separator follows each field, the last and the empty ones included. Reading back, the
    // empty value after the final semicolon has no field and is dropped.
    ASSERT_EQ(TempFolder::Read(path), "1;2;;4;\r\na;;;;\r\n");

    auto reader = LoadTrack(folder, 40, kFour);
    Activate(*reader, path);
    ASSERT_TRUE(reader->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*reader), (Values{"1", "2", "", "4"}));
    ASSERT_TRUE(reader->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*reader), (Values{"a", "", "", ""}));
    EXPECT_FALSE(reader->ReadRecord(-1));
}

// Each value is written without its trailing blanks and control bytes, cut
// to its field; leading ones stay. A field of length 0 writes nothing.
TEST(DelimitedWrite, BuildLineTrimsTheEndAndCutsToTheField) {
    struct Case {
        std::string value;
        std::string written;
    };
    // Leading blanks count towards the field, so " ABCDEFGHIJ" keeps just seven letters in 8
    // bytes. The \x01 literals are split because A and B are hex digits and would become part of
    // the escape.
    const Case cases[] = {
        {"AB  ", "AB"},
        {"  AB", "  AB"},
        {"  AB \t\r ", "  AB"},
        {"   ", ""},
        {"", ""},
        {"ABCDEFGHIJKL", "ABCDEFGH"},
        {" ABCDEFGHIJ", " ABCDEFG"},
        {"A B", "A B"},
        {"\x01"
         "AB",
         "\x01"
         "AB"},
    };
    TempFolder folder;
    auto track = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(track->LoadLayout(folder.Write("layout.trk", LayoutText(40, {8, 0})).c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        track->ClearRecord();
        track->ActiveRecord()->FFields[0]->FValue = c.value;
        track->ActiveRecord()->FFields[1]->FValue = "zero";
        track->BuildLine(0);
        // The second field has length 0, so its "zero" vanishes, but its separator is still
        // written and the columns keep their places.
        EXPECT_EQ(std::string(track->Record()), c.written + ";;");
    }
}

// The window writes a row, rewinds and reads it back; reading and writing
// also follow each other on one stream without a rewind.
TEST(DelimitedWrite, ReadingAndWritingShareTheStream) {
    TempFolder folder;
    const std::string path = folder.Write("data.csv", "1;2\r\n3;4;xyz\r\n");
    auto track = LoadTrack(folder, 40, {10, 10});
    Activate(*track, path);
    ASSERT_TRUE(track->ReadRecord(-1));
    SetValues(*track, {"5", "6"});
    // The stream stands at byte 5, after the first line. "5;6;" with CR LF takes 6 bytes and
    // overwrites "3;4;xy", so that "z" and its line end remain to be read as a record.
    ASSERT_TRUE(track->PostRecord(-1));
    // The line overwrote the second one; reading goes on right after it.
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"z", ""}));
    ASSERT_TRUE(track->Rewind());
    for (const Values& expected : {Values{"1", "2"}, Values{"5", "6"}, Values{"z", ""}}) {
        ASSERT_TRUE(track->ReadRecord(-1));
        EXPECT_EQ(ValuesOf(*track), expected);
    }
    track->SetActive(false);
    EXPECT_EQ(TempFolder::Read(path), "1;2\r\n5;6;\r\nz\r\n");
}

// Lines still buffered that cannot reach the file: the next read reports
// an I/O error rather than the end of the data.
TEST(DelimitedWrite, ReadingAfterLinesThatCouldNotBeWrittenReportsThem) {
    TempFolder folder;
    const std::string path = folder / "out.csv";
    auto track = LoadTrack(folder, 120, {100});
    Activate(*track, path);
    // Twenty lines of 100 bytes and a CR LF come to 2040 bytes, more than the 1000 allowed. The
    // posts still answer true, as the lines are only buffered.
    FileSizeLimit limit(1000);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(track->PostLine(std::string(100, 'x')));
    }
    // Makes sure that the error checked below was raised by the read and not already by one of the
    // posts.
    ASSERT_FALSE(track->FOptions.Has(feIOError));  // all still buffered
    EXPECT_FALSE(track->ReadRecord(-1));
    EXPECT_TRUE(track->FOptions.Has(feIOError));
}

// A line longer than the record length is cut in the buffer, but never
// written: PostRecord answers false with bit 6, and writes nothing more.
TEST(DelimitedWrite, LineBeyondRecordLengthIsRefused) {
    TempFolder folder;
    const std::string path = folder / "out.csv";
    auto track = LoadTrack(folder, 10, {8, 8});
    Activate(*track, path);
    // "1234;abcd;" has exactly 10 bytes, the record length, and is still accepted; the line end
    // does not count.
    SetValues(*track, {"1234", "abcd"});
    ASSERT_TRUE(track->PostRecord(-1));
    EXPECT_FALSE(track->FOptions.Has(feRecOverflow));

    SetValues(*track, {"12345678", "abcdefgh"});
    EXPECT_FALSE(track->PostRecord(-1));
    EXPECT_TRUE(track->FOptions.Has(feRecOverflow));
    EXPECT_STREQ(track->Record(), "12345678;a");
    // This record would fit, but the refusal of the one before still holds, so no later line can
    // hide that one is missing.
    SetValues(*track, {"1", "2"});
    EXPECT_FALSE(track->PostRecord(-1));
    track->SetActive(false);
    EXPECT_EQ(TempFolder::Read(path), "1234;abcd;\r\n");
}

// PostLine writes as PostRecord does, and refuses what would not fit alike.
TEST(DelimitedWrite, PostLineWritesTheTextAsOneLine) {
    TempFolder folder;
    const std::string path = folder / "out.csv";
    auto track = LoadTrack(folder, 10, {8, 8});
    Activate(*track, path);
    ASSERT_TRUE(track->PostLine("1234;abcd;"));
    SetValues(*track, {"5", "e"});
    ASSERT_TRUE(track->PostRecord(-1));
    // An empty text is a line too and writes a bare CR LF.
    ASSERT_TRUE(track->PostLine(""));

    // Eleven bytes, one over the record length. The short line after it is refused as well, just
    // as PostRecord does after an overflow.
    EXPECT_FALSE(track->PostLine("12345678;ab"));
    EXPECT_TRUE(track->FOptions.Has(feRecOverflow));
    EXPECT_FALSE(track->PostLine("1;2"));
    track->SetActive(false);
    EXPECT_EQ(TempFolder::Read(path), "1234;abcd;\r\n5;e;\r\n\r\n");
}

TEST(DelimitedWrite, PostRecordWithoutActiveRecordWritesNothing) {
    TempFolder folder;
    auto track = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(track->LoadLayout(folder
                                      .Write("layout.trk",
                                             "TRK_NAME=D\r\nREC_LEN=20\r\nTYPES=2\r\nID_POS=1\r\n"
                                             "VAR_LEN=1\r\n[REC_01]\r\nREC_NAME=A\r\nREC_ID=1\r\n"
                                             "FIELDS=0\r\n[REC_02]\r\nREC_NAME=B\r\nREC_ID=2\r\n"
                                             "FIELDS=0\r\n")
                                      .c_str()));
    const std::string path = folder.Write("out.csv", "x\r\n");
    Activate(*track, path);
    // With two record types ClearRecord cannot tell which is meant and leaves none active, unlike
    // in the one-type layouts of the other tests. PostRecord must then leave the existing file as
    // it is.
    track->ClearRecord();
    EXPECT_EQ(track->FActiveType, -1);
    EXPECT_FALSE(track->PostRecord(-1));
    track->SetActive(false);
    EXPECT_EQ(TempFolder::Read(path), "x\r\n");
}

TEST(Delimited, CountColumnsKeepsTheStreamWhereItStood) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10, 10});
    EXPECT_EQ(track->CountColumns(), -1);
    Activate(*track, folder.Write("data.csv", "a;b;c\r\n1;2\r\n"));
    EXPECT_EQ(track->CountColumns(), 3);
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"a", "b", "c"}));
    // The stream now stands at the second line, which has two values; the answer is still 3,
    // because the first line is the one counted. The read that follows shows that the position was
    // put back.
    EXPECT_EQ(track->CountColumns(), 3);
    ASSERT_TRUE(track->ReadRecord(-1));
    EXPECT_EQ(ValuesOf(*track), (Values{"1", "2", ""}));

    auto empty = LoadTrack(folder, 40, {10});
    Activate(*empty, folder.Write("empty.csv", "\r\n"));
    // A line without any separator still has one column, even when it is empty; -1 is kept for a
    // track without an open file.
    EXPECT_EQ(empty->CountColumns(), 1);
}

TEST(Delimited, BuildLineByNameAndTypeNumbers) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {10, 10});
    SetValues(*track, {"x", "y"});
    // The layout names the type "Riga", so the name is matched without regard to case.
    track->BuildLineByName("RIGA");
    EXPECT_STREQ(track->Record(), "x;y;");
    SetValues(*track, {"p", "q"});
    // Puts a known text into the buffer: an unknown name and type numbers outside the layout must
    // leave it there, while type 0 then replaces it rather than adding to it.
    track->AppendText("keep", 0, false);
    track->BuildLineByName("altro");
    track->BuildLine(1);
    track->BuildLine(-1);
    EXPECT_STREQ(track->Record(), "keep");
    track->BuildLine(0);
    EXPECT_STREQ(track->Record(), "p;q;");
}

TEST(Delimited, StoreValueCutsToTheFieldOfTypeZero) {
    TempFolder folder;
    auto track = LoadTrack(folder, 40, {3, 10});
    track->StoreValue(0, "ABCDEF");
    track->StoreValue(1, std::string_view("xy"));
    // Columns 2 and -1 are outside the two fields and must be ignored without touching them. No
    // file is opened, as storing a value needs just the layout.
    track->StoreValue(2, "ignored");
    track->StoreValue(-1, "ignored");
    EXPECT_EQ(ValuesOf(*track), (Values{"ABC", "xy"}));
}

TEST(Delimited, ConstructedAsATrackWithSemicolons) {
    auto track = std::make_unique<OrnHyperTrack>();
    EXPECT_EQ(track->FSeparator, ';');
    EXPECT_EQ(track->FSkipChar, '\0');
    EXPECT_TRUE(track->IsDelimited());
    EXPECT_TRUE(track->FCrLf);
    EXPECT_STREQ(track->ObjectName(), "OrnTrack");
    // The message is in Windows-1252, where the accented letter is the single byte 0xE8.
    EXPECT_STREQ(track->ErrorText(feRecordUndeclared), "Il record letto non \xE8 stato dichiarato");
}

// Once the values' strings have grown, reading and posting rows allocates
// nothing.
TEST(Delimited, ReadAndPostAllocateNothingOnceGrown) {
    TempFolder folder;
    const std::string layout = std::string(ZIRORUZE_LAYOUTS_DIR) + "/bundled/Movimenti.trk";
    auto source = std::make_unique<OrnHyperTrack>();
    auto output = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(source->LoadLayout(layout.c_str()));
    ASSERT_TRUE(output->LoadLayout(layout.c_str()));
    Activate(*source, folder.Write("source.csv",
                                   "1;1;01/01/2025;6101;E;CC;10,00;Prima riga\r\n"
                                   "1;2;01/01/2025;460151051;P;;-10,00;Seconda riga piu lunga\r\n"));
    Activate(*output, folder / "output.csv");
    const auto copyAll = [&] {
        int rows = 0;
        while (source->ReadRecord(-1)) {
            // The output record is emptied before each row, so a value cannot carry over from the
            // row before.
            output->ClearRecord();
            for (std::int32_t i = 0; i < source->FTypes[0]->FFieldCount; ++i) {
                output->FTypes[0]->FFields[static_cast<std::size_t>(i)]->SetValue(
                    source->FTypes[0]->FFields[static_cast<std::size_t>(i)]->FValue);
            }
            if (!output->PostRecord(-1)) {
                return -1;
            }
            ++rows;
        }
        // Without the rewind the second pass would find no rows and would allocate nothing for the
        // wrong reason; the check on two rows guards against that as well. The output is not
        // rewound and simply grows.
        source->Rewind();
        return rows;
    };
    ASSERT_EQ(copyAll(), 2);
    // The first pass lets the strings grow to the size these rows need. The difference spans the
    // whole second pass, so reading, copying, posting, rewinding and the passing assertion must
    // all do without the heap.
    const long before = gAllocations.load();
    ASSERT_EQ(copyAll(), 2);
    EXPECT_EQ(gAllocations.load() - before, 0);
}

// A movements file through the bundled layout: header and rows read, and
// written again byte for byte.
TEST(Delimited, MovementsRoundTripThroughBundledLayout) {
    // Each line, the header included, ends with a separator as the track writes it, and no value
    // may exceed its field or end in blanks; otherwise the copy could not match byte for byte. The
    // two amounts are written differently and must come through as text.
    const std::string rows =
        "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE;\r\n"
        "1;1;31/12/2024;6101010001;E;CC01;-1234567,89;Fattura acquisto merci fornitore Rossi S.p.A. del mese di "
        "dicembre;\r\n"
        "1;2;31/12/2024;460151051;P;;1.234.567,89;Chiusura;\r\n";
    TempFolder folder;
    const std::string layout = std::string(ZIRORUZE_LAYOUTS_DIR) + "/bundled/Movimenti.trk";
    auto source = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(source->LoadLayout(layout.c_str()));
    Activate(*source, folder.Write("source.csv", rows));
    auto output = std::make_unique<OrnHyperTrack>();
    ASSERT_TRUE(output->LoadLayout(layout.c_str()));
    const std::string path = folder / "output.csv";
    Activate(*output, path);

    int count = 0;
    while (source->ReadRecord(-1)) {
        const OrnRecord& in = *source->ActiveRecord();
        // Clearing comes before ActiveRecord is asked for, as it settles which record type is
        // active.
        output->ClearRecord();
        OrnRecord& out = *output->ActiveRecord();
        for (std::int32_t i = 0; i < in.FFieldCount; ++i) {
            out.FFields[static_cast<std::size_t>(i)]->SetValue(in.FFields[static_cast<std::size_t>(i)]->FValue);
        }
        ASSERT_TRUE(output->PostRecord(-1));
        ++count;
    }
    // The header counts as a record like the two rows: the reader does not set it apart.
    EXPECT_EQ(count, 3);
    // The loop ended with a failed read, which has to leave the fields empty rather than with the
    // last row's values.
    EXPECT_EQ(source->ActiveRecord()->FindField("IMPORTO_RIGA")->FValue, "");
    // Closing the output gets its buffered lines into the file before it is compared.
    output->SetActive(false);
    EXPECT_EQ(TempFolder::Read(path), rows);
}

}  // namespace
