// Paths on POSIX are UTF-8. A byte that is not part of valid UTF-8 maps to
// U+DC80..U+DCFF and back, so that every path survives the round trip.
#include "platform/Text.h"

namespace platform {
namespace {

// Added to a byte of 0x80..0xFF, this lands on low surrogates, which valid UTF-8 never decodes to,
// so an escape cannot be mistaken for a real character.
constexpr wchar_t kEscapeBase = 0xDC00;

// The length of the sequence a lead byte announces, 0 when it cannot start one: continuation
// bytes, 0xC0 and 0xC1 (only overlong forms) and 0xF5 upwards (beyond U+10FFFF).
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes one sequence at `i`; -1 when it is not valid UTF-8.
long DecodeAt(std::string_view s, std::size_t i, int length) {
    if (i + length > s.size()) return -1;
    if (length == 1) return static_cast<unsigned char>(s[i]);
    // The mask keeps the lead byte's payload: for length 3 it is 0x0F. E2 82 AC gives 0x2, then
    // 0x82, then 0x20AC.
    long cp = static_cast<unsigned char>(s[i]) & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr long kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, which would come back as shorter bytes, and encoded surrogates: ED
    // B2 80 would decode to 0xDC80 and return as the single byte 0x80.
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::wstring PathToWide(std::string_view path) {
    std::wstring out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        const int length = SequenceLength(static_cast<unsigned char>(path[i]));
        const long cp = length == 0 ? -1 : DecodeAt(path, i, length);
        if (cp < 0) {
            // Only this one byte is escaped and the scan resumes at the next, so F0 41 becomes
            // 0xDCF0 and 'A'. Bytes below 0x80 always decode and never get here.
            out.push_back(static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(path[i])));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string WideToPath(std::wstring_view path) {
    std::string out;
    out.reserve(path.size());
    for (wchar_t ch : path) {
        const auto cp = static_cast<unsigned long>(ch);
        // Must be tested before the surrogate range below, which contains the escapes and would
        // turn them into '?'.
        if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
            out.push_back(static_cast<char>(cp - kEscapeBase));
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back('?');
        } else {
            AppendUtf8(out, cp);
        }
    }
    return out;
}

std::size_t PathLength(std::string_view path) { return path.size(); }

bool HoldsUnconverted(std::string_view) { return false; }

}  // namespace platform
