// The one reading of the rows-per-movement limit, behind the batch tool's
// --rows and the window's field.

#include "app/core/RowLimit.h"

#include <gtest/gtest.h>

#include <string>

#include "app/core/Defaults.h"

namespace {

using Refusal = RowLimitReading::Refusal;

struct Case {
    const char* text;
    int value;
    Refusal refusal;
};

TEST(RowLimitTest, ReadsAWholeNumberWithinTheBoundsAndSaysWhyNot) {
    static_assert(defaults::kFewestRows == 100 && defaults::kMostRows == 198);
    const Case cases[] = {
        {"100", 100, Refusal::None},
        {"198", 198, Refusal::None},
        {"0150", 150, Refusal::None},
        {"", 0, Refusal::Empty},
        {"99", 0, Refusal::OutOfBounds},
        {"199", 0, Refusal::OutOfBounds},
        {"0", 0, Refusal::OutOfBounds},
        // Far past an int: still only out of bounds.
        {"99999999999999999999", 0, Refusal::OutOfBounds},
        {"-150", 0, Refusal::NotAWholeNumber},
        {"+150", 0, Refusal::NotAWholeNumber},
        {" 150", 0, Refusal::NotAWholeNumber},
        {"150 ", 0, Refusal::NotAWholeNumber},
        {"15O", 0, Refusal::NotAWholeNumber},
        {"150.0", 0, Refusal::NotAWholeNumber},
        {"1e2", 0, Refusal::NotAWholeNumber},
        {"0x96", 0, Refusal::NotAWholeNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string narrow = c.text;
        const std::wstring wide(narrow.begin(), narrow.end());
        for (const RowLimitReading reading : {ReadRowLimit(narrow), ReadRowLimit(wide)}) {
            EXPECT_EQ(reading.refusal, c.refusal);
            EXPECT_EQ(reading.Read(), c.refusal == Refusal::None);
            if (reading.Read()) {
                EXPECT_EQ(reading.value, c.value);
            }
        }
    }
    // A digit of another script is no decimal digit.
    EXPECT_EQ(ReadRowLimit(std::wstring(L"1\u0665\u0660")).refusal, Refusal::NotAWholeNumber);
}

}  // namespace
