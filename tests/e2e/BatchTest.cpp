// Black-box tests of ziroruze-batch: each case copies a source file into a
// fresh folder, runs the tool on it and compares the log, the error boxes and
// the whole output file with the expected ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/LogLines.h"
#include "tests/e2e/Process.h"
#include "tests/support/ScopedUserLayouts.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = ZIRORUZE_BATCH;
const fs::path kFixtures = ZIRORUZE_E2E_FIXTURES;

using namespace e2e;
// unbalanced.csv: its totals and their difference under the refusal.
const std::string kUnbalanced =
    "Errore!: Il file sottomesso al programma non \xC3\xA8 bilanciato\nTotale economico 999,98, totale patrimoniale "
    "1.000,00: in valore assoluto differiscono di 0,02, oltre la tolleranza di 0,01. Correggi gli importi nel file in "
    "modo che i due totali quadrino e riprova\n";
const std::string kUnreadable = "Errore!: Qualcosa \xC3\xA8 andato storto leggendo il file\n";

std::string RowFault(int row, int line, const std::string& text) {
    return "Errore!: La riga di dati n." + std::to_string(row) + " (riga " + std::to_string(line) + " del file) " +
           text + "\n";
}
std::string WrongKind(int row, int line, const std::string& kind) {
    return RowFault(row, line,
                    "ha TIPO_ACCOUNT \"" + kind +
                        "\": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)");
}

// Standard error for a source refused with faulty rows: the first box, over
// the count of the rows, then every row as the list gives it.
std::string Listed(const std::string& box, const std::vector<std::string>& rows) {
    std::string text = box.substr(0, box.size() - 1) + "\nRighe di dati con errori: " + std::to_string(rows.size()) +
                       ", elencate nel log\n";
    for (const std::string& row : rows) text += row.substr(std::string("Errore!: ").size());
    return text;
}
std::string Faulty(const std::vector<std::string>& rows) { return Listed(rows.front(), rows); }

// Where two files first differ, by line, both lines shown with their bytes.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto offset = static_cast<std::size_t>(at.first - expected.begin());
    const std::size_t lineStart = expected.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t from = offset == 0 || lineStart == std::string::npos ? 0 : lineStart + 1;
    const auto lineAt = [from](const std::string& text) {
        if (from >= text.size()) return std::string("(end of file)");
        std::string line;
        for (std::size_t i = from; i < text.size() && text[i] != '\n'; ++i) {
            line += text[i] == '\r' ? std::string("\\r") : std::string(1, text[i]);
        }
        return line;
    };
    return "sizes " + std::to_string(expected.size()) + " (expected) and " + std::to_string(actual.size()) +
           " (actual); first difference at byte " + std::to_string(offset) + ", line " +
           std::to_string(std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(from), '\n') +
                          1) +
           "\n  expected: " + lineAt(expected) + "\n  actual:   " + lineAt(actual);
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

// One run of the tool on a copy of a source file in a fresh folder.
class BatchRun {
public:
    BatchRun(const std::string& sourceName, const std::string& sourceBytes)
        : source_(folder_.Write(sourceName, sourceBytes)), sourceBytes_(sourceBytes) {}

    static std::unique_ptr<BatchRun> OfFixture(const std::string& name) {
        return std::make_unique<BatchRun>(name, TempFolder::Read((kFixtures / "sources" / name).string()));
    }

    void Run(std::vector<std::string> options, const ProcessOptions& process = {}) {
        options.push_back(source_);
        result_ = RunProcess(kBatch, options, process);
    }

    const ProcessResult& Result() const { return result_; }
    const std::string& Source() const { return source_; }
    const std::string& SourceBytes() const { return sourceBytes_; }
    const fs::path& Folder() const { return folder_.path(); }
    fs::path OutputFolder() const { return folder_.path() / "MovimentiDatev"; }
    std::string OutputPath() const {
        return TempFolder::Utf8(OutputFolder() / TempFolder::PathOf(source_).stem().concat("_BL.CSV"));
    }

    // The folder with every file in it and what the tool printed: the
    // context of any failed assertion.
    std::string Context() const {
        std::string text = "work folder " + folder_.path().string() + ":\n";
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(folder_.path(), ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            text += "  " + fs::relative(it->path(), folder_.path()).string();
            text += it->is_directory() ? "/\n" : " (" + std::to_string(it->file_size(ignored)) + " bytes)\n";
        }
        return text + result_.Describe();
    }

    // Every entry of the work folder: a file's bytes, a link's target or
    // "folder".
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> entries;
        for (auto it = fs::recursive_directory_iterator(folder_.path()); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string name = TempFolder::Utf8(it->path().lexically_relative(folder_.path()));
            entries[name] = it->is_symlink()     ? "link to " + fs::read_symlink(it->path()).string()
                            : it->is_directory() ? "folder"
                                                 : TempFolder::Read(it->path());
        }
        return entries;
    }

private:
    TempFolder folder_;
    std::string source_;
    std::string sourceBytes_;
    ProcessResult result_;
};

// ---------------------------------------------------------------------------
// Whole runs: checks, then split or refusal.

struct SplitCase {
    std::string name;
    std::string source;  // in fixtures/sources
    std::vector<std::string> options;
    int exitStatus;
    std::vector<std::string> log;
    std::string errors;    // standard error, exactly
    std::string expected;  // in fixtures/expected; empty: no output file
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, LogErrorsAndOutputAreTheExpectedOnes) {
    const SplitCase& c = GetParam();
    const auto run = BatchRun::OfFixture(c.source);
    run->Run(c.options);
    SCOPED_TRACE(run->Context());

    EXPECT_EQ(run->Result().exitStatus, c.exitStatus);
    EXPECT_EQ(run->Result().out, Lines(c.log));
    EXPECT_EQ(run->Result().err, Native(c.errors));
    EXPECT_TRUE(fs::exists(run->Source())) << "the source file was removed";
    EXPECT_EQ(TempFolder::Read(run->Source()), run->SourceBytes()) << "the source file was changed";

    if (c.expected.empty()) {
        EXPECT_FALSE(fs::exists(run->OutputPath())) << "an output file was left";
    } else {
        ASSERT_TRUE(fs::exists(run->OutputPath())) << "no output file";
        const std::string expected = TempFolder::Read((kFixtures / "expected" / c.expected).string());
        const std::string actual = TempFolder::Read(run->OutputPath());
        EXPECT_EQ(actual, expected) << FirstDifference(expected, actual);
    }
    const bool ran = std::find(c.options.begin(), c.options.end(), "--check") == c.options.end() && !c.log.empty() &&
                     c.log.front() == kPassed;
    if (ran) {
        EXPECT_FALSE(fs::exists(run->OutputFolder() / "temp.csv")) << "the template file was left";
    }
}

const std::vector<std::string> kTwoMovements{kPassed, kEcon1, kPatrim2, kDone};

// 300 economic and 100 patrimonial rows: with 198 rows a movement, 197 data
// rows and the transit row fill the first; with 100, 99 and the transit row.
INSTANTIATE_TEST_SUITE_P(
    WorkedExample, SplitTest,
    ::testing::Values(SplitCase{"Limit198",
                                "worked_example.csv",
                                {},
                                0,
                                {kPassed, kEcon1, "Scrittura del mov. n. 2 (econ.)",
                                 "Scrittura del mov. n. 3 (patrim.)", kDone},
                                "",
                                "worked_example.CSV"},
                      SplitCase{"Limit100",
                                "worked_example.csv",
                                {"--rows", "100"},
                                0,
                                {kPassed, kEcon1, "Scrittura del mov. n. 2 (econ.)", "Scrittura del mov. n. 3 (econ.)",
                                 "Scrittura del mov. n. 4 (econ.)", "Scrittura del mov. n. 5 (patrim.)",
                                 "Scrittura del mov. n. 6 (patrim.)", kDone},
                                "",
                                "worked_example_rows100.CSV"}),
    CaseName<SplitCase>);

