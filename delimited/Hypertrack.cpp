#include "delimited/Hypertrack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "delimited/Utf8.h"
#include "layouts/AsciiText.h"

namespace {

// A byte a value keeps as it is: letters and signs of the code page from
// 0x80 up too. Control bytes and 0x7F are read as blanks; a CR stays, only
// the one before LF is dropped.
bool IsKept(int c) { return c == '\r' || (c >= 0x20 && c != 0x7F); }

// The LF ending the line at the stream's read position when the line lies
// whole in the buffer, shorter than limit, with only plain bytes and
// separators; null otherwise. Reads nothing. The separators' offsets go to
// stops, grown as needed; blankEnd as PlainScanner tells it.
const char* FindPlainLine(platform::Stream& stream, const PlainScanner& scanner, std::int32_t limit,
                          std::vector<std::uint32_t>& stops, std::size_t& separators, bool& blankEnd) {
    const std::string_view ahead = stream.Peek();
    if (ahead.empty()) {
        return nullptr;
    }
    const std::size_t window = std::min(ahead.size(), static_cast<std::size_t>(limit));
    if (stops.size() < window) {
        stops.resize(static_cast<std::size_t>(limit));
    }
    const char* const first = ahead.data();
    return scanner.FindPlainLine(first, first + window, stops.data(), separators, blankEnd);
}

// Whether BuildLine writes a value back as it stands: a field holds it
// whole, and it ends in no blank or control byte.
bool WrittenAsItStands(const OrnField* field, std::string_view value) {
    return field != nullptr && value.size() <= static_cast<std::size_t>(std::max<std::int32_t>(field->FLength, 0)) &&
           (value.empty() || static_cast<unsigned char>(value.back()) > 0x20);
}

}  // namespace

OrnHyperTrack::OrnHyperTrack() = default;

OrnHyperTrack::~OrnHyperTrack() = default;

void OrnHyperTrack::StoreValue(std::int32_t field, const char* text) {
    StoreValue(field, std::string_view(text != nullptr ? text : ""));
}

void OrnHyperTrack::StoreValue(std::int32_t field, std::string_view text) {
    const OrnRecord* type = Type(0);
    if (type == nullptr || field < 0 || field >= type->FFieldCount) {
        return;
    }
    if (OrnField* target = type->FFields[static_cast<std::size_t>(field)].get()) {
        target->SetValue(text);
    }
}

bool OrnHyperTrack::ReadRecord(std::int32_t /*number*/) {
    if (!BeginRecord()) {
        return false;
    }
    if (ReadSplitLine()) {
        return true;
    }
    return ReadLineBytes();
}

bool OrnHyperTrack::BeginRecord() {
    if (!FActive || !FStream || FOptions.Has(feRecNotAllocated)) {
        return false;
    }
    for (std::int32_t t = 0; t < FTypeCount; ++t) {
        if (OrnRecord* type = Type(t)) {
            type->ClearValues(0);
        }
    }
    FUnclosedQuote = false;
    FCutValue.field = -1;
    if (Type(0) == nullptr) {
        return false;
    }
    CheckWrites();
    platform::Stream& stream = *FStream;
    // Only a file with a mark asks where the stream stands.
    if (FHasBom && FBomLength > 0 && stream.Tell() == 0) {
        stream.Seek(FBomLength, SEEK_SET);
    }
    if (FEncoding == encUtf32LE || FEncoding == encUtf32BE) {
        if (stream.GetByte() == EOF) {
            EndOfStream();
        }
        return false;
    }
    const std::int32_t limit = ReadLimit();
    // A doubled quote and a CR may take two bytes past the last check.
    if (FWork.size() < static_cast<std::size_t>(limit) + 2) {
        FWork.resize(static_cast<std::size_t>(limit) + 2);
    }
    FActiveType = 0;
    const OrnRecord& type = *Type(0);
    FLine = {&type, 0, LinesAreImages(type), nullptr};
    return true;
}

std::int32_t OrnHyperTrack::ReadLimit() const { return FRecordLength + (FCrLf ? 2 : 0); }

