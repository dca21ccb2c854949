// Bad sources and bad layouts given to ziroruze-batch: each case pins the
// exit status, the log, the error boxes, that the source keeps its bytes,
// mode and time, and that no output is left unless the run succeeded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/LogLines.h"
#include "tests/reliability/BadRun.h"

using namespace std::string_literals;

namespace {

using namespace e2e;
const std::vector<std::string> kSplit{kPassed, kEcon1, kPatrim2, kDone};

const std::string kUnreadable = "Errore!: Qualcosa \xC3\xA8 andato storto leggendo il file";
const std::string kUnbalanced = "Errore!: Il file sottomesso al programma non \xC3\xA8 bilanciato";
const std::string kChooseAnother = ": scegli il file con i movimenti da dividere";
const std::string kEmpty = kUnreadable + "\nIl file {dati}/movimenti.csv \xC3\xA8 vuoto" + kChooseAnother;
const std::string kHeaderAlone = kUnreadable +
                                 "\nIl file {dati}/movimenti.csv contiene solo la riga di intestazione, senza righe di "
                                 "dati" +
                                 kChooseAnother;
const std::string kCrAlone =
    kUnreadable +
    "\nLe righe del file {dati}/movimenti.csv finiscono con il solo carattere CR (ritorno a capo dei vecchi Mac), "
    "che il programma non riconosce come fine riga: salva di nuovo il file come CSV per Windows (righe finite da CR "
    "LF) e riprova";
// The loader's refusal: where it stopped and why, then the template's.
std::vector<std::string> LayoutRefused(int line, const std::string& reason) {
    return {
        "Errore!: Aprendo il file tracciato record\nLa lettura del tracciato record si \xC3\xA8 fermata alla riga " +
            std::to_string(line) + ": " + reason + ". Correggi il file tracciato record o scegline un altro",
        "Errore!: Apertura del file temporaneo fallita\nIl programma non pu\xC3\xB2 preparare il file temporaneo "
        "perch\xC3\xA9 il tracciato record scelto non si pu\xC3\xB2 usare: correggilo come detto nel messaggio "
        "precedente o scegline un altro"};
}
const std::string kBadRecLen =
    "REC_LEN deve essere un numero da 1 a 65536 e TYPES un numero di tipi di record da 1 in su";
// A file without a line end within two records of the layout (512, or as edited).
std::string SourceNotOpened(int recordLength) {
    return "Errore!: Apertura di {dati}/movimenti.csv\n non riuscita\nAll'inizio del file {dati}/movimenti.csv non "
           "c'\xC3\xA8 alcun fine riga entro due righe del tracciato record (" +
           std::to_string(recordLength) +
           " caratteri l'una): controlla che sia il file CSV dei movimenti, e non un file di un altro tipo, e che il "
           "tracciato record sia il suo";
}

// "Errore!: La riga di dati n.<row> (riga <line> del file) <text>".
std::string RowFault(int row, int line, const std::string& text) {
    return "Errore!: La riga di dati n." + std::to_string(row) + " (riga " + std::to_string(line) + " del file) " +
           text;
}
std::string WrongKind(int row, int line, const std::string& kind) {
    return RowFault(row, line,
                    "ha TIPO_ACCOUNT \"" + kind +
                        "\": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)");
}
std::string NotAnAmount(int row, int line, const std::string& value) {
    return RowFault(row, line,
                    "ha IMPORTO_RIGA \"" + value +
                        "\", che non \xC3\xA8 un importo: scrivere le cifre con la virgola decimale, ad esempio "
                        "1.234,56 o -12,50, senza altri segni");
}
std::string TooLong(int row, int line, const std::string& field, int length, int fieldLength) {
    return RowFault(row, line,
                    "ha in " + field + " un valore di " + std::to_string(length) + " caratteri, ma il campo ne ha " +
                        std::to_string(fieldLength) + " nel tracciato record: allungare il campo nel tracciato");
}
// The boxes of a source refused with faulty rows: the first box, over the
// count of the rows, then every row as the list gives it.
std::vector<std::string> Listed(const std::string& box, const std::vector<std::string>& rows) {
    std::vector<std::string> lines{box + "\nRighe di dati con errori: " + std::to_string(rows.size()) +
                                   ", elencate nel log"};
    for (const std::string& row : rows) lines.push_back(row.substr(std::string("Errore!: ").size()));
    return lines;
}
std::vector<std::string> Faulty(const std::vector<std::string>& rows) { return Listed(rows.front(), rows); }
// The same when the first data row already shows that the layout may be another.
std::vector<std::string> Misfit(const std::vector<std::string>& rows, const std::string& why) {
    return Listed(rows.front() + "\nIl tracciato record Movimenti non sembra adatto a questo file: " + why +
                      ". Scegli il tracciato record dei file di questo tipo; se \xC3\xA8 quello giusto, correggi "
                      "le righe di dati elencate",
                  rows);
}
std::string MissingAlias(const std::string& alias) {
    return "Errore!: Campo " + alias +
           " non previsto sul record MOVIMENTO.\nIl tracciato record scelto non ha il campo " + alias +
           ", che il programma usa: aggiungilo al tracciato o scegli un altro tracciato";
}

const std::string kHeader = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE";
const std::string kEconRow = "1;1;02/01/2025;610100001;E;CC01;120,00;Fattura";
const std::string kPatrimRow = "1;2;02/01/2025;240100001;P;;-120,00;Fornitore";

std::string Crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A header, one economic and one patrimonial row: balanced.
const std::string kGood = Crlf({kHeader, kEconRow, kPatrimRow});
// kGood split: one movement per kind, each closed by its transit row.
const std::string kGoodOutput =
    Crlf({"1;1;02/01/2025;610100001;E;CC01;120,00;Fattura;", "1;2;02/01/2025;460151051;P;;-120,00;Fattura;",
          "2;1;02/01/2025;240100001;P;;-120,00;Fornitore;", "2;2;02/01/2025;460151051;P;;120,00;Fattura;"});

// Each character of an ASCII text as a unit of `width` bytes behind its mark.
std::string Wide(const std::string& text, int width, bool bigEndian) {
    std::string bytes(static_cast<std::size_t>(width), '\0');
    if (bigEndian) {
        bytes[static_cast<std::size_t>(width) - 2] = '\xFE';
        bytes[static_cast<std::size_t>(width) - 1] = '\xFF';
    } else {
        bytes[0] = '\xFF';
        bytes[1] = '\xFE';
    }
    for (const char c : text) {
        std::string unit(static_cast<std::size_t>(width), '\0');
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        bytes += unit;
    }
    return bytes;
}

// mt19937 gives the same numbers on every standard library, so the bytes
// are the same everywhere.
std::string RandomBytes(std::uint32_t seed, std::size_t count) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFFu);
    return bytes;
}

