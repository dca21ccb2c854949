// The workflow core on its own: no window and no backend, only its answers
// and the files it leaves.
#include "app/core/Splitter.h"

#include "app/core/Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/Report.h"
#include "app/core/tests/SourceFixtures.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// The core with the bundled layout in a program folder; sources in another.
class SplitterTest : public ::testing::Test {
protected:
    // The bundled layout is copied, so a test can put further layouts beside it without touching
    // the original. The folder is handed over with its trailing slash, and the layout by its name
    // without the extension.
    SplitterTest() {
        fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Movimenti.trk");
        options.layoutsFolder = platform::PathToWide(program.path().string() + "/");
        options.layoutName = L"Movimenti";
    }

    // "Scegli" up to the checks.
    CheckResult Check(const std::string& source) {
        // The steps go in the order of the workflow: the choice, the output folder, the checks.
        // The path stays in options, so a test can call Run with the same options straight after.
        options.sourcePath = platform::PathToWide(source);
        const SourceChoice choice = splitter.ChooseSource(options.sourcePath);
        // This is an EXPECT because a fatal ASSERT needs a function returning void, and this one
        // returns the result. After an unusable choice the remaining steps still run.
        EXPECT_TRUE(choice.usable) << platform::WideToPath(choice.error);
        splitter.ReserveOutputFolder();
        return splitter.Check(options);
    }
    // The result hands its log out line by line through a callback; gathering the lines in a
    // vector lets a test compare the whole log, order included.
    static std::vector<std::wstring> LogLines(const RunResult& result) {
        std::vector<std::wstring> lines;
        result.ForEachLogLine([&](const std::wstring& line) { lines.push_back(line); });
        return lines;
    }
    // The output stands in a folder beside the source, not in the program folder: the name
    // movimenti gives MovimentiDatev/movimenti_BL.CSV under the data folder.
    std::string OutputPath(const std::string& name) const {
        return (data.path() / "MovimentiDatev" / (name + "_BL.CSV")).string();
    }
    // After a run, finished or failed, the core must hold none of its three tracks and must ask
    // for new checks before it can run again.
    void ExpectReleased() const {
        EXPECT_EQ(splitter.SourceTrack(), nullptr);
        EXPECT_EQ(splitter.TemplateTrack(), nullptr);
        EXPECT_EQ(splitter.OutputTrack(), nullptr);
        EXPECT_FALSE(splitter.CanRun());
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // splitter lets go of its files before the two folders are destroyed.
    TempFolder program;
    TempFolder data;
    SplitterOptions options;
    Splitter splitter;
};

// The 300 economic rows go from 10,01 to 13,00: 300 times 1000 cents plus 45150 makes 345150, or
// 3451.50. The patrimonial rows are 99 of -34,50, in all -3415,50, and a last one of -36,00 that
// closes the balance.
TEST_F(SplitterTest, AnswersTheWorkedExampleWithFiguresAndMovements) {
    const std::vector<Row> rows = WorkedExampleRows();
    const std::string source = data.Write("movimenti.csv", SourceText(rows));
    const CheckResult check = Check(source);
    EXPECT_TRUE(check.Passed());
    EXPECT_TRUE(check.errors.empty());
    EXPECT_EQ(check.rows, 400);
    EXPECT_TRUE(check.hasHeader);
    EXPECT_EQ(check.totalE.ToText(), "3451.50");
    EXPECT_EQ(check.totalP.ToText(), "-3451.50");
    EXPECT_EQ(check.wrongRow, 0);
    ASSERT_TRUE(splitter.CanRun());

    // The transit row counts towards the limit: 197 data rows and their transit row make 198. The
    // other 103 economic rows fill the second movement, and the patrimonial rows open a third even
    // though the second has room left.
    const RunResult run = splitter.Run(options);
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.MovementCount(), 3);
    EXPECT_EQ(LogLines(run), (std::vector<std::wstring>{Econ(1), Econ(2), Patrim(3)}));
    EXPECT_EQ(run.outputPath, platform::PathToWide(OutputPath("movimenti")));
    // The texts are compared inside EXPECT_TRUE, so a mismatch does not print two files of some
    // 400 lines into the test's output.
    EXPECT_TRUE(TempFolder::Read(OutputPath("movimenti")) ==
                ExpectedOutput(rows, {{1, 197, TransitOf(rows, 1, 197)},
                                      {198, 300, TransitOf(rows, 198, 300)},
                                      {301, 400, TransitOf(rows, 301, 400)}}));
    // The working file temp.csv stands in the output folder between the checks and the run; a
    // finished run has to take it away and leave the result alone.
    EXPECT_FALSE(fs::exists(data.path() / "MovimentiDatev" / "temp.csv"));
    ExpectReleased();
}