bool OrnHyperTrack::ReadSplitLine() {
    if (!SplitsAtSeparators()) {
        return false;
    }
    platform::Stream& stream = *FStream;
    std::size_t separators = 0;
    bool blankEnd = false;
    const char* const newline = FindPlainLine(stream, Scanner(), ReadLimit(), FStops, separators, blankEnd);
    if (newline == nullptr) {
        return false;
    }
    const char* const first = stream.Peek().data();
    FLine.start = first;
    std::uint32_t from = 0;
    for (std::size_t i = 0; i < separators; ++i) {
        StoreColumn(std::string_view(first + from, FStops[i] - from), true);
        from = FStops[i] + 1;
    }
    EndLine(std::string_view(first + from, static_cast<std::size_t>(newline - first) - from), true, newline);
    stream.Skip(static_cast<std::size_t>(newline + 1 - first));
    return true;
}

bool OrnHyperTrack::ReadLineBytes() {
    platform::Stream& stream = *FStream;
    const std::int32_t limit = ReadLimit();
    const PlainScanner& scanner = Scanner();
    Gathering value{FWork.data()};
    const char* expected = nullptr;

    // The bytes are taken as they stand in the stream's buffer: a run of
    // plain bytes at once, then the one byte that ends it.
    while (value.size < limit) {
        const std::string_view ahead = stream.Peek();
        if (ahead.empty()) {
            EndOfStream();
            // A line cut by a read that failed is no line.
            if (FOptions.Has(feIOError)) {
                return false;
            }
            return EndData(value);
        }
        const char* const first = ahead.data();
        if (first != expected) {
            // A refilled buffer no longer holds the start of the line.
            FLine.verbatim = FLine.verbatim && expected == nullptr;
            FLine.start = FLine.start != nullptr ? FLine.start : first;
        }
        const char* const stop = first + std::min(ahead.size(), static_cast<std::size_t>(limit - value.size));
        const char* const run = scanner.Find(first, stop);
        const std::string_view plain(first, static_cast<std::size_t>(run - first));
        if (run == stop) {
            expected = run;
            value.Add(plain);
            stream.Skip(plain.size());
            continue;
        }
        expected = run + 1;
        // The end mark ends the data as the end of the file does; it stays
        // in the stream, so that the next call answers false.
        if (*run == 0x1A) {
            value.Add(plain);
            stream.Skip(plain.size() + (value.anyRead ? 0 : 1));
            return EndData(value);
        }
        stream.Skip(plain.size() + 1);
        if (TakeEndingByte(value, plain, run, limit)) {
            return true;
        }
    }
    // The limit cut the value: the rest of the line is the next record.
    if (value.size > 0) {
        StoreColumn(value.Text(), false);
    }
    BuildLine(0);
    return true;
}

bool OrnHyperTrack::EndData(const Gathering& value) {
    if (!value.anyRead) {
        return false;
    }
    StoreColumn(value.Text(), false);
    return true;
}

bool OrnHyperTrack::TakeEndingByte(Gathering& value, std::string_view plain, const char* at, std::int32_t limit) {
    const int c = static_cast<unsigned char>(*at);
    // A skipped byte does not count as read: the zero byte after the last
    // LF of a UTF-16 file makes no empty record of its own.
    if (c == static_cast<unsigned char>(FSkipChar)) {
        FLine.verbatim = false;
        value.Add(plain);
        return false;
    }
    value.anyRead = true;
    if (c == '"') {
        // BuildLine writes a value holding a quote within quotes.
        FLine.verbatim = false;
        if (Quoting() && value.size == 0 && plain.empty()) {
            value.size = ReadQuoted(value.work, limit);
            return false;
        }
    }
    // A value that lies whole in the buffer is stored from there.
    const bool direct = value.size == 0;
    if (!direct) {
        value.Add(plain);
    }
    const std::string_view text = direct ? plain : value.Text();
    if (c == static_cast<unsigned char>(FSeparator)) {
        StoreColumn(text, direct);
        value.size = 0;
        return false;
    }
    if (c == '\n') {
        EndLine(text, direct, at);
        return true;
    }
    if (direct) {
        value.Add(plain);
    }
    value.work[value.size++] = IsKept(c) ? static_cast<char>(c) : ' ';
    return false;
}

int OrnHyperTrack::PeekByte() {
    platform::Stream& stream = *FStream;
    for (;;) {
        const std::string_view ahead = stream.Peek();
        if (ahead.empty()) {
            return EOF;
        }
        const int c = static_cast<unsigned char>(ahead.front());
        if (c != static_cast<unsigned char>(FSkipChar)) {
            return c;
        }
        stream.Skip(1);
    }
}

