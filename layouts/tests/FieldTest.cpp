/*
 * Checks how a field's type is chosen from layout text and how a field stores its value and reads
 * it back as text, integer or float. Values go in through SetValue, which cuts them to the field's
 * length, or straight into FValue, which is not cut. AsInteger leaves the stored text alone, while
 * AsFloat rewrites a decimal comma in place, so the order of calls on one field matters. FloatOf
 * gives the same number without touching the text, and the float tests hold the two against each
 * other.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>

#include "layouts/Field.h"
#include "layouts/Fieldtype.h"

namespace {

// Compares each slot byte by byte, since a plain string comparison would stop at the first NUL and
// miss stray bytes behind it.
TEST(FieldTypeTest, NameTableSlotsArePaddedWithNul) {
    // The order gives each name its code. If FieldTypeCount grows and no name is added here, the
    // last entry is a null pointer and strlen must not be given it.
    const char* const names[FieldTypeCount] = {"ftUnknown", "ftString",   "ftSmallint", "ftInteger",  "ftWord",
                                               "ftBoolean", "ftFloat",    "ftCurrency", "ftBCD",      "ftDate",
                                               "ftTime",    "ftDateTime", "ftBytes",    "ftVarBytes", "ftAutoInc"};
    for (int code = 0; code < FieldTypeCount; ++code) {
        const std::size_t length = std::strlen(names[code]);
        EXPECT_EQ(std::memcmp(FieldTypeNames[code], names[code], length), 0) << names[code];
        for (std::size_t k = length; k < FieldTypeNameSlot; ++k) {
            EXPECT_EQ(FieldTypeNames[code][k], '\0') << names[code] << " at " << k;
        }
    }
    // Numbers are accepted in place of names, so a name's position is part of what a layout means
    // and must not shift.
    EXPECT_EQ(ftAutoInc, 14);
}

// SetCode does not check its range: 200 names no type and is still kept, so code that indexes the
// name table by FCode has to check it first.
TEST(FieldTypeTest, StartsAsStringAndStoresAnyCode) {
    OrnFieldType type;
    EXPECT_EQ(type.FCode, ftString);
    type.SetCode(200);
    EXPECT_EQ(type.FCode, 200);
}

struct TypeTextCase {
    const char* text;
    int code;
};

// GoogleTest finds this by argument type and uses it to show a case as its text instead of as raw
// bytes.
void PrintTo(const TypeTextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SetFromTextTest : public testing::TestWithParam<TypeTextCase> {};

// A text that matches nothing gives ftString, which is also what a new type starts with. Starting
// from 99 shows that SetFromText really stored the code.
TEST_P(SetFromTextTest, GivesCode) {
    OrnFieldType type;
    type.SetCode(99);
    type.SetFromText(GetParam().text);
    EXPECT_EQ(type.FCode, GetParam().code) << "text \"" << GetParam().text << "\"";
}

// The names are tried in code order and the first that begins with the text wins: "ftB" gives
// ftBoolean (5), not ftBCD (8), and "ftDate" gives 9 although ftDateTime begins with it too. A
// text longer than the name, even by one blank, is no match and falls back to ftString (1).
INSTANTIATE_TEST_SUITE_P(Names, SetFromTextTest,
                         testing::Values(
                             // Full names, with and without the prefix, any case.
                             TypeTextCase{"ftString", 1}, TypeTextCase{"FTSTRING", 1}, TypeTextCase{"String", 1},
                             TypeTextCase{"ftUnknown", 0}, TypeTextCase{"ftDateTime", 11},
                             TypeTextCase{"ftAutoInc", 14}, TypeTextCase{"ftVarBytes", 13}, TypeTextCase{"smallint", 2},
                             TypeTextCase{"BCD", 8},
                             // Abbreviations pick the first name that begins with them.
                             TypeTextCase{"ftDa", 9}, TypeTextCase{"ftDate", 9}, TypeTextCase{"ftB", 5},
                             TypeTextCase{"Cur", 7},
                             // The bare prefix and the empty text select ftUnknown.
                             TypeTextCase{"ft", 0}, TypeTextCase{"FT", 0}, TypeTextCase{"", 0},
                             // Anything after the name within the window matches nothing.
                             TypeTextCase{"ftFloat   TYPE", 1}, TypeTextCase{"ftFloat ", 1},
                             TypeTextCase{"ftSmallintX", 1}, TypeTextCase{"Smallint2", 1}, TypeTextCase{"memo", 1}));

// Leading blanks, a plus sign and trailing letters are tolerated around a number. Code 0 cannot be
// chosen by number: "0" falls back to 1, and only the name, the bare prefix or an empty text gives
// ftUnknown.
INSTANTIATE_TEST_SUITE_P(Numbers, SetFromTextTest,
                         testing::Values(TypeTextCase{"3", 3}, TypeTextCase{"1", 1}, TypeTextCase{"14", 14},
                                         TypeTextCase{" 6", 6}, TypeTextCase{"+9", 9}, TypeTextCase{"3abc", 3},
                                         // Outside 1..14 the text is tried as a name and fails.
                                         TypeTextCase{"15", 1}, TypeTextCase{"0", 1}, TypeTextCase{"-3", 1},
                                         TypeTextCase{"99999999999", 1}, TypeTextCase{"0x3", 1}));

// Description and alias are null until they are set, which is not the same as set to an empty
// text. The length starts at 0, so SetValue stores nothing until FLength is given.
TEST(FieldTest, NewFieldIsEmptyString) {
    OrnField field;
    EXPECT_EQ(field.FValue, "");
    EXPECT_EQ(field.FStart, 0);
    EXPECT_EQ(field.FLength, 0);
    ASSERT_NE(field.FType, nullptr);
    EXPECT_EQ(field.FType->FCode, ftString);
    EXPECT_EQ(field.Description(), nullptr);
    EXPECT_EQ(field.Alias(), nullptr);
}

struct CutCase {
    std::int32_t length;
    const char* expected;
};

// FLength has to be set before SetValue, as the cut is made when the value is stored. A length of
// zero or below stores an empty value, and a longer length adds no padding.
TEST(FieldTest, EverySetValueFormCutsToLength) {
    const CutCase cases[] = {{4, "ABCD"}, {0, ""}, {-1, ""}, {10, "ABCDEFGHIJ"}, {20, "ABCDEFGHIJ"}};
    for (const CutCase& c : cases) {
        OrnField field;
        field.FLength = c.length;
        field.SetValue("ABCDEFGHIJ");
        EXPECT_EQ(field.FValue, c.expected) << "8-bit, length " << c.length;
        // The old text is put back before each form, so a SetValue that did nothing for length 0
        // or -1 would be caught.
        field.FValue = "old";
        field.SetValue(L"ABCDEFGHIJ");
        EXPECT_EQ(field.FValue, c.expected) << "wide text, length " << c.length;
        field.FValue = "old";
        field.SetValue(std::wstring(L"ABCDEFGHIJ"));
        EXPECT_EQ(field.FValue, c.expected) << "wide string, length " << c.length;
    }
}

// The slice has no NUL after it and the buffer goes on with "XX". Only the slice's own size may
// end the copy here, because the field's length of 10 would let more through.
TEST(FieldTest, SetValueTakesABufferSlice) {
    OrnField field;
    field.FLength = 10;
    const std::string buffer = "XXABCDXX";
    field.SetValue(std::string_view(buffer).substr(2, 4));
    EXPECT_EQ(field.FValue, "ABCD");
}

// The euro sign is one byte, 0x80, in this code page, so a wide character within it takes one
// place of the field's length. A character outside it becomes a question mark and cannot be
// recovered.
TEST(FieldTest, WideValuesGoThroughWindows1252) {
    OrnField field;
    field.FLength = 10;
    field.SetValue(L"caf\u00E8 \u20AC");
    EXPECT_EQ(field.FValue, "caf\xE8 \x80");
    // Outside the code page.
    field.SetValue(std::wstring(L"\u4E2D!"));
    EXPECT_EQ(field.FValue, "?!");

    // Byte 0x81 has no character in Windows-1252 and comes back as U+0081, so reading loses no
    // byte.
    field.FValue = "caf\xE8 \x80\x81";
    EXPECT_EQ(field.AsUnicodeString(), L"caf\u00E8 \u20AC\u0081");
    EXPECT_EQ(field.FWideValue, L"caf\u00E8 \u20AC\u0081");
    // FWideValue still holds the previous text at this point, so an empty value has to clear it
    // too.
    field.FValue.clear();
    EXPECT_EQ(field.AsUnicodeString(), L"");
    EXPECT_EQ(field.FWideValue, L"");
}

// Writing FValue directly skips the cut, and the readers do not apply it later: all ten characters
// come back from a field of length 4.
TEST(FieldTest, DirectAssignmentIsNotCut) {
    OrnField field;
    field.FLength = 4;
    field.FValue = "ABCDEFGHIJ";
    EXPECT_EQ(field.AsString(), "ABCDEFGHIJ");
    EXPECT_STREQ(field.AsCString(), "ABCDEFGHIJ");
}

TEST(FieldTest, AsCStringOfEmptyValueIsEmptyText) {
    OrnField field;
    const char* text = field.AsCString();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
}

// The rest of a layout line may follow the alias, as in "IMPORTO_RIGA   TYPE=ftFloat". Leading
// blanks are not skipped, so " MOV_NO" is cut at once and gives an empty alias, not a null one.
TEST(FieldTest, AliasIsCutAtFirstBlank) {
    const struct {
        const char* text;
        const char* alias;
    } cases[] = {{"IMPORTO_RIGA   TYPE=ftFloat", "IMPORTO_RIGA"}, {"MOV_NO", "MOV_NO"}, {" MOV_NO", ""}, {"", ""}};
    for (const auto& c : cases) {
        OrnField field;
        field.SetAlias(c.text);
        ASSERT_NE(field.Alias(), nullptr) << c.text;
        EXPECT_STREQ(field.Alias(), c.alias) << c.text;
    }
}

// Every quote at the end goes, so E followed by two quotes becomes E. An opening quote and quotes
// inside the text stay; a caller that wants the opening one gone has to start after it.
TEST(FieldTest, DescriptionLosesTrailingQuotesOnly) {
    const struct {
        const char* text;
        const char* description;
    } cases[] = {{"\"E\"", "\"E"}, {"E\"\"", "E"}, {"\"\"", ""}, {"Conto \"A\" sede", "Conto \"A\" sede"}};
    for (const auto& c : cases) {
        OrnField field;
        field.SetDescription(c.text);
        ASSERT_NE(field.Description(), nullptr) << c.text;
        EXPECT_STREQ(field.Description(), c.description) << c.text;
    }
}

// The head folds a to z alone, whatever the byte's place among the eight:
// a byte and the byte that differs from it in 0x20 give the same head only
// when one of them is a letter from a to z.
TEST(FieldTest, AliasHeadFoldsOnlyTheLettersAToZ) {
    const auto isLower = [](int b) { return b >= 'a' && b <= 'z'; };
    for (int b = 0; b < 256; ++b) {
        // Flipping 0x20 pairs 'A' with 'a', which must give the same head, but also '@' with '`'
        // and '[' with '{', which must not. Folding by setting that bit in every byte would fail
        // on those.
        const int other = b ^ 0x20;
        for (std::size_t place = 0; place < 8; ++place) {
            std::string text(8, '_');
            std::string twin = text;
            text[place] = static_cast<char>(b);
            twin[place] = static_cast<char>(other);
            EXPECT_EQ(OrnField::AliasHead(text) == OrnField::AliasHead(twin), isLower(b) || isLower(other))
                << b << " at " << place;
        }
    }
}

// The second texts still go through the trimming: the closing quote and the " X" are gone.
TEST(FieldTest, SettingDescriptionOrAliasAgainReplacesIt) {
    OrnField field;
    field.SetDescription("Prima");
    field.SetAlias("PRIMO");
    field.SetDescription("Seconda\"");
    field.SetAlias("SECONDO X");
    EXPECT_STREQ(field.Description(), "Seconda");
    EXPECT_STREQ(field.Alias(), "SECONDO");
}

struct IntegerCase {
    const char* value;
    std::int32_t expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class AsIntegerTest : public testing::TestWithParam<IntegerCase> {};

// Reading as an integer must leave the value as it was, unlike AsFloat.
TEST_P(AsIntegerTest, Reads) {
    OrnField field;
    field.FValue = GetParam().value;
    EXPECT_EQ(field.AsInteger(), GetParam().expected) << "value \"" << GetParam().value << "\"";
    EXPECT_EQ(field.FValue, GetParam().value);
}

// Reading stops at the first character that is not a digit, so "1,5" and "1e3" both give 1. A sign
// must touch its digits: "- 5" gives 0. No failure is reported, so a caller cannot tell "0" from
// blanks or from letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, AsIntegerTest,
    testing::Values(IntegerCase{"   42", 42}, IntegerCase{"", 0}, IntegerCase{"   ", 0}, IntegerCase{"12AB", 12},
                    IntegerCase{"-7", -7}, IntegerCase{"+7", 7}, IntegerCase{" \t 5", 5}, IntegerCase{"- 5", 0},
                    IntegerCase{"-0", 0}, IntegerCase{"007", 7}, IntegerCase{"1,5", 1}, IntegerCase{"1e3", 1},
                    // Decimal only: no hexadecimal, infinity or NaN.
                    IntegerCase{"0x10", 0}, IntegerCase{"x10", 0}, IntegerCase{"inf", 0}, IntegerCase{"nan", 0},
                    // Saturated at the limits.
                    IntegerCase{"2147483647", INT32_MAX}, IntegerCase{"2147483648", INT32_MAX},
                    IntegerCase{"99999999999999999999999", INT32_MAX}, IntegerCase{"-2147483648", INT32_MIN},
                    IntegerCase{"-2147483649", INT32_MIN}, IntegerCase{"-99999999999999999999999", INT32_MIN}));

struct FloatCase {
    const char* value;
    double expected;
    // What FValue holds after AsFloat. It differs from the input only when there was a comma to
    // replace.
    const char* rewritten;
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << '"' << c.value << '"'; }

class AsFloatTest : public testing::TestWithParam<FloatCase> {};

// Results are compared exactly, not within a tolerance, and must be finite even when the text is
// out of range.
TEST_P(AsFloatTest, ReadsAndRewrites) {
    OrnField field;
    field.FValue = GetParam().value;
    const double result = field.AsFloat();
    EXPECT_EQ(result, GetParam().expected) << "value \"" << GetParam().value << "\"";
    EXPECT_TRUE(std::isfinite(result));
    EXPECT_EQ(field.FValue, GetParam().rewritten);
    // The same number from the text left as it is.
    const double untouched = OrnField::FloatOf(GetParam().value);
    EXPECT_EQ(untouched, result);
    // Equality takes 0.0 and -0.0 for the same number, so the sign is compared on its own.
    EXPECT_EQ(std::signbit(untouched), std::signbit(result));
}

// Only a comma makes dots count as thousands marks: "1.234,56" becomes "1234.56", while "1.234"
// has no comma and reads as 1.234. Only the first comma turns into the point, so "1,2,3" becomes
// "1.2,3" and reading ends at 1.2.
INSTANTIATE_TEST_SUITE_P(DecimalComma, AsFloatTest,
                         testing::Values(FloatCase{"1.234,56", 1234.56, "1234.56"}, FloatCase{"-3,5", -3.5, "-3.5"},
                                         FloatCase{"1,2,3", 1.2, "1.2,3"}, FloatCase{",", 0.0, "."},
                                         FloatCase{"1.234", 1.234, "1.234"},
                                         FloatCase{"1.000.000,00", 1000000.0, "1000000.00"},
                                         FloatCase{"12,34 EUR", 12.34, "12.34 EUR"}, FloatCase{"  2,5", 2.5, "  2.5"},
                                         FloatCase{"+,5", 0.5, "+.5"}, FloatCase{"1,5e2", 150.0, "1.5e2"},
                                         FloatCase{"", 0.0, ""}, FloatCase{"1.2.3", 1.2, "1.2.3"}));

// An exponent counts only when digits follow it: "1e" is 1, "2E-2x" is 0.02. Digits may be missing
// on one side of the point, but not on both.
INSTANTIATE_TEST_SUITE_P(NumberShapes, AsFloatTest,
                         testing::Values(FloatCase{".5", 0.5, ".5"}, FloatCase{"-.5", -0.5, "-.5"},
                                         FloatCase{"5.", 5.0, "5."}, FloatCase{"1e3", 1000.0, "1e3"},
                                         FloatCase{"1e", 1.0, "1e"}, FloatCase{"2E-2x", 0.02, "2E-2x"},
                                         FloatCase{"-0", 0.0, "-0"}, FloatCase{"abc", 0.0, "abc"},
                                         FloatCase{"-", 0.0, "-"}, FloatCase{".", 0.0, "."},
                                         FloatCase{"- 1", 0.0, "- 1"}));

// These are forms that strtod would accept: it reads "0x10" as 16. Here reading stops at the x and
// gives 0, and the words for infinity and NaN give 0 as well.
INSTANTIATE_TEST_SUITE_P(NotDecimal, AsFloatTest,
                         testing::Values(FloatCase{"0x10", 0.0, "0x10"}, FloatCase{"0x1p3", 0.0, "0x1p3"},
                                         FloatCase{"inf", 0.0, "inf"}, FloatCase{"-inf", 0.0, "-inf"},
                                         FloatCase{"INFINITY", 0.0, "INFINITY"}, FloatCase{"nan", 0.0, "nan"},
                                         FloatCase{"-nan(1)", 0.0, "-nan(1)"}));

// Beyond the range of double: saturated at the largest finite value, or zero;
// the last in-range values on either side still read exactly.
INSTANTIATE_TEST_SUITE_P(OutOfRange, AsFloatTest,
                         testing::Values(FloatCase{"1e400", DBL_MAX, "1e400"}, FloatCase{"-1e400", -DBL_MAX, "-1e400"},
                                         FloatCase{"0,01e311", DBL_MAX, "0.01e311"},
                                         FloatCase{"0,001e311", 1e308, "0.001e311"}, FloatCase{"1e-400", 0.0, "1e-400"},
                                         FloatCase{"-1e-400", 0.0, "-1e-400"},
                                         FloatCase{"1000e-326", 1e-323, "1000e-326"},
                                         FloatCase{"1000e-330", 0.0, "1000e-330"},
                                         FloatCase{"1e99999999999999999999", DBL_MAX, "1e99999999999999999999"}));

// The first value is about 10^400, above the largest double, and the second is 10^-401, below the
// smallest, so one saturates and the other becomes zero.
TEST(FieldTest, AsFloatOfManyDigitsSaturates) {
    OrnField field;
    field.FValue = "1" + std::string(400, '0') + ",5";
    // FloatOf comes first because AsFloat replaces the comma in FValue, after which FloatOf would
    // no longer be tried on a decimal comma.
    EXPECT_EQ(OrnField::FloatOf(field.FValue), DBL_MAX);
    EXPECT_EQ(field.AsFloat(), DBL_MAX);
    field.FValue = "0," + std::string(400, '0') + "1";
    EXPECT_EQ(OrnField::FloatOf(field.FValue), 0.0);
    EXPECT_EQ(field.AsFloat(), 0.0);
    // Longer than any amount, with thousands dots: rewritten off the stack.
    const std::string dotted = "1.000.000.000.000.000.000.000.000.000.000.000.000.000.000.000.000.000,25";
    // The ,25 has no effect on the result, since neighbouring doubles near 10^51 lie much further
    // apart than that.
    EXPECT_EQ(OrnField::FloatOf(dotted), 1e51);
}

// Short decimals take a quicker road than long ones; both must give the
// correctly rounded value. Random amounts of up to 17 digits, with and
// without a point, against from_chars on the same digits.
TEST(FieldTest, AsFloatIsCorrectlyRoundedForShortAndLongDigits) {
    std::mt19937_64 random(42);
    OrnField field;
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text;
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        // The range is one wider than the places for a point. With three digits the draw is 0 to
        // 4: 0 to 3 put a point before, between or after the digits, and 4 leaves a whole number.
        const std::size_t point = random() % (text.size() + 2);
        if (point <= text.size()) text.insert(point, 1, '.');
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        field.FValue = text;
        ASSERT_EQ(field.AsFloat(), expected) << text;
        // The tail checks that the number ends at the semicolon, and the sign that a negative
        // value rounds like its positive twin.
        field.FValue = "-" + text + ";x";
        ASSERT_EQ(field.AsFloat(), -expected) << text;
        // The same digits as an amount with a decimal comma and a
        // thousands dot, read without rewriting.
        std::string amount = text.find('.') != std::string::npos ? text : text + ".00";
        // The position exists in every case, because a text without a point has just been given
        // ".00".
        const std::size_t comma = amount.find('.');
        amount[comma] = ',';
        // The dot goes after the first digit wherever that falls, so "12,5" becomes "1.2,5" and
        // must still read as 12.5: dots before the comma are dropped without checking groups of
        // three. With fewer than two digits before the comma there is no room for one.
        if (comma > 1) amount.insert(1, 1, '.');
        ASSERT_EQ(OrnField::FloatOf(amount), expected) << amount;
        ASSERT_EQ(OrnField::FloatOf("-" + amount), -expected) << amount;
    }
}

TEST(FieldTest, AsFloatOfNegativeZeroKeepsSign) {
    OrnField field;
    field.FValue = "-0,0";
    const double result = field.AsFloat();
    EXPECT_EQ(result, 0.0);
    EXPECT_TRUE(std::signbit(result));
}

// The copy is taken before AsFloat changes the field. A caller that needs the text as it was read
// from the record has to take it first, or use FloatOf.
TEST(FieldTest, AsFloatRewriteLeavesCopiesAlone) {
    OrnField field;
    field.FValue = "1.234,56";
    const std::string copy = field.AsString();
    EXPECT_EQ(field.AsFloat(), 1234.56);
    EXPECT_EQ(copy, "1.234,56");
    // Reading again gives the same number from the rewritten text.
    EXPECT_EQ(field.AsFloat(), 1234.56);
    EXPECT_EQ(field.FValue, "1234.56");
}

TEST(FieldTest, SetValueReusesTheValueBuffer) {
    OrnField field;
    // The first text has 45 characters and is cut to 40. The later ones, of 39 and 37, fit into
    // the memory it took, so data() must still point to the same place after both the 8-bit and
    // the wide form.
    field.FLength = 40;
    field.SetValue("a value long enough to leave the small buffer");
    const char* buffer = field.FValue.data();
    field.SetValue("another value that is long, and shorter");
    EXPECT_EQ(field.FValue.data(), buffer);
    field.SetValue(L"a wide value that is long and shorter");
    EXPECT_EQ(field.FValue.data(), buffer);
    EXPECT_EQ(field.FValue, "a wide value that is long and shorter");
}

}  // namespace
