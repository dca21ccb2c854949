#pragma once
// Sources, layouts and the output the splitting rules give for them, shared
// by the tests of the workflow core and of its window.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"
#include "tests/support/LayoutFile.h"

namespace fixtures {

// The text a lower layer threw, or empty.
inline std::wstring ThrownText(const std::exception_ptr& thrown) {
    if (!thrown) return {};
    try {
        std::rethrow_exception(thrown);
    } catch (const std::wstring& text) {
        return text;
    } catch (...) {
        return L"?";
    }
}

inline const wchar_t* const kPassed = L"Controlli preliminari superati";
inline const wchar_t* const kFailed = L"Controlli preliminari falliti";
inline const wchar_t* const kDone = L"Esecuzione del programma terminata";
inline const wchar_t* const kInterrupted = L"Esecuzione del programma interrotta";
inline const wchar_t* const kUnbalanced = L"Il file sottomesso al programma non è bilanciato";
inline const wchar_t* const kChooseFirst = L"Devi prima scegliere il file da spezzettare";
inline const wchar_t* const kUnreadable = L"Qualcosa è andato storto leggendo il file";
// The refusal of totals that do not balance, with the figures it names.
inline std::wstring Unbalanced(const std::wstring& economic, const std::wstring& patrimonial,
                               const std::wstring& difference) {
    return std::wstring(kUnbalanced) + L"\r\nTotale economico " + economic + L", totale patrimoniale " + patrimonial +
           L": in valore assoluto differiscono di " + difference +
           L", oltre la tolleranza di 0,01. Correggi gli importi nel file in modo che i due totali quadrino e "
           L"riprova";
}

inline std::wstring Econ(int movement) { return L"Scrittura del mov. n. " + std::to_wstring(movement) + L" (econ.)"; }
inline std::wstring Patrim(int movement) {
    return L"Scrittura del mov. n. " + std::to_wstring(movement) + L" (patrim.)";
}
// Row row of a source with a header line, which stands on line row + 1.
inline std::wstring WrongKind(int row, const std::wstring& kind) {
    return L"La riga di dati n." + std::to_wstring(row) + L" (riga " + std::to_wstring(row + 1) +
           L" del file) ha TIPO_ACCOUNT \"" + kind +
           L"\": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)";
}
// The box of a source refused with count faulty data rows: the refusal, then
// the count of the rows the log lists.
inline std::wstring Listed(const std::wstring& refusal, int count) {
    return refusal + L"\r\nRighe di dati con errori: " + std::to_wstring(count) + L", elencate nel log";
}
// The cause of a write that the disk had no room for.
inline std::wstring DiskFull(const std::string& path) {
    return L"Il disco che contiene " + platform::PathToWide(path) + L" è pieno: libera spazio e riprova";
}

inline const wchar_t* const kWithoutConto =
    L"Campo CONTO non previsto sul record MOVIMENTO.\r\nIl tracciato record scelto non ha il campo CONTO, che il "
    L"programma usa: aggiungilo al tracciato o scegli un altro tracciato";

inline std::wstring CannotWrite(const std::string& path) {
    return L"Impossibile scrivere il file " + platform::PathToWide(path) + L": esecuzione interrotta";
}

// A layout of one record type in the .trk format: fields one after the
// other, each a string with its alias as description.
inline std::string LayoutText(int recordLength, const std::vector<std::pair<std::string, int>>& fields) {
    std::vector<layoutfile::Field> written;
    for (const auto& [alias, width] : fields) written.push_back({alias, width});
    return layoutfile::Text("PROVA", recordLength, written);
}

inline const std::vector<std::pair<std::string, int>> kMovimentiFields{
    {"MOV_NO", 10},       {"MOV_PRG", 8},       {"DATA", 10},         {"CONTO", 16},
    {"TIPO_ACCOUNT", 12}, {"CENTRO_COSTO", 16}, {"IMPORTO_RIGA", 20}, {"DESCRIZIONE", 120}};

// One data row of a source. Its line, and the line the run writes for it.
struct Row {
    std::string kind;
    std::string amount;
    std::string description = "Riga";