// The same five data rows framed in different ways split to the same output:
// a header is recognised by a first MOV_NO that reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Framing, SplitTest,
    ::testing::Values(SplitCase{"HeaderOfNames", "header_text.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"HeaderOfBlanks", "header_blank.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"HeaderWithZero", "header_zero.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"NoHeader", "no_header.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"LfLineEnds", "lf_only.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"NoFinalLineEnd", "no_final_eol.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"EndOfFileByte", "eof_byte.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"Utf8ByteOrderMark", "utf8_bom.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"},
                      SplitCase{"Utf16LittleEndian", "utf16le.csv", {}, 0, kTwoMovements, "", "five_rows.CSV"}),
    CaseName<SplitCase>);

INSTANTIATE_TEST_SUITE_P(
    Movements, SplitTest,
    ::testing::Values(
        // 100,00 + 250,50 - 50,25: transit -300,25; the patrimonial -300,25: transit 300,25.
        SplitCase{"TransitAmounts", "transit_amounts.csv", {}, 0, kTwoMovements, "", "transit_amounts.CSV"},
        SplitCase{"TransitOfAZeroSum", "zero_sum.csv", {}, 0, kTwoMovements, "", "zero_sum.CSV"},
        // 1.234,56 and 2.000.000,00 add as 1234.56 and 2000000.
        SplitCase{"ThousandsDots", "thousands.csv", {}, 0, kTwoMovements, "", "thousands.CSV"},
        // An account as long as CONTO is written whole; a longer one is refused
        // (reliability's TransitTest).
        SplitCase{"CustomTransitAccount",
                  "transit_amounts.csv",
                  {"--transit", "1234567890123456"},
                  0,
                  kTwoMovements,
                  "",
                  "transit_long_account.CSV"},
        // Blanks around the account are set aside before its checks.
        SplitCase{"TransitAccountBlankAfter",
                  "transit_amounts.csv",
                  {"--transit", "460151051 "},
                  0,
                  kTwoMovements,
                  "",
                  "transit_amounts.CSV"},
        SplitCase{"TransitAccountBlankBefore",
                  "transit_amounts.csv",
                  {"--transit", " 460151051"},
                  0,
                  kTwoMovements,
                  "",
                  "transit_amounts.CSV"},
        // Values cut to their fields, TAB as a blank, 0xE8 kept, NUL dropped,
        // trailing blanks and values beyond the last field not written.
        SplitCase{"ValuesAsReadAndWritten", "values.csv", {}, 0, kTwoMovements, "", "values.CSV"},
        // 99 economic rows fill a movement of 100: the patrimonial phase follows
        // directly, and the file ending at the limit adds no empty movement.
        SplitCase{
            "KindChangesAtTheLimit", "econ_at_limit.csv", {"--rows", "100"}, 0, kTwoMovements, "", "econ_at_limit.CSV"},
        SplitCase{"OnlyPatrimonialRows",
                  "only_patrimonial.csv",
                  {},
                  0,
                  {kPassed, "Scrittura del mov. n. 1 (patrim.)", kDone},
                  "",
                  "only_patrimonial.CSV"},
        SplitCase{"OnlyEconomicRows", "only_economic.csv", {}, 0, {kPassed, kEcon1, kDone}, "", "only_economic.CSV"},
        // Econ is economic in the run (first character) and patrimonial in the totals.
        SplitCase{"KindByFirstCharacter", "kind_first_char.csv", {}, 0, kTwoMovements, "", "kind_first_char.CSV"}),
    CaseName<SplitCase>);

// Sources made as real exports make them, split byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Exports, SplitTest,
    ::testing::Values(
        // Quoted values with separators and quotes inside, quoted amounts, and
        // the empty rows a spreadsheet leaves after the data.
        SplitCase{"SpreadsheetCsv", "spreadsheet.csv", {}, 0, kTwoMovements, "", "spreadsheet.CSV"},
        // UTF-8 with its mark: the letters come out as they went in, and a
        // description is cut before the letter its field would split.
        SplitCase{"Utf8WithAccents", "utf8_accents.csv", {}, 0, kTwoMovements, "", "utf8_accents.CSV"},
        // Windows-1252: euro signs around amounts, accented letters, an amount
        // right-aligned in more room than its field has.
        SplitCase{"Cp1252WithEuro", "cp1252_euro.csv", {}, 0, kTwoMovements, "", "cp1252_euro.CSV"},
        // The numbering goes into MOV_NO and MOV_PRG in the third and fourth
        // columns; the date and the account stay.
        SplitCase{"NumberingInItsOwnColumns",
                  "columns.csv",
                  {"--layouts", (kFixtures / "layouts_columns").string()},
                  0,
                  kTwoMovements,
                  "",
                  "columns.CSV"}),
    CaseName<SplitCase>);

INSTANTIATE_TEST_SUITE_P(
    Checks, SplitTest,
    ::testing::Values(
        SplitCase{"BalancedCheckOnly", "header_text.csv", {"--check"}, 0, {kPassed}, "", ""},
        // Absolute values are compared: 1000,00 and 1000,00 balance.
        SplitCase{"SameSignBalances", "same_sign.csv", {"--check"}, 0, {kPassed}, "", ""},
        SplitCase{"UnbalancedCheckOnly", "unbalanced.csv", {"--check"}, 1, {kFailed}, kUnbalanced, ""},
        SplitCase{"UnbalancedIsNotSplit", "unbalanced.csv", {}, 1, {kFailed}, kUnbalanced, ""},
        SplitCase{"EconomicAfterPatrimonial",
                  "economic_after_patrimonial.csv",
                  {},
                  1,
                  {kFailed},
                  Faulty({WrongKind(3, 4, "E")}),
                  ""},
        SplitCase{"LowerCaseKind", "lower_case_kind.csv", {}, 1, {kFailed}, Faulty({WrongKind(2, 3, "e")}), ""},
        // An empty last line is no data row.
        SplitCase{"BlankLastLine", "blank_last_line.csv", {}, 0, kTwoMovements, "", "blank_last_line.CSV"}),
    CaseName<SplitCase>);

INSTANTIATE_TEST_SUITE_P(
    RecordLength, SplitTest,
    ::testing::Values(
        // The second data row does not fit the 40 characters of the layout.
        SplitCase{"LineLongerThanTheRecordIsNotCut",
                  "line_too_long.csv",
                  {"--layouts", (kFixtures / "layouts").string()},
                  1,
                  {kPassed, kEcon1, kInterrupted},
                  RowFault(2, 2, "non entra nella lunghezza del record (40 caratteri): esecuzione interrotta"),
                  ""},
        // The first data row is also the template of the transit rows.
        SplitCase{"FirstLineLongerThanTheRecordIsNotCut",
                  "first_line_too_long.csv",
                  {"--layouts", (kFixtures / "layouts").string()},
                  1,
                  {kPassed, kInterrupted},
                  RowFault(1, 1, "non entra nella lunghezza del record (40 caratteri): esecuzione interrotta"),
                  ""}),
    CaseName<SplitCase>);

// ---------------------------------------------------------------------------
// Every faulty row at once: on standard error, and with --faults in a file.

const std::string kFaultyHeader = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n";
// A separator inside a quoted amount, a pound sign in Windows-1252, an empty
// row, and an economic row after a patrimonial one.
const std::string kFaultySource = kFaultyHeader +
                                  "1;1;02/01/2025;610100001;E;CC01;\"12;5\";Fattura\r\n"
                                  "1;2;02/01/2025;610100002;E;CC01;\xA3"
                                  "12,50;Fattura\r\n"
                                  ";;;;;;;\r\n"
                                  "1;3;02/01/2025;240100001;P;;-120,00;Fornitore\r\n"
                                  "1;4;02/01/2025;610100003;E;;120,00;Storno\r\n";
const std::string kNotAnAmount =
    ", che non \xC3\xA8 un importo: scrivere le cifre con la virgola decimale, ad esempio 1.234,56 o -12,50, senza "
    "altri segni";
const std::string kFaultsHeader = "\xEF\xBB\xBFriga di dati;riga del file;campo;valore;motivo\r\n";
const std::string kKindOrder = ": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)";

TEST(BatchFaults, EveryFaultyRowGoesToStandardErrorUnderTheFirstBox) {
    BatchRun run("movimenti.csv", kFaultySource);
    run.Run({"--check"});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, Lines({kFailed}));
    EXPECT_EQ(run.Result().err,
              Native(Faulty({RowFault(1, 2, "ha IMPORTO_RIGA \"12;5\"" + kNotAnAmount),
                             RowFault(2, 3,
                                      "ha IMPORTO_RIGA \"\xC2\xA3"
                                      "12,50\"" +
                                          kNotAnAmount),
                             RowFault(3, 4, "\xC3\xA8 vuota: toglierla o completarla"), WrongKind(5, 6, "E")})));
}

