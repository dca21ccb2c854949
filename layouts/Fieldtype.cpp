/*
 * Turns the text of a layout's type entry into a one-byte type code. LeadingInteger reads the
 * number at the head of a text, both for SetFromText and for the numbers in the layout loader.
 * SetFromText tries that number first and falls back to matching names.
 */
#include "layouts/Fieldtype.h"

#include <limits>

#include "layouts/AsciiText.h"

// A row's index is stored as the code, so the rows must keep the order of TFieldTypeCode.
const char FieldTypeNames[FieldTypeCount][FieldTypeNameSlot] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger",  "ftWord",  "ftBoolean",  "ftFloat",   "ftCurrency",
    "ftBCD",     "ftDate",   "ftTime",     "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc",
};

std::int32_t LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Past this the result saturates; further digits only need reading.
    constexpr std::int64_t cap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Below 2^31, ten times the value plus a digit stays well inside 64 bits. 99999999999
        // stops growing at 9999999999 and is then clamped to 2147483647.
        if (value < cap) {
            value = value * 10 + (text[i] - '0');
        }
    }
    if (negative) {
        value = -value;
        return value < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min()
                                                                : static_cast<std::int32_t>(value);
    }
    return value > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(value);
}

void OrnFieldType::SetFromText(const char* text) {
    const std::string_view whole = text != nullptr ? std::string_view(text) : std::string_view();
    const std::int32_t number = LeadingInteger(whole);
    // 0 also means no digits, so it is no code here: 9 gives ftDate, while 0 and 15 go on to the
    // names and end as ftString.
    if (number >= 1 && number < FieldTypeCount) {
        FCode = static_cast<std::uint8_t>(number);
        return;
    }

    char candidate[FieldTypeNameSlot];
    std::size_t length = 0;
    const bool prefixed = whole.size() >= 2 && FoldAscii(whole[0]) == 'F' && FoldAscii(whole[1]) == 'T';
    if (!prefixed) {
        candidate[length++] = 'f';
        candidate[length++] = 't';
    }
    for (std::size_t i = 0; i < whole.size() && length < sizeof candidate; ++i) {
        candidate[length++] = whole[i];
    }

    // The NUL padding takes part, so a candidate longer than a name fails.
    for (int code = 0; code < FieldTypeCount; ++code) {
        const char* slot = FieldTypeNames[code];
        std::size_t k = 0;
        // Only length characters are compared, so an abbreviation takes the first name it begins:
        // b becomes ftb and gives ftBoolean, not ftBCD. Empty or null text leaves ft, which gives
        // ftUnknown.
        while (k < length && FoldAscii(slot[k]) == FoldAscii(candidate[k])) {
            ++k;
        }
        if (k == length) {
            FCode = static_cast<std::uint8_t>(code);
            return;
        }
    }
    FCode = ftString;
}