    std::string SourceLine(int number) const {
        return "9;" + std::to_string(number) + ";02/01/2025;6000000" + std::to_string(number % 100) + ";" + kind +
               ";CC1;" + amount + ";" + description + "\r\n";
    }
    // The copied values cut to the bundled layout's fields, each followed by
    // its separator.
    std::string OutputLine(int movement, int row, int number) const {
        return std::to_string(movement) + ";" + std::to_string(row) + ";02/01/2025;6000000" +
               std::to_string(number % 100) + ";" + kind + ";CC1;" + amount + ";" + description + ";\r\n";
    }
};

inline const std::string kHeader = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n";

// First lines that are headers (MOV_NO reads as zero) or none at all.
struct HeaderCase {
    const char* name;
    std::string header;
};
inline void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
inline const HeaderCase kFirstLines[] = {
    {"Names", kHeader}, {"BlankMovNo", " ;;;;;;;\r\n"}, {"ZeroMovNo", "0;0;;;;;0,00;\r\n"}, {"NoHeader", ""}};

inline std::string SourceText(const std::vector<Row>& rows, const std::string& header = kHeader) {
    std::string text = header;
    for (std::size_t i = 0; i < rows.size(); ++i) text += rows[i].SourceLine(static_cast<int>(i) + 1);
    return text;
}

// A movement: data rows first..last (numbered from 1) and the amount of its
// transit row.
struct Movement {
    int first;
    int last;
    std::string transit;
};

// The output the rules give: every movement renumbered from 1, closed by a
// transit row built from the first data row.
inline std::string ExpectedOutput(const std::vector<Row>& rows, const std::vector<Movement>& movements,
                                  const std::string& account = "460151051") {
    std::string text;
    const Row& first = rows.front();
    int movementNo = 0;
    for (const Movement& m : movements) {
        ++movementNo;
        int row = 0;
        for (int i = m.first; i <= m.last; ++i)
            text += rows[static_cast<std::size_t>(i - 1)].OutputLine(movementNo, ++row, i);
        text += std::to_string(movementNo) + ";" + std::to_string(row + 1) + ";02/01/2025;" + account + ";P;;" +
                m.transit + ";" + first.description + ";\r\n";
    }
    return text;
}

// An amount in cents written with a decimal comma, as the file has it.
inline std::string CentsText(long cents) {
    const long whole = cents < 0 ? -cents : cents;
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld,%02ld", cents < 0 ? "-" : "", whole / 100, whole % 100);
    return text;
}

// A headless backend whose open dialog can also hand over a path that does

inline std::vector<Row> WorkedExampleRows() {
    std::vector<Row> rows;
    long economic = 0;
    for (int i = 1; i <= 300; ++i) {
        rows.push_back({"E", CentsText(1000 + i), "Costo n." + std::to_string(i)});
        economic += 1000 + i;
    }
    for (int i = 1; i <= 99; ++i) rows.push_back({"P", CentsText(-3450), "Debito n." + std::to_string(i)});
    rows.push_back({"P", CentsText(-(economic - 99 * 3450)), "Debito n.100"});
    return rows;
}

inline std::string TransitOf(const std::vector<Row>& rows, int first, int last) {
    long cents = 0;
    for (int i = first; i <= last; ++i) {
        std::string amount = rows[static_cast<std::size_t>(i - 1)].amount;
        amount.erase(std::remove(amount.begin(), amount.end(), ','), amount.end());
        cents += std::stol(amount);
    }
    return CentsText(-cents);
}

inline const std::vector<std::pair<std::string, int>> kShortFields{
    {"MOV_NO", 4},       {"MOV_PRG", 4},      {"DATA", 10},         {"CONTO", 10},
    {"TIPO_ACCOUNT", 1}, {"CENTRO_COSTO", 4}, {"IMPORTO_RIGA", 10}, {"DESCRIZIONE", 20}};
inline const char* const kShortRows = "1;1;;1;E;;1,00;\r\n2;1;;1;P;;-1,00;\r\n";

inline std::string RoughenedRows() {
    std::string text = kHeader;
    for (int i = 1; i <= 450; ++i) {
        const Row row{i <= 300 ? "E" : "P", i <= 300 ? "1.000,25" : "-2.000,50",
                      i % 7 == 0 ? "Descrizione con spazi finali   " : "Riga"};
        std::string line = row.SourceLine(i);
        // Rows not kept as they stand: a control byte, a value longer than
        // its field, an accented byte.
        if (i % 11 == 0) line.insert(line.size() - 3, "\t");
        if (i % 13 == 0) line.replace(0, 1, "12345678901234");
        if (i % 17 == 0) line.insert(line.size() - 2, "\xE0");
        text += line;
    }
    return text;
}

inline std::string Rows(const std::vector<Row>& rows) { return SourceText(rows); }

}  // namespace fixtures