TEST(BatchFaults, TheFaultsFileListsEveryRowForASpreadsheet) {
    TempFolder elsewhere;
    // An earlier list is replaced.
    const std::string faults =
        elsewhere.Write("errori.csv", kFaultsHeader + "9;10;CONTO;x;di un controllo precedente\r\n");
    BatchRun run("movimenti.csv", kFaultySource);
    run.Run({"--faults", faults});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, Lines({kFailed}));
    EXPECT_FALSE(fs::exists(run.OutputPath()));
    const std::string expected = kFaultsHeader + "1;2;IMPORTO_RIGA;\"12;5\";\"ha IMPORTO_RIGA \"\"12;5\"\"" +
                                 kNotAnAmount +
                                 "\"\r\n"
                                 "2;3;IMPORTO_RIGA;\xC2\xA3"
                                 "12,50;\"ha IMPORTO_RIGA \"\"\xC2\xA3"
                                 "12,50\"\"" +
                                 kNotAnAmount +
                                 "\"\r\n"
                                 "3;4;;;\xC3\xA8 vuota: toglierla o completarla\r\n"
                                 "5;6;TIPO_ACCOUNT;E;\"ha TIPO_ACCOUNT \"\"E\"\"" +
                                 kKindOrder + "\"\r\n";
    const std::string written = TempFolder::Read(faults);
    EXPECT_EQ(written, expected) << FirstDifference(expected, written);
}

TEST(BatchFaults, TheFaultsFileHasEveryRowWhereStandardErrorStopsAtAThousand) {
    std::string source = kFaultyHeader;
    const int faulty = 1002;
    for (int i = 1; i <= faulty; ++i) source += "1;" + std::to_string(i) + ";02/01/2025;610100001;E;;x;Riga\r\n";
    TempFolder elsewhere;
    const std::string faults = elsewhere / "errori.csv";
    BatchRun run("movimenti.csv", source);
    run.Run({"--check", "--faults", faults});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    const std::string& err = run.Result().err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1 + 1 + 1000 + 1);
    EXPECT_TRUE(err.ends_with(Native("... e altre 2 righe di dati con errori\n")));
    EXPECT_NE(err.find(Native("\nRighe di dati con errori: 1002, elencate nel log\n")), std::string::npos);
    const std::string written = TempFolder::Read(faults);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1 + faulty);
    EXPECT_TRUE(
        written.ends_with("\r\n1002;1003;IMPORTO_RIGA;x;\"ha IMPORTO_RIGA \"\"x\"\"" + kNotAnAmount + "\"\r\n"));
}

// A clean source replaces an earlier list with the header alone.
TEST(BatchFaults, ACleanSourceLeavesAListOfNoRows) {
    TempFolder elsewhere;
    const std::string faults =
        elsewhere.Write("errori.csv", kFaultsHeader + "1;2;IMPORTO_RIGA;x;di un controllo precedente\r\n");
    const auto run = BatchRun::OfFixture("header_text.csv");
    run->Run({"--faults", faults});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 0);
    EXPECT_EQ(run->Result().err, "");
    EXPECT_EQ(TempFolder::Read(faults), kFaultsHeader);
}

TEST(BatchFaults, AFaultsFileThatCannotBeWrittenFailsWithItsCause) {
    TempFolder elsewhere;
    const std::string faults = elsewhere / "manca/errori.csv";
    BatchRun run("movimenti.csv", kFaultySource);
    run.Run({"--check", "--faults", faults});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    const std::string message =
        Native("Errore!: Impossibile scrivere l'elenco delle righe di dati con errori nel file " + faults + "\n");
    const std::string& err = run.Result().err;
    const std::size_t at = err.find(message);
    ASSERT_NE(at, std::string::npos);
    // The cause follows on a line of its own, and ends standard error.
    const std::string cause = err.substr(at + message.size());
    EXPECT_GT(cause.size(), 1u);
    EXPECT_EQ(std::count(cause.begin(), cause.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(faults)));
}

// A list that would replace what is not an earlier list is refused before
// the checks read anything, the run's too, and nothing in the folder
// changes. The path is relative to the work folder; {dir} stands for it in
// the cause.
struct RefusedList {
    std::string name;
    std::function<void(const BatchRun&)> make;
    std::string list;
    std::string cause;
};

void PrintTo(const RefusedList& c, std::ostream* os) { *os << c.name; }

std::string Within(const BatchRun& run, const std::string& relative) {
    return TempFolder::Utf8((run.Folder() / TempFolder::PathOf(relative)).make_preferred());
}

std::string Expanded(std::string text, const BatchRun& run) {
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, TempFolder::Utf8(run.Folder()));
    return text;
}

class RefusedListTest : public ::testing::TestWithParam<RefusedList> {};

TEST_P(RefusedListTest, IsRefusedBeforeTheChecksAndNothingChanges) {
    const RefusedList& c = GetParam();
    for (const bool checkOnly : {true, false}) {
        SCOPED_TRACE(checkOnly ? "--check" : "run");
        BatchRun run("movimenti.csv", kFaultySource);
        fs::create_directory(run.Folder() / "tracciati");
        fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, run.Folder() / "tracciati" / "Movimenti.trk");
        if (c.make) c.make(run);
        const auto before = run.Contents();
        const std::string list = Within(run, c.list);
        std::vector<std::string> options{"--layouts", Within(run, "tracciati"), "--faults", list};
        if (checkOnly) options.push_back("--check");
        run.Run(options);
        SCOPED_TRACE(run.Context());
        EXPECT_EQ(run.Result().exitStatus, 1);
        EXPECT_EQ(run.Result().out, "");
        EXPECT_EQ(run.Result().err,
                  Native("Errore!: Impossibile scrivere l'elenco delle righe di dati con errori nel file " + list +
                         "\n" + Expanded(c.cause, run) + "\n"));
        EXPECT_EQ(run.Contents(), before);
    }
}

const std::string kReplaces = ": l'elenco lo sostituirebbe. Indica con --faults un altro file";
const std::string kInOutputFolder =
    " \xC3\xA8 in una cartella MovimentiDatev, che il programma svuota e riempie con i suoi risultati: indica con "
    "--faults un file in un'altra cartella";
const std::string kNotAFile = ", non un file che il programma possa sostituire: indica con --faults un altro file";
const std::string kNotAList =
    " esiste gi\xC3\xA0 e non comincia come un elenco di righe con errori scritto dal programma: il programma non lo "
    "sostituisce. Rinominalo o indica con --faults un altro file";

void WriteIn(const BatchRun& run, const std::string& relative, const std::string& bytes) {
    fs::create_directories(TempFolder::PathOf(Within(run, relative)).parent_path());
    std::ofstream(TempFolder::PathOf(Within(run, relative)), std::ios::binary) << bytes;
}

