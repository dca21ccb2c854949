// Values as the messages show them, and the message of an amount that is
// not one.
#include "app/core/RowCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RowCheck, ValuesAreShownReadablyWithControlsEscaped) {
    const struct {
        std::string value;
        std::wstring shown;
    } cases[] = {
        {"12,50", L"\"12,50\""},
        // UTF-8 as UTF-8, not "Â ": a no-break space by its name, as every
        // character that looks like a blank or like nothing.
        {"12,50\xC2\xA0", L"\"12,50[spazio non separabile]\""},
        {"\xA0"
         "17,00",
         L"\"[spazio non separabile]17,00\""},
        {"1\xE2\x80\xAF"
         "234",
         L"\"1[spazio stretto non separabile]234\""},
        {"1\xE2\x80\x87"
         "234",
         L"\"1[spazio per cifre]234\""},
        {"1\xE2\x80\x89"
         "234",
         L"\"1[spazio speciale]234\""},
        {"\xE3\x80\x80"
         "1",
         L"\"[spazio speciale]1\""},
        {"12\xE2\x80\x8B,00", L"\"12[spazio di larghezza zero],00\""},
        {"\xEF\xBB\xBF"
         "12",
         L"\"[carattere invisibile]12\""},
        {"1\xE2\x80\x8D"
         "2\xE2\x81\xA0",
         L"\"1[carattere invisibile]2[carattere invisibile]\""},
        {"12\xC2\xAD"
         "00",
         L"\"12[trattino invisibile]00\""},
        {"\xE2\x82\xAC 12", L"\"\u20AC 12\""},
        // Not UTF-8: Windows-1252.
        {"Attivit\xE0 \x80", L"\"Attivit\u00E0 \u20AC\""},
        {"12\r50", L"\"12\\x0D50\""},
        {"12,50\r", L"\"12,50\\x0D\""},
        {"a\tb\x7F", L"\"a[tabulazione]b\\x7F\""},
        // U+0085 in UTF-8, a control of the C1 range.
        {"a\xC2\x85", L"\"a\\x85\""},
        {"", L"\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(RowCheck::Shown(c.value), c.shown) << c.value;
}

TEST(RowCheck, AnAmountThatIsNoneIsShownInItsMessage) {
    RowCheck check;
    RowCheck::Row row;
    row.line = 2;
    row.amount = "12,50\r";
    Decimal amount;
    ASSERT_TRUE(check.Add(row, amount));
    ASSERT_TRUE(check.Fault());
    EXPECT_EQ(
        *check.Fault(),
        L"La riga di dati n.1 (riga 2 del file) ha IMPORTO_RIGA \"12,50\\x0D\", che non è un importo: scrivere le "
        L"cifre con la virgola decimale, ad esempio 1.234,56 o -12,50, senza altri segni");
}

}  // namespace