// The bundled layout changed by replacing one text; a text that is not
// there fails the case rather than testing the bundled layout unchanged.
using LayoutEdit = std::function<std::string(std::string)>;

std::string Replaced(std::string layout, const std::string& from, const std::string& to) {
    const std::size_t at = layout.find(from);
    if (at == std::string::npos) throw std::invalid_argument("not in the layout: " + from);
    return layout.replace(at, from.size(), to);
}
LayoutEdit Edit(std::string from, std::string to, std::string appended = "") {
    return [=](std::string layout) { return Replaced(std::move(layout), from, to) + appended; };
}
// The layout up to (not including) a text.
LayoutEdit CutBefore(std::string at) {
    return [=](std::string layout) {
        const std::size_t end = layout.find(at);
        if (end == std::string::npos) throw std::invalid_argument("not in the layout: " + at);
        return layout.substr(0, end);
    };
}

struct BadInput {
    std::string name;
    std::string source;
    LayoutEdit layout;  // empty: the bundled layout as it is
    int exitStatus;
    std::vector<std::string> log;
    std::vector<std::string> boxes;  // "caption: text", {dati} for the source's folder
    std::string output;              // the whole output file; empty: none may be left
    std::string fault;               // a known fault: the case states the sound behaviour and is skipped
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsAnsweredAndLeavesTheSourceAndNoFalseOutput) {
    const BadInput& c = GetParam();
    if (!c.fault.empty()) GTEST_SKIP() << c.fault;
    const std::string bundled = TempFolder::Read(ZIRORUZE_BUNDLED_LAYOUT);
    ASSERT_FALSE(bundled.empty());
    BadRun run(c.source, c.layout ? c.layout(bundled) : bundled);
    run.Run();
    SCOPED_TRACE(run.Context());

    EXPECT_EQ(run.Result().signal, 0);
    EXPECT_EQ(run.Result().exitStatus, c.exitStatus);
    EXPECT_EQ(run.Result().out, Lines(c.log));
    EXPECT_EQ(run.Result().err, run.Expand(Lines(c.boxes)));
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow())) << "the source";

    const std::vector<std::string> files = run.OutputFiles();
    if (!c.output.empty()) {
        EXPECT_EQ(files, std::vector<std::string>{"movimenti_BL.CSV"});
        EXPECT_EQ(TempFolder::Read(run.OutputPath()), c.output);
        return;
    }
    // Failed checks may leave the template beside the source's folder;
    // a run that started removes it with the output.
    const bool ran = std::find(c.log.begin(), c.log.end(), kPassed) != c.log.end();
    const std::vector<std::string> allowed = ran ? std::vector<std::string>{} : std::vector<std::string>{"temp.csv"};
    for (const std::string& file : files)
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), file), allowed.end()) << file << " was left";
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