std::vector<RefusedList> RefusedLists() {
    const char sep = fs::path::preferred_separator;
    const std::string folder = std::string("{dir}") + sep;
    std::vector<RefusedList> cases = {
        {"TheSource", nullptr, "movimenti.csv",
         "Il file " + folder + "movimenti.csv \xC3\xA8 il file da spezzettare" + kReplaces},
        {"TheLayout", nullptr, "tracciati/Movimenti.trk",
         "Il file " + folder + "tracciati" + sep + "Movimenti.trk \xC3\xA8 il tracciato record scelto" + kReplaces},
        {"AnEarlierResult", [](const BatchRun& run) { WriteIn(run, "MovimentiDatev/movimenti_BL.CSV", kFaultsHeader); },
         "MovimentiDatev/movimenti_BL.CSV",
         "Il file " + folder + "MovimentiDatev" + sep + "movimenti_BL.CSV" + kInOutputFolder},
        {"ANewFileOfTheOutputFolder", [](const BatchRun& run) { fs::create_directory(run.OutputFolder()); },
         "MovimentiDatev/errori.csv", "Il file " + folder + "MovimentiDatev" + sep + "errori.csv" + kInOutputFolder},
        {"AFileInsideTheOutputFolder",
         [](const BatchRun& run) { fs::create_directories(run.OutputFolder() / "archivio"); },
         "MovimentiDatev/archivio/errori.csv",
         "Il file " + folder + "MovimentiDatev" + sep + "archivio" + sep + "errori.csv" + kInOutputFolder},
        // The run would make the folder, then the list would go into it.
        {"AFileOfAnOutputFolderToBeMade", nullptr, "MovimentiDatev/errori.csv",
         "Il percorso " + folder + "MovimentiDatev" + sep +
             " non esiste: controlla che il file o la cartella ci siano"},
        {"AFileOfTheUser", [](const BatchRun& run) { WriteIn(run, "note.csv", "le mie note\r\n"); }, "note.csv",
         "Il file " + folder + "note.csv" + kNotAList},
        {"AnEmptyFile", [](const BatchRun& run) { WriteIn(run, "vuoto.csv", ""); }, "vuoto.csv",
         "Il file " + folder + "vuoto.csv" + kNotAList},
        {"AListChangedInASpreadsheet", [](const BatchRun& run) { WriteIn(run, "errori.csv", kFaultsHeader.substr(3)); },
         "errori.csv", "Il file " + folder + "errori.csv" + kNotAList},
        {"AFolder", [](const BatchRun& run) { fs::create_directory(run.Folder() / "archivio"); }, "archivio",
         "Il percorso " + folder + "archivio \xC3\xA8 una cartella" + kNotAFile},
        {"AReadOnlyEarlierList",
         [](const BatchRun& run) {
             WriteIn(run, "errori.csv", kFaultsHeader);
             fs::permissions(run.Folder() / "errori.csv",
                             fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         },
         "errori.csv",
         "Il file " + folder + "errori.csv \xC3\xA8 di sola lettura: togli l'attributo o scegli un'altra cartella"},
    };
#if defined(_WIN32)
    // The same file, as Windows compares names.
    cases.push_back({"TheSourceInOtherLetters", nullptr, "MOVIMENTI.CSV",
                     "Il file " + folder + "MOVIMENTI.CSV \xC3\xA8 il file da spezzettare" + kReplaces});
    cases.push_back({"TheResultInOtherLetters",
                     [](const BatchRun& run) { WriteIn(run, "MovimentiDatev/movimenti_BL.CSV", kFaultsHeader); },
                     "movimentidatev/MOVIMENTI_bl.csv",
                     "Il file " + folder + "movimentidatev" + sep + "MOVIMENTI_bl.csv" + kInOutputFolder});
#else
    cases.push_back({"ALinkToTheSource",
                     [](const BatchRun& run) { fs::create_symlink("movimenti.csv", run.Folder() / "errori.csv"); },
                     "errori.csv", "Il file {dir}/errori.csv \xC3\xA8 il file da spezzettare" + kReplaces});
    cases.push_back({"AFolderLinkedToTheOutputFolder",
                     [](const BatchRun& run) {
                         fs::create_directory(run.OutputFolder());
                         fs::create_directory_symlink("MovimentiDatev", run.Folder() / "uscite");
                     },
                     "uscite/errori.csv", "Il file {dir}/uscite/errori.csv" + kInOutputFolder});
    cases.push_back({"ALinkToNothing",
                     [](const BatchRun& run) { fs::create_symlink("sparito.csv", run.Folder() / "errori.csv"); },
                     "errori.csv",
                     "Il percorso {dir}/errori.csv \xC3\xA8 un collegamento a un percorso che non esiste" + kNotAFile});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BatchFaults, RefusedListTest, ::testing::ValuesIn(RefusedLists()), CaseName<RefusedList>);

// The new list takes the earlier one's place whole: a list cut short by a
// full disk leaves the earlier one as it was, and no part of it.
TEST(BatchFaults, AnEarlierListIsReplacedWholeOrNotAtAll) {
    if (const auto reason = CannotLimitFileSize()) GTEST_SKIP() << *reason;
    std::string source = kFaultyHeader;
    for (int i = 1; i <= 200; ++i) source += "1;" + std::to_string(i) + ";02/01/2025;610100001;E;;x;Riga\r\n";
    BatchRun run("movimenti.csv", source);
    const std::string earlier = kFaultsHeader + "1;2;IMPORTO_RIGA;x;di un controllo precedente\r\n";
    WriteIn(run, "errori.csv", earlier);
    const std::string list = Within(run, "errori.csv");
    run.Run({"--check", "--faults", list}, ProcessOptions{8192});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_TRUE(run.Result().err.ends_with(
        Native("Errore!: Impossibile scrivere l'elenco delle righe di dati con errori nel file " + list +
               "\nIl disco che contiene " + list + ".tmp \xC3\xA8 pieno: libera spazio e riprova\n")));
    EXPECT_EQ(TempFolder::Read(list), earlier);
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(list + ".tmp")));
}

// A file a stopped run may have left beside the list is not opened: the
// list is written under another name.
TEST(BatchFaults, AFileBesideTheListIsLeftAlone) {
    BatchRun run("movimenti.csv", kFaultySource);
    WriteIn(run, "errori.csv.tmp", "non del programma\r\n");
    const std::string list = Within(run, "errori.csv");
    run.Run({"--check", "--faults", list});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    const std::string written = TempFolder::Read(list);
    EXPECT_TRUE(written.starts_with(kFaultsHeader + "1;2;IMPORTO_RIGA;")) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 5);
    EXPECT_EQ(TempFolder::Read(list + ".tmp"), "non del programma\r\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(run.Folder()))
        names.push_back(TempFolder::Utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"errori.csv", "errori.csv.tmp", "movimenti.csv"}));
}

// Through a link, the earlier list it leads to is replaced; the link stays.
TEST(BatchFaults, ALinkToAnEarlierListStays) {
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links made by a test are POSIX only";
#else
    BatchRun run("movimenti.csv", kFaultySource);
    WriteIn(run, "archivio/errori.csv", kFaultsHeader);
    fs::create_symlink("archivio/errori.csv", run.Folder() / "errori.csv");
    run.Run({"--check", "--faults", Within(run, "errori.csv")});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(fs::read_symlink(run.Folder() / "errori.csv"), "archivio/errori.csv");
    const std::string written = TempFolder::Read(run.Folder() / "archivio" / "errori.csv");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 5) << written;
    EXPECT_EQ(run.Contents().size(), 4u);
#endif
}

// ---------------------------------------------------------------------------
// Messages that name the file, the figures or the characters at fault.

// A source without data rows is named, with what it holds; it stays where it was.
TEST(BatchMessages, ASourceWithoutDataRowsIsNamedWithWhatItHolds) {
    const struct {
        const char* fixture;
        std::string holds;
    } cases[] = {
        {"empty.csv", " \xC3\xA8 vuoto"},
        {"header_only.csv", " contiene solo la riga di intestazione, senza righe di dati"},
    };
    for (const auto& c : cases) {
        const auto run = BatchRun::OfFixture(c.fixture);
        run->Run({});
        SCOPED_TRACE(run->Context());
        EXPECT_EQ(run->Result().exitStatus, 1);
        EXPECT_EQ(run->Result().out, "");
        EXPECT_EQ(run->Result().err, Native(kUnreadable + "Il file " + run->Source() + c.holds +
                                            ": scegli il file con i movimenti da dividere\n"));
        EXPECT_EQ(TempFolder::Read(run->Source()), run->SourceBytes());
        EXPECT_FALSE(fs::exists(run->OutputPath()));
    }
    BatchRun blank("vuote.csv", ";;;;;;;\r\n\r\n ; ;\r\n");
    blank.Run({"--check"});
    SCOPED_TRACE(blank.Context());
    EXPECT_EQ(blank.Result().exitStatus, 1);
    EXPECT_EQ(blank.Result().err, Native(kUnreadable + "Il file " + blank.Source() +
                                         " non contiene righe di dati, solo righe vuote: scegli il file con i "
                                         "movimenti da dividere\n"));
}

