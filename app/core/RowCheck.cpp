#include "app/core/RowCheck.h"

#include <algorithm>
#include <cwchar>

#include "delimited/Utf8.h"
#include "layouts/Amount.h"
#include "layouts/Record.h"
#include "platform/Text.h"

namespace {

const wchar_t kUnclosedQuote[] =
    L" ha virgolette non chiuse: il valore che comincia con le virgolette deve finire con le virgolette sulla stessa "
    L"riga";

// C0 with DEL, and C1.
bool IsControl(wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

}  // namespace

std::wstring RowCheck::Shown(std::string_view value) {
    const std::wstring text = Utf8::IsValid(value) ? platform::PathToWide(value) : platform::Cp1252ToWide(value);
    std::wstring shown = L"\"";
    for (const wchar_t ch : text) {
        if (!IsControl(ch)) {
            shown += ch;
            continue;
        }
        wchar_t escape[8];
        std::swprintf(escape, std::size(escape), L"\\x%02X", static_cast<unsigned>(ch));
        shown += escape;
    }
    return shown + L"\"";
}

std::wstring RowCheck::RowName(int row, std::int64_t line) {
    return L"La riga di dati n." + std::to_wstring(row) + L" (riga " + std::to_wstring(line) + L" del file)";
}

std::wstring RowCheck::HeaderUnclosedQuote(std::int64_t line) {
    return L"La riga di intestazione (riga " + std::to_wstring(line) + L" del file)" + kUnclosedQuote;
}

void RowCheck::Start(const OrnRecord& record) {
    *this = {};
    FRecord = &record;
}

bool RowCheck::Add(const Row& row, Decimal& amount) {
    amount = {};
    if (row.empty) {
        if (FEmpty++ == 0) {
            FEmptyLine = row.line;
        }
        return false;
    }
    if (FEmpty > 0) {
        Keep(RowName(FRows + 1, FEmptyLine) + L" è vuota: toglierla o completarla");
        FRows += FEmpty;
        FEmpty = 0;
    }
    ++FRows;
    Keep(FaultOf(row, FRows, amount));
    return true;
}

void RowCheck::Keep(std::optional<std::wstring> fault) {
    if (!FFault) {
        FFault = std::move(fault);
    }
}

std::optional<std::wstring> RowCheck::FaultOf(const Row& row, int number, Decimal& amount) const {
    if (row.unclosedQuote) {
        return RowName(number, row.line) + kUnclosedQuote;
    }
    if (row.cut.field >= 0) {
        const OrnField* field = FRecord != nullptr && static_cast<std::size_t>(row.cut.field) < FRecord->FFields.size()
                                    ? FRecord->FFields[static_cast<std::size_t>(row.cut.field)].get()
                                    : nullptr;
        const char* alias = field != nullptr ? field->Alias() : nullptr;
        const std::wstring name = alias != nullptr && *alias != '\0'
                                      ? platform::Cp1252ToWide(alias)
                                      : L"il campo " + std::to_wstring(row.cut.field + 1);
        return RowName(number, row.line) + L" ha in " + name + L" un valore di " + std::to_wstring(row.cut.length) +
               L" caratteri, ma il campo ne ha " + std::to_wstring(field != nullptr ? field->FLength : 0) +
               L" nel tracciato record: allungare il campo nel tracciato";
    }
    switch (PlainAmount::Read(row.amount, amount)) {
    case PlainAmount::Verdict::NotPlain:
        amount = {};
        return RowName(number, row.line) + L" ha IMPORTO_RIGA " + Shown(row.amount) +
               L", che non è un importo: scrivere le cifre con la virgola decimale, ad esempio "
               L"1.234,56 o "
               L"-12,50, senza altri segni";
    case PlainAmount::Verdict::TooLarge:
        amount = {};
        return RowName(number, row.line) + L" ha IMPORTO_RIGA " + Shown(row.amount) +
               L", oltre il limite di 9.999.999.999.999,99: dividere l'importo su più righe";
    default: return std::nullopt;
    }
}
