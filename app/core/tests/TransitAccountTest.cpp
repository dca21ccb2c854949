/*
 * Checks the two steps a typed transit account goes through. Written() cuts the blanks around the
 * text; Problem() gives the reason, in Italian, why an account cannot be used, or no value when it
 * can. Both tests walk a table with one row per input, and the second ends by chaining the two
 * steps.
 */
#include "app/core/TransitAccount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TransitAccount, RefusesWhatALineOrTheFieldCannotCarry) {
    struct Case {
        std::wstring account;
        std::int32_t length;
        std::wstring problem;  // empty when the account is accepted
    };
    const std::wstring fix = L": correggi il conto di transito e riprova";
    // The length is inclusive: 9 characters pass in a field of 9, the 10 of 4601510510 do not.
    // Control characters beyond ASCII count too, as 0x85 shows.
    const Case cases[] = {
        {L"460151051", 9, L""},
        {L"46015105", 9, L""},
        {L"CASSA-1 è", 20, L""},
        {L"€", 1, L""},
        {L"", 9, L"Il conto di transito è vuoto" + fix},
        {L"x;y", 9,
         L"Il conto di transito \"x;y\" contiene il separatore \";\", che aggiungerebbe colonne alle righe di "
         L"transito" +
             fix},
        {L"4601\"5", 9, L"Il conto di transito \"4601\"5\" contiene le virgolette (\")" + fix},
        {L"4601\r\n5", 9,
         L"Il conto di transito contiene un carattere di controllo (a capo, tabulazione o simile)" + fix},
        {L"4601\t5", 9,
         L"Il conto di transito contiene un carattere di controllo (a capo, tabulazione o simile)" + fix},
        {std::wstring(L"46") + wchar_t{0x85}, 9,
         L"Il conto di transito contiene un carattere di controllo (a capo, tabulazione o simile)" + fix},
        {L"4601Ω", 9,
         L"Il conto di transito \"4601Ω\" contiene il carattere \"Ω\", che il file dei movimenti (Windows-1252) "
         L"non può scrivere" +
             fix},
        {L"4601510510", 9,
         L"Il conto di transito \"4601510510\" è più lungo del campo CONTO del tracciato record (9 caratteri) e "
         L"verrebbe troncato" +
             fix},
    };
    for (const Case& c : cases) {
        const auto problem = TransitAccount::Problem(c.account, c.length);
        // An accepted account gives no value, turned here into the empty text so that one
        // comparison serves both outcomes.
        EXPECT_EQ(problem.value_or(L""), c.problem) << static_cast<int>(c.account.size());
    }
}

TEST(TransitAccount, IsWrittenWithoutTheBlanksAroundIt) {
    // Blanks go only at the ends: the inner one stays, and so does the leading tab, left for
    // Problem() to refuse as a control character.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"460151051 ", L"460151051"},
        {L" 460151051", L"460151051"},
        {L"  4601 51051  ", L"4601 51051"},
        {L"460151051", L"460151051"},
        {L"   ", L""},
        {L"\t460151051", L"\t460151051"},
    };
    for (const auto& [typed, written] : cases) EXPECT_EQ(TransitAccount::Written(typed), written);
    // The checks then apply to what is written.
    EXPECT_FALSE(TransitAccount::Problem(TransitAccount::Written(L" 460151051 "), 9));
    EXPECT_EQ(TransitAccount::Problem(TransitAccount::Written(L"   "), 9).value_or(L""),
              L"Il conto di transito è vuoto: correggi il conto di transito e riprova");
}

}  // namespace