// The cent the balance test lets through is said after the checks, and the
// run goes on.
TEST(BatchMessages, ADifferenceWithinTheToleranceIsLogged) {
    BatchRun run("movimenti.csv", kFaultyHeader +
                                      "1;1;02/01/2025;610100001;E;CC01;999,99;Fattura\r\n"
                                      "1;2;02/01/2025;240100001;P;;-1.000,00;Fornitore\r\n");
    run.Run({});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 0);
    EXPECT_EQ(run.Result().out,
              Lines({kPassed,
                     "I totali economico e patrimoniale differiscono di 0,01, entro la tolleranza di 0,01: la "
                     "differenza resta sul conto di transito",
                     kEcon1, kPatrim2, kDone}));
    EXPECT_EQ(run.Result().err, "");
    EXPECT_TRUE(fs::exists(run.OutputPath()));
}

// A no-break space and a zero-width space are shown by name, on standard error and in
// the list of faulty rows; an amount of a dot and three digits says why it
// is not read and how to write it.
TEST(BatchMessages, InvisibleCharactersAndAmbiguousAmountsAreShownAndExplained) {
    TempFolder elsewhere;
    const std::string faults = elsewhere / "errori.csv";
    BatchRun run("movimenti.csv", kFaultyHeader +
                                      "1;1;02/01/2025;610100001;E;CC01;17,00\xC2\xA0;Fattura\r\n"
                                      "1;2;02/01/2025;610100002;E;CC01;5\xE2\x80\x8B,00;Spese\r\n"
                                      "1;3;02/01/2025;240100001;P;;-4.000;Fornitore\r\n");
    run.Run({"--check", "--faults", faults});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    const std::string ambiguous =
        "ha IMPORTO_RIGA \"-4.000\", che non si pu\xC3\xB2 leggere senza indovinare: un punto seguito da tre "
        "cifre, senza virgola, pu\xC3\xB2 separare le migliaia o i decimali. Scrivere la virgola decimale: "
        "-4.000,00 se sono migliaia, -4,000 se sono decimali";
    EXPECT_EQ(run.Result().err,
              Native(Faulty({RowFault(1, 2, "ha IMPORTO_RIGA \"17,00[spazio non separabile]\"" + kNotAnAmount),
                             RowFault(2, 3, "ha IMPORTO_RIGA \"5[spazio di larghezza zero],00\"" + kNotAnAmount),
                             RowFault(3, 4, ambiguous)})));
    const std::string expected =
        "\xEF\xBB\xBFriga di dati;riga del file;campo;valore;motivo\r\n"
        "1;2;IMPORTO_RIGA;17,00\xC2\xA0;\"ha IMPORTO_RIGA \"\"17,00[spazio non "
        "separabile]\"\"" +
        kNotAnAmount +
        "\"\r\n"
        "2;3;IMPORTO_RIGA;5\xE2\x80\x8B,00;\"ha IMPORTO_RIGA \"\"5[spazio di larghezza "
        "zero],00\"\"" +
        kNotAnAmount + "\"\r\n3;4;IMPORTO_RIGA;-4.000;\"" +
        [&] {
            std::string quoted;
            for (const char ch : ambiguous) quoted += ch == '"' ? "\"\"" : std::string(1, ch);
            return quoted;
        }() +
        "\"\r\n";
    const std::string written = TempFolder::Read(faults);
    EXPECT_EQ(written, expected) << FirstDifference(expected, written);
}

// Lines ended by a CR alone, as an old Mac writes them, are named as the
// cause rather than read as one line.
TEST(BatchMessages, LinesEndedByACarriageReturnAloneAreNamed) {
    std::string source = TempFolder::Read((kFixtures / "sources" / "header_text.csv").string());
    std::string mac;
    for (const char ch : source)
        if (ch != '\n') mac += ch;
    BatchRun run("movimenti.csv", mac);
    run.Run({});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, "");
    EXPECT_EQ(run.Result().err,
              Native(kUnreadable + "Le righe del file " + run.Source() +
                     " finiscono con il solo carattere CR (ritorno a capo dei vecchi Mac), che il programma non "
                     "riconosce come fine riga: salva di nuovo il file come CSV per Windows (righe finite da CR LF) e "
                     "riprova\n"));
    EXPECT_FALSE(fs::exists(run.OutputPath()));
}

// A header that names the layout's fields in other columns: the box says
// the layout does not seem to be the file's before the rows are listed.
TEST(BatchMessages, ALayoutThatDoesNotFitTheFileIsSaidBeforeTheRows) {
    const auto run = BatchRun::OfFixture("header_text.csv");
    run->Run({"--check", "--layouts", (kFixtures / "layouts_columns").string()});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 1);
    const auto tooLong = [](int row) {
        return RowFault(row, row + 1,
                        "ha in MOV_PRG un valore di 9 caratteri, ma il campo ne ha 8 nel tracciato record: allungare "
                        "il campo nel tracciato");
    };
    const std::string misfit =
        "Il tracciato record Colonne non sembra adatto a questo file: la riga di intestazione ha MOV_NO nella colonna "
        "1, il tracciato nella colonna 3. Scegli il tracciato record dei file di questo tipo; se \xC3\xA8 quello "
        "giusto, correggi le righe di dati elencate";
    std::string expected = tooLong(1).substr(0, tooLong(1).size() - 1) + "\n" + misfit +
                           "\nRighe di dati con errori: 5, elencate nel log\n";
    for (int row = 1; row <= 5; ++row) expected += tooLong(row).substr(std::string("Errore!: ").size());
    EXPECT_EQ(run->Result().err, Native(expected));
    EXPECT_EQ(run->Result().out, Lines({kFailed}));
}

// ---------------------------------------------------------------------------
// Runs that need more than a source file.

std::string Expected(const std::string& name) { return TempFolder::Read((kFixtures / "expected" / name).string()); }

TEST(BatchTest, ReadOnlySourceIsSplit) {
    const auto run = BatchRun::OfFixture("header_text.csv");
    fs::permissions(run->Source(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    run->Run({});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 0);
    EXPECT_EQ(run->Result().out, Lines(kTwoMovements));
    EXPECT_EQ(run->Result().err, "");
    EXPECT_EQ(TempFolder::Read(run->OutputPath()), Expected("five_rows.CSV"));
}

// A name beyond ASCII reaches the file system whole, on Windows too, where the
// command line comes wide and paths are UTF-8 inside the program.
TEST(BatchTest, SourcesNamedBeyondAsciiAreSplitUnderTheirOwnNames) {
    for (const std::string stem : {"perché", "Κίνηση", "движение"}) {
        BatchRun run(stem + ".csv", TempFolder::Read((kFixtures / "sources" / "header_text.csv").string()));
        run.Run({});
        SCOPED_TRACE(run.Context());
        EXPECT_EQ(run.Result().exitStatus, 0);
        EXPECT_EQ(run.Result().err, "");
        EXPECT_EQ(TempFolder::Read(run.OutputPath()), Expected("five_rows.CSV"));
    }
}

TEST(BatchTest, FilesOfAnEarlierRunAreDeletedAndSubfoldersKept) {
    const auto run = BatchRun::OfFixture("header_text.csv");
    fs::create_directories(run->OutputFolder() / "archivio");
    std::ofstream(run->OutputFolder() / "vecchio.CSV") << "1;1;\r\n";
    std::ofstream(run->OutputPath()) << "una riga di troppo\r\n";
    std::ofstream(run->OutputFolder() / "archivio" / "tenere.CSV") << "1;1;\r\n";
    run->Run({});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 0);
    EXPECT_FALSE(fs::exists(run->OutputFolder() / "vecchio.CSV"));
    EXPECT_TRUE(fs::exists(run->OutputFolder() / "archivio" / "tenere.CSV"));
    EXPECT_EQ(TempFolder::Read(run->OutputPath()), Expected("five_rows.CSV"));
}

// A row that cannot be written stops the run, names the output file and,
// when the system refused the write, why; it leaves no output that looks
// complete.
void ExpectWriteInterrupted(const BatchRun& run, const std::string& cause = "") {
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().err, Native("Errore!: Impossibile scrivere il file " + run.OutputPath() +
                                       ": esecuzione interrotta\n" + cause));
    const std::string& out = run.Result().out;
    EXPECT_EQ(out.rfind(Lines({kPassed, kEcon1}), 0), 0u);
    EXPECT_TRUE(out.ends_with(Native("\n" + kInterrupted + "\n")));
    EXPECT_EQ(out.find(kDone), std::string::npos);
    EXPECT_FALSE(fs::exists(run.OutputPath()));
    EXPECT_FALSE(fs::exists(run.OutputFolder() / "temp.csv"));
    EXPECT_EQ(TempFolder::Read(run.Source()), run.SourceBytes()) << "the source file was changed";
}