std::int32_t OrnHyperTrack::ReadQuoted(char* work, std::int32_t limit) {
    platform::Stream& stream = *FStream;
    const int separator = static_cast<unsigned char>(FSeparator);
    // Whether the byte c, after a quote, ends the quoted value.
    const auto endsValue = [separator](int c) { return c == separator || c == '\n' || c == EOF || c == 0x1A; };
    std::int32_t gathered = 0;
    while (gathered < limit) {
        const int c = PeekByte();
        if (c == '\n' || c == EOF || c == 0x1A) {
            // The line or the data end inside the quotes.
            FUnclosedQuote = true;
            return gathered;
        }
        stream.Skip(1);
        if (c != '"') {
            work[gathered++] = IsKept(c) ? static_cast<char>(c) : ' ';
            continue;
        }
        const int next = PeekByte();
        if (next == '"') {
            stream.Skip(1);
            work[gathered++] = '"';
            continue;
        }
        if (endsValue(next)) {
            return gathered;
        }
        if (next == '\r') {
            // CR LF ends the line after the closing quote, and so does CR CR
            // LF (as some banks write lines): one CR is gathered so that the
            // line's end drops it as usual, the others are line end too.
            std::int32_t returns = 0;
            for (; PeekByte() == '\r'; ++returns) {
                stream.Skip(1);
            }
            if (PeekByte() == '\n') {
                work[gathered++] = '\r';
                return gathered;
            }
            // Not at the line end: the quote and the CRs are the value's.
            work[gathered++] = '"';
            for (; returns > 0 && gathered <= limit; --returns) {
                work[gathered++] = '\r';
            }
            continue;
        }
        // A quote in the middle of a quoted value is an ordinary character.
        work[gathered++] = '"';
    }
    return gathered;
}

void OrnHyperTrack::StoreColumn(std::string_view value, bool direct) {
    const OrnRecord& type = *FLine.type;
    OrnField* field =
        FLine.column < type.FFieldCount ? type.FFields[static_cast<std::size_t>(FLine.column)].get() : nullptr;
    if (field != nullptr) {
        const auto length = static_cast<std::size_t>(std::max<std::int32_t>(field->FLength, 0));
        field->FValue.assign(value.size() <= length ? value : FitToField(*field, value));
    }
    FLine.verbatim = FLine.verbatim && direct && WrittenAsItStands(field, value);
    ++FLine.column;
}

std::string_view OrnHyperTrack::FitToField(const OrnField& field, std::string_view value) {
    const auto length = static_cast<std::size_t>(std::max<std::int32_t>(field.FLength, 0));
    if (!field.KeptWhole()) {
        return value.substr(0, Utf8::CutPoint(value, length, FileIsUtf8()));
    }
    // Blanks around a number or an account are room, not part of it.
    const std::size_t from = value.find_first_not_of(' ');
    const std::string_view trimmed = from == std::string_view::npos
                                         ? std::string_view()
                                         : value.substr(from, value.find_last_not_of(' ') - from + 1);
    if (trimmed.size() > length && FCutValue.field < 0) {
        FCutValue.field = FLine.column;
        FCutValue.length = trimmed.size();
        FCutValue.value.assign(trimmed);
    }
    return trimmed.substr(0, length);
}

bool OrnHyperTrack::FileIsUtf8() const { return FHasBom && FBomLength == 3; }

void OrnHyperTrack::EndLine(std::string_view value, bool direct, const char* newline) {
    ++FLineEnds;
    const bool crDropped = !value.empty() && value.back() == '\r';
    if (crDropped) {
        value.remove_suffix(1);
    }
    const auto lastColumn = static_cast<std::size_t>(FLine.column);
    if (!value.empty()) {
        StoreColumn(value, direct);
    }
    const char* const lineEnd = newline - (crDropped ? 1 : 0);
    if (!FLine.verbatim || !PutLineImage(FLine.start, lineEnd, FLine.type->FFields.size() - lastColumn)) {
        BuildLine(0);
    }
}

bool OrnHyperTrack::Rewind() {
    FLineEnds = 0;
    return OrnTrack::Rewind();
}

bool OrnHyperTrack::DataAfterEndMark() {
    if (FEof || !FStream) {
        return false;
    }
    platform::Stream& stream = *FStream;
    for (int c = stream.GetByte(); c != EOF; c = stream.GetByte()) {
        const bool filler = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' || c == 0x1A ||
                            c == static_cast<unsigned char>(FSkipChar);
        if (!filler) {
            return true;
        }
    }
    return false;
}

bool OrnHyperTrack::PlainLinesPossible(const OrnRecord* type) const {
    return FActive && FStream && !FOptions.Has(feRecNotAllocated) && type != nullptr && LinesAreImages(*type) &&
           SplitsAtSeparators() && FEncoding != encUtf32LE && FEncoding != encUtf32BE;
}

