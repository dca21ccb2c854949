/*
 * Converts between delimited text lines and the fields of a record. ReadRecord takes bytes
 * straight from the stream, gathers each value in FWork and hands it to StoreValue by column; at
 * the line end BuildLine renders the fields into the record buffer. PostRecord goes the other way:
 * BuildLine first, then the line is written by OrnFile. Both call Turn before they use the stream,
 * and FLineCut carries the news of an overlong line from BuildLine to PostRecord.
 */
#include "records/Hypertrack.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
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
    if (!FActive || !FStream || FOptions.Has(feRecNotAllocated)) {
        return false;
    }
    for (std::int32_t t = 0; t < FTypeCount; ++t) {
        if (OrnRecord* type = Type(t)) {
            type->ClearValues(0);
        }
    }
    if (Type(0) == nullptr) {
        return false;
    }
    // The reads below go straight to the stream, without the CheckWrites that ReadLine makes, so
    // Turn has to put a positioning in between when the last transfer was a write.
    Turn(Direction::Read);
    platform::Stream& stream = *FStream;
    // Only a file with a mark asks where the stream stands.
    if (FHasBom && FBomLength > 0 && stream.Tell() == 0) {
        stream.Seek(FBomLength, SEEK_SET);
    }
    if (FEncoding == encUtf32LE || FEncoding == encUtf32BE) {
        if (stream.GetByte() == EOF) {
            FEof = true;
        }
        return false;
    }

    const std::int32_t limit = FRecordLength + (FCrLf ? 2 : 0);
    if (FWork.size() < static_cast<std::size_t>(limit) + 1) {
        FWork.resize(static_cast<std::size_t>(limit) + 1);
    }
    FActiveType = 0;
    // Taken after the resize, which may move the storage.
    char* const work = FWork.data();
    const int separator = static_cast<unsigned char>(FSeparator);
    const int skip = static_cast<unsigned char>(FSkipChar);
    std::int32_t column = 0;
    std::int32_t gathered = 0;
    bool anyRead = false;
    // Values beyond the type's fields are dropped.
    const auto store = [&] {
        StoreValue(column, std::string_view(work, static_cast<std::size_t>(gathered)));
        ++column;
    };

    // The limit bounds one value, not the line, since a separator sets gathered back to 0.
    while (gathered < limit) {
        const int c = stream.GetByte();
        if (c == EOF) {
            FEof = true;
            // Text after the last LF still makes a record: this call returns true with FEof set.
            if (!anyRead) {
                return false;
            }
            store();
            return true;
        }
        // A skipped byte does not count as read: the zero byte after the
        // last LF of a UTF-16 file makes no empty record of its own.
        if (c == skip) {
            continue;
        }
        anyRead = true;
        if (c == 0x1A) {
            return false;
        }
        if (c == separator) {
            store();
            gathered = 0;
            continue;
        }
        if (c == '\n') {
            if (gathered > 0 && work[gathered - 1] == '\r') {
                --gathered;
            }
            // Nothing after the last separator is no value: "A;B;" stores two, which suits the
            // lines BuildLine makes.
            if (gathered > 0) {
                store();
            }
            BuildLine(0);
            return true;
        }
        // CR is kept so that the LF branch can drop it; other bytes outside printable ASCII become
        // a blank each.
        work[gathered++] = (c == '\r' || (c >= 0x20 && c <= 0x7E)) ? static_cast<char>(c) : ' ';
    }
    // The limit cut the value: the rest of the line is the next record.
    if (gathered > 0) {
        store();
    }
    BuildLine(0);
    return true;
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
    const auto append = [this](const char* text, std::size_t length) {
        // AppendText cuts without telling, so the overflow is noted here for PostRecord.
        if (FWritePos + static_cast<std::int64_t>(length) > FRecordLength) {
            FLineCut = true;
        }
        AppendText(text, static_cast<std::int32_t>(length), false);
    };
    for (const std::unique_ptr<OrnField>& field : active->FFields) {
        if (field != nullptr) {
            // Without its trailing blanks and control bytes, cut to the field.
            const std::string& value = field->FValue;
            std::size_t length = value.size();
            while (length > 0 && static_cast<unsigned char>(value[length - 1]) <= 0x20) {
                --length;
            }
            length = std::min(length, static_cast<std::size_t>(std::max<std::int32_t>(field->FLength, 0)));
            // A length of 0 would make AppendText measure the text itself and copy the trailing
            // blanks after all.
            if (length > 0) {
                append(value.data(), length);
            }
        }
        // Empty and null fields get their semicolon too, so the columns keep their places: A,
        // nothing and C give "A;;C;".
        append(";", 1);
    }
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
    // Checked before the stream is touched, so a refused line leaves the file as it was.
    if (FLineCut) {
        FOptions.Set(feRecOverflow);
        return false;
    }
    if (FStream) {
        Turn(Direction::Write);
    }
    return OrnFile::WriteLine(false);
}

void OrnHyperTrack::Turn(Direction direction) {
    if (FDirection != Direction::None && FDirection != direction) {
        Seek(0, SEEK_CUR, 0);
    }
    FDirection = direction;
}

std::int32_t OrnHyperTrack::CountColumns() {
    if (!FActive || !FStream) {
        return -1;
    }
    const std::int32_t position = GetPosition(0);
    Rewind();
    // This equals the limit OrnFile::ReadLine sets itself, so the record is not reallocated; its
    // contents are replaced by the line.
    const std::int32_t length = ReadLine(FRecordLength + 2, true);
    std::int32_t columns = 1;
    if (length > 0) {
        // One more than the separators: both "A;B;C" and "A;B;" count 3, and an empty line counts
        // 1.
        columns += static_cast<std::int32_t>(std::count(Record(), Record() + length, FSeparator));
    }
    Seek(position, SEEK_SET, 0);
    return columns;
}

bool OrnHyperTrack::IsDelimited() { return true; }
