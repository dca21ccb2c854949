#include "layouts/Decimal.h"

#include <algorithm>

namespace {

constexpr Decimal::Units kUnitsPerCent = Decimal::kScale / 100;

// Floor division by a positive divisor.
Decimal::Units FloorDivide(Decimal::Units value, Decimal::Units divisor) {
    const Decimal::Units quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

}  // namespace

Decimal Decimal::RoundedToCents() const {
    return Decimal(FloorDivide(FUnits + kUnitsPerCent / 2, kUnitsPerCent) * kUnitsPerCent);
}

std::string Decimal::ToText() const {
    const Units cents = RoundedToCents().FUnits / kUnitsPerCent;
    Units magnitude = cents < 0 ? -cents : cents;
    // Digits from the last, at least three so that 0.05 keeps its zero.
    std::string text;
    while (magnitude > 0 || text.size() < 3) {
        text += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    }
    text.insert(2, 1, '.');
    if (cents < 0) text += '-';
    std::reverse(text.begin(), text.end());
    return text;
}