// ---------------------------------------------------------------------------
// Sources that are not plain delimited 8-bit text.

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sources, BadInputTest, ::testing::Values(
    BadInput{"EmptySource", "", {}, 1, {}, {kEmpty}, "", ""},
    BadInput{"HeaderLineOnly", Crlf({kHeader}), {}, 1, {}, {kHeaderAlone}, "", ""},
    // Read as lines of garbage: the first is a header (MOV_NO is no
    // number), the next has too few values to reach TIPO_ACCOUNT, and a
    // 0x1A in the third ends the data.
    // Its rows end at a 0x1A with more bytes after it.
    BadInput{"RandomBytes", RandomBytes(20250601u, 4096), {}, 1, {kFailed}, {kUnreadable}, "", ""},
    // Here a 0x1A ends the data inside the line after the header, which is
    // read as a row, with more bytes after the mark.
    BadInput{"RandomMegabyte", RandomBytes(7u, 1 << 20), {}, 1, {kFailed}, {kUnreadable}, "", ""},
    // NUL bytes are dropped wherever they stand.
    BadInput{"NulBytesInValues",
             Crlf({kHeader, "1;1;02/01/2025;6101\0" "00001;E;CC01;120,00;Fatt\0ura"s,
                   "1;2;02/01/2025;240100001;P;;-120,00;\0Fornitore\0\0"s}),
             {}, 0, kSplit, {}, kGoodOutput, ""},
    // No line end within the first two records' worth of bytes: not a file of lines.
    BadInput{"NulBytesOnly", std::string(1100, '\0'), {}, 1, {}, {SourceNotOpened(512)}, "", ""},
    BadInput{"Utf16LeWithMark", Wide(kGood, 2, false), {}, 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"Utf16BeWithMark", Wide(kGood, 2, true), {}, 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"Utf32LeWithMark", Wide(kGood, 4, false), {}, 1, {}, {kUnreadable}, "", ""},
    BadInput{"Utf32BeWithMark", Wide(kGood, 4, true), {}, 1, {}, {kUnreadable}, "", ""},
    BadInput{"Utf8WithMark", "\xEF\xBB\xBF" + kGood, {}, 0, kSplit, {}, kGoodOutput, ""},
    // A value longer than the record length (512) ends the record; its last
    // 88 characters are read as data row 2, whose MOV_NO, a number, they
    // overfill.
    BadInput{"ValueLongerThanTheRecord",
             Crlf({kHeader, "1;1;02/01/2025;610100001;E;CC01;120,00;" + std::string(602, 'x'), kPatrimRow}),
             {}, 1, {kFailed}, Faulty({TooLong(2, 2, "MOV_NO", 88, 10)}), "", ""},
    // With records of 60 characters row 2 is read whole but cannot be
    // written whole: the run stops rather than cut it.
    BadInput{"LineLongerThanTheRecord",
             Crlf({kHeader, kEconRow, "1;2;02/01/2025;240100001;P;;-120,00;Fornitore con una descrizione lunga"}),
             Edit("REC_LEN=512", "REC_LEN=60"), 1, {kPassed, kEcon1, kPatrim2, kInterrupted},
             {RowFault(2, 3, "non entra nella lunghezza del record (60 caratteri): esecuzione interrotta")},
             "", ""},
    // A 0x1A inside a row ends the data there, with rows still after it.
    BadInput{"EndOfFileByteInsideARow",
             Crlf({kHeader, kEconRow, "1;2;02/01/2025;240100001;P;;-120,00;Forn\x1A" "itore",
                   "1;3;02/01/2025;240100002;P;;-5,00;Erario"}),
             {}, 1, {kFailed}, {kUnreadable}, "", ""},
    // Two balanced blocks joined with the first one's end-of-file byte
    // between them (as a copy a+b of two exports gives).
    BadInput{"EndOfFileByteBetweenBalancedBlocks",
             Crlf({kHeader, kEconRow, kPatrimRow}) + "\x1A" +
                 Crlf({"2;1;03/01/2025;610100002;E;;50,00;Seconda", "2;2;03/01/2025;240100002;P;;-50,00;Seconda"}),
             {}, 1, {kFailed}, {kUnreadable}, "", ""},
    // No LF: read as lines the whole file would be one, its CRs kept inside
    // the values; the cause is named instead.
    BadInput{"CrOnlyLineEnds", kHeader + "\r" + kEconRow + "\r" + kPatrimRow + "\r", {}, 1, {}, {kCrAlone}, "", ""},
    BadInput{"CrOnlyLineEndsWithoutHeader", kEconRow + "\r" + kPatrimRow + "\r", {}, 1, {}, {kCrAlone}, "", ""},
    // Longer than two records, it is refused as the open finds no line end,
    // with the same cause.
    BadInput{"CrOnlyLineEndsOfALongFile",
             kHeader + "\r" + kEconRow + ";" + std::string(600, 'x') + "\r" + kPatrimRow + "\r", {}, 1, {},
             {"Errore!: Apertura di {dati}/movimenti.csv\n non riuscita" + kCrAlone.substr(kUnreadable.size())}, "",
             ""},
    BadInput{"CrOnlyLineEndsWithAQuotedHeader", "\"MOV_NO\";\"MOV_PRG\"\r" + kEconRow + "\r", {}, 1, {}, {kCrAlone},
             "", ""},
    BadInput{"LastLineWithoutLineEnd", Crlf({kHeader, kEconRow}) + kPatrimRow, {}, 0, kSplit, {}, kGoodOutput, ""},
    // Values beyond the eighth field are not part of the record.
    BadInput{"MoreValuesThanFields", Crlf({kHeader, kEconRow + ";extra;12,00", kPatrimRow + ";;x;"}), {}, 0, kSplit,
             {}, kGoodOutput, ""},
    BadInput{"FewerValuesThanFields",
             Crlf({kHeader, "1;1;02/01/2025;610100001;E;CC01;120,00", "1;2;02/01/2025;240100001;P;;-120,00"}),
             {}, 0, kSplit, {},
             Crlf({"1;1;02/01/2025;610100001;E;CC01;120,00;;", "1;2;02/01/2025;460151051;P;;-120,00;;",
                   "2;1;02/01/2025;240100001;P;;-120,00;;", "2;2;02/01/2025;460151051;P;;120,00;;"}),
             ""},
    // Missing amounts read as 0: the file balances and is split.
    BadInput{"FewerValuesWithoutAmounts", Crlf({kHeader, "1;1;02/01/2025;610100001;E", "1;2;02/01/2025;240100001;P"}),
             {}, 0, kSplit, {},
             Crlf({"1;1;02/01/2025;610100001;E;;;;", "1;2;02/01/2025;460151051;P;;0,00;;",
                   "2;1;02/01/2025;240100001;P;;;;", "2;2;02/01/2025;460151051;P;;0,00;;"}),
             ""}),
    CaseName<BadInput>);