// A difference of one cent passes at every size of the totals, two cents
// never.
TEST_F(SplitterTest, OneCentPassesAtEveryMagnitude) {
    struct Case {
        std::string economic;
        std::string patrimonial;
        bool passes;
    };
    // The comparison is of absolute values, so 100,00 against 99,99 passes with equal signs as
    // well. It is made on the exact amounts, not on rounded cents: 0,005 against -0,015 differs by
    // exactly 0,01 and passes, while -0,0151 makes it 0,0101 and fails.
    std::vector<Case> cases = {
        {"100,00", "-99,99", true},     {"100,01", "-100,00", true}, {"0,07", "-0,06", true},
        {"1000,00", "-999,99", true},   {"10,00", "-9,99", true},    {"0,01", "0", true},
        {"-0,01", "0", true},           {"0,02", "0", false},        {"100,00", "-99,98", false},
        {"0,005", "-0,015", true},      {"0,005", "-0,0151", false}, {"100,001", "-99,991", true},
        {"100,001", "-99,9909", false}, {"-99,99", "100,00", true},  {"100,00", "99,99", true},
    };
    // The whole part grows from 1 to a one with twelve zeros. For 1000 the pairs are 1000,00 with
    // 999,99 and 999,99 with 1000,00, which pass, then 1000,00 with 999,98 and 1000,01 with
    // 999,99, two cents apart, which fail. A tolerance that moved with the size of the totals
    // would break one of them.
    for (std::string whole = "1"; whole.size() <= 13; whole += "0") {
        const std::string less = std::to_string(std::stoll(whole) - 1);
        cases.push_back({whole + ",00", "-" + less + ",99", true});
        cases.push_back({less + ",99", "-" + whole + ",00", true});
        cases.push_back({whole + ",00", "-" + less + ",98", false});
        cases.push_back({whole + ",01", "-" + less + ",99", false});
    }
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.economic + " / " + c.patrimonial);
        const std::vector<Row> rows = {{"E", c.economic}, {"P", c.patrimonial}};
        // A counter in the name gives each case a source of its own, so no case reads a file
        // written for another.
        const CheckResult check = Check(data.Write("movimenti" + std::to_string(++file) + ".csv", SourceText(rows)));
        EXPECT_EQ(check.Passed(), c.passes);
        if (!c.passes) {
            // The size is asserted fatally because the next line reads the first element. Only the
            // start of the message is compared, as the figures after it change with the case.
            ASSERT_EQ(check.errors.size(), 1u);
            EXPECT_TRUE(check.errors[0].starts_with(std::wstring(kUnbalanced) + L"\r\nTotale economico "))
                << platform::WideToPath(check.errors[0]);
        }
        // A passed check leaves the core ready to run. As this test runs nothing, Forget drops the
        // choice before the next case makes its own.
        splitter.Forget();
    }
}

// Transit amounts of amounts with more decimals than cents: the exact total
// rounded, halves going up, where a double total falls on the other side.
TEST_F(SplitterTest, TransitAmountsRoundTheExactTotalHalvesUp) {
    struct Case {
        std::vector<Row> rows;
        std::string economicTransit;
        std::string patrimonialTransit;
    };
    // The transit amount is the total with its sign turned, and a half goes towards the larger
    // number, not away from zero. In the first case -1,005 turns into 1,005 and gives 1,01, while
    // 1,005 turns into -1,005 and gives -1,00. In the last, rounding each economic row before
    // adding would give 10000000000000,00, one cent too many.
    const Case cases[] = {
        {{{"E", "-1,005"}, {"P", "1,005"}}, "1,01", "-1,00"},
        {{{"E", "2,0025"}, {"E", "2,0025"}, {"P", "-4,005"}}, "-4,00", "4,01"},
        {{{"E", "0,001"}, {"E", "0,002"}, {"E", "0,002"}, {"P", "-0,005"}}, "0,00", "0,01"},
        {{{"E", "-0,0075"}, {"E", "-0,0075"}, {"P", "0,015"}}, "0,02", "-0,01"},
        {{{"E", "4999999999999,995"}, {"E", "4999999999999,995"}, {"P", "-9999999999999,99"}},
         "-9999999999999,99",
         "9999999999999,99"},
    };
    // The file name is the same for all cases, so each run also has to replace the result the case
    // before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front().amount);
        ASSERT_TRUE(Check(data.Write("movimenti.csv", SourceText(c.rows))).Passed());
        ASSERT_TRUE(splitter.Run(options).Finished());
        // Each case ends with its one patrimonial row, so the economic rows are all but the last.
        // With three rows the movements are 1 to 2 and 3 to 3.
        const int economic = static_cast<int>(c.rows.size()) - 1;
        EXPECT_EQ(TempFolder::Read(OutputPath("movimenti")),
                  ExpectedOutput(
                      c.rows, {{1, economic, c.economicTransit}, {economic + 1, economic + 1, c.patrimonialTransit}}));
    }
}

// Deriving from both bases gives these tests the fixture's folders and core together with
// GetParam, the first line under test.
class FirstLine : public SplitterTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(FirstLine, IsAHeaderWhenItsMovNoReadsAsZero) {
    // 120,00 plus 35,50 less 5,50 is 150,00, set against two rows of -100,00 and -50,00. Negative
    // amounts among the economic rows make sure that totals are added with their signs.
    const std::vector<Row> rows{{"E", "120,00"}, {"E", "35,50"}, {"E", "-5,50"}, {"P", "-100,00"}, {"P", "-50,00"}};
    const CheckResult check = Check(data.Write("movimenti.csv", SourceText(rows, GetParam().header)));
    EXPECT_TRUE(check.Passed());
    // An empty header in the case means that the file starts with data. The other first lines,
    // names, a blank or a zero in MOV_NO, must be taken as a header.
    EXPECT_EQ(check.hasHeader, !GetParam().header.empty());
    // The count, the totals and the run are of the data rows alone.
    EXPECT_EQ(check.rows, 5);
    EXPECT_EQ(check.totalE.ToText(), "150.00");
    EXPECT_EQ(check.totalP.ToText(), "-150.00");
    ASSERT_TRUE(splitter.Run(options).Finished());
    // The expected output takes no account of the header: data rows are numbered from 1 whatever
    // the first line was, and a header is not copied to the result.
    EXPECT_EQ(TempFolder::Read(OutputPath("movimenti")), ExpectedOutput(rows, {{1, 3, "-150,00"}, {4, 5, "150,00"}}));
}

