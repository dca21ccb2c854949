/*
 * Steps through a track row by row, either into the record's fields or, where allowed, as a plain
 * line cut at its separators. Kind and Blank look at whichever form the last read left, as FPlain
 * tells.
 */
#include "app/core/SourceRows.h"

#include <algorithm>

void SourceRows::Attach(OrnHyperTrack* track) {
    FTrack = track;
    FPlain = false;
    FPlainAllowed = false;
    // The cached field belongs to the previous track's record and must not outlive it.
    FKindRecord = nullptr;
    FKindField = nullptr;
}

bool SourceRows::ReadIntoFields() {
    FLine = FTrack->FLineEnds + 1;
    FPlain = false;
    return FTrack->ReadRecord(-1);
}

bool SourceRows::Next() {
    FLine = FTrack->FLineEnds + 1;
    // When the plain read declines, the same call falls back to the fields.
    FPlain = FPlainAllowed && FTrack->ReadPlainLine(FPlainLine);
    return FPlain || FTrack->ReadRecord(-1);
}

std::string_view SourceRows::Kind(std::size_t column) {
    if (FPlain) return FPlainLine.Value(column);
    const OrnRecord* record = FTrack->ActiveRecord();
    if (record != FKindRecord) {
        FKindField = record->FindField("TIPO_ACCOUNT");
        FKindRecord = record;
    }
    return FKindField->FValue;
}

bool SourceRows::Blank() const {
    if (FPlain) {
        // Values outnumber stops by one, hence <=: two stops make three values.
        for (std::size_t column = 0; column <= FPlainLine.stops.size(); ++column)
            if (!IsBlank(FPlainLine.Value(column))) return false;
        return true;
    }
    const OrnRecord* record = FTrack->Type(0);
    return record == nullptr || std::all_of(record->FFields.begin(), record->FFields.end(), [](const auto& field) {
               return field == nullptr || IsBlank(field->FValue);
           });
}

// Something must follow the CR: "a\rb" is true, but "a\r" is false, as an LF might come next.
bool SourceRows::EndedByCrAlone(std::string_view head) {
    if (head.find('\n') != std::string_view::npos) return false;
    const std::size_t cr = head.find('\r');
    return cr != std::string_view::npos && head.find_first_not_of('\r', cr) != std::string_view::npos;
}