// clang-format on

// ---------------------------------------------------------------------------
// Layouts that do not describe the file, or nothing at all.

const std::string kSecondType =
    "[REC_02]\nREC_NAME=ALTRO\nREC_ID=2\nFIELDS=2\n"
    "1) 0001 0010 Numero ALIAS=MOV_NO\n2) 0011 0010 Altro ALIAS=ALTRO\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, BadInputTest, ::testing::Values(
    // CENTRO_COSTO is written only into transit rows: the checks look for
    // every alias the run uses before anything is written.
    BadInput{"WithoutCentroCosto", kGood, Edit("ALIAS=CENTRO_COSTO", "ALIAS=CENTRO"), 1, {},
             {MissingAlias("CENTRO_COSTO")}, "", ""},
    BadInput{"WithoutMovNo", kGood, Edit("ALIAS=MOV_NO", "ALIAS=NUMERO"), 1, {}, {MissingAlias("MOV_NO")}, "", ""},
    BadInput{"TwoRecordTypes", kGood, Edit("TYPES=1", "TYPES=2", kSecondType), 1, {},
             {"Errore!: Nessun record attivo: operazione non valida.\nIl tracciato record scelto descrive più tipi di "
              "record e il programma ne usa uno solo: scegli un tracciato con un solo tipo di record"},
             "", ""},
    BadInput{"EndsInsideTheFieldLines", kGood, CutBefore("6) 0057"), 1, {},
             LayoutRefused(18, "la sezione [REC_01] annuncia 8 campi con FIELDS, ma il file ne descrive 5"), "", ""},
    BadInput{"EndsBeforeItsSection", kGood, CutBefore("[REC_01]"), 1, {},
             LayoutRefused(8, "manca la sezione [REC_01] che TYPES annuncia"), "", ""},
    BadInput{"EndsInsideTheTrackKeys", kGood, CutBefore("ID_POS=1"), 1, {},
             LayoutRefused(4, "il file finisce prima che la sezione [TRACK] dia TRK_NAME, REC_LEN, TYPES e ID_POS"),
             "", ""},
    BadInput{"EndsInsideTheRecordKeys", kGood, CutBefore("FIELDS=8"), 1, {},
             LayoutRefused(11, "il file finisce prima che la sezione [REC_01] dia REC_NAME, REC_ID e FIELDS"), "",
             ""},
    BadInput{"FieldLineOfThreeWordsWithAlias", kGood,
             Edit("7) 0073 0020 Importo            ALIAS=IMPORTO_RIGA   TYPE=ftFloat", "7) 0073 0020"), 1, {},
             {MissingAlias("IMPORTO_RIGA")}, "", ""},
    // A field line of three words defines an empty field: that column of
    // the layout holds nothing, and the rows are written as it describes.
    BadInput{"FieldLineOfThreeWords", kGood,
             Edit("3) 0019 0010 Data_registrazione ALIAS=DATA           TYPE=ftDate", "3) 0019 0010"), 0, kSplit,
             {},
             Crlf({"1;1;;610100001;E;CC01;120,00;Fattura;", "1;2;;460151051;P;;-120,00;Fattura;",
                   "2;1;;240100001;P;;-120,00;Fornitore;", "2;2;;460151051;P;;120,00;Fattura;"}),
             ""}),
    CaseName<BadInput>);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(LayoutNumbers, BadInputTest, ::testing::Values(
    BadInput{"RecLenNegative", kGood, Edit("REC_LEN=512", "REC_LEN=-5"), 1, {}, LayoutRefused(6, kBadRecLen), "", ""},
    BadInput{"RecLenZero", kGood, Edit("REC_LEN=512", "REC_LEN=0"), 1, {}, LayoutRefused(6, kBadRecLen), "", ""},
    BadInput{"RecLenHuge", kGood, Edit("REC_LEN=512", "REC_LEN=2147483647"), 1, {}, LayoutRefused(6, kBadRecLen), "", ""},
    BadInput{"RecLenBeyond32Bits", kGood, Edit("REC_LEN=512", "REC_LEN=99999999999"), 1, {}, LayoutRefused(6, kBadRecLen), "",
             ""},
    // One character a record: the source has no line end within its first
    // bytes, so the open itself refuses it.
    BadInput{"RecLenOne", kGood, Edit("REC_LEN=512", "REC_LEN=1"), 1, {}, {SourceNotOpened(1)}, "", ""},
    BadInput{"TypesNegative", kGood, Edit("TYPES=1", "TYPES=-1"), 1, {}, LayoutRefused(6, kBadRecLen), "", ""},
    BadInput{"TypesHuge", kGood, Edit("TYPES=1", "TYPES=2000000000"), 1, {}, LayoutRefused(6, kBadRecLen), "", ""},
    BadInput{"FieldsNegative", kGood, Edit("FIELDS=8", "FIELDS=-3"), 1, {}, LayoutRefused(12, "FIELDS della sezione [REC_01] non \xC3\xA8 un numero di campi valido"), "", ""},
    BadInput{"FieldsHuge", kGood, Edit("FIELDS=8", "FIELDS=2000000000"), 1, {}, LayoutRefused(12, "FIELDS della sezione [REC_01] non \xC3\xA8 un numero di campi valido"), "", ""},
    // Positions are not used by delimited lines, and a single record type
    // needs no identifier: these load and split as the bundled layout does.
    BadInput{"IdPosNegative", kGood, Edit("ID_POS=1", "ID_POS=-7"), 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"FieldStartHuge", kGood, Edit("8) 0093 0120", "8) 2147483647 0120"), 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"FieldLengthHuge", kGood, Edit("7) 0073 0020", "7) 0073 2147483647"), 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"FieldLengthNegative", kGood, Edit("7) 0073 0020", "7) 0073 -20"), 1, {},
             LayoutRefused(20, "il campo 7 della sezione [REC_01] ha una lunghezza negativa"), "", ""}),
    CaseName<BadInput>);
