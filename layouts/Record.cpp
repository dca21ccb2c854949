/*
 * Holds the fields of one record type in numbered slots and cuts record text into their values.
 * SetFieldCount must come first, since it empties the table; DefineField then fills slots, and
 * ReadFields can run for record after record, replacing values while the definitions stay. Lookups
 * by number or alias hand out pointers that the record still owns. A slot may be null, so loops
 * over the fields test for that.
 */
#include "layouts/Record.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace {

// Indexed by error code, so the order follows reFieldOutOfRange and reRecordTooLong; the wide
// table and kErrorTextCount must change along with it.
const char* const kErrorTexts[] = {
    "Numero di campo esterno all'intervallo dichiarato",
    "Superata la dimensione dichiarata per il record ",
};
const wchar_t* const kErrorTextsW[] = {
    L"Numero di campo esterno all'intervallo dichiarato",
    L"Superata la dimensione dichiarata per il record ",
};
constexpr std::uint32_t kErrorTextCount = 2;

}  // namespace

OrnRecord::OrnRecord() = default;

OrnRecord::~OrnRecord() = default;

const char* OrnRecord::ErrorText(std::int32_t code) const {
    // As unsigned, a negative code becomes a huge index: -1 turns into 4294967295 and fails the
    // single bound test.
    const auto index = static_cast<std::uint32_t>(code);
    return index < kErrorTextCount ? kErrorTexts[index] : "Errore non definito ";
}

const wchar_t* OrnRecord::ErrorTextW(std::int32_t code) const {
    const auto index = static_cast<std::uint32_t>(code);
    return index < kErrorTextCount ? kErrorTextsW[index] : L"Errore non definito ";
}

void OrnRecord::SetFieldCount(std::int32_t count) {
    // Freeing first means resize creates only null slots, so no old definition survives. Pointers
    // got from GetField or FindField dangle afterwards.
    FreeFields();
    // A negative count leaves the record without fields.
    const std::int32_t slots = std::max<std::int32_t>(count, 0);
    FFields.resize(static_cast<std::size_t>(slots));
    FFieldCount = slots;
}

void OrnRecord::FreeFields() {
    FFields.clear();
    FFields.shrink_to_fit();
    FFieldCount = 0;
}

bool OrnRecord::DefineField(std::int32_t number, const char* description, const char* alias, std::int32_t length,
                            std::int32_t start, const char* type) {
    if (number < 0 || number >= FFieldCount) {
        FOptions.Set(reFieldOutOfRange);
        return false;
    }
    auto& slot = FFields[static_cast<std::size_t>(number)];
    // Defining a number again keeps the field object and its value; start, length and type are
    // overwritten in any case.
    if (!slot) {
        slot = std::make_unique<OrnField>();
    }
    if (description != nullptr) {
        slot->SetDescription(description);
    }
    slot->FStart = start;
    slot->FLength = length;
    if (type != nullptr) {
        slot->FType->SetFromText(type);
    } else {
        slot->FType->SetCode(ftString);
    }
    if (alias != nullptr) {
        slot->SetAlias(alias);
    }
    return true;
}

bool OrnRecord::DefineField(std::int32_t number, const char* description, const char* alias, std::int32_t length,
                            std::int32_t start) {
    // The name is passed because a null type would give ftString.
    return DefineField(number, description, alias, length, start, "ftUnknown");
}

OrnField* OrnRecord::GetField(std::int32_t number) const {
    if (number < 0 || number >= FFieldCount) return nullptr;
    return FFields[static_cast<std::size_t>(number)].get();
}

std::wstring OrnRecord::FieldOutOfRangeText(std::int32_t number) {
    return L"Tentativo di lettura del campo n." + std::to_wstring(number);
}

std::int32_t OrnRecord::IndexOfField(const char* alias) const {
    if (alias == nullptr) {
        return -1;
    }
    const std::string_view wanted(alias);
    // Folded once before the loop, so HasAlias can reject a field by length and head without
    // comparing the text.
    const std::uint64_t head = OrnField::AliasHead(wanted);
    for (std::int32_t i = 0; i < FFieldCount; ++i) {
        const OrnField* field = FFields[static_cast<std::size_t>(i)].get();
        if (field != nullptr && field->HasAlias(wanted, head, FCaseSensitive)) {
            return i;
        }
    }
    return -1;
}

OrnField* OrnRecord::FindField(const char* alias) const {
    const std::int32_t index = IndexOfField(alias);
    return index < 0 ? nullptr : FFields[static_cast<std::size_t>(index)].get();
}

std::wstring OrnRecord::UnknownFieldText(const char* alias, std::string_view recordName) {
    return L"Campo " + platform::Cp1252ToWide(alias != nullptr ? alias : "") + L" non previsto sul record " +
           platform::Cp1252ToWide(recordName);
}

void OrnRecord::SetId(const char* text) {
    FRecId.assign(text != nullptr ? text : "");
    const std::size_t mark = FRecId.find("\\b");
    if (mark != std::string::npos) {
        // Two characters become one, so the identifier gets shorter: A\bC with four characters is
        // stored as A C with three.
        FRecId.replace(mark, 2, 1, ' ');
    }
}

void OrnRecord::ClearValues(std::int32_t first) {
    // A negative first starts at field 0; one at or past FFieldCount clears nothing.
    for (std::int32_t i = std::max<std::int32_t>(first, 0); i < FFieldCount; ++i) {
        if (OrnField* field = FFields[static_cast<std::size_t>(i)].get()) {
            field->FValue.clear();
        }
    }
}

void OrnRecord::ReadFields(const char* text) { ReadFields(std::string_view(text != nullptr ? text : "")); }

void OrnRecord::ReadFields(std::string_view text) {
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    for (std::int32_t i = 0; i < FFieldCount; ++i) {
        OrnField* field = FFields[static_cast<std::size_t>(i)].get();
        if (field == nullptr) {
            continue;
        }
        // The field's 1-based span [FStart, FStart + FLength) within [1, length].
        const std::int64_t first = std::max<std::int64_t>(field->FStart, 1);
        // Added in 64 bits because the sum of two 32-bit numbers could overflow. Start 5 and
        // length 10 in a text of 8 give first 5 and last 9, so characters 5 to 8 are taken.
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{field->FStart} + field->FLength, length + 1);
        // A length of zero or less ends here too. The value is cleared because the previous
        // record's text would otherwise remain.
        if (field->FStart > length || first >= last) {
            field->FValue.clear();
            continue;
        }
        std::string_view part =
            text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first));
        // The value travels as NUL-terminated text, so a NUL ends it.
        part = part.substr(0, part.find('\0'));
        field->SetValue(part);
    }
}

void OrnRecord::Assign(const OrnRecord& source) {
    // Without this test SetFieldCount would destroy the source's own fields before they are
    // copied.
    if (&source == this) {
        return;
    }
    SetId(source.FRecId.c_str());
    FRecName = source.FRecName;
    FCaseSensitive = source.FCaseSensitive;
    SetFieldCount(source.FFieldCount);
    for (std::int32_t i = 0; i < FFieldCount; ++i) {
        const OrnField* field = source.FFields[static_cast<std::size_t>(i)].get();
        // A slot the source never defined stays empty here too.
        if (field == nullptr) {
            continue;
        }
        // A null description or alias stays unset in the copy, and the overload without a type
        // makes it ftUnknown.
        DefineField(i, field->Description(), field->Alias(), field->FLength, field->FStart);
    }
}
