#pragma once
// The rows-per-movement limit as a face takes it from its user: a whole
// number of decimal digits within the bounds, or why it is not one. Each face
// says the refusal in its own words.

#include <string_view>

struct RowLimitReading {
    enum class Refusal { None, Empty, NotAWholeNumber, OutOfBounds };
    int value = 0;
    Refusal refusal = Refusal::None;

    bool Read() const { return refusal == Refusal::None; }
};

// The text as it stands: blanks around the digits are refused.
RowLimitReading ReadRowLimit(std::string_view text);
RowLimitReading ReadRowLimit(std::wstring_view text);
