#include "layouts/Track.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "layouts/AsciiText.h"
#include "layouts/Fieldtype.h"
#include "platform/FileSystem.h"

namespace {

// Layout lines are read with this record length, so at most 134 characters.
constexpr std::int32_t kLayoutLineLength = 132;
// Longest record a layout may declare. Lines of the data files are far
// shorter; the bound keeps a mistyped REC_LEN from asking for a huge buffer.
constexpr std::int32_t kMaxRecordLength = OrnTrack::MaxRecordLength();

// Key tables: each key in a slot of 9 characters. A key selects the slot
// of its first occurrence in the text, so part of a key name selects too.
constexpr int kKeySlotWidth = 9;
constexpr std::string_view kTrackKeys = "TRK_NAME=REC_LEN= TYPES=   ID_POS=  VAR_LEN= ";
constexpr std::string_view kRecordKeys = "REC_NAME=REC_ID=  FIELDS=";

enum TrackKey { tkTrackName, tkRecLen, tkTypes, tkIdPos, tkVarLen, tkCount };
enum RecordKey { rkRecName, rkRecId, rkFields, rkCount };

int KeySlot(std::string_view table, std::string_view key) {
    if (key.empty()) {
        return -1;
    }
    const std::size_t at = table.find(key);
    return at == std::string_view::npos ? -1 : static_cast<int>(at / kKeySlotWidth);
}

// Splits KEY=value at the last equals sign; false without one.
bool SplitKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t at = line.rfind('=');
    if (at == std::string_view::npos) {
        return false;
    }
    key = line.substr(0, at);
    value = line.substr(at + 1);
    return true;
}

bool StartsWithAny(std::string_view line, std::string_view firsts) {
    return !line.empty() && firsts.find(line.front()) != std::string_view::npos;
}

// Blanks and control bytes only (or nothing at all).
bool IsBlankValue(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

}  // namespace

OrnTrack::OrnTrack() : OrnFile(true) { SetObjectName("OrnTrack"); }

OrnTrack::~OrnTrack() { FreeTypes(); }