// The case's own name becomes the last part of the test's name, so it must be unique and made of
// letters and digits, as GoogleTest asks.
INSTANTIATE_TEST_SUITE_P(Sources, FirstLine, ::testing::ValuesIn(kFirstLines),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A data line of the bundled layout with the given date, kind and amount.
std::string DataLine(int number, const std::string& date, const std::string& kind, const std::string& amount) {
    // The fields follow the order of kHeader. Unlike Row::SourceLine, the account is fixed and the
    // date is free, so a test can place a fault in the date too.
    return "9;" + std::to_string(number) + ";" + date + ";600001;" + kind + ";CC1;" + amount + ";Riga\r\n";
}

TEST_F(SplitterTest, EveryFaultyRowIsListedInOrderOnePerRow) {
    // Row 3 is the line of bare separators. Rows 1 and 7 are the two good ones, so seven of the
    // nine are faulty. Row 7 also starts the patrimonial rows, which is what makes the E of row 8
    // come too late.
    const std::string text =
        kHeader + DataLine(1, "02/01/2025", "E", "1,00") + DataLine(2, "02/01/2025", "E", "12,5O") + ";;;;;;;\r\n" +
        DataLine(4, "02/01/2025 ore 10", "E", "1,00") +
        // Two faults: the amount's is the row's.
        DataLine(5, "02/01/2025", "X", "abc") + DataLine(6, "02/01/2025", "E", "10000000000000,00") +
        DataLine(7, "02/01/2025", "P", "-1,00") + DataLine(8, "02/01/2025", "E", "1,00") +
        DataLine(9, "02/01/2025", "p", "0,00");
    std::vector<FaultRow> seen;
    options.faultRow = [&](const FaultRow& fault) { seen.push_back(fault); };
    const CheckResult check = Check(data.Write("movimenti.csv", text));
    const struct {
        int row;
        std::int64_t line;
        std::string field;
        std::string value;
        std::wstring reason;
    } expected[] = {
        {2, 3, "IMPORTO_RIGA", "12,5O",
         L"ha IMPORTO_RIGA \"12,5O\", che non è un importo: scrivere le cifre con la virgola decimale, ad esempio "
         L"1.234,56 o -12,50, senza altri segni"},
        {3, 4, "", "", L"è vuota: toglierla o completarla"},
        {4, 5, "DATA", "02/01/2025 ore 10",
         L"ha in DATA un valore di 17 caratteri, ma il campo ne ha 10 nel tracciato record: allungare il campo nel "
         L"tracciato"},
        {5, 6, "IMPORTO_RIGA", "abc",
         L"ha IMPORTO_RIGA \"abc\", che non è un importo: scrivere le cifre con la virgola decimale, ad esempio "
         L"1.234,56 o -12,50, senza altri segni"},
        {6, 7, "IMPORTO_RIGA", "10000000000000,00",
         L"ha IMPORTO_RIGA \"10000000000000,00\", oltre il limite di 9.999.999.999.999,99: dividere l'importo su "
         L"più righe"},
        {8, 9, "TIPO_ACCOUNT", "E",
         L"ha TIPO_ACCOUNT \"E\": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)"},
        {9, 10, "TIPO_ACCOUNT", "p",
         L"ha TIPO_ACCOUNT \"p\": le righe economiche (E) devono venire prima, seguite dalle righe patrimoniali (P)"},
    };
    EXPECT_EQ(check.outcome, CheckResult::Outcome::Refused);
    EXPECT_EQ(check.rows, 9);
    // This must be fatal: the loop below indexes the fault rows by the length of the expected
    // list.
    ASSERT_EQ(check.faultRows.size(), std::size(expected));
    EXPECT_EQ(check.moreFaultRows, 0);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const FaultRow& fault = check.faultRows[i];
        SCOPED_TRACE(fault.row);
        EXPECT_EQ(fault.row, expected[i].row);
        EXPECT_EQ(fault.line, expected[i].line);
        EXPECT_EQ(fault.field, expected[i].field);
        EXPECT_EQ(fault.value, expected[i].value);
        EXPECT_EQ(fault.reason, expected[i].reason);
    }
    // The callback gets the same rows in the same order as the result keeps, so a caller may write
    // them out as they come or read them at the end.
    EXPECT_EQ(seen, check.faultRows);
    // The box is the first fault's message, as before, over the count.
    EXPECT_EQ(check.errors, std::vector<std::wstring>{Listed(check.faultRows[0].Message(), 7)});
    // The first kind out of order is still row 5's, hidden by its amount.
    EXPECT_EQ(check.wrongRow, 5);
}

TEST_F(SplitterTest, AQuoteLeftOpenEndsTheList) {
    // Rows 3 and 4 have faults of their own, in kind and amount. They must not be listed: after an
    // open quote the bounds of the fields that follow can no longer be relied on.
    const std::string text = kHeader + DataLine(1, "02/01/2025", "E", "x") + DataLine(2, "02/01/2025", "\"E", "1,00") +
                             DataLine(3, "02/01/2025", "Z", "y") + DataLine(4, "02/01/2025", "P", "z");
    int seen = 0;
    options.faultRow = [&](const FaultRow&) { ++seen; };
    const CheckResult check = Check(data.Write("movimenti.csv", text));
    // The rows after it are still counted.
    EXPECT_EQ(check.rows, 4);
    ASSERT_EQ(check.faultRows.size(), 2u);
    EXPECT_EQ(check.moreFaultRows, 0);
    EXPECT_EQ(seen, 2);
    // The open quote is in the kind of row 2, yet the field stays empty: the fault is told of the
    // row. The message counts two faulty rows, the ones listed, not the four read.
    EXPECT_EQ(check.faultRows[1].row, 2);
    EXPECT_EQ(check.faultRows[1].field, "");
    EXPECT_EQ(check.faultRows[1].reason,
              L"ha virgolette non chiuse: il valore che comincia con le virgolette deve finire con le virgolette "
              L"sulla stessa riga");
    EXPECT_EQ(check.errors, std::vector<std::wstring>{Listed(check.faultRows[0].Message(), 2)});
}

