/*
 * Numbers the data rows as they arrive, reads each amount and words what is wrong in Italian for
 * the user. Start comes first, then Add for each row; Refuse lets the caller object to the row
 * added last. Both report through Keep, which decides whether a fault is told, stored or merely
 * counted. The row counters therefore have to stay in step with the file, empty rows included.
 */
#include "app/core/RowCheck.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "delimited/Utf8.h"
#include "layouts/Amount.h"
#include "layouts/Record.h"
#include "platform/Text.h"

namespace {

// Has no subject of its own: the data row's name or the header's goes in front.
const wchar_t kUnclosedQuote[] =
    L"ha virgolette non chiuse: il valore che comincia con le virgolette deve finire con le virgolette sulla stessa "
    L"riga";

// C0 with DEL, and C1.
bool IsControl(wchar_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

// The name shown for a character that looks like a blank or like nothing,
// so that the user sees why a value is refused; null for any other.
const wchar_t* InvisibleName(wchar_t ch) {
    switch (ch) {
    case L'\t': return L"[tabulazione]";
    case 0x00A0: return L"[spazio non separabile]";
    case 0x202F: return L"[spazio stretto non separabile]";
    case 0x2007: return L"[spazio per cifre]";
    case 0x00AD: return L"[trattino invisibile]";
    case 0x200B: return L"[spazio di larghezza zero]";
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF: return L"[carattere invisibile]";
    default: break;
    }
    // 0x2007 lies in this range too, but the switch has already given it its own name.
    if ((ch >= 0x2000 && ch <= 0x200A) || ch == 0x1680 || ch == 0x205F || ch == 0x3000) return L"[spazio speciale]";
    return nullptr;
}

}  // namespace

std::wstring RowCheck::Shown(std::string_view value) {
    // Bytes that are not valid UTF-8 are read as Windows-1252, so a value in either encoding can
    // be shown.
    const std::wstring text = Utf8::IsValid(value) ? platform::PathToWide(value) : platform::Cp1252ToWide(value);
    std::wstring shown = L"\"";
    for (const wchar_t ch : text) {
        // Asked before IsControl, because a tab is a control character as well and would otherwise
        // appear as \x09.
        if (const wchar_t* name = InvisibleName(ch)) {
            shown += name;
            continue;
        }
        if (!IsControl(ch)) {
            shown += ch;
            continue;
        }
        // Control characters end at 0x9F, so an escape takes four characters and the terminator.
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
    return L"La riga di intestazione (riga " + std::to_wstring(line) + L" del file) " + kUnclosedQuote;
}

std::wstring FaultRow::Message() const { return RowCheck::RowName(row, line) + L" " + reason; }

// Keeps a pointer to record, which must outlive the checking. Counts, faults and the ended state
// of an earlier reading are dropped.
void RowCheck::Start(const OrnRecord& record, std::function<void(const FaultRow&)> each) {
    *this = {};
    FRecord = &record;
    FEach = std::move(each);
}

// Returns false for an empty row alone; a faulty row still gives true, with amount at zero.
bool RowCheck::Add(const Row& row, Decimal& amount) {
    amount = {};
    if (row.empty) {
        if (FEmpty++ == 0) {
            FEmptyLine = row.line;
        }
        return false;
    }
    // Empty rows become a fault only when a filled row follows, so those at the end of the file
    // pass. After two filled rows and two empty ones, the next filled row reports row 3 at its
    // line, FRows goes from 2 to 4, and the new row is number 5.
    if (FEmpty > 0) {
        Keep({FRows + 1, FEmptyLine, {}, {}, L"è vuota: toglierla o completarla"});
        FRows += FEmpty;
        FEmpty = 0;
    }
    ++FRows;
    FLastLine = row.line;
    if (auto fault = FaultOf(row, FRows, amount)) {
        Keep(std::move(*fault));
        // Set after Keep, so the unclosed quote itself is reported and every later fault is
        // ignored.
        FEnded = FEnded || row.unclosedQuote;
    }
    return true;
}

// Applies to the row counted last, and passes own as false so that FFault holds only what this
// class found itself.
void RowCheck::Refuse(std::string field, std::string value, std::wstring reason) {
    Keep({FRows, FLastLine, std::move(field), std::move(value), std::move(reason)}, false);
}

void RowCheck::Keep(FaultRow fault, bool own) {
    // One fault per row: a Refuse for a row that Add has already faulted is dropped. Comparing
    // with the last one is enough, as row numbers never go down.
    if (FEnded || fault.row == FLastFaultRow) return;
    FLastFaultRow = fault.row;
    if (own && !FFault) FFault = fault.Message();
    // Called before the fault is moved into the list, and also for faults beyond kKept, which
    // FMore merely counts.
    if (FEach) FEach(fault);
    if (static_cast<int>(FFaults.size()) < kKept)
        FFaults.push_back(std::move(fault));
    else
        ++FMore;
}

// The first reason found wins: an unclosed quote, then a value too long for its field, then the
// amount, which is not read at all when an earlier reason applies.
std::optional<FaultRow> RowCheck::FaultOf(const Row& row, int number, Decimal& amount) const {
    if (row.unclosedQuote) {
        return FaultRow{number, row.line, {}, {}, kUnclosedQuote};
    }
    if (row.cut != nullptr && row.cut->field >= 0) {
        // An index outside the record leaves field null; the message then gives the position
        // counted from one, so index 4 without an alias reads "il campo 5", and a length of 0.
        const OrnField* field = FRecord != nullptr && static_cast<std::size_t>(row.cut->field) < FRecord->FFields.size()
                                    ? FRecord->FFields[static_cast<std::size_t>(row.cut->field)].get()
                                    : nullptr;
        const char* alias = field != nullptr ? field->Alias() : nullptr;
        const bool named = alias != nullptr && *alias != '\0';
        const std::wstring name =
            named ? platform::Cp1252ToWide(alias) : L"il campo " + std::to_wstring(row.cut->field + 1);
        return FaultRow{number, row.line, named ? alias : "", row.cut->value,
                        L"ha in " + name + L" un valore di " + std::to_wstring(row.cut->length) +
                            L" caratteri, ma il campo ne ha " + std::to_wstring(field != nullptr ? field->FLength : 0) +
                            L" nel tracciato record: allungare il campo nel tracciato"};
    }
    switch (PlainAmount::Read(row.amount, amount)) {
    case PlainAmount::Verdict::NotPlain:
        amount = {};
        return FaultRow{number, row.line, "IMPORTO_RIGA", std::string(row.amount),
                        L"ha IMPORTO_RIGA " + Shown(row.amount) +
                            L", che non è un importo: scrivere le cifre con la virgola decimale, ad esempio "
                            L"1.234,56 o -12,50, senza altri segni"};
    case PlainAmount::Verdict::Ambiguous: {
        amount = {};
        // The amount as written, with its last dot read as thousands and as decimals.
        const std::string written(PlainAmount::Number(row.amount));
        // For 1.234 the message offers 1.234,00 as thousands and 1,234 as decimals. The
        // replacement relies on this verdict coming only with a dot in the number.
        std::string decimals = written;
        decimals[decimals.rfind('.')] = ',';
        return FaultRow{number, row.line, "IMPORTO_RIGA", std::string(row.amount),
                        L"ha IMPORTO_RIGA " + Shown(row.amount) +
                            L", che non si può leggere senza indovinare: un punto seguito da tre cifre, senza "
                            L"virgola, può separare le migliaia o i decimali. Scrivere la virgola decimale: " +
                            platform::Cp1252ToWide(written) + L",00 se sono migliaia, " +
                            platform::Cp1252ToWide(decimals) + L" se sono decimali"};
    }
    case PlainAmount::Verdict::TooLarge:
        amount = {};
        return FaultRow{number, row.line, "IMPORTO_RIGA", std::string(row.amount),
                        L"ha IMPORTO_RIGA " + Shown(row.amount) +
                            L", oltre il limite di 9.999.999.999.999,99: dividere l'importo su più righe"};
    // The remaining verdicts are no fault, and amount keeps what Read put there.
    default: return std::nullopt;
    }
}
