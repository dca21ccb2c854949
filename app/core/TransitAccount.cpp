/*
 * Decides whether the account typed for the transit rows can be written into the movements file.
 * Written strips the blanks around the typed text, Problem judges the characters and the length,
 * and ProblemIn first looks up the length of the CONTO field in a layout and then hands over to
 * Problem. A refusal is a complete message for the user, and no value means the account can be
 * used.
 */
#include "app/core/TransitAccount.h"

#include "app/core/Causes.h"
#include "app/core/Texts.h"
#include "delimited/Hypertrack.h"
#include "platform/Text.h"

namespace {

const wchar_t kWhatToDo[] = L": correggi il conto di transito e riprova";

// Controls of both ranges: C0 with DEL, and C1 (the bytes Windows-1252
// leaves undefined read back as these).
bool IsControl(wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

// Whether Windows-1252 has the character, so that the data can hold it.
bool Writable(wchar_t ch) { return ch == L'?' || platform::WideToCp1252(ch) != '?'; }

}  // namespace

// Strips spaces only: a tab at either end stays and is then refused by Problem as a control
// character.
std::wstring TransitAccount::Written(std::wstring_view typed) {
    const std::size_t first = typed.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) return {};
    // For two blanks, 1234 and one blank, first is 2 and the last non-blank is 5, so 5 - 2 + 1 = 4
    // characters are kept.
    return std::wstring(typed.substr(first, typed.find_last_not_of(L' ') - first + 1));
}

// Reports the first problem met. A negative fieldLength means the length is unknown and skips only
// the length test.
std::optional<std::wstring> TransitAccount::Problem(std::wstring_view account, std::int32_t fieldLength) {
    const std::wstring quoted = L"\"" + std::wstring(account) + L"\"";
    if (account.empty()) return L"Il conto di transito è vuoto" + std::wstring(kWhatToDo);
    for (const wchar_t ch : account) {
        if (ch == L';')
            return L"Il conto di transito " + quoted +
                   L" contiene il separatore \";\", che aggiungerebbe colonne "
                   L"alle righe di transito" +
                   kWhatToDo;
        if (ch == L'"') return L"Il conto di transito " + quoted + L" contiene le virgolette (\")" + kWhatToDo;
        // The account is not quoted in this message, since the control character would go into the
        // text with it.
        if (IsControl(ch))
            return L"Il conto di transito contiene un carattere di controllo (a capo, tabulazione o simile)" +
                   std::wstring(kWhatToDo);
        // The conversion gives '?' for a character it lacks, so Writable lets a typed question
        // mark through before comparing.
        if (!Writable(ch))
            return L"Il conto di transito " + quoted + L" contiene il carattere \"" + std::wstring(1, ch) +
                   L"\", che il file dei movimenti (Windows-1252) non può scrivere" + kWhatToDo;
    }
    // The sign is tested before the cast, which would turn -1 into a huge length. With a field of
    // 8, an account of 8 passes and one of 9 is refused.
    if (fieldLength >= 0 && account.size() > static_cast<std::size_t>(fieldLength))
        return L"Il conto di transito " + quoted + L" è più lungo del campo CONTO del tracciato record (" +
               std::to_wstring(fieldLength) + L" caratteri) e verrebbe troncato" + kWhatToDo;
    return std::nullopt;
}

std::optional<std::wstring> TransitAccount::ProblemIn(const std::string& layoutPath, std::wstring_view account) {
    OrnHyperTrack layout;
    // Stays -1 unless a CONTO field is found, so the character tests still run without a known
    // length.
    std::int32_t length = -1;
    const bool loaded = layout.LoadLayout(layoutPath.c_str());
    // The account cannot be measured against a layout that could not be read.
    if (const auto& failure = layout.LayoutFailure())
        return texts::WithCause(texts::LayoutUnreadable(platform::PathToWide(layoutPath)), Causes::Of(*failure));
    // With several record types there is no single CONTO length to measure against, so the length
    // stays unknown.
    if (loaded && layout.FTypeCount == 1 && layout.Type(0) != nullptr) {
        const OrnRecord& record = *layout.Type(0);
        const std::int32_t conto = record.IndexOfField("CONTO");
        if (conto >= 0 && static_cast<std::size_t>(conto) < record.FFields.size() &&
            record.FFields[static_cast<std::size_t>(conto)] != nullptr)
            length = record.FFields[static_cast<std::size_t>(conto)]->FLength;
    }
    return Problem(account, length);
}