TEST_F(SplitterTest, PastTheKeptFaultyRowsOnlyTheirCountIsKeptButEachIsHandedOn) {
    // Row 1 is good and the faulty rows run from 2 to faulty + 1. The result therefore keeps rows
    // 2 to kKept + 1 and only counts the remaining 250, while the callback sees them all.
    const int faulty = RowCheck::kKept + 250;
    std::string text = kHeader;
    for (int i = 1; i <= faulty + 1; ++i) text += DataLine(i, "02/01/2025", "E", i == 1 ? "0,00" : "?");
    std::vector<int> seen;
    options.faultRow = [&](const FaultRow& fault) { seen.push_back(fault.row); };
    const CheckResult check = Check(data.Write("movimenti.csv", text));
    ASSERT_EQ(check.faultRows.size(), static_cast<std::size_t>(RowCheck::kKept));
    EXPECT_EQ(check.faultRows.front().row, 2);
    EXPECT_EQ(check.faultRows.back().row, RowCheck::kKept + 1);
    EXPECT_EQ(check.moreFaultRows, 250);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(faulty));
    EXPECT_EQ(seen.back(), faulty + 1);
    // The number in the message is of all the faulty rows, kept or not: kKept plus 250.
    EXPECT_EQ(check.errors, std::vector<std::wstring>{Listed(check.faultRows[0].Message(), faulty)});
}

TEST_F(SplitterTest, RefusedChecksNameTheFirstRowOutOfOrder) {
    const CheckResult check =
        Check(data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"x", "0,00"}, {"P", "-1,00"}})));
    EXPECT_EQ(check.outcome, CheckResult::Outcome::Refused);
    EXPECT_EQ(check.rows, 3);
    // The row of kind x has an amount of zero and the other two balance, so the kind is the only
    // reason for the refusal. The first row out of order is told both here and in the list of
    // faults.
    EXPECT_EQ(check.wrongRow, 2);
    EXPECT_EQ(check.wrongKind, L"x");
    EXPECT_EQ(check.errors, std::vector<std::wstring>{Listed(WrongKind(2, L"x"), 1)});
    ASSERT_EQ(check.faultRows.size(), 1u);
    EXPECT_EQ(check.faultRows[0].Message(), WrongKind(2, L"x"));
    EXPECT_EQ(check.faultRows[0].field, "TIPO_ACCOUNT");
    EXPECT_EQ(check.faultRows[0].value, "x");
    EXPECT_FALSE(splitter.CanRun());
    // Refused, the run writes nothing.
    const RunResult run = splitter.Run(options);
    // Run does not repeat the refusal. With no passed checks behind it, it answers as if no file
    // had been chosen.
    EXPECT_EQ(run.failure, std::optional<std::wstring>(kChooseFirst));
    EXPECT_FALSE(fs::exists(OutputPath("movimenti")));
}

TEST_F(SplitterTest, SourcesThatCannotBeReadGiveNoFigures) {
    const CheckResult empty = Check(data.Write("vuoto.csv", ""));
    // NotRead is kept apart from Refused: here there are no rows or totals to show, while a
    // refused source was read and has its figures.
    EXPECT_EQ(empty.outcome, CheckResult::Outcome::NotRead);
    EXPECT_EQ(empty.errors, std::vector<std::wstring>{std::wstring(kUnreadable) + L"\r\nIl file " +
                                                      platform::PathToWide((data.path() / "vuoto.csv").string()) +
                                                      L" è vuoto: scegli il file con i movimenti da dividere"});

    // No layout: its one message, and nothing written in the output folder.
    options.layoutName.reset();
    const CheckResult noLayout = Check(data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}})));
    EXPECT_EQ(noLayout.outcome, CheckResult::Outcome::NotRead);
    // The source itself is good, so the missing layout is the single cause. The choice and the
    // output folder come before it, and still no temp.csv may be left behind.
    EXPECT_EQ(noLayout.errors, std::vector<std::wstring>{L"Devi scegliere un tracciato record del file da dividere"});
    EXPECT_FALSE(fs::exists(data.path() / "MovimentiDatev" / "temp.csv"));
}

TEST_F(SplitterTest, ARefusedPathKeepsTheEarlierChoice) {
    const std::string source = data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    ASSERT_TRUE(Check(source).Passed());
    // ChooseSource is called directly, not through the helper, so options keep the path of the
    // good source. The bare file name is refused for want of a folder, and the checks already
    // passed must stay valid for the run below.
    const SourceChoice refused = splitter.ChooseSource(L"movimenti.csv");
    EXPECT_FALSE(refused.usable);
    EXPECT_EQ(refused.error, L"Percorso del file non utilizzabile: movimenti.csv");
    EXPECT_TRUE(splitter.Run(options).Finished());
    EXPECT_TRUE(fs::exists(OutputPath("movimenti")));
}

