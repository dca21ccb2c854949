#pragma once

#include <string_view>

#include "layouts/Decimal.h"

// An amount as a source file may write it, read without guessing. After
// blanks and one euro sign (Windows-1252 or UTF-8) at either end are set
// aside, a plain amount is an optional + or -, then one of:
//   digits, with an optional decimal comma and digits     1234  1234,5  ,50
//   groups of three digits after dots, a decimal comma     1.234.567,89
//   digits, a decimal dot and one or two decimals          1234.5  1234.50
// Anything else is refused rather than read as its longest leading number:
// 1.000 (thousands or decimals?), exponents, signs at the end, brackets,
// quotes, letters. The value is exact to 15 decimals; further decimals
// are rounded to the 15th, halves away from zero.
class PlainAmount {
public:
    enum class Verdict {
        // A plain amount within the limit; value holds it.
        Amount,
        // Blanks only, or nothing: read as 0.
        Empty,
        // Not of a plain amount's form.
        NotPlain,
        // A plain amount of kLimit or more in magnitude.
        TooLarge,
        // Not plain: groups of three digits after dots and no decimal
        // comma, as 4.000, which may be thousands or decimals.
        Ambiguous,
    };
    // Amounts of 10^13 and more are refused, so that 2^31 rows of them add
    // up within Decimal.
    static constexpr Decimal kLimit = Decimal::OfCents(1'000'000'000'000'000);

    static Verdict Read(std::string_view text, Decimal& value);

    // The text without blanks and a euro sign at either end.
    static std::string_view Number(std::string_view text);
};
