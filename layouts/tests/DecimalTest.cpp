// Rounding to cents and the text of a rounded value, at every size a total
// can reach.
#include "layouts/Decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One thousandth in units, so that five of them are exactly half a cent, the point where the
// rounding turns.
constexpr Decimal::Units kMilli = Decimal::kScale / 1000;

struct Rounding {
    Decimal value;
    std::string text;
};

TEST(Decimal, RoundsToCentsWithHalvesGoingUp) {
    // In the last two cases the braces make the first factor a Decimal::Units, so the product is
    // not worked out in 64 bits. The very last value ends in .995 below zero, and its half goes up
    // to .99.
    const Rounding cases[] = {
        {Decimal(), "0.00"},
        {Decimal::OfCents(5), "0.05"},
        {Decimal::OfCents(-1), "-0.01"},
        {Decimal::OfCents(123450), "1234.50"},
        {Decimal::OfUnits(5 * kMilli), "0.01"},
        {Decimal::OfUnits(-5 * kMilli), "0.00"},
        {Decimal::OfUnits(-15 * kMilli), "-0.01"},
        {Decimal::OfUnits(1005 * kMilli), "1.01"},
        {Decimal::OfUnits(-1005 * kMilli), "-1.00"},
        {Decimal::OfUnits(4 * kMilli), "0.00"},
        {Decimal::OfUnits(-4 * kMilli), "0.00"},
        {Decimal::OfUnits(-6 * kMilli), "-0.01"},
        // One unit either side of a half cent.
        {Decimal::OfUnits(5 * kMilli - 1), "0.00"},
        {Decimal::OfUnits(-5 * kMilli - 1), "-0.01"},
        {Decimal::OfCents(999'999'999'999'999), "9999999999999.99"},
        {Decimal::OfCents(-999'999'999'999'999), "-9999999999999.99"},
        // 2^31 rows at the limit: beyond 64 bits of cents.
        {Decimal::OfUnits(Decimal::Units{2'147'483'647} * 10'000'000'000'000 * Decimal::kScale),
         "21474836470000000000000.00"},
        {Decimal::OfUnits(Decimal::Units{-2'147'483'647} * 10'000'000'000'000 * Decimal::kScale + 5 * kMilli),
         "-21474836469999999999999.99"},
    };
    for (const Rounding& c : cases) {
        EXPECT_EQ(c.value.ToText(), c.text);
        EXPECT_EQ(c.value.RoundedToCents().ToText(), c.text);
        // Rounding a rounded value must change nothing, or a total rounded at two stages would
        // drift.
        EXPECT_EQ(c.value.RoundedToCents().RoundedToCents(), c.value.RoundedToCents()) << c.text;
    }
}

// Ten tenths make exactly one, which the same sum in double does not.
TEST(Decimal, SumsAndComparesExactly) {
    Decimal total;
    for (int i = 0; i < 10; ++i) total += Decimal::OfUnits(Decimal::kScale / 10);
    EXPECT_EQ(total, Decimal::OfCents(100));
    // The difference 99.99 - 100.00 is -0.01, so the outer Abs is needed to reach one cent.
    EXPECT_EQ((Decimal::OfCents(-9999).Abs() - Decimal::OfCents(10000).Abs()).Abs(), Decimal::OfCents(1));
    EXPECT_LT(Decimal::OfCents(-1), Decimal());
    EXPECT_EQ(-Decimal::OfCents(7), Decimal::OfCents(-7));
}

}  // namespace