TEST(BatchTest, WriteBeyondTheFileSizeLimitInterruptsTheRun) {
    if (const auto reason = CannotLimitFileSize()) GTEST_SKIP() << *reason;
    const auto run = BatchRun::OfFixture("worked_example.csv");
    const std::size_t limit = 8192;
    ASSERT_GT(Expected("worked_example.CSV").size(), 2 * limit);
    run->Run({}, ProcessOptions{limit});
    SCOPED_TRACE(run->Context());
    std::string temporary = run->OutputPath();
    temporary.replace(temporary.size() - 3, 3, "tmp");
    ExpectWriteInterrupted(*run, "Il disco che contiene " + temporary + " è pieno: libera spazio e riprova\n");
}

// The data rows fit the 40 characters of the layout, the transit row with
// its longer account does not.
TEST(BatchTest, TransitRowLongerThanTheRecordInterruptsTheRun) {
    const auto run = BatchRun::OfFixture("transit_too_long.csv");
    run->Run({"--layouts", (kFixtures / "layouts").string()});
    SCOPED_TRACE(run->Context());
    ExpectWriteInterrupted(*run);
    EXPECT_EQ(run->Result().out, Lines({kPassed, kEcon1, kInterrupted}));
}

// A result split again would put transit rows on transit rows: refused
// before anything is read or made, the checks alone too.
TEST(BatchTest, AResultOfTheProgramIsRefusedAsASource) {
    const auto run = BatchRun::OfFixture("header_text.csv");
    run->Run({});
    ASSERT_EQ(run->Result().exitStatus, 0) << run->Context();
    const auto before = run->Contents();
    for (const bool checkOnly : {true, false}) {
        std::vector<std::string> options{run->OutputPath()};
        if (checkOnly) options.insert(options.begin(), "--check");
        const ProcessResult result = RunProcess(kBatch, options);
        SCOPED_TRACE(result.Describe());
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, Native("Errore!: Il file " + run->OutputPath() +
                                     " \xC3\xA8 un risultato del programma (un file _BL.CSV in una cartella "
                                     "MovimentiDatev): spezzettarlo di nuovo metterebbe righe di transito su righe di "
                                     "transito. Scegli il file di movimenti da cui \xC3\xA8 stato ricavato\n"));
        EXPECT_EQ(run->Contents(), before);
    }
}

TEST(BatchTest, MissingSourceIsReportedWithoutOutput) {
    const auto run = BatchRun::OfFixture("header_text.csv");
    fs::remove(run->Source());
    run->Run({});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 1);
    EXPECT_EQ(run->Result().out, "");
    EXPECT_EQ(run->Result().err.rfind("Errore!: ", 0), 0u);
    EXPECT_FALSE(fs::exists(run->OutputPath()));
}

// A folder in memory where there is one: it lists its newest entry first.
fs::path InMemoryWherePossible() {
#if !defined(_WIN32)
    if (fs::is_directory("/dev/shm")) return "/dev/shm";
#endif
    return fs::temp_directory_path();
}

TEST(BatchTest, LayoutIsChosenByNameAmongSeveral) {
    TempFolder layouts(InMemoryWherePossible());
    fs::copy_file(kFixtures / "layouts" / "Corto.trk", layouts.path() / "Corto.trk");
    fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, layouts.path() / "Movimenti.trk");
    fs::copy_file(kFixtures / "layouts" / "Corto.trk", layouts.path() / "anagrafica.trk");

    // Neither chosen nor found: the names available are listed by name
    // without regard to case, as the window lists them.
    const std::string available = "anagrafica, Corto, Movimenti";
    struct Refused {
        std::vector<std::string> options;
        std::string message;
        // Rows without a header that every layout here reads.
        std::string source = "no_header.csv";
    };
    const Refused refused[] = {
        {{}, "3 tracciati record disponibili (" + available + "): scegline uno con --layout"},
        {{"--layout", "Mov"},
         "tracciato record \"Mov\" non trovato; quelli disponibili sono: " + available,
         "header_text.csv"},
    };
    for (const Refused& c : refused) {
        std::vector<std::string> options{"--layouts", layouts.path().string()};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const auto run = BatchRun::OfFixture(c.source);
        run->Run(options);
        SCOPED_TRACE(run->Context());
        EXPECT_EQ(run->Result().exitStatus, 2);
        EXPECT_EQ(run->Result().out, "");
        EXPECT_EQ(run->Result().err, Native("ziroruze-batch: " + c.message + " (ziroruze-batch --help per l'uso)\n"));
        EXPECT_FALSE(fs::exists(run->OutputFolder()));
    }

    // With or without .trk, in any letter case.
    for (const std::string name : {"Movimenti", "movimenti", "MOVIMENTI.TRK", "Movimenti.trk"}) {
        const auto chosen = BatchRun::OfFixture("header_text.csv");
        chosen->Run({"--layouts", layouts.path().string(), "--layout", name});
        SCOPED_TRACE(chosen->Context());
        EXPECT_EQ(chosen->Result().exitStatus, 0);
        EXPECT_EQ(chosen->Result().out, Lines(kTwoMovements));
        EXPECT_EQ(TempFolder::Read(chosen->OutputPath()), Expected("five_rows.CSV"));
    }
}

// Without --layout, the one layout the file fits among several is taken and
// logged; with another named, its refusal names the one that fits.
TEST(BatchTest, TheLayoutThatFitsTheFileIsTakenOrNamed) {
    TempFolder layouts(InMemoryWherePossible());
    fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, layouts.path() / "Movimenti.trk");
    // The kind and the cost centre the other way round: the header names
    // other fields, and the kinds read are cost centres.
    std::string swapped = TempFolder::Read(std::string(ZIRORUZE_BUNDLED_LAYOUT));
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"ALIAS=TIPO_ACCOUNT", "ALIAS=@"},
                                   {"ALIAS=CENTRO_COSTO", "ALIAS=TIPO_ACCOUNT"},
                                   {"ALIAS=@", "ALIAS=CENTRO_COSTO"}})
        swapped.replace(swapped.find(from), from.size(), to);
    layouts.Write("Scambiato.trk", swapped);
    const std::string folder = layouts.path().string();

    const auto fitting = BatchRun::OfFixture("header_text.csv");
    fitting->Run({"--layouts", folder});
    SCOPED_TRACE(fitting->Context());
    EXPECT_EQ(fitting->Result().exitStatus, 0);
    EXPECT_EQ(fitting->Result().out, Lines({"Tracciato record scelto perch\xC3\xA9 adatto al file: Movimenti", kPassed,
                                            kEcon1, kPatrim2, kDone}));
    EXPECT_EQ(fitting->Result().err, "");
    EXPECT_EQ(TempFolder::Read(fitting->OutputPath()), Expected("five_rows.CSV"));

    const auto wrong = BatchRun::OfFixture("header_text.csv");
    wrong->Run({"--layouts", folder, "--layout", "Scambiato", "--check"});
    SCOPED_TRACE(wrong->Context());
    EXPECT_EQ(wrong->Result().exitStatus, 1);
    // At the end of the first box.
    const std::string named = Native(
        "\nIl file non \xC3\xA8 adatto al tracciato record Scambiato ma al tracciato record Movimenti: ripeti il "
        "comando con --layout Movimenti\n");
    const std::string& err = wrong->Result().err;
    const std::size_t at = err.find(named);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(err.rfind("Errore!: ", at), 0u);
    EXPECT_TRUE(err.substr(at + named.size()).starts_with(Native("Righe di dati con errori: 5, elencate nel log\n")));
}

// A layout folder copied from Windows: the file is MOVIMENTI.TRK.
TEST(BatchTest, LayoutFileInCapitalsIsFound) {
    TempFolder layouts;
    fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, layouts.path() / "MOVIMENTI.TRK");
    const auto run = BatchRun::OfFixture("header_text.csv");
    run->Run({"--layouts", layouts.path().string(), "--layout", "Movimenti"});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 0);
    EXPECT_EQ(TempFolder::Read(run->OutputPath()), Expected("five_rows.CSV"));
}

