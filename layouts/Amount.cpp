#include "layouts/Amount.h"

#include <cstdint>

#include "layouts/AsciiText.h"

namespace {

constexpr std::string_view kEuroCp1252 = "\x80";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The text without one euro sign at its start, or else at its end.
std::string_view WithoutEuro(std::string_view text) {
    for (const std::string_view euro : {kEuroCp1252, kEuroUtf8}) {
        if (text.starts_with(euro)) {
            return text.substr(euro.size());
        }
    }
    for (const std::string_view euro : {kEuroCp1252, kEuroUtf8}) {
        if (text.ends_with(euro)) {
            return text.substr(0, text.size() - euro.size());
        }
    }
    return text;
}

// Digits from p on; returns where they end.
const char* SkipDigits(const char* p, const char* end) {
    while (p != end && IsDigit(*p)) {
        ++p;
    }
    return p;
}

// Whether [p, end) after the sign is of one of the three plain forms.
bool PlainForm(const char* p, const char* const end) {
    const char* const first = p;
    p = SkipDigits(p, end);
    const auto leading = p - first;
    if (p == end) {
        return leading > 0;
    }
    if (*p == '.') {
        // Groups of three after dots, closed by a decimal comma; or a
        // decimal dot with one or two decimals.
        const char* const afterDot = p + 1;
        const char* const decimalsEnd = SkipDigits(afterDot, end);
        const auto decimals = decimalsEnd - afterDot;
        if (decimalsEnd == end) {
            return leading > 0 && (decimals == 1 || decimals == 2);
        }
        if (leading == 0 || leading > 3) {
            return false;
        }
        while (p != end && *p == '.') {
            const char* const group = p + 1;
            p = SkipDigits(group, end);
            if (p - group != 3) {
                return false;
            }
        }
        if (p == end || *p != ',') {
            return false;
        }
    } else if (*p != ',') {
        return false;
    }
    // The decimal comma and at least one digit, nothing after them.
    const char* const decimals = p + 1;
    p = SkipDigits(decimals, end);
    return p == end && p != decimals;
}

// Whether [p, end) after the sign is one to three digits, the first not a
// 0, then one dot and three digits, and nothing more: 4.000 may be four
// thousand or four. With a leading 0 (0.500) or several groups (1.234.567)
// only one reading is possible.
bool OneGroupWithoutComma(const char* p, const char* const end) {
    const char* const first = p;
    p = SkipDigits(p, end);
    if (p == first || p - first > 3 || *first == '0' || p == end || *p != '.') {
        return false;
    }
    const char* const group = p + 1;
    return SkipDigits(group, end) == end && end - group == 3;
}

// The exact value of a text of a plain form, or TooLarge. A comma is the
// decimal separator, after any thousands dots; a dot is one only in a form
// without a comma.
PlainAmount::Verdict ExactAmount(std::string_view number, Decimal& value) {
    const bool negative = number.front() == '-';
    const std::size_t comma = number.find(',');
    const std::size_t separator = comma != std::string_view::npos ? comma : number.find('.');
    const std::string_view whole = number.substr(0, separator);
    const std::string_view decimals =
        separator != std::string_view::npos ? number.substr(separator + 1) : std::string_view();

    // The whole part: thirteen digits at most once leading zeros are set
    // aside, else it reaches the limit.
    std::int64_t units = 0;
    int significant = 0;
    for (const char c : whole) {
        if (!IsDigit(c)) continue;
        if (significant > 0 || c != '0') ++significant;
        if (significant > 13) return PlainAmount::Verdict::TooLarge;
        units = units * 10 + (c - '0');
    }
    // The decimals held, then the first one beyond them rounds.
    std::int64_t fraction = 0;
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(Decimal::kDecimals); ++i) {
        fraction = fraction * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    const bool roundsUp = i < decimals.size() && decimals[i] >= '5';
    const Decimal::Units magnitude = Decimal::Units{units} * Decimal::kScale + fraction + (roundsUp ? 1 : 0);
    value = Decimal::OfUnits(negative ? -magnitude : magnitude);
    return value.Abs() < PlainAmount::kLimit ? PlainAmount::Verdict::Amount : PlainAmount::Verdict::TooLarge;
}

}  // namespace

std::string_view PlainAmount::Number(std::string_view text) { return TrimBlanks(WithoutEuro(TrimBlanks(text))); }

PlainAmount::Verdict PlainAmount::Read(std::string_view text, Decimal& value) {
    // Most amounts end in a digit and begin with one or a sign: nothing to
    // set aside.
    const bool bare =
        !text.empty() && IsDigit(text.back()) && (IsDigit(text.front()) || text.front() == '-' || text.front() == '+');
    const std::string_view number = bare ? text : Number(text);
    if (number.empty()) {
        value = {};
        // A lone euro sign is no amount.
        return TrimBlanks(text).empty() ? Verdict::Empty : Verdict::NotPlain;
    }
    const char* p = number.data();
    const char* const end = p + number.size();
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (!PlainForm(p, end)) {
        return OneGroupWithoutComma(p, end) ? Verdict::Ambiguous : Verdict::NotPlain;
    }
    return ExactAmount(number, value);
}
