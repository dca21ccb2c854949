#pragma once

#include <cstdint>
#include <string_view>

// Type codes of a field, in the order of the name table.
enum TFieldTypeCode : std::uint8_t {
    ftUnknown = 0,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
};

// Every name in a slot of this many characters, padded with NULs.
constexpr int FieldTypeNameSlot = 11;
constexpr int FieldTypeCount = 15;
extern const char FieldTypeNames[FieldTypeCount][FieldTypeNameSlot];

// The decimal integer at the head of a text: white space skipped, optional
// sign, digits up to the first non-digit; 0 when there are none. Decimal
// only, and saturated at the int32 limits instead of overflowing.
std::int32_t LeadingInteger(std::string_view text);

// The type of a field, kept from the layout; nothing interprets it.
class OrnFieldType {
public:
    // Stored unchanged, even outside the table.
    void SetCode(std::uint8_t code) { FCode = code; }
    // A number 1..14, else a type name or its abbreviation (with or without
    // the ft prefix, case ignored); anything else gives ftString.
    void SetFromText(const char* text);

    std::uint8_t FCode = ftString;
};
