// The plain amount forms: accepted with their exact values; refused forms;
// the limit of 10^13.
#include "layouts/Amount.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Verdict = PlainAmount::Verdict;

// One row of the accepted forms: the text as written and the exact number it must give.
struct Accepted {
    std::string text;
    Decimal value;
};

// Takes hundredths, so Cents(123450) is 1234,50 and Cents(-1) is -0,01.
constexpr Decimal Cents(std::int64_t cents) { return Decimal::OfCents(cents); }
// Units of 10^-15.
constexpr Decimal Units(Decimal::Units units) { return Decimal::OfUnits(units); }

// A comma marks decimals. A dot groups thousands when a comma follows later, as in 1.234.567,89,
// and marks decimals when one or two digits end the number after it, as in 1234.50.
TEST(PlainAmount, AcceptedFormsReadAsTheirNumber) {
    const Accepted cases[] = {
        {"1234", Cents(123400)},
        {"1234,5", Cents(123450)},
        {"-0,01", Cents(-1)},
        {",50", Cents(50)},
        {"+12,00", Cents(1200)},
        {"1.234.567,89", Cents(123456789)},
        {"-1.000,00", Cents(-100000)},
        {"999.999,9", Cents(99999990)},
        {"1234.5", Cents(123450)},
        {"1234.50", Cents(123450)},
        {"-0.5", Cents(-50)},
        {"      1.234,56", Cents(123456)},
        {"12,00   ", Cents(1200)},
        {"\x80 12,50", Cents(1250)},
        {"12,50 \x80", Cents(1250)},
        {"\xE2\x82\xAC"
         "12,50",
         Cents(1250)},
        {"-12,50\xE2\x82\xAC", Cents(-1250)},
        {"  \x80-3,10  ", Cents(-310)},
        {"9.999.999.999.999,99", Cents(999999999999999)},
        {"-9999999999999,99", Cents(-999999999999999)},
        {"0000000000000000000012,5", Cents(1250)},
        // Every decimal up to the fifteenth, exactly.
        {"0,125", Units(125'000'000'000'000)},
        {"-1,005", Units(-1'005'000'000'000'000)},
        {"9999999999999,999999999999999", Units(Decimal::Units{10'000'000'000'000} * Decimal::kScale - 1)},
        {"0,000000000000001", Units(1)},
        // Beyond it, rounded to the fifteenth, halves away from zero.
        {"0,0000000000000015", Units(2)},
        {"-0,0000000000000015", Units(-2)},
        {"0,0000000000000014999", Units(1)},
        {"0,10000000000000000000", Cents(10)},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        // Preset to a value that no row but "-0,01" expects, so a Read that answers Amount without
        // storing a number is noticed.
        Decimal value = Cents(-1);
        // A wrong verdict ends the whole test here, because the value would mean nothing; the
        // trace above names the row.
        ASSERT_EQ(PlainAmount::Read(c.text, value), Verdict::Amount);
        EXPECT_TRUE(value == c.value) << value.ToText();
    }
}

// Random amounts of every plain form with up to two decimals: the cents
// they write, exactly.
TEST(PlainAmount, RandomPlainAmountsReadAsTheirCents) {
    // The fixed seed gives the same sequence on each run, so a failing text can be reproduced.
    std::mt19937_64 random(20251215u);
    for (int i = 0; i < 20000; ++i) {
        // The remainder stays below 10^15 cents, so the largest amount is 9999999999999,99, just
        // under the limit of 10^13, and TooLarge is never the right answer.
        const std::int64_t cents = static_cast<std::int64_t>(random() % 1'000'000'000'000'000);
        const std::string digits = std::to_string(cents / 100);
        // The zero in front keeps the place value: 5 cents must be written "05", since ",5" would
        // read as 50 cents.
        const std::string decimals = (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
        std::string whole = digits;
        // Form 0 is plain digits with a comma, 1 adds thousands dots before the comma, 2 uses a
        // dot as the decimal sign.
        const unsigned form = random() % 3;
        // Working from the right, an inserted dot does not shift the positions still to come:
        // 1234567 becomes 1234.567, then 1.234.567. Stopping at three digits avoids a leading dot.
        if (form == 1) {
            // Thousands dots, from the right.
            for (std::size_t at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, ".");
        }
        const bool negative = random() % 3 == 0;
        // Without thousands dots a final zero is dropped, so 50 cents is written ",5" and 0 cents
        // ",0". Form 2 thus puts one or two digits after its dot, never the three that would make
        // it ambiguous.
        const std::string text = (negative            ? "-"
                                  : random() % 5 == 0 ? "+"
                                                      : "") +
                                 whole + (form == 2 ? "." : ",") +
                                 (form != 1 && decimals.back() == '0' ? decimals.substr(0, 1) : decimals);
        Decimal value;
        ASSERT_EQ(PlainAmount::Read(text, value), PlainAmount::Verdict::Amount) << text;
        // A negative zero such as "-0,00" has to equal plain zero, as -cents is 0 too.
        ASSERT_TRUE(value == Cents(negative ? -cents : cents)) << text;
    }
}

TEST(PlainAmount, BlanksOnlyReadAsZero) {
    for (const std::string text : {"", " ", "      "}) {
        // Starts away from zero so that the zero checked below must come from Read.
        Decimal value = Cents(-1);
        EXPECT_EQ(PlainAmount::Read(text, value), Verdict::Empty) << '"' << text << '"';
        EXPECT_TRUE(value == Decimal());
    }
}

// Near misses of accepted forms: ",50" is read but ".5" and "12," are not, a sign may lead but not
// trail, and thousands groups need three digits each after a first group of one to three.
TEST(PlainAmount, GuessesAreRefused) {
    const std::string refused[] = {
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
        Decimal value;
        // Only the verdict is compared; what the value holds after a refusal is left open here.
        EXPECT_EQ(PlainAmount::Read(text, value), Verdict::NotPlain) << text;
    }
}

// A dot before three digits and no comma may be thousands or decimals: told
// apart from the other refusals so that the message can say so.
TEST(PlainAmount, ThreeDigitsAfterADotWithoutACommaAreAmbiguous) {
    // "1.000" could be one thousand or one. A leading zero ("0.500"), four digits before the dot
    // ("1234.567") or a second dot ("1.234.567") gives NotPlain instead.
    const struct {
        std::string text;
        Verdict verdict;
    } cases[] = {
        {"1.000", Verdict::Ambiguous},       {"-4.000", Verdict::Ambiguous},   {"+999.999", Verdict::Ambiguous},
        {" 4.000 \x80", Verdict::Ambiguous}, {"1.234.567", Verdict::NotPlain}, {"0.500", Verdict::NotPlain},
        {"1234.567", Verdict::NotPlain},     {".000", Verdict::NotPlain},      {"1.0000", Verdict::NotPlain},
        {"1.000.00", Verdict::NotPlain},     {"1.000,00", Verdict::Amount},    {"1.00", Verdict::Amount},
    };
    for (const auto& c : cases) {
        Decimal value;
        EXPECT_EQ(PlainAmount::Read(c.text, value), c.verdict) << c.text;
    }
}

// From 10^13 up an amount is refused, whatever its decimals.
TEST(PlainAmount, LimitOfTenThousandBillion) {
    struct Case {
        std::string text;
        Verdict verdict;
    };
    // The 400-digit rows show that length alone decides nothing: 400 nines must end as TooLarge
    // rather than wrap around, while a 1 after 400 decimal zeros is still an Amount.
    const Case cases[] = {
        {"9999999999999,99", Verdict::Amount},
        {"10000000000000", Verdict::TooLarge},
        {"10.000.000.000.000,00", Verdict::TooLarge},
        {"-10000000000000,00", Verdict::TooLarge},
        {"99999999999999999999999999999999999999,00", Verdict::TooLarge},
        {std::string(400, '9'), Verdict::TooLarge},
        {"0," + std::string(400, '0') + "1", Verdict::Amount},
        {"9999999999999,999999999999999", Verdict::Amount},
        {"-9999999999999,999999999999999", Verdict::Amount},
        // Held to fifteen decimals, it is 10^13.
        {"9999999999999,9999999999999995", Verdict::TooLarge},
    };
    for (const Case& c : cases) {
        Decimal value;
        // The text is cut to 40 characters to keep the message for the 400-digit rows readable.
        EXPECT_EQ(PlainAmount::Read(c.text, value), c.verdict) << c.text.substr(0, 40);
    }
}

}  // namespace