bool OrnHyperTrack::ValuesFitFields(const OrnRecord& type, std::size_t values) const {
    if (values > std::min(static_cast<std::size_t>(std::max(type.FFieldCount, 0)), type.FFields.size())) {
        return false;
    }
    // Whether a value fits its field varies from row to row, so it decides
    // no branch.
    bool kept = true;
    std::uint32_t from = 0;
    for (std::size_t column = 0; column < values; ++column) {
        const OrnField* field = type.FFields[column].get();
        if (field == nullptr) {
            return false;
        }
        kept &= FStops[column] - from <= static_cast<std::uint32_t>(std::max(field->FLength, 0));
        from = FStops[column] + 1;
    }
    return kept;
}

bool OrnHyperTrack::ReadPlainLine(PlainLine& line) {
    const OrnRecord* type = Type(0);
    if (!PlainLinesPossible(type)) {
        return false;
    }
    platform::Stream& stream = *FStream;
    CheckWrites();
    // ReadRecord steps past a mark first.
    if (FHasBom && FBomLength > 0 && stream.Tell() == 0) {
        return false;
    }
    const std::int32_t limit = ReadLimit();
    const PlainScanner& scanner = Scanner();
    std::size_t separators = 0;
    bool blankEnd = false;
    const char* const newline = FindPlainLine(stream, scanner, limit, FStops, separators, blankEnd);
    if (newline == nullptr || blankEnd) {
        return false;
    }
    line.stops = std::span<const std::uint32_t>(FStops.data(), separators);
    const char* const first = stream.Peek().data();
    auto length = static_cast<std::size_t>(newline - first);
    length -= length > 0 && first[length - 1] == '\r' ? 1 : 0;
    line.text = std::string_view(first, length);

    // ReadRecord's conditions for keeping the line as its image (each value
    // WrittenAsItStands); an empty last value is not stored. The only bytes
    // up to 0x20 in a plain line are blanks and CRs: the scan found none
    // ending a value before a separator, which leaves the last value.
    const std::uint32_t lastFrom = separators == 0 ? 0 : FStops[separators - 1] + 1;
    const bool lastStored = lastFrom < length;
    if (lastStored && static_cast<unsigned char>(first[length - 1]) <= 0x20) {
        return false;
    }
    FStops[separators] = static_cast<std::uint32_t>(length);
    const std::size_t values = separators + (lastStored ? 1 : 0);
    if (!ValuesFitFields(*type, values)) {
        return false;
    }
    line.closing = type->FFields.size() - line.stops.size();
    if (!FitsRecord(length + line.closing)) {
        return false;
    }
    stream.Skip(static_cast<std::size_t>(newline + 1 - first));
    ++FLineEnds;
    return true;
}

std::string_view OrnHyperTrack::PlainLine::Value(std::size_t column) const {
    if (column > stops.size()) {
        return {};
    }
    const std::size_t from = column == 0 ? 0 : stops[column - 1] + 1;
    const std::size_t to = column < stops.size() ? stops[column] : text.size();
    return text.substr(from, to - from);
}

bool OrnHyperTrack::PostLine(std::string_view text) {
    if (!FitsRecord(text.size())) {
        FOptions.Set(feRecOverflow);
        return false;
    }
    return WriteText(text, false);
}

bool OrnHyperTrack::LinesAreImages(const OrnRecord& type) const {
    return FSeparator == ';' && type.FFields.size() == static_cast<std::size_t>(type.FFieldCount);
}

bool OrnHyperTrack::FitsRecord(std::size_t length) const {
    return length <= static_cast<std::size_t>(std::max<std::int32_t>(FRecordLength, 0));
}

bool OrnHyperTrack::SplitsAtSeparators() const {
    return FSeparator >= 0x20 && FSeparator <= 0x7E && FSeparator != '"' && FSeparator != FSkipChar &&
           FSkipChar != '\n';
}

bool OrnHyperTrack::Quoting() const { return FSeparator != '"' && FSkipChar != '"'; }

bool OrnHyperTrack::PutLineImage(const char* first, const char* last, std::size_t closing) {
    const auto length = static_cast<std::size_t>(last - first);
    if (!FitsRecord(length + closing)) {
        return false;
    }
    char* const record = Record();
    std::memcpy(record, first, length);
    std::memset(record + length, ';', closing);
    record[length + closing] = '\0';
    FWritePos = static_cast<std::int32_t>(length + closing);
    FLineCut = false;
    return true;
}

