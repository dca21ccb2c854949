#include "layouts/Amount.h"

#include <cmath>
#include <cstdint>

#include "layouts/AsciiText.h"
#include "layouts/Field.h"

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

// Powers of ten up to the most decimals fifteen digits can have; each is an
// exact double.
constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The number of a text of a plain form. Up to fifteen digits the digits
// and the power of ten are exact doubles, and their quotient is the number
// FloatOf gives; longer ones are left to it.
double ShortAmount(std::string_view number) {
    const bool negative = number.front() == '-';
    std::uint64_t digits = 0;
    int count = 0;
    std::size_t decimal = std::string_view::npos;
    for (std::size_t i = 0; i < number.size(); ++i) {
        const char c = number[i];
        if (IsDigit(c)) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++count;
        } else if (c == ',' || (c == '.' && decimal == std::string_view::npos)) {
            // A comma is the decimal separator, after any thousands dots; a
            // dot is one only in a form without a comma.
            decimal = i;
        }
    }
    if (count > 15) {
        return OrnField::FloatOf(number);
    }
    const std::size_t decimals = decimal != std::string_view::npos ? number.size() - decimal - 1 : 0;
    const double value = static_cast<double>(digits) / kPowers[decimals];
    return negative ? -value : value;
}

}  // namespace

std::string_view PlainAmount::Number(std::string_view text) { return TrimBlanks(WithoutEuro(TrimBlanks(text))); }

PlainAmount::Verdict PlainAmount::Read(std::string_view text, double& value) {
    // Most amounts end in a digit and begin with one or a sign: nothing to
    // set aside.
    const bool bare =
        !text.empty() && IsDigit(text.back()) && (IsDigit(text.front()) || text.front() == '-' || text.front() == '+');
    const std::string_view number = bare ? text : Number(text);
    if (number.empty()) {
        value = 0.0;
        // A lone euro sign is no amount.
        return TrimBlanks(text).empty() ? Verdict::Empty : Verdict::NotPlain;
    }
    const char* p = number.data();
    const char* const end = p + number.size();
    if (*p == '+' || *p == '-') {
        ++p;
    }
    if (!PlainForm(p, end)) {
        return Verdict::NotPlain;
    }
    value = ShortAmount(number);
    return std::isfinite(value) && std::fabs(value) < kLimit ? Verdict::Amount : Verdict::TooLarge;
}