// A result split again would put transit rows on transit rows: a _BL.CSV
// in a MovimentiDatev folder is no source, found through links and with
// names compared as the file system compares them.
TEST_F(SplitterTest, AResultOfTheProgramIsNoSource) {
    const std::string rows = SourceText({{"E", "1,00"}, {"P", "-1,00"}});
    // Where the file system ignores case, the third name is the first folder again;
    // create_directories takes a folder that is already there without an error.
    for (const char* folder : {"MovimentiDatev", "MovimentiDatev/MovimentiDatev", "movimentidatev", "Archivio"})
        fs::create_directories(data.path() / folder);
    struct Case {
        std::string path;
        bool result;
    };
    // Both signs are needed together, the folder's name and the ending _BL.CSV. altro.csv has only
    // the folder, Archivio/movimenti_BL.CSV only the ending, and BL.CSV lacks the underscore, so
    // all three remain sources.
    std::vector<Case> cases = {
        {data.Write("MovimentiDatev/movimenti_BL.CSV", rows), true},
        {data.Write("MovimentiDatev/MovimentiDatev/movimenti_BL_BL.CSV", rows), true},
        {data.Write("MovimentiDatev/altro.csv", rows), false},
        {data.Write("MovimentiDatev/BL.CSV", rows), false},
        {data.Write("Archivio/movimenti_BL.CSV", rows), false},
        // The program would write over this one on Windows, not on POSIX.
        {data.Write("movimentidatev/movimenti_bl.csv", rows), platform::NativeSeparator() == '\\'},
    };
#if !defined(_WIN32)
    // One link hides the file's name and the other the folder's name. Both lead to the same
    // result, so the judgement has to be made on the resolved path, while the message shows the
    // path as chosen.
    fs::create_symlink(data.path() / "MovimentiDatev" / "movimenti_BL.CSV", data.path() / "collegamento.csv");
    fs::create_symlink("MovimentiDatev", data.path() / "Uscite");
    cases.push_back({data / "collegamento.csv", true});
    cases.push_back({data / "Uscite/movimenti_BL.CSV", true});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new core for each path keeps an earlier accepted choice from having a part in the
        // answer.
        Splitter fresh;
        const std::wstring path = platform::PathToWide(c.path);
        const SourceChoice choice = fresh.ChooseSource(path);
        EXPECT_EQ(choice.usable, !c.result);
        EXPECT_EQ(choice.error,
                  c.result ? L"Il file " + path +
                                 L" è un risultato del programma (un file _BL.CSV in una cartella MovimentiDatev): "
                                 L"spezzettarlo di nuovo metterebbe righe di transito su righe di transito. Scegli il "
                                 L"file di movimenti da cui è stato ricavato"
                           : L"");
    }
}

// Rows of 16 and 17 characters in a record of 18: numbered as the run
// before left the numbering ("4;101;"), the template row would not fit.
const char* const kShortRowsSplit =
    "1;1;;1;E;;1,00;;\r\n"
    "1;2;;9;P;;-1,00;;\r\n"
    "2;1;;1;P;;-1,00;;\r\n"
    "2;2;;9;P;;1,00;;\r\n";

// The worked example ends with movement 3, whose 100 data rows and transit row take the numbering
// to 101. The second file goes through the same core on purpose: only then can leftover numbering
// show.
TEST_F(SplitterTest, TemplateRowFitsWhereTheFirstRowFits) {
    ASSERT_TRUE(Check(data.Write("movimenti.csv", SourceText(WorkedExampleRows()))).Passed());
    ASSERT_TRUE(splitter.Run(options).Finished());

    program.Write("Corto.trk", LayoutText(18, kShortFields));
    options.layoutName = L"Corto";
    // The shortest account there is: an empty one is refused.
    options.transitAccount = L"9";
    // The wider row is 1;2;;9;P;;-1,00;; with 17 characters, one less than the record. Two more
    // characters of numbering would make it 19.
    ASSERT_TRUE(Check(data.Write("corti.csv", kShortRows)).Passed());
    const RunResult run = splitter.Run(options);
    EXPECT_TRUE(run.Finished()) << platform::WideToPath(run.failure.value_or(L""));
    EXPECT_EQ(TempFolder::Read(OutputPath("corti")), kShortRowsSplit);
}

// The window's field and the command line alike: blanks around the account
// are set aside, as around an account in the data.
TEST_F(SplitterTest, BlanksAroundTheTransitAccountAreSetAside) {
    program.Write("Corto.trk", LayoutText(18, kShortFields));
    options.layoutName = L"Corto";
    options.transitAccount = L"  9 ";
    // The account is tried by itself first: nullopt means there is nothing to object to. The
    // output must then be the same as with a plain 9, with no blanks copied into the transit rows.
    EXPECT_EQ(splitter.TransitProblem(options), std::nullopt);
    ASSERT_TRUE(Check(data.Write("corti.csv", kShortRows)).Passed());
    const RunResult run = splitter.Run(options);
    EXPECT_TRUE(run.Finished()) << platform::WideToPath(run.failure.value_or(L""));
    EXPECT_EQ(TempFolder::Read(OutputPath("corti")), kShortRowsSplit);
}

TEST_F(SplitterTest, LayoutWithoutAnAliasOfTheRunIsRefusedByTheChecks) {
    auto fields = kMovimentiFields;
    // Index 3 is CONTO. Only its alias changes, not its width or place, so the missing name is the
    // one thing the checks can object to.
    fields[3].first = "CONTO_CLIENTE";
    program.Write("Senza.trk", LayoutText(512, fields));
    options.layoutName = L"Senza";
    const CheckResult check = Check(data.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}})));
    EXPECT_EQ(check.outcome, CheckResult::Outcome::NotRead);
    EXPECT_EQ(check.errors, std::vector<std::wstring>{kWithoutConto});
    // The refusal alone: no figures read, so no line in the log.
    EXPECT_EQ(Report::OfChecks(check), (std::vector<ReportLine>{{ReportLine::Kind::Error, kWithoutConto}}));
    EXPECT_FALSE(splitter.CanRun());
    EXPECT_FALSE(fs::exists(OutputPath("movimenti")));
}

