#pragma once
// Amounts and their totals held exactly: a whole number of 10^-15, so that
// a difference of one cent is one cent at any size. 128 bits hold 2^31 rows
// of amounts up to 10^13 with room to spare.

#include <cstdint>
#include <string>

class Decimal {
public:
    __extension__ typedef __int128 Units;

    // The decimals held; further ones are rounded to the last of them.
    static constexpr int kDecimals = 15;
    static constexpr Units kScale = 1'000'000'000'000'000;

    constexpr Decimal() = default;
    static constexpr Decimal OfUnits(Units units) { return Decimal(units); }
    static constexpr Decimal OfCents(std::int64_t cents) { return Decimal(Units{cents} * (kScale / 100)); }

    constexpr Units InUnits() const { return FUnits; }

    constexpr Decimal& operator+=(Decimal other) {
        FUnits += other.FUnits;
        return *this;
    }
    constexpr Decimal operator-() const { return Decimal(-FUnits); }
    constexpr Decimal operator-(Decimal other) const { return Decimal(FUnits - other.FUnits); }
    constexpr Decimal Abs() const { return Decimal(FUnits < 0 ? -FUnits : FUnits); }
    friend constexpr auto operator<=>(Decimal, Decimal) = default;

    // Rounded to cents, halves going up: floor(x * 100 + 0.5) / 100, so
    // -0.005 gives 0.00 and -0.015 gives -0.01.
    Decimal RoundedToCents() const;
    // The value rounded to cents with two decimals after a dot, as "%.2f"
    // writes it: "1234.50", "-0.01", "0.00".
    std::string ToText() const;

private:
    constexpr explicit Decimal(Units units) : FUnits(units) {}

    Units FUnits = 0;
};
