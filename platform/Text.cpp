/*
 * Converts between Windows-1252 bytes and wide characters, one for one. Outside 0x80..0x9F both
 * sides have the same number, so a cast is enough; inside it, one table serves both directions, by
 * index for widening and by search for narrowing. The string forms run the single-character forms
 * over each element.
 */
#include "platform/Text.h"

#include <array>

namespace platform {
namespace {

// 0x80..0x9F; the five bytes that Windows-1252 leaves undefined map to their
// C1 control code points so that they round-trip.
constexpr std::array<wchar_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

wchar_t Cp1252ToWide(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80];
    }
    return static_cast<wchar_t>(byte);
}

char WideToCp1252(wchar_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return static_cast<char>(ch);
    }
    // The index found is the byte's offset from 0x80: 0x20AC stands at 0 and gives 0x80, 0x0178 at
    // 31 gives 0x9F. A control such as 0x0080, which the table lacks, ends as '?'.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

void AppendCp1252ToWide(std::string_view bytes, std::wstring& out) {
    for (char c : bytes) {
        out.push_back(Cp1252ToWide(static_cast<unsigned char>(c)));
    }
}

void AssignWideToCp1252(std::wstring_view text, std::string& out) {
    // One byte per wide character, so the size is known beforehand; a string used again keeps its
    // capacity.
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[i] = WideToCp1252(text[i]);
    }
}

std::wstring Cp1252ToWide(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    AppendCp1252ToWide(bytes, out);
    return out;
}

std::string WideToCp1252(std::wstring_view text) {
    std::string out;
    AssignWideToCp1252(text, out);
    return out;
}

}  // namespace platform
