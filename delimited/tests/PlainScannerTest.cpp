// The line scan in each of its widths against the byte-at-a-time rule, on
// random lines that mix plain bytes, separators, skip bytes, CRs, control
// and high bytes, cut by windows of every length.
#include "delimited/PlainScanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Setting {
    char separator;
    char skip;
};

// What a line scan must answer: the LF ending the line, the offsets of the
// separators before it and whether a blank or CR stands right before one,
// or no line.
struct LineFound {
    bool found = false;
    std::ptrdiff_t newline = -1;
    std::vector<std::uint32_t> stops;
    bool blankEnd = false;

    bool operator==(const LineFound&) const = default;
};

std::array<bool, 256> PlainTable(const Setting& setting) {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c)
        plain[static_cast<std::size_t>(c)] = (c == '\r' || (c >= 0x20 && c != 0x7F && c != '"')) &&
                                             c != static_cast<unsigned char>(setting.separator) &&
                                             c != static_cast<unsigned char>(setting.skip);
    return plain;
}

LineFound ByteByByte(const std::string& text, std::size_t window, const std::array<bool, 256>& plain,
                     const Setting& setting) {
    LineFound answer;
    for (std::size_t i = 0; i < window; ++i) {
        if (text[i] == setting.separator) {
            answer.stops.push_back(static_cast<std::uint32_t>(i));
            const char before = i > 0 ? text[i - 1] : setting.separator;
            answer.blankEnd = answer.blankEnd || ((before == ' ' || before == '\r') && before != setting.separator);
        } else if (!plain[static_cast<unsigned char>(text[i])]) {
            if (text[i] != '\n') return {};
            answer.found = true;
            answer.newline = static_cast<std::ptrdiff_t>(i);
            return answer;
        }
    }
    return {};
}

LineFound Scanned(const PlainScanner& scanner, const std::string& text, std::size_t window) {
    std::vector<std::uint32_t> stops(window + 1, 0xFFFFFFFF);
    std::size_t separators = 12345;
    bool blankEnd = false;
    const char* newline = scanner.FindPlainLine(text.data(), text.data() + window, stops.data(), separators, blankEnd);
    LineFound answer;
    if (newline == nullptr) return answer;
    answer.found = true;
    answer.newline = newline - text.data();
    answer.stops.assign(stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(separators));
    answer.blankEnd = blankEnd;
    return answer;
}

// Lines mostly plain, with blanks before some separators, and now and then
// a byte that ends the scan early.
std::string RandomLine(std::mt19937& random, const Setting& setting) {
    const std::size_t length = random() % 300;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned pick = random() % 100;
        if (pick < 12)
            line += setting.separator;
        else if (pick == 12 && random() % 4 == 0)
            line += static_cast<char>(random() % 256);
        else if (pick == 13 && random() % 8 == 0)
            line += setting.skip;
        else if (pick == 14)
            line += '\r';
        else if (pick < 17 && random() % 16 == 0)
            line += ' ';
        else if (pick == 17 && random() % 8 == 0)
            line += '"';
        else if (pick < 30)
            line += static_cast<char>(0x80 + random() % 128);
        else
            line += static_cast<char>(0x20 + random() % 95);
    }
    return line + "\r\n" + std::string(40, 'x');
}

class PlainScannerWidths : public ::testing::TestWithParam<Setting> {};

TEST_P(PlainScannerWidths, AnswerAsTheByteByByteRule) {
    const Setting setting = GetParam();
    const std::array<bool, 256> plain = PlainTable(setting);
    const PlainScanner narrow(plain, setting.separator, setting.skip, false);
    const PlainScanner wide(plain, setting.separator, setting.skip, true);
    std::mt19937 random(static_cast<unsigned>(setting.separator) * 131 + static_cast<unsigned char>(setting.skip));
    int lines = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string text = RandomLine(random, setting);
        const std::size_t window = random() % 2 == 0 ? text.size() : random() % (text.size() + 1);
        const LineFound expected = ByteByByte(text, window, plain, setting);
        lines += expected.found ? 1 : 0;
        ASSERT_EQ(Scanned(narrow, text, window), expected) << "narrow, case " << i;
        ASSERT_EQ(Scanned(wide, text, window), expected) << "wide, case " << i;
        const std::size_t from = random() % (window + 1);
        const char* stop = text.data() + window;
        const char* run = text.data() + from;
        while (run != stop && plain[static_cast<unsigned char>(*run)]) ++run;
        ASSERT_EQ(narrow.Find(text.data() + from, stop), run) << "case " << i;
    }
    // The random lines reach their LF often enough to test the offsets.
    EXPECT_GT(lines, 500);
}

INSTANTIATE_TEST_SUITE_P(Settings, PlainScannerWidths,
                         ::testing::Values(Setting{';', '\x1A'}, Setting{',', '\0'}, Setting{'\t', 'x'}),
                         [](const auto& tested) { return std::to_string(static_cast<int>(tested.param.separator)); });

}  // namespace