// Memory that runs out is said in Italian with what to do, in the checks and
// in the run, rather than as the library's exception.
TEST_F(SplitterTest, MemoryThatRunsOutIsSaidWithWhatToDo) {
    const std::wstring outOfMemory =
        L"Memoria esaurita: il programma ha interrotto l'operazione\r\nLa memoria del computer non basta per questa "
        L"operazione: chiudi gli altri programmi e riprova; se non basta, dividi il file in file più piccoli";
    // The callback runs inside the checks, once a faulty row is found, so throwing from it stands
    // in for memory running out midway. The amount x is there to make sure it is called.
    options.faultRow = [](const FaultRow&) { throw std::bad_alloc(); };
    const CheckResult refused = Check(data.Write("errata.csv", SourceText({{"E", "x"}, {"P", "-1,00"}})));
    // An empty thrown means that the exception was dealt with inside the core; its text comes back
    // among the errors like that of any other failure.
    EXPECT_FALSE(refused.thrown);
    EXPECT_EQ(refused.outcome, CheckResult::Outcome::NotRead);
    EXPECT_EQ(refused.errors, std::vector<std::wstring>{outOfMemory});
    EXPECT_FALSE(splitter.CanRun());

    options.faultRow = nullptr;
    ASSERT_TRUE(Check(data.Write("movimenti.csv", SourceText(WorkedExampleRows()))).Passed());
    int steps = 0;
    // The callback is set after the checks, so the five steps counted are the run's own. The
    // failure comes when part of the output may already be written, and nothing may remain under
    // the result's name.
    options.progress = [&](int) {
        if (++steps == 5) throw std::bad_alloc();
    };
    const RunResult run = splitter.Run(options);
    EXPECT_FALSE(run.thrown);
    EXPECT_EQ(run.failure, outOfMemory);
    EXPECT_FALSE(fs::exists(OutputPath("movimenti")));
    ExpectReleased();
}

TEST_F(SplitterTest, ProgressMovesByStepsUpToTheEndOfTheSource) {
    std::vector<int> steps;
    options.progressSteps = 40;
    options.progress = [&](int step) { steps.push_back(step); };
    ASSERT_TRUE(Check(data.Write("movimenti.csv", SourceText(WorkedExampleRows()))).Passed());
    // The list's elements are evaluated from left to right. The first copies the steps of the
    // checks; only then does the second clear the vector, run, and copy the steps of the run.
    for (const std::vector<int>& pass : {steps, (steps.clear(), splitter.Run(options), steps)}) {
        ASSERT_GE(pass.size(), 20u);
        EXPECT_EQ(pass.back(), 40);
        EXPECT_TRUE(std::is_sorted(pass.begin(), pass.end()));
        // Sorted and without equal neighbours means strictly rising: a step is reported once at
        // most. Steps may be skipped, hence the lower bound of 20 on a scale of 40.
        EXPECT_EQ(std::adjacent_find(pass.begin(), pass.end()), pass.end());
    }
}

// ---------------------------------------------------------------------------
// The run written while the checks read the source, as the batch tool asks:
// the answers of both clicks are those the two readings give.

struct BothClicksCase {
    const char* name;
    std::string source;
    int limit = 198;
    // A layout of the program folder to choose, or none for the bundled one.
    std::string layout = {};
    // Writes larger than this fail during both clicks; 0 for no limit.
    std::uint64_t fileSizeLimit = 0;
    // A folder in place of the output file.
    bool outputIsAFolder = false;
};

// GoogleTest calls this to show a parameter; without it a failure would print the raw bytes of the
// case.
void PrintTo(const BothClicksCase& c, std::ostream* os) { *os << c.name; }

// Everything both clicks answer and leave; paths name the data folder
// "DATI".
struct Answers {
    CheckResult::Outcome outcome;
    std::vector<std::wstring> checkErrors;
    int rows = 0;
    Decimal totalE;
    Decimal totalP;
    int wrongRow = 0;
    std::vector<std::wstring> runErrors;
    std::vector<std::wstring> log;
    std::wstring failure;
    std::wstring thrown;
    // The files before the core lets go of the source, and after.
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> files;

    // The defaulted comparison takes in every member, so an answer added to this struct is
    // compared without further code, provided that Click fills it in.
    bool operator==(const Answers&) const = default;
};

// This prints the messages, the log and the sizes of the files, not their contents. Rows, totals,
// run errors and the list of names are compared but not shown.
void PrintTo(const Answers& seen, std::ostream* os) {
    *os << "check errors:";
    for (const std::wstring& text : seen.checkErrors) *os << " [" << platform::WideToPath(text) << "]";
    *os << " log:";
    for (const std::wstring& line : seen.log) *os << " [" << platform::WideToPath(line) << "]";
    *os << " failure: " << platform::WideToPath(seen.failure) << " thrown: " << platform::WideToPath(seen.thrown);
    *os << " files:";
    for (const auto& [name, bytes] : seen.files) *os << " " << name << " (" << bytes.size() << " bytes)";
}