// A folder given with --layouts that holds no layout is named, with what to
// do; nothing is touched.
TEST(BatchTest, ALayoutsFolderWithoutLayoutsIsNamed) {
    TempFolder layouts;
    layouts.Write("leggimi.txt", "");
    const auto run = BatchRun::OfFixture("header_text.csv");
    run->Run({"--layouts", layouts.path().string()});
    SCOPED_TRACE(run->Context());
    EXPECT_EQ(run->Result().exitStatus, 1);
    EXPECT_EQ(run->Result().out, "");
    EXPECT_EQ(
        run->Result().err,
        Native("Errore!: La cartella con il programma non contiene alcun file di tipo 'tracciato record'\n"
               "Nella cartella " +
               (layouts / "") + " non c'è alcun file .trk: copia lì il tracciato record dei tuoi file e riprova\n"));
    EXPECT_FALSE(fs::exists(run->OutputFolder()));
}

// The user's own layouts beside the program's (whose folder holds the
// bundled Movimenti.trk): one list, a name in both read from the user's
// file, and none of them with --layouts.
TEST(BatchTest, TheUsersLayoutsAreListedWithTheProgramsAndTakeTheirPlace) {
    const ScopedUserLayouts home;
    const fs::path& user = home.folder;
    fs::create_directories(user);
    fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, user / "Paghe.trk");
    std::ofstream(user / "MOVIMENTI.trk", std::ios::binary) << "non è un tracciato";

    // The one the file fits among them.
    const auto unchosen = BatchRun::OfFixture("header_text.csv");
    unchosen->Run({});
    EXPECT_EQ(unchosen->Result().exitStatus, 0) << unchosen->Context();
    EXPECT_EQ(unchosen->Result().out,
              Lines({"Tracciato record scelto perch\xC3\xA9 adatto al file: Paghe", kPassed, kEcon1, kPatrim2, kDone}));

    // The user's alone.
    const auto own = BatchRun::OfFixture("header_text.csv");
    own->Run({"--layout", "paghe"});
    EXPECT_EQ(own->Result().exitStatus, 0) << own->Context();
    EXPECT_EQ(own->Result().out, Lines(kTwoMovements));
    EXPECT_EQ(TempFolder::Read(own->OutputPath()), Expected("five_rows.CSV"));

    // In both: the user's file, which is no layout, not the program's.
    const auto shadowed = BatchRun::OfFixture("header_text.csv");
    shadowed->Run({"--layout", "Movimenti"});
    EXPECT_EQ(shadowed->Result().exitStatus, 1) << shadowed->Context();
    EXPECT_EQ(shadowed->Result().err.rfind("Errore!: Aprendo il file tracciato record", 0), 0u) << shadowed->Context();
    EXPECT_FALSE(fs::exists(shadowed->OutputPath()));

    TempFolder layouts;
    fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, layouts.path() / "Movimenti.trk");
    const auto named = BatchRun::OfFixture("header_text.csv");
    named->Run({"--layouts", layouts.path().string()});
    EXPECT_EQ(named->Result().exitStatus, 0) << named->Context();
    EXPECT_EQ(TempFolder::Read(named->OutputPath()), Expected("five_rows.CSV"));
}

// ---------------------------------------------------------------------------
// A layout made from the source's header.

// The user's layouts folder of the child, in a fresh home of its own.
using UserLayouts = ScopedUserLayouts;

const char kBankHeader[] = "Movimento;Riga;Conto;Tipo;Centro;Importo;Descrizione\r\n";
// The transit rows' amounts (-1200,00 and 1200,00) are longer than any of
// the file's.
const char kBankRows[] =
    "1;1;6100;E;;600,00;Caff\xC3\xA8 al bar\r\n"
    "1;2;6200;E;;600,00;Pranzo\r\n"
    "1;3;4100;P;;-600,00;Banca\r\n"
    "1;4;4100;P;;-600,00;Banca\r\n";

TEST(BatchMakeLayout, TheHeaderMakesALayoutThroughWhichTheFileIsChecked) {
    UserLayouts user;
    BatchRun run("estratto.csv", std::string(kBankHeader) + kBankRows);
    run.Run({"--make-layout", "Banca"});
    const fs::path layout = user.folder / "Banca.trk";
    EXPECT_EQ(run.Result().exitStatus, 0) << run.Context() << run.Result().Describe();
    EXPECT_EQ(run.Result().out, Lines({"Tracciato record Banca creato: " + TempFolder::Utf8(layout), kPassed}));
    EXPECT_EQ(run.Result().err, "");
    // Checked as --check checks: nothing else written.
    EXPECT_FALSE(fs::exists(run.OutputFolder()));
    EXPECT_EQ(TempFolder::Read(layout),
              "[TRACK]\r\nTRK_NAME=BANCA\r\nREC_LEN=512\r\nTYPES=1\r\nID_POS=1\r\nVAR_LEN=1\r\n;\r\n"
              "[REC_01]\r\nREC_NAME=MOVIMENTO\r\nREC_ID=\r\nFIELDS=7\r\n;  START LEN DESCRIPTION & ALIAS\r\n"
              "1) 0001 0010 Movimento          ALIAS=MOV_NO         TYPE=ftInteger\r\n"
              "2) 0011 0004 Riga               ALIAS=MOV_PRG        TYPE=ftInteger\r\n"
              "3) 0015 0009 Conto              ALIAS=CONTO          TYPE=ftString\r\n"
              "4) 0024 0004 Tipo               ALIAS=TIPO_ACCOUNT   TYPE=ftString\r\n"
              "5) 0028 0006 Centro             ALIAS=CENTRO_COSTO   TYPE=ftString\r\n"
              "6) 0034 0017 Importo            ALIAS=IMPORTO_RIGA   TYPE=ftFloat\r\n"
              "7) 0051 0013 Descrizione        ALIAS=DESCRIZIONE    TYPE=ftString\r\n");

    // Listed from then on, and split through as any layout.
    const auto split = std::make_unique<BatchRun>("estratto.csv", std::string(kBankHeader) + kBankRows);
    split->Run({"--layout", "banca"});
    EXPECT_EQ(split->Result().exitStatus, 0) << split->Context() << split->Result().Describe();
    const std::string output = TempFolder::Read(split->OutputPath());
    EXPECT_NE(output.find(";460151051;P;;-1200,00;"), std::string::npos) << output;
    EXPECT_NE(output.find(";460151051;P;;1200,00;"), std::string::npos) << output;

    // The name is taken now: refused, the layout left as it is.
    const std::string written = TempFolder::Read(layout);
    BatchRun again("altro.csv", std::string(kBankHeader) + kBankRows);
    again.Run({"--make-layout", "BANCA"});
    EXPECT_EQ(again.Result().exitStatus, 1);
    EXPECT_EQ(again.Result().out, "");
    EXPECT_EQ(again.Result().err,
              Native("Errore!: Il tracciato record \"BANCA\" non \xC3\xA8 stato creato\nEsiste gi\xC3\xA0 un tracciato "
                     "record con questo nome (" +
                     TempFolder::Utf8(layout) + "), che il programma non sostituisce: scegli un altro nome\n"));
    EXPECT_EQ(TempFolder::Read(layout), written);
}