// clang-format on

// ---------------------------------------------------------------------------
// Files that read well but fail the checks.

// clang-format off
INSTANTIATE_TEST_SUITE_P(Checks, BadInputTest, ::testing::Values(
    BadInput{"UnbalancedTotals", Crlf({kHeader, kEconRow, "1;2;02/01/2025;240100001;P;;-119,98;Fornitore"}), {}, 1,
             {kFailed},
             {kUnbalanced + "\nTotale economico 120,00, totale patrimoniale -119,98: in valore assoluto differiscono di "
                            "0,02, oltre la tolleranza di 0,01. Correggi gli importi nel file in modo che i due totali "
                            "quadrino e riprova"},
             "", ""},
    BadInput{"EconomicAfterPatrimonial",
             Crlf({kHeader, kEconRow, "1;2;02/01/2025;240100001;P;;-100,00;Fornitore",
                   "1;3;02/01/2025;610100002;E;;-20,00;Storno"}),
             {}, 1, {kFailed}, Faulty({WrongKind(3, 4, "E")}), "", ""},
    BadInput{"EmptyTipoAccount", Crlf({kHeader, kEconRow, "1;2;02/01/2025;240100001;;;-120,00;Fornitore"}), {}, 1,
             {kFailed}, Faulty({WrongKind(2, 3, "")}), "", ""},
    // A lower-case e counts as patrimonial in the totals, which then balance.
    BadInput{"LowerCaseE",
             Crlf({kHeader, "1;1;02/01/2025;610100001;e;CC01;120,00;Fattura", kPatrimRow}), {}, 1, {kFailed},
             Faulty({WrongKind(1, 2, "e")}), "", ""}),
    CaseName<BadInput>);