class BothClicks : public ::testing::TestWithParam<BothClicksCase> {
protected:
    // Each call builds its own folders and its own core, so the second reading cannot find
    // anything the first one left. The mode is the only difference between the two calls.
    static Answers Click(bool splitWhileChecking) {
        const BothClicksCase& c = GetParam();
        TempFolder program;
        TempFolder data;
        fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, program.path() / "Movimenti.trk");
        if (!c.layout.empty()) program.Write("Corto.trk", c.layout);
        SplitterOptions options;
        options.layoutsFolder = platform::PathToWide(program.path().string() + "/");
        options.layoutName = c.layout.empty() ? L"Movimenti" : L"Corto";
        options.rowLimit = c.limit;
        if (splitWhileChecking) options.mode = SplitterOptions::Mode::SplitWhileChecking;
        const std::string source = data.Write("movimenti.csv", c.source);
        options.sourcePath = platform::PathToWide(source);
        // A folder standing where the result should go cannot be replaced by a file, which makes
        // the output fail whatever the source holds.
        if (c.outputIsAFolder) fs::create_directories(data.path() / "MovimentiDatev" / "movimenti_BL.CSV");

        const std::wstring folder = platform::PathToWide(data.path().string());
        // The temporary folders of the two calls have different names, which the messages repeat.
        // The search starts again from the beginning after each replacement and ends because DATI
        // does not contain the folder's path.
        const auto named = [&](std::wstring text) {
            for (std::size_t at = text.find(folder); at != std::wstring::npos; at = text.find(folder))
                text.replace(at, folder.size(), L"DATI");
            return text;
        };
        const auto relative = [&](const fs::path& path) { return fs::relative(path, data.path()).string(); };
        Answers seen;
        {
            Splitter splitter;
            std::optional<FileSizeLimit> limit;
            // The limit starts after the source and the layout are written, so it touches only
            // what the core writes. Being declared after the splitter, it is lifted before the
            // splitter is destroyed.
            if (c.fileSizeLimit != 0) limit.emplace(c.fileSizeLimit);
            splitter.ChooseSource(options.sourcePath);
            splitter.ReserveOutputFolder();
            const CheckResult check = splitter.Check(options);
            seen.outcome = check.outcome;
            for (const std::wstring& text : check.errors) seen.checkErrors.push_back(named(text));
            seen.rows = check.rows;
            seen.totalE = check.totalE;
            seen.totalP = check.totalP;
            seen.wrongRow = check.wrongRow;
            // When the checks do not pass there is no second click, and the log, failure and run
            // errors stay empty. A problem met while writing ahead must therefore not show up in
            // the refusal of the checks.
            if (check.Passed()) {
                const RunResult run = splitter.Run(options);
                for (const std::wstring& text : run.errors) seen.runErrors.push_back(named(text));
                run.ForEachLogLine([&](const std::wstring& line) { seen.log.push_back(line); });
                seen.failure = named(run.failure.value_or(L""));
                seen.thrown = ThrownText(run.thrown);
            }
            // The names are taken while the splitter is alive, the contents after it is gone. They
            // are sorted because a directory iterator promises no order.
            for (const auto& entry : fs::recursive_directory_iterator(data.path()))
                seen.names.push_back(relative(entry.path()));
            std::sort(seen.names.begin(), seen.names.end());
        }
        // A folder is given the content "/", which tells it from an empty file of the same name.
        for (const auto& entry : fs::recursive_directory_iterator(data.path()))
            seen.files.emplace_back(relative(entry.path()),
                                    entry.is_regular_file() ? TempFolder::Read(entry.path().string()) : "/");
        std::sort(seen.files.begin(), seen.files.end());
        return seen;
    }
};

TEST_P(BothClicks, AnswerTheSameWhenTheRunIsWrittenWhileChecking) {
    const Answers twoReadings = Click(false);
    const Answers oneReading = Click(true);
    EXPECT_EQ(oneReading, twoReadings);
}