const PlainScanner& OrnHyperTrack::Scanner() {
    if (FPlainFor != std::pair(FSeparator, FSkipChar)) {
        for (int c = 0; c < 256; ++c) {
            FPlain[static_cast<std::size_t>(c)] = IsKept(c) && c != '\n' && c != 0x1A && c != '"' &&
                                                  c != static_cast<unsigned char>(FSeparator) &&
                                                  c != static_cast<unsigned char>(FSkipChar);
        }
        FScanner.emplace(FPlain, FSeparator, FSkipChar);
        FPlainFor = std::pair(FSeparator, FSkipChar);
    }
    return *FScanner;
}

void OrnHyperTrack::BuildLine(std::int32_t type) {
    if (type < 0 || type >= FTypeCount) {
        return;
    }
    FWritePos = 0;
    FLineCut = false;
    char* const record = Record();
    if (record == nullptr) {
        return;
    }
    record[0] = '\0';
    const OrnRecord* active = ActiveOrNull();
    if (active == nullptr) {
        return;
    }
    // AppendText's rules, without a call per piece: each piece is cut at
    // the record length, and the text stays NUL-terminated.
    const std::size_t capacity = static_cast<std::size_t>(std::max<std::int32_t>(FRecordLength, 0));
    std::size_t used = 0;
    for (const std::unique_ptr<OrnField>& field : active->FFields) {
        if (field != nullptr) {
            // Without its trailing blanks and control bytes, cut to the field.
            const std::string& value = field->FValue;
            std::size_t length = value.size();
            while (length > 0 && static_cast<unsigned char>(value[length - 1]) <= 0x20) {
                --length;
            }
            length = std::min(length, static_cast<std::size_t>(std::max<std::int32_t>(field->FLength, 0)));
            const std::string_view piece(value.data(), length);
            used = piece.find_first_of(";\"") == std::string_view::npos ? PutPiece(record, used, capacity, piece)
                                                                        : PutQuoted(record, used, capacity, piece);
        }
        if (used == capacity) {
            FLineCut = true;
            continue;
        }
        record[used++] = ';';
    }
    FWritePos = static_cast<std::int32_t>(used);
    record[used] = '\0';
}

std::size_t OrnHyperTrack::PutPiece(char* record, std::size_t used, std::size_t capacity, std::string_view piece) {
    const std::size_t fits = std::min(piece.size(), capacity - used);
    FLineCut = FLineCut || fits < piece.size();
    std::memcpy(record + used, piece.data(), fits);
    return used + fits;
}

std::size_t OrnHyperTrack::PutQuoted(char* record, std::size_t used, std::size_t capacity, std::string_view piece) {
    used = PutPiece(record, used, capacity, "\"");
    for (std::size_t from = 0; from < piece.size();) {
        const std::size_t quote = piece.find('"', from);
        const std::size_t to = quote == std::string_view::npos ? piece.size() : quote + 1;
        used = PutPiece(record, used, capacity, piece.substr(from, to - from));
        if (quote != std::string_view::npos) {
            used = PutPiece(record, used, capacity, "\"");
        }
        from = to;
    }
    return PutPiece(record, used, capacity, "\"");
}

void OrnHyperTrack::BuildLineByName(const char* name) {
    const std::string_view wanted(name != nullptr ? name : "");
    FWritePos = 0;
    for (std::int32_t t = 0; t < FTypeCount; ++t) {
        const OrnRecord* type = Type(t);
        if (type != nullptr && SameTextAscii(type->FRecName, wanted)) {
            BuildLine(t);
        }
    }
}

bool OrnHyperTrack::PostRecord(std::int32_t /*number*/) {
    if (ActiveOrNull() == nullptr) {
        return false;
    }
    BuildLine(FActiveType);
    if (FLineCut) {
        FOptions.Set(feRecOverflow);
        return false;
    }
    return OrnFile::WriteLine(false);
}

std::int32_t OrnHyperTrack::CountColumns() {
    if (!FActive || !FStream) {
        return -1;
    }
    const std::int32_t position = GetPosition(0);
    Rewind();
    const std::int32_t length = ReadLine(FRecordLength + 2, true);
    std::int32_t columns = 1;
    if (length > 0) {
        columns += static_cast<std::int32_t>(std::count(Record(), Record() + length, FSeparator));
    }
    Seek(position, SEEK_SET, 0);
    return columns;
}

bool OrnHyperTrack::IsDelimited() { return true; }