// clang-format on

// ---------------------------------------------------------------------------
// Rows as real exports write them: amounts the checks will not guess at,
// quotes, values too long for the fields kept whole, empty rows, end marks.

std::string EconRowWithAmount(const std::string& amount) {
    return "1;1;02/01/2025;610100001;E;CC01;" + amount + ";Fattura";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::Values(
    // Thousands or decimals: the message says why it is not read, and how to write it.
    BadInput{"AmountWithAThousandsDotAlone", Crlf({kHeader, EconRowWithAmount("-4.000"), kPatrimRow}), {}, 1,
             {kFailed},
             Faulty({RowFault(1, 2,
                              "ha IMPORTO_RIGA \"-4.000\", che non si pu\xC3\xB2 leggere senza indovinare: un punto "
                              "seguito da tre cifre, senza virgola, pu\xC3\xB2 separare le migliaia o i decimali. "
                              "Scrivere la virgola decimale: -4.000,00 se sono migliaia, -4,000 se sono decimali")}),
             "", ""},
    BadInput{"AmountWithTheSignAtTheEnd",
             Crlf({kHeader, kEconRow, "1;2;02/01/2025;240100001;P;;120,00-;Fornitore"}), {}, 1, {kFailed},
             Faulty({NotAnAmount(2, 3, "120,00-")}), "", ""},
    BadInput{"AmountInBrackets", Crlf({kHeader, EconRowWithAmount("(120,00)"), kPatrimRow}), {}, 1, {kFailed},
             Faulty({NotAnAmount(1, 2, "(120,00)")}), "", ""},
    BadInput{"AmountAfterAnApostrophe", Crlf({kHeader, EconRowWithAmount("'120,00"), kPatrimRow}), {}, 1,
             {kFailed}, Faulty({NotAnAmount(1, 2, "'120,00")}), "", ""},
    // Beyond any double: no inf or nan reaches a transit row.
    BadInput{"AmountBeyondADouble",
             Crlf({kHeader, EconRowWithAmount("2e308"), "1;2;02/01/2025;240100001;P;;2e308;Fornitore"}), {}, 1,
             {kFailed}, Faulty({NotAnAmount(1, 2, "2e308"), NotAnAmount(2, 3, "2e308")}), "", ""},
    BadInput{"AmountAtTheLimit",
             Crlf({kHeader, EconRowWithAmount("10000000000000,00"),
                   "1;2;02/01/2025;240100001;P;;-10000000000000,00;Fornitore"}),
             {}, 1, {kFailed},
             Faulty({RowFault(1, 2,
                       "ha IMPORTO_RIGA \"10000000000000,00\", oltre il limite di 9.999.999.999.999,99: "
                       "dividere l'importo su pi\xC3\xB9 righe"),
                     RowFault(2, 3,
                              "ha IMPORTO_RIGA \"-10000000000000,00\", oltre il limite di 9.999.999.999.999,99: "
                              "dividere l'importo su pi\xC3\xB9 righe")}),
             "", ""},
    BadInput{"AmountOneCentBelowTheLimit",
             Crlf({kHeader, EconRowWithAmount("9.999.999.999.999,99"),
                   "1;2;02/01/2025;240100001;P;;-9999999999999,99;Fornitore"}),
             {}, 0, kSplit, {},
             Crlf({"1;1;02/01/2025;610100001;E;CC01;9.999.999.999.999,99;Fattura;",
                   "1;2;02/01/2025;460151051;P;;-9999999999999,99;Fattura;",
                   "2;1;02/01/2025;240100001;P;;-9999999999999,99;Fornitore;",
                   "2;2;02/01/2025;460151051;P;;9999999999999,99;Fattura;"}),
             ""},
    BadInput{"UnclosedQuote",
             Crlf({kHeader, "1;1;02/01/2025;610100001;E;CC01;120,00;\"Fattura 12; saldo", kPatrimRow}), {}, 1,
             {kFailed},
             Faulty({RowFault(1, 2,
                       "ha virgolette non chiuse: il valore che comincia con le virgolette deve finire con le "
                       "virgolette sulla stessa riga")}),
             "", ""},
    // The header follows the quote rule of the data rows: a quote it does not
    // close, also one that a line break ends, is refused, and no part of the
    // header is read as a data row.
    BadInput{"UnclosedQuoteInTheHeader",
             Crlf({"MOV_NO;MOV_PRG;\"DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE", kEconRow,
                   kPatrimRow}),
             {}, 1, {kFailed},
             {"Errore!: La riga di intestazione (riga 1 del file) ha virgolette non chiuse: il valore che comincia "
              "con le virgolette deve finire con le virgolette sulla stessa riga"},
             "", ""},
    BadInput{"LineBreakInAQuotedHeaderCell",
             Crlf({"MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;\"DESCRI", "ZIONE\"", kEconRow,
                   kPatrimRow}),
             {}, 1, {kFailed},
             {"Errore!: La riga di intestazione (riga 1 del file) ha virgolette non chiuse: il valore che comincia "
              "con le virgolette deve finire con le virgolette sulla stessa riga"},
             "", ""},
    // A closing quote followed by CR CR LF, as a Dutch bank ends its lines.
    BadInput{"QuotedValuesBeforeCrCrLf",
             "\"MOV_NO\";\"MOV_PRG\";DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;\"IMPORTO_RIGA\";\"DESCRIZIONE\"\r\r\n"
             "1;1;02/01/2025;610100001;E;CC01;\"120,00\";\"Fattura\"\r\r\n"
             "1;2;02/01/2025;240100001;P;;\"-120,00\";\"Fornitore\"\r\r\n",
             {}, 0, kSplit, {}, kGoodOutput, ""},
    // Values in messages: a CR as \x0D, UTF-8 as UTF-8 (a no-break space,
    // not "Â "), other bytes as Windows-1252.
    BadInput{"CarriageReturnInAnAmount",
             Crlf({kHeader, "1;1;02/01/2025;610100001;E;CC01;12\r0,00;Fattura", kPatrimRow}), {}, 1, {kFailed},
             Faulty({NotAnAmount(1, 2, "12\\x0D0,00")}), "", ""},
    BadInput{"Utf8NoBreakSpaceAfterAnAmount",
             Crlf({kHeader, "1;1;02/01/2025;610100001;E;CC01;120,00\xC2\xA0;Fattura", kPatrimRow}), {}, 1,
             {kFailed}, Faulty({NotAnAmount(1, 2, "120,00[spazio non separabile]")}), "", ""},
    BadInput{"Utf8Kind", Crlf({kHeader, "1;1;02/01/2025;610100001;\xC3\x89;CC01;120,00;Fattura", kPatrimRow}), {}, 1,
             {kFailed}, Faulty({WrongKind(1, 2, "\xC3\x89")}), "", ""},
    BadInput{"Cp1252NoBreakSpaceAfterAnAmount",
             Crlf({kHeader, "1;1;02/01/2025;610100001;E;CC01;120,00\xA0;Fattura", kPatrimRow}), {}, 1, {kFailed},
             Faulty({NotAnAmount(1, 2, "120,00[spazio non separabile]")}), "", ""},
    BadInput{"AmountLongerThanItsField",
             Crlf({kHeader, EconRowWithAmount("123456789012345678901,00"), kPatrimRow}), {}, 1, {kFailed},
             Misfit({TooLong(1, 2, "IMPORTO_RIGA", 24, 20)},
                    "gi\xC3\xA0 la prima riga di dati ha un valore pi\xC3\xB9 lungo del suo campo"),
             "", ""},
    // Blanks around an amount are room, not part of it.
    BadInput{"AmountRightAlignedInMoreRoom",
             Crlf({kHeader, EconRowWithAmount(std::string(18, ' ') + "120,00"), kPatrimRow}), {}, 0, kSplit, {},
             kGoodOutput, ""},
    BadInput{"AccountLongerThanItsField",
             Crlf({kHeader, kEconRow, "1;2;02/01/2025;24010000100000000009;P;;-120,00;Fornitore"}), {}, 1,
             {kFailed}, Faulty({TooLong(2, 3, "CONTO", 20, 16)}), "", ""},
    BadInput{"EmptyRowBetweenDataRows", Crlf({kHeader, kEconRow, ";;;;;;;", kPatrimRow}), {}, 1, {kFailed},
             Faulty({RowFault(2, 3, "\xC3\xA8 vuota: toglierla o completarla")}), "", ""},
    BadInput{"EmptyLineBetweenDataRows", Crlf({kHeader, kEconRow, "", kPatrimRow}), {}, 1, {kFailed},
             Faulty({RowFault(2, 3, "\xC3\xA8 vuota: toglierla o completarla")}), "", ""},
    // A spreadsheet's rows after the data, and an empty last line.
    BadInput{"EmptyRowsAfterTheData", Crlf({kHeader, kEconRow, kPatrimRow, ";;;;;;;", " ; ;;", ""}), {}, 0, kSplit,
             {}, kGoodOutput, ""},
    BadInput{"EmptyRowsAlone", Crlf({kHeader, ";;;;;;;", ";;;;;;;"}), {}, 1, {}, {kHeaderAlone}, "", ""},
    BadInput{"BlankLinesAlone", Crlf({";;;;;;;", " ; ;", ""}), {}, 1, {},
             {kUnreadable + "\nIl file {dati}/movimenti.csv non contiene righe di dati, solo righe vuote" +
              kChooseAnother},
             "", ""},
    // The end mark ends the data as the end of the file does.
    BadInput{"RowWithoutLineEndBeforeTheEndMark", Crlf({kHeader, kEconRow}) + kPatrimRow + "\x1A", {}, 0, kSplit, {},
             kGoodOutput, ""},
    BadInput{"EndMarkThenLineEnd", kGood + "\x1A\r\n", {}, 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"EndMarkThenBlanks", kGood + "\x1A  \t\r\n\0\x1A"s, {}, 0, kSplit, {}, kGoodOutput, ""},
    BadInput{"EndMarkThenARow", kGood + "\x1A\r\n" + kEconRow + "\r\n", {}, 1, {kFailed}, {kUnreadable}, "", ""}),
    CaseName<BadInput>);
// clang-format on

}  // namespace