// The record lengths are chosen by count. In the layout of 40 the second row has 44 characters. In
// the layout of 24 the source rows fit, but the first transit row, 1;2;;460151051;P;;-1,00;; has
// 25. The limit of 8192 bytes stops the worked example midway, as its 400 rows of over 40 bytes
// pass 16000.
INSTANTIATE_TEST_SUITE_P(
    Sources, BothClicks,
    ::testing::Values(
        BothClicksCase{.name = "WorkedExample", .source = Rows(WorkedExampleRows())},
        BothClicksCase{.name = "LimitOf100", .source = Rows(WorkedExampleRows()), .limit = 100},
        BothClicksCase{.name = "RoughenedRows", .source = RoughenedRows(), .limit = 150},
        BothClicksCase{.name = "NoPatrimonialRows", .source = Rows({{"E", "0,00"}, {"E", "0,00"}})},
        BothClicksCase{.name = "Unbalanced", .source = Rows({{"E", "1,00"}, {"P", "5,00"}})},
        BothClicksCase{.name = "KindsOutOfOrder", .source = Rows({{"P", "1,00"}, {"E", "-1,00"}, {"P", "0,00"}})},
        BothClicksCase{.name = "UnknownKind", .source = Rows({{"E", "1,00"}, {"X", "0,00"}, {"P", "-1,00"}})},
        BothClicksCase{.name = "HeaderAlone", .source = kHeader},
        BothClicksCase{.name = "EndMarkThenRows",
                       .source = Rows({{"E", "1,00"}, {"P", "-1,00"}}) + "\x1A" + Rows({{"E", "2,00"}})},
        BothClicksCase{.name = "EndMarkAtTheEnd", .source = Rows({{"E", "1,00"}, {"P", "-1,00"}}) + "\x1A"},
        BothClicksCase{.name = "RowLongerThanTheRecord",
                       .source = "1;1;;6101;E;;10,00;\r\n1;2;01/01/2025;6101000002;E;CC01;10,00;Descr\r\n"
                                 "1;3;;2401;P;;-20,00;\r\n",
                       .layout = LayoutText(40, kShortFields)},
        // The checks fail too: they are all the user hears of.
        BothClicksCase{.name = "RowLongerThanTheRecordInAnUnbalancedFile",
                       .source = "1;1;;6101;E;;10,00;\r\n1;2;01/01/2025;6101000002;E;CC01;10,00;Descr\r\n"
                                 "1;3;;2401;P;;-2,00;\r\n",
                       .layout = LayoutText(40, kShortFields)},
        BothClicksCase{
            .name = "TransitRowLongerThanTheRecord", .source = kShortRows, .layout = LayoutText(24, kShortFields)},
        BothClicksCase{.name = "LayoutWithoutConto",
                       .source = Rows({{"E", "1,00"}, {"P", "-1,00"}}),
                       .layout =
                           [] {
                               // The lambda is called on the spot, as the changed copy of the
                               // fields has to be ready inside the initializer.
                               auto fields = kMovimentiFields;
                               fields[3].first = "CONTO_CLIENTE";
                               return LayoutText(512, fields);
                           }()},
        // Rows as exports write them, and the rows the checks refuse.
        BothClicksCase{.name = "QuotesEuroSignsAndEmptyRowsAfterTheData",
                       .source = kHeader + "1;1;02/01/2025;6101;E;\"CC;1\";\"1.250,00\";\"Fattura 12; saldo\"\r\n"
                                           "1;2;02/01/2025;6102;E;;\x80 -250,00;Nota \"\"urgente\"\"\r\n"
                                           "1;3;02/01/2025;2401;P;;-1.000,00 \x80;Attivit\xE0\r\n"
                                           ";;;;;;;\r\n\r\n"},
        BothClicksCase{.name = "AmountNotPlain", .source = Rows({{"E", "1,00"}, {"E", "1.000"}, {"P", "-1,00"}})},
        BothClicksCase{.name = "EmptyRowBetweenDataRows",
                       .source = Rows({{"E", "1,00"}}) + ";;;;;;;\r\n" + "9;3;02/01/2025;2401;P;;-1,00;x\r\n"},
        BothClicksCase{.name = "UnclosedQuote", .source = Rows({{"E", "1,00"}, {"P", "-1,00", "\"Fattura 12; saldo"}})},
        BothClicksCase{.name = "NumberingInItsOwnColumns",
                       .source = "DATA;CONTO;MOV_NO;MOV_PRG;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;D\r\n"
                                 "02/01/2025;6101;7;1;E;CC01;120,00;Fattura\r\n"
                                 "03/01/2025;2401;7;2;P;;-120,00;Fornitore\r\n",
                       .layout = LayoutText(512, {{"DATA", 10},
                                                  {"CONTO", 16},
                                                  {"MOV_NO", 10},
                                                  {"MOV_PRG", 8},
                                                  {"TIPO_ACCOUNT", 12},
                                                  {"CENTRO_COSTO", 16},
                                                  {"IMPORTO_RIGA", 20},
                                                  {"D", 120}})},
        BothClicksCase{
            .name = "OutputIsAFolder", .source = Rows({{"E", "1,00"}, {"P", "-1,00"}}), .outputIsAFolder = true},
        BothClicksCase{.name = "OutputIsAFolderInAnUnbalancedFile",
                       .source = Rows({{"E", "1,00"}, {"P", "-2,00"}}),
                       .outputIsAFolder = true},
        BothClicksCase{.name = "WriteFails", .source = Rows(WorkedExampleRows()), .fileSizeLimit = 8192},
        BothClicksCase{
            .name = "TemplateCannotBeWritten", .source = Rows({{"E", "1,00"}, {"P", "-1,00"}}), .fileSizeLimit = 8}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(SplitterTest, ARunWrittenWhileCheckingGoesWhenItIsNotReported) {
    options.mode = SplitterOptions::Mode::SplitWhileChecking;
    // The names are in sorted order, as the helper below returns them. The output is still a .tmp
    // at this point, so nobody can take it for a finished result.
    const std::vector<std::string> both{"primo_BL.tmp", "temp.csv"};
    // The result of the earlier run stays: only a run's result takes its place.
    const std::vector<std::string> templateOnly{"primo_BL.CSV", "temp.csv"};
    const auto files = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data.path() / "MovimentiDatev"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::string first = data.Write("primo.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    ASSERT_TRUE(Check(first).Passed());
    // Held under its temporary name until the run reports it.
    EXPECT_EQ(files(), both);

    // The rows were already written during the checks. The run still reports every movement in its
    // log, gives the file its final name and removes temp.csv.
    const RunResult run = splitter.Run(options);
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(LogLines(run), (std::vector<std::wstring>{Econ(1), Patrim(2)}));
    EXPECT_EQ(files(), std::vector<std::string>{"primo_BL.CSV"});

    // A new choice forgets it, and so does the end of the workflow.
    ASSERT_TRUE(Check(first).Passed());
    // The checks wrote a second primo_BL.tmp beside the result of the first run. Forget drops that
    // one and leaves the earlier primo_BL.CSV and temp.csv in place.
    splitter.Forget();
    EXPECT_EQ(files(), templateOnly);
    ASSERT_TRUE(Check(first).Passed());
    // Close is tried on a newly passed check, so there is again a pending .tmp for it to remove.
    splitter.Close();
    EXPECT_EQ(files(), templateOnly);
}

}  // namespace
