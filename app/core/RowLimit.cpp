/*
 * Reads a row limit from narrow or wide text through one template, so both overloads accept and
 * refuse the same input.
 */
#include "app/core/RowLimit.h"

#include <algorithm>

#include "app/core/Defaults.h"

namespace {

template <typename Char>
RowLimitReading Read(std::basic_string_view<Char> text) {
    if (text.empty()) return {0, RowLimitReading::Refusal::Empty};
    int value = 0;
    // The loop reads to the end even when the value is already too large, so a stray character
    // wins: "99999999999x" is NotAWholeNumber, not OutOfBounds.
    for (const Char ch : text) {
        if (ch < Char('0') || ch > Char('9')) return {0, RowLimitReading::Refusal::NotAWholeNumber};
        // Past the bounds it stays past them, without overflowing.
        value = std::min(value * 10 + (ch - Char('0')), defaults::kMostRows + 1);
    }
    if (value < defaults::kFewestRows || value > defaults::kMostRows) return {0, RowLimitReading::Refusal::OutOfBounds};
    return {value, RowLimitReading::Refusal::None};
}

}  // namespace

RowLimitReading ReadRowLimit(std::string_view text) { return Read(text); }
RowLimitReading ReadRowLimit(std::wstring_view text) { return Read(text); }