TEST(BatchMakeLayout, AColumnTheHeaderDoesNotNameIsGivenWithColumn) {
    UserLayouts user;
    const std::string source =
        "Movimento;Riga;Sottoconto;Tipo;Centro;Importo\r\n1;1;6100;E;;-1,00\r\n1;2;4100;P;;1,00\r\n";
    BatchRun refused("conti.csv", source);
    refused.Run({"--make-layout", "Conti"});
    EXPECT_EQ(refused.Result().exitStatus, 1);
    EXPECT_EQ(
        refused.Result().err,
        Native("Errore!: Il tracciato record \"Conti\" non \xC3\xA8 stato creato\nL'intestazione del file non dice "
               "quale colonna contiene CONTO, che il programma usa. Le colonne dell'intestazione sono: "
               "\"Movimento\", \"Riga\", \"Sottoconto\", \"Tipo\", \"Centro\", \"Importo\". Indica la colonna di "
               "questo campo e riprova\nCon ziroruze-batch la colonna si indica con --column CONTO=COLONNA, "
               "COLONNA come l'intestazione la scrive\n"));
    // Not even the folder.
    EXPECT_FALSE(fs::exists(user.folder));

    BatchRun named("conti.csv", source);
    named.Run({"--make-layout", "Conti", "--column", "CONTO=sottoconto"});
    EXPECT_EQ(named.Result().exitStatus, 0) << named.Result().Describe();
    EXPECT_TRUE(TempFolder::Read(user.folder / "Conti.trk").find("3) 0015 0010 Sottoconto         ALIAS=CONTO ") !=
                std::string::npos);

    // A file without a header, and checks that fail through a layout made.
    BatchRun headless("dati.csv", "1;1;6100;E;;-1,00\r\n1;2;4100;P;;1,00\r\n");
    headless.Run({"--make-layout", "Dati"});
    EXPECT_EQ(headless.Result().exitStatus, 1);
    EXPECT_EQ(headless.Result().err,
              Native("Errore!: Il tracciato record \"Dati\" non \xC3\xA8 stato creato\nLa prima riga del file " +
                     headless.Source() +
                     " non \xC3\xA8 un'intestazione con i nomi delle colonne (\xC3\xA8 vuota o vi compaiono numeri): "
                     "aggiungi in cima al file una riga con i nomi delle colonne, separati da punto e virgola, e "
                     "riprova\n"));
    EXPECT_FALSE(fs::exists(user.folder / "Dati.trk"));
    BatchRun unbalanced("sbilanciato.csv",
                        std::string(kBankHeader) + "1;1;6100;E;;-12,50;x\r\n1;2;4100;P;;12,00;y\r\n");
    unbalanced.Run({"--make-layout", "Sbilanciato"});
    EXPECT_EQ(unbalanced.Result().exitStatus, 1);
    EXPECT_EQ(unbalanced.Result().out.rfind(Native("Tracciato record Sbilanciato creato: ")), 0u);
    EXPECT_TRUE(unbalanced.Result().out.ends_with(Lines({kFailed})));
    EXPECT_FALSE(fs::exists(unbalanced.OutputFolder()));
}

// ---------------------------------------------------------------------------
// Windows conventions of the command line.

// "-h" as "--help", and "/?" on Windows: the usage, status 0.
TEST(BatchTest, HelpIsGivenForEveryWayOfAskingForIt) {
    std::vector<std::string> asks{"--help", "-h"};
#ifdef _WIN32
    asks.push_back("/?");
#endif
    for (const std::string& ask : asks) {
        const ProcessResult result = RunProcess(kBatch, {ask});
        SCOPED_TRACE(result.Describe());
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_TRUE(result.out.starts_with("ziroruze-batch ")) << ask;
        EXPECT_NE(result.out.find(Native("\nUso: ziroruze-batch ")), std::string::npos) << ask;
        EXPECT_EQ(result.err, "");
    }
}

// Windows opens "movimenti.csv." as movimenti.csv: the output is named after
// it. A \\?\ path is absolute as it stands.
TEST(BatchTest, SourcesAreNamedAsWindowsOpensThem) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows drops trailing dots and blanks of a name; POSIX keeps them";
#else
    const std::string bytes = TempFolder::Read((kFixtures / "sources" / "header_text.csv").string());
    const std::string expected = TempFolder::Read((kFixtures / "expected" / "five_rows.CSV").string());
    const auto verbatim = [](const std::string& path) {
        return "\\\\?\\" + TempFolder::Utf8(fs::absolute(TempFolder::PathOf(path)).make_preferred());
    };
    const std::vector<std::function<std::string(const std::string&)> > names{
        [](const std::string& path) { return path + "."; },
        [](const std::string& path) { return path + ". ."; },
        verbatim,
    };
    for (const auto& named : names) {
        TempFolder folder;
        const std::string source = folder.Write("movimenti.csv", bytes);
        const ProcessResult result = RunProcess(kBatch, {named(source)});
        SCOPED_TRACE(result.Describe());
        EXPECT_EQ(result.exitStatus, 0);
        const fs::path output = folder.path() / "MovimentiDatev" / "movimenti_BL.CSV";
        ASSERT_TRUE(fs::exists(output)) << named(source);
        EXPECT_TRUE(TempFolder::Read(TempFolder::Utf8(output)) == expected);
    }
#endif
}

// Windows takes a \\?\ path as it stands, ".." and "." levels too: the
// checks of the output folder that an earlier run left go up from it by name.
TEST(BatchTest, AVerbatimPathIsSplitBesideAnEarlierResult) {
#ifndef _WIN32
    GTEST_SKIP() << "\\\\?\\ paths are Windows's";
#else
    TempFolder folder;
    fs::create_directory(TempFolder::PathOf(folder / "Contabilit\xC3\xA0"));
    const std::string source = folder.Write("Contabilit\xC3\xA0/Prima nota \xE2\x80\x93 gennaio.csv",
                                            TempFolder::Read((kFixtures / "sources" / "header_text.csv").string()));
    const fs::path output = TempFolder::PathOf(source).parent_path() / "MovimentiDatev";
    fs::create_directories(output);
    std::ofstream(output / "vecchio.CSV") << "1;1;\r\n";
    const std::string verbatim =
        "\\\\?\\" + TempFolder::Utf8(fs::absolute(TempFolder::PathOf(source)).make_preferred());
    const ProcessResult result = RunProcess(kBatch, {verbatim});
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(fs::exists(output / "vecchio.CSV"));
    const std::string folderShown = verbatim.substr(0, verbatim.rfind('\\') + 1) + "MovimentiDatev\\";
    EXPECT_NE(result.out.find(Trashed({"vecchio.CSV"}, folderShown) + "\r\n"), std::string::npos);
    const fs::path written = output / fs::path(u8"Prima nota \u2013 gennaio_BL.CSV");
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(TempFolder::Read(TempFolder::Utf8(written)), Expected("five_rows.CSV"));
#endif
}

// ---------------------------------------------------------------------------
// Wrong usage: status 2, one line on standard error, nothing touched.

struct UsageCase {
    std::string name;
    std::vector<std::string> options;
    bool withFile;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, IsRefusedWithStatus2) {
    const UsageCase& c = GetParam();
    TempFolder folder;
    const std::string source =
        folder.Write("movimenti.csv", TempFolder::Read((kFixtures / "sources" / "header_text.csv").string()));
    std::vector<std::string> args = c.options;
    if (c.withFile) args.push_back(source);
    const ProcessResult result = RunProcess(kBatch, args);
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(result.err.empty());
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_TRUE(result.err.ends_with(Native("\n")));
    EXPECT_FALSE(fs::exists(folder.path() / "MovimentiDatev"));
}

INSTANTIATE_TEST_SUITE_P(BatchUsage, UsageTest,
                         ::testing::Values(UsageCase{"NoFile", {}, false},
                                           UsageCase{"RowsBelow100", {"--rows", "99"}, true},
                                           UsageCase{"RowsAbove198", {"--rows", "199"}, true},
                                           UsageCase{"RowsNotANumber", {"--rows", "cento"}, true},
                                           UsageCase{"RowsMissing", {"--rows"}, false},
                                           UsageCase{"UnknownOption", {"--dividi"}, true}),
                         CaseName<UsageCase>);

// --make-layout writes into the user's folder and checks through the new
// layout alone; --column goes with it.
INSTANTIATE_TEST_SUITE_P(MakeLayoutUsage, UsageTest,
                         ::testing::Values(UsageCase{"WithLayout", {"--make-layout", "A", "--layout", "B"}, true},
                                           UsageCase{"WithLayouts", {"--make-layout", "A", "--layouts", "."}, true},
                                           UsageCase{"ColumnAlone", {"--column", "CONTO=Sottoconto"}, true},
                                           UsageCase{
                                               "ColumnWithoutEquals", {"--make-layout", "A", "--column", "X"}, true},
                                           UsageCase{"NameMissing", {"--make-layout"}, false}),
                         CaseName<UsageCase>);

}  // namespace
