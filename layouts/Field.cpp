#include "layouts/Field.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/Text.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A fresh owned copy of the first `length` characters of `text`.
std::unique_ptr<char[]> CopyText(const char* text, std::size_t length) {
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    return copy;
}

// Whether the decimal number in [first, last) (digits with an optional point,
// then an optional exponent) lies at or above 1 in magnitude. Decides the
// direction of an out-of-range result without parsing it again.
bool MagnitudeAtLeastOne(const char* first, const char* last) {
    const char* p = first;
    std::int64_t scale = 0;  // power of ten of the first significant digit, plus one
    bool significant = false;
    bool point = false;
    for (; p != last && (IsDigit(*p) || (*p == '.' && !point)); ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!significant && *p != '0') {
            significant = true;
        }
        if (significant && !point) {
            ++scale;
        } else if (!significant && point) {
            --scale;
        }
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p != last && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        std::int64_t exponent = 0;
        for (; p != last && IsDigit(*p); ++p) {
            exponent = std::min<std::int64_t>(exponent * 10 + (*p - '0'), 1'000'000'000);
        }
        scale += negative ? -exponent : exponent;
    }
    return scale > 0;
}

}  // namespace

OrnField::OrnField() : FType(std::make_unique<OrnFieldType>()) {}

OrnField::~OrnField() = default;

void OrnField::SetDescription(const char* text) {
    if (text == nullptr) {
        FDescription.reset();
        return;
    }
    std::size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '"') {
        --length;
    }
    FDescription = CopyText(text, length);
}

void OrnField::SetAlias(const char* text) {
    if (text == nullptr) {
        FAlias.reset();
        return;
    }
    const char* blank = std::strchr(text, ' ');
    FAlias = CopyText(text, blank != nullptr ? static_cast<std::size_t>(blank - text) : std::strlen(text));
}

void OrnField::SetValue(std::string_view text) {
    // A negative length keeps nothing, as a length of 0 does.
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(FLength, 0));
    FValue.assign(text.data(), std::min(text.size(), limit));
}

void OrnField::SetValue(const wchar_t* text) {
    AssignWide(text != nullptr ? text : L"");
}

void OrnField::SetValue(const std::wstring& text) { AssignWide(text); }

void OrnField::AssignWide(std::wstring_view text) {
    // One byte per character, so cutting before converting gives the same value.
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(FLength, 0));
    platform::AssignWideToCp1252(text.substr(0, limit), FValue);
}

std::wstring OrnField::AsUnicodeString() {
    FWideValue.clear();
    platform::AppendCp1252ToWide(FValue, FWideValue);
    return FWideValue;
}

std::int32_t OrnField::AsInteger() const { return LeadingInteger(FValue); }

double OrnField::AsFloat() {
    if (FValue.empty()) {
        return 0.0;
    }
    // Decimal comma: the dots before it are thousands separators.
    const std::size_t comma = FValue.find(',');
    if (comma != std::string::npos) {
        FValue[comma] = '.';
        const auto head = FValue.begin() + static_cast<std::ptrdiff_t>(comma);
        FValue.erase(std::remove(FValue.begin(), head, '.'), head);
    }

    const char* p = FValue.data();
    const char* const end = p + FValue.size();
    while (p != end && IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Only a decimal number gets through: from_chars alone would also take
    // infinity and NaN spellings.
    const bool startsNumber =
        p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
    if (!startsNumber) {
        return 0.0;
    }
    double value = 0.0;
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large saturates at the largest finite value, too small is zero.
        value = MagnitudeAtLeastOne(p, stop) ? std::numeric_limits<double>::max() : 0.0;
    } else if (error != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}