namespace {

// The track's own codes, in both widths side by side so that they agree.
struct TrackErrorText {
    std::int32_t code;
    const char* text;
    const wchar_t* wide;
};
constexpr TrackErrorText kTrackErrorTexts[] = {
    {feLayoutNotOpened, "Impossibile aprire il file tracciato", L"Impossibile aprire il file tracciato"},
    {feLayoutTruncated, "Interruzione inattesa del file tracciato", L"Interruzione inattesa del file tracciato"},
    {feTypeUndefined, "Tipo record non definito sul tracciato", L"Tipo record non definito sul tracciato"},
    {feRecordUndeclared, "Il record letto non \xE8 stato dichiarato", L"Il record letto non \u00E8 stato dichiarato"},
    {feCrWithoutLf, "Trovato Carriage return senza Line Feed", L"Trovato Carriage return senza Line Feed"},
    {feNotWholeRecords, "Il file non contiene un numero finito di record",
     L"Il file non contiene un numero finito di record"},
};

const TrackErrorText* FindTrackErrorText(std::int32_t code) {
    for (const TrackErrorText& entry : kTrackErrorTexts) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

const char* OrnTrack::ErrorText(std::int32_t code) const {
    const TrackErrorText* own = FindTrackErrorText(code);
    return own != nullptr ? own->text : OrnFile::ErrorText(code);
}

const wchar_t* OrnTrack::ErrorTextW(std::int32_t code) const {
    const TrackErrorText* own = FindTrackErrorText(code);
    return own != nullptr ? own->wide : OrnFile::ErrorTextW(code);
}

// ---- Type table -----------------------------------------------------------

void OrnTrack::SetTypeCount(std::int32_t count) {
    if (FTypeCount > 0) {
        FreeTypes();
    }
    FTypeCount = std::max<std::int32_t>(count, 0);
    FTypes = std::make_unique<std::unique_ptr<OrnRecord>[]>(static_cast<std::size_t>(FTypeCount));
}

void OrnTrack::FreeTypes() {
    FTypes.reset();
    FTypeCount = 0;
}

void OrnTrack::PrepareType(std::int32_t number) {
    if (number == FTypeCount) {
        AddType();
    }
    if (number < 0 || number >= FTypeCount) {
        return;
    }
    std::unique_ptr<OrnRecord>& slot = FTypes[static_cast<std::size_t>(number)];
    if (slot) {
        slot->ClearValues(0);
    } else {
        slot = std::make_unique<OrnRecord>();
    }
}

void OrnTrack::AddType() {
    if (FTypeCount < 1) {
        SetTypeCount(1);
        FTypes[0] = std::make_unique<OrnRecord>();
        return;
    }
    const std::int32_t count = FTypeCount;
    std::vector<std::unique_ptr<OrnRecord>> copies(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        if (const OrnRecord* type = Type(i)) {
            copies[static_cast<std::size_t>(i)] = std::make_unique<OrnRecord>();
            copies[static_cast<std::size_t>(i)]->Assign(*type);
        }
    }
    SetTypeCount(count + 1);
    for (std::int32_t i = 0; i < count; ++i) {
        if (const OrnRecord* copy = copies[static_cast<std::size_t>(i)].get()) {
            FTypes[static_cast<std::size_t>(i)] = std::make_unique<OrnRecord>();
            FTypes[static_cast<std::size_t>(i)]->Assign(*copy);
        }
    }
}

OrnRecord* OrnTrack::Type(std::int32_t number) const {
    if (number < 0 || number >= FTypeCount || !FTypes) {
        return nullptr;
    }
    return FTypes[static_cast<std::size_t>(number)].get();
}

// ---- Layout loader --------------------------------------------------------

bool OrnTrack::LoadLayout(const char* path) {
    FLoaded = false;
    FLayoutFailure.reset();
    FLayoutStop.reset();
    DropFileLineMode();
    if (path == nullptr) {
        return false;
    }
    platform::SystemError error;
    const platform::PathKind kind = platform::KindOf(path, error);
    if (error.code) {
        FLayoutFailure = std::move(error);
        FOptions.Set(feLayoutNotOpened);
        return false;
    }
    if (kind == platform::PathKind::Missing) {
        return false;
    }
    OrnFile layout(true);
    layout.SetRecordLength(kLayoutLineLength);
    if (kind != platform::PathKind::File || !layout.Open(path, omReadOnly)) {
        FLayoutFailure = layout.Failure();
        FOptions.Set(feLayoutNotOpened);
        return false;
    }
    bool loaded = ReadLayout(layout);
    layout.Close();
    // A layout read only in part, or read again after a failed read, is
    // not taken: whatever was read of it.
    if (layout.Failure()) {
        FLayoutFailure = layout.Failure();
        FOptions.Set(feLayoutNotOpened);
        loaded = false;
    }
    FLoaded = loaded;
    return loaded;
}

// The layout file line by line, as the loader reads it.
class OrnTrack::LayoutLines {
public:
    explicit LayoutLines(OrnFile& file) : FFile(file), FSize(file.FileSize()) {}

    // Steps to the next line; false at the end of the layout.
    bool Next() {
        const std::int32_t length = FFile.ReadLine(0, true);
        if (length < 0) {
            return false;
        }
        FLine = std::string_view(FFile.Record(), static_cast<std::size_t>(length));
        // The empty line an LF-only file gives after ReadAgain is the end of
        // the line before.
        if (!(FAgain && length == 0)) {
            ++FNumber;
        }
        FAgain = false;
        return true;
    }
    // Steps to the next line that the test accepts; false at the end.
    template <typename Test>
    bool NextWhere(Test accepts) {
        do {
            if (!Next()) {
                return false;
            }
        } while (!accepts(FLine));
        return true;
    }
    // The line read last, without its line end; it ends in NUL in the buffer.
    std::string_view Line() const { return FLine; }
    // Steps back so that the line read last is read again (an LF-only file
    // lands one byte early: an empty line first).
    void ReadAgain() {
        FFile.Seek(-(static_cast<std::int64_t>(FLine.size()) + 2), SEEK_CUR, 0);
        --FNumber;
        FAgain = true;
    }
    // The number of the line read last, from 1; 0 before the first.
    std::int32_t Number() const { return FNumber; }
    // Every type and every field takes at least one line of the file, so a
    // count beyond its size ends in a truncated layout anyway: it is refused
    // before its table is allocated.
    bool BeyondSize(std::int32_t count) const { return FSize >= 0 && count > FSize; }

private:
    OrnFile& FFile;
    const std::int32_t FSize;
    std::string_view FLine;
    std::int32_t FNumber = 0;
    bool FAgain = false;
};

bool OrnTrack::ReadLayout(OrnFile& layout) {
    LayoutLines lines(layout);
    std::int32_t types = 0;
    if (!ReadTrackKeys(lines, types)) {
        return false;
    }
    for (std::int32_t number = 0; number < types; ++number) {
        if (!ReadRecordSection(lines, number)) {
            return false;
        }
    }
    if (FIdLen > 0 && std::int64_t{FIdPos} + FIdLen - 1 > FRecordLength) {
        return LayoutTruncated(lines, {LayoutStop::Reason::IdBeyondRecord});
    }
    return true;
}

bool OrnTrack::LayoutTruncated(const LayoutLines& lines, LayoutStop stop) {
    FOptions.Set(feLayoutTruncated);
    stop.line = lines.Number();
    FLayoutStop = stop;
    return false;
}

bool OrnTrack::ReadTrackKeys(LayoutLines& lines, std::int32_t& types) {
    // The track part ends once all five keys are read, or the four required
    // ones and a section header after them.
    bool seen[tkCount] = {};
    std::int32_t recordLength = 0;
    bool headerRead = false;
    for (;;) {
        const bool required = seen[tkTrackName] && seen[tkRecLen] && seen[tkTypes] && seen[tkIdPos];
        if (required && (seen[tkVarLen] || headerRead)) {
            break;
        }
        if (!lines.Next()) {
            return LayoutTruncated(lines, {LayoutStop::Reason::TrackKeysMissing});
        }
        const std::string_view line = lines.Line();
        headerRead = StartsWithAny(line, "[");
        std::string_view key;
        std::string_view value;
        if (StartsWithAny(line, "; \r[") || !SplitKeyLine(line, key, value)) {
            continue;
        }
        const int slot = KeySlot(kTrackKeys, key);
        switch (slot) {
        case tkTrackName: FTrackName.assign(value); break;
        case tkRecLen:
            recordLength = LeadingInteger(value);
            if (recordLength > 0 && recordLength <= kMaxRecordLength && !SetRecordLength(recordLength)) {
                return false;
            }
            break;
        case tkTypes:
            types = LeadingInteger(value);
            SetTypeCount(lines.BeyondSize(types) ? 0 : types);
            break;
        case tkIdPos: FIdPos = LeadingInteger(value); break;
        case tkVarLen: FVarLen = LeadingInteger(value) != 0; break;
        default: continue;
        }
        seen[slot] = true;
    }
    if (types <= 0 || lines.BeyondSize(types) || recordLength <= 0 || recordLength > kMaxRecordLength) {
        return LayoutTruncated(lines, {LayoutStop::Reason::TrackKeysInvalid});
    }
    // The header that ended the track part is read again by the section search.
    if (headerRead) {
        lines.ReadAgain();
    }
    return true;
}

bool OrnTrack::ReadRecordSection(LayoutLines& lines, std::int32_t number) {
    char header[32];
    std::snprintf(header, sizeof header, "[REC_%.2d]", number + 1);
    if (!lines.NextWhere([&header](std::string_view line) { return std::strncmp(line.data(), header, 8) == 0; })) {
        return LayoutTruncated(lines, {LayoutStop::Reason::SectionMissing, 0, number + 1});
    }
    PrepareType(number);
    OrnRecord& type = *FTypes[static_cast<std::size_t>(number)];
    std::int32_t fields = 0;
    if (!ReadRecordKeys(lines, type, fields)) {
        if (FLayoutStop) {
            FLayoutStop->section = number + 1;
        }
        return false;
    }
    if (fields < 0 || lines.BeyondSize(fields)) {
        return LayoutTruncated(lines, {LayoutStop::Reason::FieldCountInvalid, 0, number + 1});
    }
    type.SetFieldCount(fields);
    const auto isFieldLine = [](std::string_view line) { return !line.empty() && IsDigit(line.front()); };
    for (std::int32_t i = 0; i < fields; ++i) {
        if (!lines.NextWhere(isFieldLine)) {
            return LayoutTruncated(lines, {LayoutStop::Reason::FieldLinesMissing, 0, number + 1, fields, i});
        }
        if (!ReadFieldLine(type, i, lines.Line())) {
            return LayoutTruncated(lines, {LayoutStop::Reason::NegativeLength, 0, number + 1, fields, i + 1});
        }
    }
    return true;
}

bool OrnTrack::ReadRecordKeys(LayoutLines& lines, OrnRecord& type, std::int32_t& fields) {
    bool seen[rkCount] = {};
    while (!(seen[rkRecName] && seen[rkRecId] && seen[rkFields])) {
        if (!lines.Next()) {
            return LayoutTruncated(lines, {LayoutStop::Reason::RecordKeysMissing});
        }
        const std::string_view line = lines.Line();
        std::string_view key;
        std::string_view value;
        if (StartsWithAny(line, "; \r") || !SplitKeyLine(line, key, value)) {
            continue;
        }
        const int slot = KeySlot(kRecordKeys, key);
        switch (slot) {
        case rkRecName: type.FRecName.assign(value); break;
        case rkRecId:
            // Counted as written, before backslash-b becomes a blank;
            // the value runs to the end of the line, so it ends in NUL.
            FIdLen = static_cast<std::int32_t>(value.size());
            type.SetId(value.data());
            break;
        case rkFields: fields = LeadingInteger(value); break;
        default: continue;
        }
        seen[slot] = true;
    }
    return true;
}

bool OrnTrack::ReadFieldLine(OrnRecord& type, std::int32_t number, std::string_view line) {
    std::string_view words[4];
    int count = 0;
    for (std::size_t at = 0; count < 4;) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words[count++] = line.substr(at, end - at);
        at = end;
    }
    if (count < 4) {
        // Defined empty rather than left null, so that no later operation
        // meets a missing field.
        type.DefineField(number, nullptr, nullptr, 0, 0, nullptr);
        return true;
    }
    const std::int32_t length = LeadingInteger(words[2]);
    // A negative length would hold no value at all: every value of that
    // column would be lost without a word.
    if (length < 0) {
        return false;
    }
    const std::string description(words[3]);
    // Both attributes run to the end of the line, so they end in NUL.
    const std::size_t aliasAt = line.find("ALIAS=");
    const char* alias = aliasAt == std::string_view::npos ? nullptr : line.data() + aliasAt + 6;
    const std::size_t typeAt = line.find("TYPE=");
    const char* typeText = typeAt == std::string_view::npos ? "ftString" : line.data() + typeAt + 5;
    type.DefineField(number, description.c_str(), alias, length, LeadingInteger(words[1]), typeText);
    return true;
}

// ---- Data records ---------------------------------------------------------

bool OrnTrack::Open(const char* path, std::int32_t mode) {
    // Bits 0 to 8 are OrnFile's and the loader's; the rest describe the data.
    FOptions.FFlags &= 0x1FFu;
    DropFileLineMode();
    if (!OrnFile::Open(path, mode)) {
        return false;
    }
    const std::size_t wanted = 2 * static_cast<std::size_t>(std::max<std::int32_t>(FRecordLength, 0)) + 4;
    std::vector<char> head(wanted);
    const std::size_t got = FStream->Read(head.data(), wanted);
    TakeLineEnds(std::string_view(head.data(), got));
    // A file shorter than one record, a new one among them, is read as the
    // layout says: its size tells nothing about records or lines.
    if (got < static_cast<std::size_t>(std::max<std::int32_t>(FRecordLength, 0))) {
        Rewind();
        return true;
    }
    FRecordCount = FVarLen ? -1 : CountRecords();
    Rewind();
    if (FRecordCount == -1) {
        if (!FCrLf && !FLfOnly) {
            FOptions.Set(feNotWholeRecords);
            return false;
        }
        FLinesForFile = !FVarLen;
        FVarLen = true;
    }
    FOptions.Clear(feNotWholeRecords);
    return true;
}

void OrnTrack::DropFileLineMode() {
    if (FLinesForFile) {
        FVarLen = false;
        FLinesForFile = false;
    }
}

void OrnTrack::TakeLineEnds(std::string_view head) {
    const std::size_t lf = head.find('\n');
    if (lf == std::string_view::npos) {
        // A file shorter than a record without a line end, a new one among
        // them, gets a new track's CR LF rather than the last file's ends.
        const bool whole = head.size() >= static_cast<std::size_t>(std::max<std::int32_t>(FRecordLength, 0));
        FCrLf = !whole;
        FLfOnly = false;
        return;
    }
    FCrLf = lf > 0 && head[lf - 1] == '\r';
    FLfOnly = !FCrLf;
}

bool OrnTrack::ReadRecord(std::int32_t number) {
    FOptions.Clear(feRecordUndeclared);
    if (FVarLen) {
        std::int32_t length = 0;
        do {
            length = ReadLine(FRecordLength + 2, true);
            if (length < 0) {
                return false;
            }
        } while (length == 0);
        if (number == -1) {
            ++FRecordNo;
        }
    } else if (!OrnFile::ReadRecord(number)) {
        return false;
    }

    std::int32_t found = -1;
    if (FTypeCount <= 1) {
        found = Type(0) != nullptr ? 0 : -1;
    } else {
        for (std::int32_t t = 0; t < FTypeCount; ++t) {
            const OrnRecord* type = Type(t);
            if (type != nullptr && IdentifierMatches(*type)) {
                found = t;
                break;
            }
        }
    }
    FActiveType = found;
    if (found < 0) {
        FOptions.Set(feRecordUndeclared);
        return false;
    }
    FTypes[static_cast<std::size_t>(found)]->ReadFields(Record());
    return true;
}

bool OrnTrack::IdentifierMatches(const OrnRecord& type) const {
    const char* record = Record();
    if (record == nullptr) {
        return false;
    }
    // An identifier shorter than FIdLen counts as padded with blanks; only
    // the part of the area inside the record takes part.
    const std::string& id = type.FRecId;
    for (std::int32_t j = 0; j < FIdLen; ++j) {
        const std::int64_t at = std::int64_t{FIdPos} - 1 + j;
        if (at < 0 || at >= FRecordLength) {
            continue;
        }
        const char expected = static_cast<std::size_t>(j) < id.size() ? id[static_cast<std::size_t>(j)] : ' ';
        if (record[at] != expected) {
            return false;
        }
    }
    return true;
}

void OrnTrack::FillIdArea(const std::string* source, char fill) {
    char* record = Record();
    if (record == nullptr) {
        return;
    }
    for (std::int32_t j = 0; j < FIdLen; ++j) {
        const std::int64_t at = std::int64_t{FIdPos} - 1 + j;
        if (at < 0 || at >= FRecordLength) {
            continue;
        }
        char byte = fill;
        if (source != nullptr) {
            byte = static_cast<std::size_t>(j) < source->size() ? (*source)[static_cast<std::size_t>(j)] : ' ';
        }
        record[at] = byte;
    }
}

bool OrnTrack::WriteRecord(std::int32_t number) { return OrnFile::WriteRecord(number); }

void OrnTrack::ResetActive(std::int32_t firstField) {
    if (FTypeCount > 1) {
        FActiveType = -1;
        return;
    }
    OrnRecord* type = Type(0);
    FActiveType = type != nullptr ? 0 : -1;
    if (type != nullptr) {
        type->ClearValues(firstField);
    }
}

void OrnTrack::ClearRecord() {
    ResetActive(0);
    OrnFile::ClearRecord();
}

void OrnTrack::ClearRecordFrom(std::int32_t field) {
    ResetActive(field);
    OrnFile::ClearRecord();
}

bool OrnTrack::NewRecord(std::int32_t type) {
    OrnFile::ClearRecord();
    OrnRecord* record = Type(type);
    if (!SelectType(type) || record == nullptr) {
        return false;
    }
    record->ClearValues(0);
    for (const std::unique_ptr<OrnField>& field : record->FFields) {
        if (field == nullptr) {
            continue;
        }
        const char* description = field->Description();
        if (description != nullptr && description[0] == '"') {
            field->SetValue(std::string_view(description + 1));
        }
    }
    return true;
}

bool OrnTrack::NewRecordByName(const char* name) {
    const std::string_view wanted(name != nullptr ? name : "");
    for (std::int32_t t = 0; t < FTypeCount; ++t) {
        const OrnRecord* type = Type(t);
        if (type != nullptr && (SameTextAscii(type->FRecName, wanted) || SameTextAscii(type->FRecId, wanted))) {
            NewRecord(t);
        }
    }
    return true;
}

bool OrnTrack::PostRecord(std::int32_t number) {
    StoreFields();
    return OrnFile::WriteRecord(number);
}

bool OrnTrack::PostRecordFillId(std::int32_t number, char fill) {
    StoreFields();
    FillIdArea(nullptr, fill);
    return OrnFile::WriteRecord(number);
}

OrnRecord* OrnTrack::ActiveRecord() const { return ActiveOrNull(); }

bool OrnTrack::SelectType(std::int32_t type) {
    if (type < 0 || type >= FTypeCount) {
        return false;
    }
    FActiveType = type;
    const OrnRecord* record = Type(type);
    if (record != nullptr && !record->FRecId.empty() && FIdPos > 0) {
        FillIdArea(&record->FRecId, ' ');
    }
    return true;
}

void OrnTrack::StoreFields() {
    const OrnRecord* record = ActiveOrNull();
    if (record == nullptr) {
        return;
    }
    for (const std::unique_ptr<OrnField>& field : record->FFields) {
        if (field == nullptr || IsBlankValue(field->FValue)) {
            continue;
        }
        const std::int64_t length =
            std::min<std::int64_t>(field->FLength, static_cast<std::int64_t>(field->FValue.size()));
        if (length <= 0) {
            continue;
        }
        // A field outside the record is refused like one reaching beyond it.
        if (field->FStart < 1 || std::int64_t{field->FStart} - 1 + length > FRecordLength) {
            FOptions.Set(feRecOverflow);
            continue;
        }
        PutText(field->FValue.data(), field->FStart - 1, static_cast<std::int32_t>(length));
    }
}
