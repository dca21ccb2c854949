/*
 * Checks the conversions between narrow and wide text: code page 1252, where one byte is one
 * character, and paths, which are UTF-8 when narrow. Text is converted one way and back and must
 * come out the same, except where the target has no such character and '?' takes its place.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // The counter is an int because an unsigned char would wrap to 0 and never reach 256. The zero
    // byte is included.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(platform::WideToCp1252(platform::Cp1252ToWide(all)), all);
}

TEST(Cp1252, MapsTheHighControlRangeToTheWindowsCharacters) {
    struct Case {
        unsigned char byte;
        wchar_t wide;
    };
    // 0x80 and 0x9F have characters of their own, while 0x81, 0x8D, 0x8F, 0x90 and 0x9D are
    // unassigned and keep their number, which lets every byte convert back.
    const Case cases[] = {{0x80, L'\u20AC'}, {0x81, L'\u0081'}, {0x8D, L'\u008D'}, {0x8F, L'\u008F'}, {0x90, L'\u0090'},
                          {0x9D, L'\u009D'}, {0x9F, L'\u0178'}, {0xE8, L'\u00E8'}, {0x41, L'A'}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Cp1252ToWide(c.byte), c.wide) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(platform::WideToCp1252(c.wide)), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) { EXPECT_EQ(platform::WideToCp1252(L"a\u4E2Db"), "a?b"); }

TEST(PathText, Utf8RoundTripsAndInvalidBytesAreKept) {
    const std::string utf8 = "/tmp/d\xC3\xA8j\xC3\xA0/\xE2\x82\xAC.csv";
    EXPECT_EQ(platform::PathToWide(utf8), L"/tmp/d\u00E8j\u00E0/\u20AC.csv");
    EXPECT_EQ(platform::WideToPath(platform::PathToWide(utf8)), utf8);

    // None of the three bytes after the 'a' forms a character: 0xE8 lacks its continuation bytes,
    // 0xFF never occurs in UTF-8 and 0xC3 is cut off by the end.
    const std::string invalid = "a\xE8\xFF\xC3";
#if defined(_WIN32)
    // Windows names are UTF-16: what does not convert becomes '?', which no
    // file name holds, so that it never names another file.
    EXPECT_EQ(platform::PathToWide(invalid), L"a???");
    EXPECT_EQ(platform::WideToPath(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}), "a?b");
#else
    // A POSIX name is plain bytes, so the wide form must carry the invalid ones back unchanged or
    // the file could not be found again.
    EXPECT_EQ(platform::WideToPath(platform::PathToWide(invalid)), invalid);
#endif
}

TEST(PathText, LengthCountsWhatThePlatformsLimitCounts) {
    // The accented letter is two bytes in UTF-8 but one UTF-16 unit, hence 11 bytes on POSIX and
    // 10 units on Windows.
    const std::string name = "perch\xC3\xA9.csv";
#if defined(_WIN32)
    EXPECT_EQ(platform::PathLength(name), 10u);
#else
    EXPECT_EQ(platform::PathLength(name), 11u);
#endif
}

}  // namespace
