// The plain amount forms: accepted with their values, read as FloatOf reads
// the number alone; refused forms; the limit of a double's cents.
#include "layouts/Amount.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "layouts/Field.h"

namespace {

using Verdict = PlainAmount::Verdict;

struct Accepted {
    std::string text;
    double value;
};

TEST(PlainAmount, AcceptedFormsReadAsTheirNumber) {
    const Accepted cases[] = {
        {"1234", 1234.0},
        {"1234,5", 1234.5},
        {"-0,01", -0.01},
        {",50", 0.5},
        {"+12,00", 12.0},
        {"1.234.567,89", 1234567.89},
        {"-1.000,00", -1000.0},
        {"999.999,9", 999999.9},
        {"1234.5", 1234.5},
        {"1234.50", 1234.5},
        {"-0.5", -0.5},
        {"      1.234,56", 1234.56},
        {"12,00   ", 12.0},
        {"\x80 12,50", 12.5},
        {"12,50 \x80", 12.5},
        {"\xE2\x82\xAC"
         "12,50",
         12.5},
        {"-12,50\xE2\x82\xAC", -12.5},
        {"  \x80-3,10  ", -3.1},
        {"9.999.999.999.999,99", 9999999999999.99},
        {"-9999999999999,99", -9999999999999.99},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1.0;
        ASSERT_EQ(PlainAmount::Read(c.text, value), Verdict::Amount);
        EXPECT_EQ(value, c.value);
        // To the last bit as today's reader reads the same number.
        EXPECT_EQ(value, OrnField::FloatOf(PlainAmount::Number(c.text)));
    }
}

// Random amounts of every plain form, up to seventeen digits: the same
// number as FloatOf reads, to the bit.
TEST(PlainAmount, RandomPlainAmountsReadAsFloatOf) {
    std::mt19937 random(20251215u);
    const auto digits = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : random() % 5 == 0 ? "+" : "";
        switch (random() % 3) {
        case 0:
            text += digits(1 + static_cast<int>(random() % 12));
            if (random() % 2 == 0) text += "," + digits(1 + static_cast<int>(random() % 5));
            break;
        case 1:
            text += digits(1 + static_cast<int>(random() % 3));
            for (unsigned groups = 1 + random() % 4; groups > 0; --groups) text += "." + digits(3);
            text += "," + digits(1 + static_cast<int>(random() % 3));
            break;
        default:
            text += digits(1 + static_cast<int>(random() % 14)) + "." + digits(1 + static_cast<int>(random() % 2));
            break;
        }
        double value = 0.0;
        const PlainAmount::Verdict verdict = PlainAmount::Read(text, value);
        ASSERT_NE(verdict, PlainAmount::Verdict::NotPlain) << text;
        const double expected = OrnField::FloatOf(text);
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
}

TEST(PlainAmount, BlanksOnlyReadAsZero) {
    for (const std::string text : {"", " ", "      "}) {
        double value = -1.0;
        EXPECT_EQ(PlainAmount::Read(text, value), Verdict::Empty) << '"' << text << '"';
        EXPECT_EQ(value, 0.0);
    }
}

TEST(PlainAmount, GuessesAreRefused) {
    const std::string refused[] = {
        "1.000",
        "1.234.567",
        "1234.567",
        "1e3",
        "1E3",
        "2e308",
        "1,2,3",
        "100,00-",
        "(100,00)",
        "'-42,90",
        "\"100,50\"",
        "12 EUR",
        "abc",
        "12,",
        ",",
        "-",
        "+",
        "1..000,00",
        "1.00,00",
        "1234.000,00",
        ".5",
        "1.234,5.6",
        "--1",
        "+-1",
        "\x80",
        "\x80 12 \x80",
        "12 34",
        "0x10",
        "inf",
        "nan",
        "1 234,00",
        "12.",
        "-,5-",
        "\xE2\x82\xAC\x80"
        "1",
    };
    for (const std::string& text : refused) {
        double value = 0.0;
        EXPECT_EQ(PlainAmount::Read(text, value), Verdict::NotPlain) << text;
    }
}

// From 10^13 up a double no longer carries the cents of a total.
TEST(PlainAmount, LimitOfTenThousandBillion) {
    struct Case {
        std::string text;
        Verdict verdict;
    };
    const Case cases[] = {
        {"9999999999999,99", Verdict::Amount},
        {"10000000000000", Verdict::TooLarge},
        {"10.000.000.000.000,00", Verdict::TooLarge},
        {"-10000000000000,00", Verdict::TooLarge},
        {"99999999999999999999999999999999999999,00", Verdict::TooLarge},
        {std::string(400, '9'), Verdict::TooLarge},
        {"0," + std::string(400, '0') + "1", Verdict::Amount},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(PlainAmount::Read(c.text, value), c.verdict) << c.text.substr(0, 40);
    }
}

}  // namespace
