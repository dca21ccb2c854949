#include "app/core/RowCheck.h"

#include <algorithm>

#include "layouts/Amount.h"
#include "layouts/Record.h"
#include "platform/Text.h"

namespace {

std::wstring Quoted(std::string_view value) { return L"\"" + platform::Cp1252ToWide(value) + L"\""; }

}  // namespace

std::wstring RowCheck::RowName(int row, std::int64_t line) {
    return L"La riga di dati n." + std::to_wstring(row) + L" (riga " + std::to_wstring(line) + L" del file)";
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
        return RowName(number, row.line) +
               L" ha virgolette non chiuse: il valore che comincia con le virgolette deve finire "
               L"con le "
               L"virgolette sulla stessa riga";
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
        return RowName(number, row.line) + L" ha IMPORTO_RIGA " + Quoted(row.amount) +
               L", che non è un importo: scrivere le cifre con la virgola decimale, ad esempio "
               L"1.234,56 o "
               L"-12,50, senza altri segni";
    case PlainAmount::Verdict::TooLarge:
        amount = {};
        return RowName(number, row.line) + L" ha IMPORTO_RIGA " + Quoted(row.amount) +
               L", oltre il limite di 9.999.999.999.999,99: dividere l'importo su più righe";
    default: return std::nullopt;
    }
}
