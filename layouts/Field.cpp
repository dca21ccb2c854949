#include "layouts/Field.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

#include "layouts/AsciiText.h"
#include "platform/Text.h"

namespace {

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

// Powers of ten up to the most decimals fifteen digits can have; each is an
// exact double.
constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common amount: digits with at most one point, no exponent, at most 15
// digits. Both the digits as an integer and the power of ten are exact
// doubles, so their quotient is the correctly rounded value, the one
// from_chars gives as well. False leaves the text to from_chars.
bool ParseShortDecimal(const char* p, const char* end, double& value) {
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    for (; p != end; ++p) {
        if (IsDigit(*p)) {
            if (++count > 15) {
                return false;
            }
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            decimals += point ? 1 : 0;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (count == 0 || (p != end && (*p == 'e' || *p == 'E'))) {
        return false;
    }
    value = static_cast<double>(digits) / kPowers[decimals];
    return true;
}

// The leading decimal number of a text AsFloat has rewritten: blanks, an
// optional sign, digits with at most one point and an optional exponent.
double LeadingFloat(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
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
    const bool startsNumber = p != end && (IsDigit(*p) || (*p == '.' && p + 1 != end && IsDigit(p[1])));
    if (!startsNumber) {
        return 0.0;
    }
    double value = 0.0;
    if (ParseShortDecimal(p, end, value)) {
        return negative ? -value : value;
    }
    const auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // Too large saturates at the largest finite value, too small is zero.
        value = MagnitudeAtLeastOne(p, stop) ? std::numeric_limits<double>::max() : 0.0;
    } else if (error != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// The usual amount in one pass: an optional sign, digits with thousands
// dots, a decimal comma, digits, and nothing else; at most 15 digits. The
// same quotient LeadingFloat takes of the rewritten text. False leaves the
// text to the rewriting.
bool ParseCommaAmount(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // Signs, separators and the end of the digits come at other places in
    // every amount: the loop branches on digits alone.
    const bool negative = p != end && *p == '-';
    p += p != end && (*p == '+' || *p == '-') ? 1 : 0;
    const char* const first = p;
    std::uint64_t digits = 0;
    const char* comma = nullptr;
    std::size_t separators = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit <= 9) {
            // More than fifteen digits are refused below, whatever this made.
            digits = digits * 10 + digit;
            continue;
        }
        if (*p == ',' && comma == nullptr) {
            comma = p;
        } else if (*p != '.' || comma != nullptr) {
            return false;
        }
        ++separators;
    }
    const auto count = static_cast<std::size_t>(end - first) - separators;
    if (comma == nullptr || count == 0 || count > 15) {
        return false;
    }
    value = static_cast<double>(digits) / kPowers[end - comma - 1];
    // The sign bit set as negation sets it, -0 included.
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) | (std::uint64_t{negative} << 63));
    return true;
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
        FAliasLength = 0;
        FAliasHead = 0;
        return;
    }
    const char* blank = std::strchr(text, ' ');
    FAliasLength = blank != nullptr ? static_cast<std::size_t>(blank - text) : std::strlen(text);
    FAlias = CopyText(text, FAliasLength);
    FAliasHead = AliasHead(std::string_view(text, FAliasLength));
}

std::uint64_t OrnField::AliasHead(std::string_view text) {
    std::uint64_t head = 0;
    std::memcpy(&head, text.data(), std::min<std::size_t>(text.size(), sizeof head));
    // Every byte from a to z loses 0x20, eight bytes at once; bytes from
    // 0x80 up are left alone.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const std::uint64_t low7 = head & ~kHigh;
    const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');
    const std::uint64_t beyondZ = low7 + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = fromA & ~beyondZ & ~head & kHigh;
    return head ^ (lower >> 2);
}

bool OrnField::SameAliasTail(std::string_view text, bool caseSensitive) const {
    const char* alias = FAlias.get();
    if (caseSensitive) {
        return std::memcmp(alias, text.data(), text.size()) == 0;
    }
    for (std::size_t i = 8; i < text.size(); ++i) {
        if (FoldAscii(alias[i]) != FoldAscii(text[i])) {
            return false;
        }
    }
    return true;
}

void OrnField::SetValue(std::string_view text) {
    // A negative length keeps nothing, as a length of 0 does.
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(FLength, 0));
    FValue.assign(text.data(), std::min(text.size(), limit));
}

void OrnField::SetValue(const wchar_t* text) { AssignWide(text != nullptr ? text : L""); }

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

bool OrnField::KeptWhole() const {
    if (FKeepWhole) {
        return true;
    }
    switch (FType ? FType->FCode : std::uint8_t{ftString}) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc: return true;
    default: return false;
    }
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
    return LeadingFloat(FValue);
}

double OrnField::FloatOf(std::string_view text) {
    if (double value = 0.0; ParseCommaAmount(text, value)) {
        return value;
    }
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return LeadingFloat(text);
    }
    // AsFloat's rewriting on a copy, on the stack for any amount.
    std::array<char, 64> local;
    std::string large;
    char* rewritten = local.data();
    if (text.size() > local.size()) {
        large.resize(text.size());
        rewritten = large.data();
    }
    const char* const stop = std::remove_copy(text.data(), text.data() + comma, rewritten, '.');
    auto length = static_cast<std::size_t>(stop - rewritten);
    rewritten[length++] = '.';
    const std::string_view rest = text.substr(comma + 1);
    std::memcpy(rewritten + length, rest.data(), rest.size());
    return LeadingFloat(std::string_view(rewritten, length + rest.size()));
}
