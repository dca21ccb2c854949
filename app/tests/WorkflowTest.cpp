// The splitting workflow on the headless backend: "Scegli" answered with
// fixture files written in a fresh folder, "Esegui", and the whole output
// compared with the lines the rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Interface_frm.h"
#include "app/core/tests/SourceFixtures.h"
#include "app/tests/WindowFixture.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"
#include "tests/e2e/LogLines.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/NoTrashVolume.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "vcl/Application.h"
#include "vcl/HeadlessBackend.h"
#include "vcl/Peer.h"
#include "vcl/tests/SetPrinter.h"

namespace fs = std::filesystem;

namespace {

using namespace fixtures;

// The window started by each test itself; sources in a fresh folder.
class Workflow : public WindowFixture {
protected:
    // The files go into the fixture's own data folder, and the returned path is the one the tests
    // hand to Choose and OutputPath.
    std::string Write(const std::string& name, const std::string& bytes) { return data.Write(name, bytes); }
    // Plays the whole user path: the source is given to the dialog, which runs the checks, and
    // then the button is clicked. The click goes through even when the checks have turned the
    // button off, so a caller that needs a passed source must look at the log, the boxes or
    // Enabled.
    void ChooseAndRun(const std::string& path) {
        Choose(path);
        form().spbExecute->Click();
    }
    // Sets the text of the field and not the up-down's position, because the run goes by the text.
    // The limit counts the transit row: 100 leaves room for 99 data rows in a movement.
    void SetLimit(int rows) { form().lbeBlockNum->Text = std::to_wstring(rows); }
    // Only moves the selection, as the arrow keys do on a closed list. The checks do not run again
    // until CloseUp() or a press of the execute button, so tests that want the effect of a real
    // choice call CloseUp() afterwards.
    void SelectLayout(const std::wstring& name) { form().cboTrack->ItemIndex = form().cboTrack->Items->IndexOf(name); }

    // Drops the source's folder and extension and keeps its stem: "movimenti.csv" becomes
    // "movimenti_BL.CSV" in the output folder. Since only the stem counts, a bare file name works
    // as well as a full path.
    std::string OutputPath(const std::string& source) const {
        return (OutputFolder() / (fs::path(source).stem().string() + "_BL.CSV")).string();
    }
    std::string Output(const std::string& source) const { return TempFolder::Read(OutputPath(source)); }
    // Lists what lies directly in the output folder. Subfolders are left out, so a kept "archivio"
    // does not show up in the comparisons.
    std::vector<std::string> OutputFolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(OutputFolder()))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no defined order, so the names are sorted
        // before they are compared with fixed lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The state every run ends in, whether it succeeded or not.
    void ExpectAfterARun() {
        // The run lets go of its three tracks on success and on failure alike. A track still held
        // here would leave its file open and let a second press run on a source already used up.
        EXPECT_EQ(form().FSplitter.SourceTrack(), nullptr);
        EXPECT_EQ(form().FSplitter.OutputTrack(), nullptr);
        EXPECT_EQ(form().FSplitter.TemplateTrack(), nullptr);
        // The layout list and the up-down stay off after a run, while the execute button stays on:
        // pressing it again gives the message that a file must be chosen first, not a second run.
        EXPECT_FALSE(form().cboTrack->Enabled);
        EXPECT_FALSE(form().udRowPerBlock->Enabled);
        EXPECT_TRUE(form().spbExecute->Enabled);
        EXPECT_EQ(form().ProgressBar1->Position.Get(), form().ProgressBar1->Min.Get());
        // The template file is a working file of the run, so it must be gone even when the run was
        // interrupted.
        EXPECT_FALSE(fs::exists(OutputFolder() / "temp.csv"));
    }
};

// 300 economic and 100 patrimonial rows that balance.
TEST_F(Workflow, WorkedExampleIsSplitByteForByte) {
    // The window is started with its fields untouched, so this test also pins the default limit of
    // 198 and the default transit account.
    Start();
    const std::vector<Row> rows = WorkedExampleRows();
    const std::string source = Write("movimenti.csv", SourceText(rows));
    ChooseAndRun(source);

    // Limit 198: 197 data rows and the transit row; the kind change ends the
    // second movement; the patrimonial rows make the third.
    const std::string expected = ExpectedOutput(rows, {{1, 197, TransitOf(rows, 1, 197)},
                                                       {198, 300, TransitOf(rows, 198, 300)},
                                                       {301, 400, TransitOf(rows, 301, 400)}});
    EXPECT_EQ(Output(source), expected);
    // One line is logged for each movement, numbered straight on across the change of kind: the
    // patrimonial movement is number 3, not number 1 of its phase.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, Econ(1), Econ(2), Patrim(3), kDone}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form().lbeRowCount->Text.Get(), L"400");
    // The labels show the totals with a decimal point and no thousands separator, unlike the
    // amounts in the file and in the messages, which use a decimal comma.
    EXPECT_EQ(form().lbeTotaleE->Text.Get(), L"3451.50");
    EXPECT_EQ(form().lbeTotaleP->Text.Get(), L"-3451.50");
    EXPECT_EQ(form().lbeOutputFolder->Text.Get(),
              platform::PathToWide(OutputFolder().string() + platform::NativeSeparator()));
    // Only the output is left: the template went at the end.
    EXPECT_EQ(OutputFolderFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
    ExpectAfterARun();
}

TEST_F(Workflow, WithALimitOf100NoMovementHasMoreThan99DataRows) {
    // 100 is the lowest limit the field accepts. The 300 economic rows make three movements of 99
    // and one of 3, and the 100 patrimonial rows one of 99 and one of a single row: six movements
    // in all.
    Start();
    SetLimit(100);
    const std::vector<Row> rows = WorkedExampleRows();
    const std::string source = Write("movimenti.csv", SourceText(rows));
    ChooseAndRun(source);
    const std::string expected = ExpectedOutput(rows, {{1, 99, TransitOf(rows, 1, 99)},
                                                       {100, 198, TransitOf(rows, 100, 198)},
                                                       {199, 297, TransitOf(rows, 199, 297)},
                                                       {298, 300, TransitOf(rows, 298, 300)},
                                                       {301, 399, TransitOf(rows, 301, 399)},
                                                       {400, 400, TransitOf(rows, 400, 400)}});
    EXPECT_EQ(Output(source), expected);
    EXPECT_EQ(Log(),
              (std::vector<std::wstring>{kPassed, Econ(1), Econ(2), Econ(3), Econ(4), Patrim(5), Patrim(6), kDone}));
}

// What the field shows when "Esegui" is pressed, not where the up-down
// stopped: a text that is not a whole number from 100 to 198 is refused
// before anything is written, and the checked source waits for a number.
class RefusedLimit : public Workflow, public ::testing::WithParamInterface<std::wstring> {};

// The test goes through both halves of the rule: the refusal leaves everything as the checks left
// it, and the same checked source then runs once the number is corrected, without being chosen
// again.
TEST_P(RefusedLimit, IsRefusedUntilCorrected) {
    const std::wstring& typed = GetParam();
    Start();
    const std::vector<Row> rows = WorkedExampleRows();
    const std::string source = Write("movimenti.csv", SourceText(rows));
    Choose(source);
    // The button must be on before the bad text is typed, otherwise the click would be answered
    // with the request to choose a file and the limit would not be tested.
    ASSERT_TRUE(form().spbExecute->Enabled);
    form().lbeBlockNum->Text = typed;
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(),
              std::vector<std::wstring>{L"Il campo \"Righe per mov.\" vuole un numero intero da 100 a 198, non \"" +
                                        typed + L"\": correggilo e premi di nuovo \"Esegui\""});
    // The log holds the line of the checks and nothing more: a refused limit does not count as an
    // interrupted run.
    EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
    // The field keeps the text exactly as typed, so that the user can see and correct it. It is
    // not replaced with the last good number.
    EXPECT_EQ(form().lbeBlockNum->Text.Get(), typed);
    // The template opened by the checks is still there, waiting for the run, and no output has
    // been started beside it.
    EXPECT_EQ(OutputFolderFiles(), std::vector<std::string>{"temp.csv"});
    // These two controls go off once a run has taken place. Here they stay on because the refusal
    // comes before the run begins.
    EXPECT_TRUE(form().cboTrack->Enabled);
    EXPECT_TRUE(form().udRowPerBlock->Enabled);

    SetLimit(150);
    form().spbExecute->Click();
    // The box counted is the earlier refusal, still in the list: the corrected run added none.
    EXPECT_EQ(Boxes().size(), 1u);
    // With 150, a movement takes 149 data rows. The economic rows give 149, 149 and 2, and the 100
    // patrimonial rows fit in one movement.
    EXPECT_EQ(Output(source), ExpectedOutput(rows, {{1, 149, TransitOf(rows, 1, 149)},
                                                    {150, 298, TransitOf(rows, 150, 298)},
                                                    {299, 300, TransitOf(rows, 299, 300)},
                                                    {301, 400, TransitOf(rows, 301, 400)}}));
    ExpectAfterARun();
}

// The values sit just outside the range (99 and 199) or would slip through a loose reader: "150x"
// and "150,5" begin with a good number, "1e2" is 100 to a floating-point parser, and the twenty
// digits overflow a 64-bit integer. "+150" is refused for its sign although its value is in range.
// The cases are named by index because the texts hold characters that a test name may not contain.
INSTANTIATE_TEST_SUITE_P(Texts, RefusedLimit,
                         ::testing::Values(L"50", L"x250", L"99", L"199", L"", L" ", L"150x", L"15 0", L"150,5",
                                           L"-150", L"+150", L"1e2", L"99999999999999999999"),
                         [](const auto& tested) { return "Case" + std::to_string(tested.index); });

TEST_F(Workflow, TheNumberTheFieldShowsIsTheOneTheRunUses) {
    Start();
    const std::vector<Row> rows = WorkedExampleRows();
    const std::string source = Write("movimenti.csv", SourceText(rows));
    Choose(source);
    // Blanks around the number are set aside; the arrows step from it.
    form().lbeBlockNum->Text = L" 0149 ";
    // The step starts from the typed text: 149 with its blanks and leading zero becomes a plain
    // 150. Starting from the position the up-down last held would give another number.
    form().udRowPerBlock->Click(btNext);
    ASSERT_EQ(form().lbeBlockNum->Text.Get(), L"150");
    // The leading zero must not turn the number into an octal one: 0150 read in base 8 is 104, and
    // the first movement would then end at row 103 instead of row 149.
    form().lbeBlockNum->Text = L" 0150 ";
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Output(source), ExpectedOutput(rows, {{1, 149, TransitOf(rows, 1, 149)},
                                                    {150, 298, TransitOf(rows, 150, 298)},
                                                    {299, 300, TransitOf(rows, 299, 300)},
                                                    {301, 400, TransitOf(rows, 301, 400)}}));
}

// ---------------------------------------------------------------------------
// Transit rows.

struct TransitCase {
    const char* name;
    // Each row is given as its kind and its amount, the amount written as it stands in the file.
    std::vector<Row> rows;
    // First and last data row, counted from 1, and the amount expected in the transit row: the sum
    // of those rows with its sign turned.
    std::vector<Movement> movements;
    // What is typed in the account field and what the output must hold in its place are kept
    // apart, so that a case can state a difference between them. The cases below use the two
    // defaults, which agree.
    std::wstring account = L"460151051";
    std::string accountWritten = "460151051";
};

// Googletest finds this overload by its name and prints the case with it. Without it, a failing
// case would be shown as a dump of the struct's bytes.
void PrintTo(const TransitCase& c, std::ostream* os) { *os << c.name; }

class TransitRows : public Workflow, public ::testing::WithParamInterface<TransitCase> {};

TEST_P(TransitRows, BalanceTheirMovement) {
    const TransitCase& c = GetParam();
    Start();
    // The account is typed before the source is chosen, so both the checks and the run see the
    // value of the case.
    form().lbeSicTransit->Text = c.account;
    const std::string source = Write("movimenti.csv", SourceText(c.rows));
    ChooseAndRun(source);
    EXPECT_EQ(Log().back(), kDone);
    EXPECT_EQ(Output(source), ExpectedOutput(c.rows, c.movements, c.accountWritten));
}

// In the first case 100,00 + 250,50 - 50,25 makes 300,25, so the transit row carries -300,25, and
// the single patrimonial row of -300,25 gets 300,25. Two rows that cancel out still get their
// transit row, with 0,00. In the last case 1.234,56 + 2.000.000,00 gives -2001234,56, written
// without thousands dots.
INSTANTIATE_TEST_SUITE_P(
    Amounts, TransitRows,
    ::testing::Values(TransitCase{"SumOfThreeRows",
                                  {{"E", "100,00"}, {"E", "250,50"}, {"E", "-50,25"}, {"P", "-300,25"}},
                                  {{1, 3, "-300,25"}, {4, 4, "300,25"}}},
                      TransitCase{"ZeroSum",
                                  {{"E", "10,00"}, {"E", "-10,00"}, {"P", "5,00"}, {"P", "-5,00"}},
                                  {{1, 2, "0,00"}, {3, 4, "0,00"}}},
                      // Thousands dots count as the checks count them; the row keeps them.
                      TransitCase{"ThousandsDots",
                                  {{"E", "1.234,56"}, {"E", "2.000.000,00"}, {"P", "-2001234,56"}},
                                  {{1, 2, "-2001234,56"}, {3, 3, "2001234,56"}}}),
    // An account that CONTO cannot hold whole, or an empty one, is refused
    // before the run (WindowSafetyTest), no longer cut or written empty.
    [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------
// The checks.

struct BalanceCase {
    // The name becomes part of the test's name through the generator at the end of the list, so it
    // may hold only letters, digits and underscores and must differ from the others in the list.
    const char* name;
    std::string economic;
    std::string patrimonial;
    // Decides which half of the test applies: a template opened and the run allowed, or one box
    // and a failed log line.
    bool balanced;
    // The totals as the labels show them, rounded to two decimals. The comparison itself works on
    // the unrounded amounts, as the case with thousandths shows.
    std::wstring shownE;
    std::wstring shownP;
    // The line under the refusal, or after "Controlli preliminari superati"
    // for a difference within the tolerance; empty when the totals agree.
    std::wstring said;
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

class Balance : public Workflow, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(Balance, ComparesTheAbsoluteTotals) {
    // The file has a single row of each kind, so the two amounts are the totals themselves.
    const BalanceCase& c = GetParam();
    Start();
    Choose(Write("movimenti.csv", SourceText({{"E", c.economic}, {"P", c.patrimonial}})));
    // The labels are filled whether the totals agree or not, so that the user can see the figures
    // a refusal speaks of.
    EXPECT_EQ(form().lbeTotaleE->Text.Get(), c.shownE);
    EXPECT_EQ(form().lbeTotaleP->Text.Get(), c.shownP);
    EXPECT_EQ(form().lbeRowCount->Text.Get(), L"2");
    // The button and the splitter's own answer must agree, since the click handler can be reached
    // with the button off.
    EXPECT_EQ(form().spbExecute->Enabled.Get(), c.balanced);
    EXPECT_EQ(form().FSplitter.CanRun(), c.balanced);
    if (c.balanced) {
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Log(),
                  (c.said.empty() ? std::vector<std::wstring>{kPassed} : std::vector<std::wstring>{kPassed, c.said}));
        // Present and standing before the first data record.
        ASSERT_NE(form().FSplitter.TemplateTrack(), nullptr);
        // The first data row has kind E and the second P, so reading E shows that the checks have
        // put the source back to its start. Had they left it further on, the run would miss rows.
        ASSERT_TRUE(form().FSplitter.SourceTrack()->ReadRecord(-1));
        EXPECT_EQ(form().FSplitter.SourceTrack()->ActiveRecord()->FindField("TIPO_ACCOUNT")->FValue, "E");
    } else {
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{std::wstring(kUnbalanced) + L"\r\n" + c.said});
        // Boxes() is compared with texts alone, so the caption and the flags are looked up in the
        // backend's own records.
        EXPECT_EQ(ui.messageBoxes[0].caption, L"Errore!");
        EXPECT_EQ(ui.messageBoxes[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(Log(), std::vector<std::wstring>{kFailed});
    }
}

// What is compared is the distance between the absolute values: 999,99 against 1000,00 is 0,01 and
// passes with a note, 999,98 against 1000,00 is 0,02 and fails. Opposite signs and equal signs
// pass alike. 0,004 and 0,005 are shown as 0.00 and 0.01, which looks like a whole cent, but the
// note names the true difference of 0,001.
INSTANTIATE_TEST_SUITE_P(
    Totals, Balance,
    ::testing::Values(BalanceCase{"OppositeSigns", "-1000,00", "1000,00", true, L"-1000.00", L"1000.00", L""},
                      BalanceCase{"SameSigns", "1000,00", "1000,00", true, L"1000.00", L"1000.00", L""},
                      BalanceCase{"OffByOneCent", "999,99", "1000,00", true, L"999.99", L"1000.00",
                                  L"I totali economico e patrimoniale differiscono di 0,01, entro la tolleranza di "
                                  L"0,01: la differenza resta sul conto di transito"},
                      BalanceCase{"OffByTwoCents", "999,98", "1.000,00", false, L"999.98", L"1000.00",
                                  L"Totale economico 999,98, totale patrimoniale 1.000,00: in valore assoluto "
                                  L"differiscono di 0,02, oltre la tolleranza di 0,01. Correggi gli importi nel file "
                                  L"in modo che i due totali quadrino e riprova"},
                      BalanceCase{"RoundedForShowOnly", "0,004", "0,005", true, L"0.00", L"0.01",
                                  L"I totali economico e patrimoniale differiscono di 0,001, entro la tolleranza di "
                                  L"0,01: la differenza resta sul conto di transito"},
                      BalanceCase{"ExactlyEqual", "-12,34", "12,34", true, L"-12.34", L"12.34", L""}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct KindCase {
    const char* name;
    std::vector<Row> rows;
    // The rows out of order and their kinds; none when the checks pass.
    std::vector<std::pair<int, std::wstring>> wrong;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class Kinds : public Workflow, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, EconomicRowsComeFirstThenPatrimonialOnes) {
    // An empty list of wrong rows doubles as the sign that the checks must pass, so a case needs
    // no separate flag.
    const KindCase& c = GetParam();
    Start();
    Choose(Write("movimenti.csv", SourceText(c.rows)));
    if (!c.wrong.empty()) {
        // The box names the first, the log lists every one.
        const auto count = static_cast<int>(c.wrong.size());
        // The box quotes the first faulty row and gives the number of faulty rows, so the user
        // knows whether the log has more to read.
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{Listed(WrongKind(c.wrong[0].first, c.wrong[0].second), count)});
        std::vector<std::wstring> log;
        for (const auto& [row, kind] : c.wrong) log.push_back(WrongKind(row, kind));
        // The line of failure closes the list: it comes after the faulty rows, not before them.
        log.push_back(kFailed);
        EXPECT_EQ(Log(), log);
        EXPECT_FALSE(form().spbExecute->Enabled);
        // The count and totals are shown before the refusal.
        EXPECT_EQ(form().lbeRowCount->Text.Get(), std::to_wstring(c.rows.size()));
    } else {
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
    }
}

// In each case the totals agree, so a refusal can come from the kinds alone. The totals count a
// row as economic when its kind is exactly "E" and as patrimonial otherwise: in "Several" the
// economic total is -2,00 and the patrimonial one 1,00 + 0,00 + 1,00 = 2,00. There the first row
// is already patrimonial, which puts both later E rows out of order.
INSTANTIATE_TEST_SUITE_P(
    Rows, Kinds,
    ::testing::Values(KindCase{"EconomicAfterPatrimonial", {{"E", "1,00"}, {"P", "-2,00"}, {"E", "1,00"}}, {{3, L"E"}}},
                      KindCase{"LowerCase", {{"E", "1,00"}, {"e", "-1,00"}}, {{2, L"e"}}},
                      KindCase{"Empty", {{"E", "1,00"}, {"", "0,00"}, {"P", "-1,00"}}, {{2, L""}}},
                      KindCase{"OtherLetter", {{"X", "1,00"}, {"P", "-1,00"}}, {{1, L"X"}}},
                      // Unknown and out of order alike, each in its place.
                      KindCase{"Several",
                               {{"P", "1,00"}, {"Z", "0,00"}, {"E", "-1,00"}, {"P", "1,00"}, {"E", "-1,00"}},
                               {{2, L"Z"}, {3, L"E"}, {5, L"E"}}},
                      // Economic by its first character: the totals count it as
                      // patrimonial, the run as economic.
                      KindCase{"FirstCharacterCounts", {{"Econ", "1,00"}, {"P", "-1,00"}}, {}},
                      KindCase{"OnlyPatrimonial", {{"P", "1,00"}, {"P", "-1,00"}}, {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Workflow, AnUnbalancedFileIsRefusedForThatBeforeItsOrder) {
    Start();
    // The file has two faults at once: totals of 5,00 and 1,00, and an economic row after a
    // patrimonial one. The box speaks of the totals and counts the one faulty row, while the log
    // names that row.
    Choose(Write("movimenti.csv", SourceText({{"P", "1,00"}, {"E", "5,00"}})));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{Listed(
                           std::wstring(kUnbalanced) + L"\r\nTotale economico 5,00, totale patrimoniale 1,00: in "
                                                       L"valore assoluto differiscono di 4,00, oltre la tolleranza "
                                                       L"di 0,01. Correggi gli importi nel file in modo che i due "
                                                       L"totali quadrino e riprova",
                           1)});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{WrongKind(2, L"E"), kFailed}));
}

TEST_F(Workflow, TheLogListsTheFirstThousandFaultyRowsThenHowManyMore) {
    Start();
    // Each of the 1003 rows has an amount that cannot be read. The patrimonial row added after
    // them is good, so the count must stay at 1003 and not become 1004.
    std::vector<Row> rows(1003, Row{"E", "?"});
    rows.push_back({"P", "0,00"});
    Choose(Write("movimenti.csv", SourceText(rows)));
    const auto notAnAmount = [](int row) {
        return L"La riga di dati n." + std::to_wstring(row) + L" (riga " + std::to_wstring(row + 1) +
               L" del file) ha IMPORTO_RIGA \"?\", che non è un importo: scrivere le cifre con la virgola decimale, "
               L"ad esempio 1.234,56 o -12,50, senza altri segni";
    };
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{Listed(notAnAmount(1), 1003)});
    const std::vector<std::wstring> log = Log();
    // 1000 rows listed, one line for the 3 left over and the line of failure make 1002. The size
    // is asserted before the fixed indexes below are used.
    ASSERT_EQ(log.size(), 1002u);
    EXPECT_EQ(log[0], notAnAmount(1));
    // Index 999 holds row 1000, the last one written out in full. Rows 1001 to 1003 are only
    // counted, though the box gives the full 1003.
    EXPECT_EQ(log[999], notAnAmount(1000));
    EXPECT_EQ(log[1000], L"... e altre 3 righe di dati con errori");
    EXPECT_EQ(log[1001], kFailed);
    EXPECT_FALSE(form().spbExecute->Enabled);
}

TEST_F(Workflow, EmptySourceOrHeaderAloneIsRefusedAndKept) {
    Start();
    const std::string empty = Write("vuoto.csv", "");
    const std::string headerOnly = Write("intestazione.csv", kHeader);
    // The two files are chosen one after the other in the same window, so the second refusal also
    // shows that the first left it able to take another source.
    Choose(empty);
    Choose(headerOnly);
    const std::wstring choose = L": scegli il file con i movimenti da dividere";
    EXPECT_EQ(Boxes(),
              (std::vector<std::wstring>{
                  std::wstring(kUnreadable) + L"\r\nIl file " + platform::PathToWide(empty) + L" è vuoto" + choose,
                  std::wstring(kUnreadable) + L"\r\nIl file " + platform::PathToWide(headerOnly) +
                      L" contiene solo la riga di intestazione, senza righe di dati" + choose}));
    // A file with nothing to check gets no line in the log and no row count: the refusal comes
    // before the checks on the rows begin.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(form().lbeRowCount->Text.IsEmpty());
    EXPECT_FALSE(form().spbExecute->Enabled);
    // The window is destroyed before the files are looked at, so whatever it does with its tracks
    // on closing has happened too.
    Application->DestroyForms();
    // The user's file is only read: not even an empty one goes.
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(TempFolder::Read(headerOnly), kHeader);
}

// What the box says of files that go wrong before a row can be split: the
// lines' ends, the layout that does not seem the file's, the characters that
// look like nothing and the amounts that cannot be read without guessing.
TEST_F(Workflow, TheBoxSaysWhatIsWrongWithTheFile) {
    // Takes the data row and the line of the file separately, because they differ by one only when
    // the file has a header.
    const auto RowName = [](int row, int line) {
        return L"La riga di dati n." + std::to_wstring(row) + L" (riga " + std::to_wstring(line) + L" del file)";
    };
    Start();
    // The lines end in CR alone. Split only at LF, the whole file would look like one long header,
    // so the message has to name the line ends and not a lack of rows.
    const std::string mac = Write("mac.csv", "MOV_NO;MOV_PRG\r1;1;02/01/2025;610100001;E;;1,00;A\r");
    Choose(mac);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{std::wstring(kUnreadable) + L"\r\nLe righe del file " +
                                                 platform::PathToWide(mac) +
                                                 L" finiscono con il solo carattere CR (ritorno a capo dei vecchi "
                                                 L"Mac), che il programma non riconosce come fine riga: salva di "
                                                 L"nuovo il file come CSV per Windows (righe finite da CR LF) e "
                                                 L"riprova"});
    // Not read: no figures and no log line.
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(form().lbeRowCount->Text.IsEmpty());
    EXPECT_FALSE(form().spbExecute->Enabled);

    // The boxes and the log pile up over the life of the window. Both are cleared between the
    // three files so that each comparison sees the messages of one file.
    ui.messageBoxes.clear();
    form().memUser->Lines->Clear();
    // TIPO_ACCOUNT and IMPORTO_RIGA swapped: the header says so before the rows.
    Choose(Write("scambiati.csv",
                 "MOV_NO;MOV_PRG;DATA;CONTO;IMPORTO_RIGA;CENTRO_COSTO;TIPO_ACCOUNT;DESCRIZIONE\r\n"
                 "1;1;02/01/2025;610100001;120,00;CC01;E;Fattura\r\n"));
    // The layout reads the amount from the seventh column, where this file has the kind, so the
    // amount quoted in the message is "E".
    const std::wstring notAnAmount = RowName(1, 2) +
                                     L" ha IMPORTO_RIGA \"E\", che non è un importo: scrivere le "
                                     L"cifre con la virgola decimale, ad esempio 1.234,56 o -12,50, "
                                     L"senza altri segni";
    // The fault of the row comes first and the likely cause after it: the header has TIPO_ACCOUNT
    // in column 7 and the layout in column 5. The advice leaves both ways open, another layout or
    // corrected rows, since the program cannot know which is meant.
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{
                           notAnAmount +
                           L"\r\nIl tracciato record Movimenti non sembra adatto a questo file: la riga di "
                           L"intestazione ha TIPO_ACCOUNT nella colonna 7, il tracciato nella colonna 5. Scegli il "
                           L"tracciato record dei file di questo tipo; se è quello giusto, correggi le righe di dati "
                           L"elencate\r\nRighe di dati con errori: 1, elencate nel log"});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{notAnAmount, kFailed}));

    ui.messageBoxes.clear();
    form().memUser->Lines->Clear();
    // The two bytes after 17,00 are a no-break space in UTF-8, which looks like an ordinary blank
    // or like nothing at all. The message therefore spells it out in brackets.
    Choose(Write("invisibili.csv", SourceText({{"E", "17,00\xC2\xA0"}, {"P", "-4.000"}})));
    const std::wstring noBreak = RowName(1, 2) +
                                 L" ha IMPORTO_RIGA \"17,00[spazio non separabile]\", che non è "
                                 L"un importo: scrivere le cifre con la virgola decimale, ad esempio "
                                 L"1.234,56 o -12,50, senza altri segni";
    // "-4.000" may be four thousand or four with three decimals, and the row is refused instead of
    // choosing one. An amount such as "2.000.000,00" has no such doubt, because its comma marks
    // the decimals.
    const std::wstring ambiguous = RowName(2, 3) +
                                   L" ha IMPORTO_RIGA \"-4.000\", che non si può leggere senza "
                                   L"indovinare: un punto seguito da tre cifre, senza virgola, può "
                                   L"separare le migliaia o i decimali. Scrivere la virgola "
                                   L"decimale: -4.000,00 se sono migliaia, -4,000 se sono decimali";
    // The first faulty row is quoted and both are counted. The log then lists the two in file
    // order.
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{Listed(noBreak, 2)});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{noBreak, ambiguous, kFailed}));
}

TEST_F(Workflow, ReadOnlySourceIsAcceptedAndNeverWritten) {
    Start();
    const std::vector<Row> rows{{"E", "10,00"}, {"P", "-10,00"}};
    const std::string source = Write("movimenti.csv", SourceText(rows));
    // Without write permission, opening the source for reading and writing would fail for an
    // ordinary user. A superuser could still write to it, which is why the open mode, the bytes
    // and the time are checked too.
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto modified = fs::last_write_time(source);
    Choose(source);
    ASSERT_NE(form().FSplitter.SourceTrack(), nullptr);
    // The mode is looked at between the checks and the run, because the run lets go of the source
    // track at its end.
    EXPECT_EQ(form().FSplitter.SourceTrack()->FMode, omReadOnly);
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Output(source), ExpectedOutput(rows, {{1, 1, "-10,00"}, {2, 2, "10,00"}}));
    EXPECT_EQ(TempFolder::Read(source), SourceText(rows));
    EXPECT_EQ(fs::last_write_time(source), modified);
    // The comparison is limited to the permission bits, and shows that the run did not loosen them
    // to get at the file.
    EXPECT_EQ(fs::status(source).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The earlier files stay through the checks, passed or failed, and go into
// the trash only as a finished result takes their place; subfolders stay.
TEST_F(Workflow, TheOutputFolderIsEmptiedIntoTheTrashOnlyByAFinishedRun) {
    Start();
    const std::string source = Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    const std::string unbalanced = Write("febbraio.csv", SourceText({{"E", "1,00"}, {"P", "-2,00"}}));
    fs::create_directories(OutputFolder() / "archivio");
    // The extension is in capitals and the name belongs to no source of this test: the run clears
    // the earlier regular files of the folder, not just its own previous output.
    std::ofstream(OutputFolder() / "vecchio.CSV") << "1;1;\r\n";
    // This one has the very name the new result will take, so it must go into the trash before the
    // new file can stand in its place.
    std::ofstream(OutputPath(source)) << "una riga di un'altra esecuzione\r\n";
    std::ofstream(OutputFolder() / "archivio" / "tenere.CSV") << "1;1;\r\n";
    const std::vector<std::string> earlier{"movimenti_BL.CSV", "vecchio.CSV"};

    // A source that fails the checks comes first: the two earlier files must still be there
    // afterwards, with no template beside them.
    Choose(unbalanced);
    EXPECT_FALSE(form().spbExecute->Enabled);
    EXPECT_EQ(OutputFolderFiles(), earlier);
    Choose(source);
    // Beside them the new template, opened by the checks.
    EXPECT_EQ(OutputFolderFiles(), (std::vector<std::string>{"movimenti_BL.CSV", "temp.csv", "vecchio.CSV"}));
    form().spbExecute->Click();
    // This file has the same name as an earlier one, but it is the new result. The template is
    // gone too.
    EXPECT_EQ(OutputFolderFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
    EXPECT_TRUE(fs::exists(OutputFolder() / "archivio" / "tenere.CSV"));
    EXPECT_EQ(Log().back(), kDone);
    // The line before the last names the files sent to the trash, in sorted order, which is why
    // the list of earlier files is written sorted.
    EXPECT_EQ(Log()[Log().size() - 2],
              platform::PathToWide(e2e::Trashed(earlier, OutputFolder().string() + platform::NativeSeparator())));
#if !defined(_WIN32)
    // ctest gives the tests a desktop data folder of their own.
    const char* desktopData = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(desktopData, nullptr) << "XDG_DATA_HOME is not set: run the test through ctest";
    // The place where desktop systems keep trashed files under the user's data folder. Looking
    // there shows that the old file was moved and not deleted.
    const fs::path trash = fs::path(desktopData) / "Trash" / "files";
    EXPECT_TRUE(fs::exists(trash / "vecchio.CSV"));
#endif
}

// Earlier files on a volume without a trash (a tmpfs, a network drive) go for good
// only on a "Sì" to one question, asked before anything is removed and
// naming them (ten, then how many more); "No", the default, keeps them and
// ends the run with nothing written.
TEST_F(Workflow, EarlierFilesThatNoTrashTakesGoOnlyOnAYes) {
    // A folder whose files can go into the trash would never bring up the question, so the test is
    // skipped where no suitable volume is found.
    const std::optional<fs::path> volume = NoTrashVolume();
    if (!volume) GTEST_SKIP() << kNoTrashVolumeMissing;
    // Three rounds over the same scene: no answer queued, which lets the backend give the default
    // button, then an explicit no, then a yes. The first two must end alike.
    for (const std::optional<int> answer :
         {std::optional<int>(), std::optional<int>(IDNO), std::optional<int>(IDYES)}) {
        SCOPED_TRACE(answer ? (*answer == IDYES ? "yes" : "no") : "default");
        // A new folder for each round, so the files deleted or kept in one round do not reach the
        // next.
        TempFolder shm(*volume);
        Start();
        const std::string source = shm.Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
        // The output folder is worked out by hand from the volume's folder, because this source is
        // not written in the fixture's data folder.
        const fs::path folder = shm.path() / "MovimentiDatev";
        fs::create_directories(folder / "archivio");
        std::vector<std::string> earlier;
        for (int i = 1; i <= 12; ++i) {
            // The padding with a zero makes the order of creation also the sorted order: altro01
            // to altro12. Without it altro10 would sort before altro2 and the comparisons below
            // would fail.
            earlier.push_back("altro" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".CSV");
            // Binary mode keeps the line end as the two bytes written here. In text mode Windows
            // would turn the LF into another CR LF, and the content compared below would differ.
            std::ofstream(folder / earlier.back(), std::ios::binary) << "di ieri " << i << "\r\n";
        }
        Choose(source);
        // If the checks refuse the source, the text of the first box is printed with the failure,
        // since the reason would otherwise be lost.
        ASSERT_TRUE(form().spbExecute->Enabled) << platform::WideToPath(Boxes().empty() ? L"" : Boxes().front());
        if (answer) ui.messageBoxAnswers.push_back(*answer);
        form().spbExecute->Click();
        const std::wstring where = platform::PathToWide(folder.string() + platform::NativeSeparator());
        ASSERT_FALSE(ui.messageBoxes.empty());
        // The reference points into the backend's list. It is taken after the click and used
        // before the list is cleared at the end of the round, so no new box can move the entry in
        // between.
        const vcl::MessageBoxCall& question = ui.messageBoxes.front();
        EXPECT_EQ(question.caption, L"Conferma");
        // The second button is the default, so pressing Enter without reading keeps the files.
        EXPECT_EQ(question.flags, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        // Twelve files stand in the way: ten are named and the last two only counted.
        EXPECT_EQ(question.text,
                  L"Il cestino non può accogliere 12 file della cartella " + where +
                      L" (un disco di rete o rimovibile, o una cartella dove non si può creare il cestino): "
                      L"altro01.CSV, altro02.CSV, altro03.CSV, altro04.CSV, altro05.CSV, altro06.CSV, altro07.CSV, "
                      L"altro08.CSV, altro09.CSV, altro10.CSV e altri 2.\r\n\r\nPer fare posto al nuovo risultato "
                      L"andrebbero cancellati per sempre. Cancellarli?\r\n\r\nNo: restano dove sono e non viene "
                      L"scritto nulla.");
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_TRUE(fs::exists(folder / "archivio"));
        // An empty optional is not equal to any number, so the round without an answer goes into
        // the branch of the refusal together with the explicit no.
        if (answer == IDYES) {
            EXPECT_EQ(ui.messageBoxes.size(), 1u);
            EXPECT_EQ(files, std::vector<std::string>{"movimenti_BL.CSV"});
            // The deletion cannot be undone, so the log records that it skipped the trash and was
            // asked for, with the same names as the question.
            EXPECT_EQ(Log()[Log().size() - 2],
                      L"Cancellati 12 file della cartella " + where +
                          L" senza passare dal cestino, che non poteva accoglierli, come chiesto: altro01.CSV, "
                          L"altro02.CSV, altro03.CSV, altro04.CSV, altro05.CSV, altro06.CSV, altro07.CSV, "
                          L"altro08.CSV, altro09.CSV, altro10.CSV e altri 2");
            EXPECT_EQ(Log().back(), kDone);
        } else {
            // The refusal gives a second box, which says that nothing was deleted or written and
            // what to do next.
            EXPECT_EQ(Boxes(), (std::vector<std::wstring>{
                                   question.text,
                                   L"Nessun file è stato cancellato né scritto nella cartella " + where +
                                       L"\r\nIl cestino non può accogliere questi file: altro01.CSV, altro02.CSV, "
                                       L"altro03.CSV, altro04.CSV, altro05.CSV, altro06.CSV, altro07.CSV, "
                                       L"altro08.CSV, altro09.CSV, altro10.CSV e altri 2. Spostali in un'altra "
                                       L"cartella (o cancellali tu), poi premi di nuovo \"Scegli\" e \"Esegui\""}));
            // The list must match exactly, so neither an output nor a leftover template may be in
            // the folder.
            EXPECT_EQ(files, earlier);
            for (int i = 1; i <= 12; ++i)
                EXPECT_EQ(TempFolder::Read((folder / earlier[i - 1]).string()),
                          "di ieri " + std::to_string(i) + "\r\n");
            EXPECT_EQ(Log().back(), L"Esecuzione del programma interrotta");
        }
        // The next round starts its own window, so this one is put away first. It also goes before
        // the temporary folder, whose destructor runs at the end of the round.
        Application->Reset();
        ui.messageBoxes.clear();
        ui.messageBoxAnswers.clear();
    }
}

TEST_F(Workflow, CancellingTheDialogLeavesEseguiOff) {
    Start();
    Choose(Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}})));
    // The first choice has to succeed, otherwise the button would be off already and the cancelled
    // dialog would prove nothing.
    ASSERT_TRUE(form().spbExecute->Enabled);
    // An answer without a path stands for the dialog being cancelled.
    ui.openDialogAnswers.push_back(std::nullopt);
    form().spbOpenSource->Click();
    EXPECT_FALSE(form().spbExecute->Enabled);
    // The click reaches the handler although the button is off. It must still refuse, and not run
    // the source that was chosen before the cancelled dialog.
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{kChooseFirst});
    EXPECT_FALSE(fs::exists(OutputPath("movimenti.csv")));
}

TEST_F(Workflow, TheDialogIsConfiguredAsTheWindowAsks) {
    Start();
    // Two other options are set beforehand on purpose. The dialog must open with just the one the
    // window asks for, so the window has to replace the set and not add to it.
    form().OpenDialog->Options = TOpenOptions{ofAllowMultiSelect, ofHideReadOnly};
    ui.openDialogAnswers.push_back(std::nullopt);
    form().spbOpenSource->Click();
    ASSERT_EQ(ui.openDialogs.size(), 1u);
    const vcl::OpenDialogCall& call = ui.openDialogs[0];
    EXPECT_EQ(call.title, L"Scegli il file da spezzettare");
    // The folder is given with a separator at its end, as the output folder's label is.
    EXPECT_EQ(call.initialDir, platform::PathToWide(program.path().string() + platform::NativeSeparator()));
    EXPECT_EQ(call.filter, L"File CSV  (*.CSV)|*.CSV|File di testo (*.TXT)|*.TXT|Tutti i file (*.*)|*.*");
    EXPECT_EQ(call.filterIndex, 1);
    EXPECT_EQ(call.options, TOpenOptions{ofFileMustExist});
}

// Installed, the program's folder holds no sources: the documents first;
// run from a folder of its own, its folder. Then beside the last source
// given, whether its checks passed or not.
class DialogFolder : public Workflow {
protected:
    // The environment is prepared in the constructor because the window starts later, in
    // Folders(). The configuration variable is removed so that the settings of the account running
    // the tests cannot choose another documents folder.
    DialogFolder() {
#if !defined(_WIN32)
        fs::create_directories(data.path() / "casa" / "Documenti");
        environment.Set("HOME", data / "casa");
        environment.Set("XDG_CONFIG_HOME", std::nullopt);
        environment.Set("XDG_DOCUMENTS_DIR", data / "casa/Documenti");
#endif
    }
    // The folders the dialog opened in: before any choice, after cancelling
    // it, after a source that passes and after one that fails.
    std::vector<std::wstring> Folders() {
        // Started here and not in the constructor, so that a test can first put its marker file in
        // the program's folder.
        Start();
        ui.openDialogAnswers.push_back(std::nullopt);
        form().spbOpenSource->Click();
        fs::create_directory(data.path() / "altri");
        fs::create_directory(data.path() / "vuota");
        // Builds a path relative to the data folder, because Write() adds that folder itself.
        const auto in = [](const char* folder) { return (fs::path(folder) / "movimenti.csv").string(); };
        Choose(Write(in("altri"), SourceText({{"E", "1,00"}, {"P", "-1,00"}})));
        // The empty file is refused by the checks, yet the next dialog must open beside it.
        Choose(Write(in("vuota"), ""));
        form().spbOpenSource->Click();
        std::vector<std::wstring> folders;
        // The dialog opens four times, and each time it records the folder it opened in, not the
        // one the answer leads to. The choice in "altri" therefore shows up in the third entry and
        // the choice in "vuota" in the fourth.
        for (const vcl::OpenDialogCall& call : ui.openDialogs) folders.push_back(call.initialDir);
        return folders;
    }
    // Adds the closing separator that the dialog's folder carries, so the expected texts can be
    // compared as they are.
    static std::wstring Folder(const std::string& path) {
        return platform::PathToWide(path) + static_cast<wchar_t>(platform::NativeSeparator());
    }
#if !defined(_WIN32)
    // Held as a member so that the settings last through the whole test body and not only through
    // the constructor.
    ScopedEnvironment environment;
#endif
};

TEST_F(DialogFolder, InstalledItOpensInTheDocumentsThenBesideTheLastSource) {
    // This file in the program's folder is the difference between the two tests: with it the
    // window takes itself as installed. It must be there before Folders() starts the window.
    program.Write("installato.txt", "");
#if defined(_WIN32)
    const std::wstring documents = platform::DocumentsFolder();
#else
    const std::wstring documents = Folder(data / "casa/Documenti");
#endif
    EXPECT_EQ(Folders(),
              (std::vector<std::wstring>{documents, documents, Folder(data / "altri"), Folder(data / "vuota")}));
}

TEST_F(DialogFolder, FromAFolderOfItsOwnItOpensThereThenBesideTheLastSource) {
    // Without the marker file the first two dialogs open in the program's folder, and the last two
    // follow the sources just as they do in the installed case.
    const std::wstring own = Folder(program.path().string());
    EXPECT_EQ(Folders(), (std::vector<std::wstring>{own, own, Folder(data / "altri"), Folder(data / "vuota")}));
}

// ---------------------------------------------------------------------------
// Phases.

struct PhaseCase {
    const char* name;
    // Counts the transit row, so a limit of 100 gives full movements of 99 data rows.
    int limit;
    std::vector<std::pair<std::string, int>> kinds;  // kind and how many rows of it
    std::vector<std::pair<int, int>> movements;      // first and last data row
    std::vector<std::wstring> log;
    std::string trailer;  // bytes after the last row
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class Phases : public Workflow, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(Phases, WriteOnlyDataRowsOfTheirKind) {
    const PhaseCase& c = GetParam();
    Start();
    SetLimit(c.limit);
    std::vector<Row> rows;
    // Every amount is 0,00: the totals agree whatever the number of rows of each kind, and the
    // transit rows are 0,00 as well, so a case describes nothing but where movements begin and
    // end.
    for (const auto& [kind, count] : c.kinds)
        for (int i = 0; i < count; ++i) rows.push_back({kind, "0,00"});
    const std::string source = Write("movimenti.csv", SourceText(rows) + c.trailer);
    ChooseAndRun(source);
    std::vector<Movement> movements;
    for (const auto& [first, last] : c.movements) movements.push_back({first, last, "0,00"});
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(Output(source), ExpectedOutput(rows, movements));
    ExpectAfterARun();
}

// The cases sit on the edges where an empty movement or a lost row could appear. With a limit of
// 100, 199 economic rows give 99, 99 and 1, and the patrimonial row then opens the fourth
// movement. A single end-of-file byte after the last row must not count as one more row.
INSTANTIATE_TEST_SUITE_P(
    Limits, Phases,
    ::testing::Values(
        PhaseCase{"NoEconomicRows", 198, {{"P", 3}}, {{1, 3}}, {kPassed, Patrim(1), kDone}, ""},
        PhaseCase{"NoPatrimonialRows", 198, {{"E", 3}}, {{1, 3}}, {kPassed, Econ(1), kDone}, ""},
        // The economic rows fill the first movement exactly: the patrimonial
        // phase starts with the first patrimonial row.
        PhaseCase{"EconomicRowsEndAtTheLimit",
                  100,
                  {{"E", 99}, {"P", 2}},
                  {{1, 99}, {100, 101}},
                  {kPassed, Econ(1), Patrim(2), kDone},
                  ""},
        // The file ends as a movement fills: no movement of an empty row.
        PhaseCase{"FileEndsAtTheLimit",
                  100,
                  {{"E", 99}, {"P", 99}},
                  {{1, 99}, {100, 198}},
                  {kPassed, Econ(1), Patrim(2), kDone},
                  ""},
        PhaseCase{"EconomicFileEndsAtTheLimit", 100, {{"E", 99}}, {{1, 99}}, {kPassed, Econ(1), kDone}, ""},
        PhaseCase{
            "EndOfFileByte", 198, {{"E", 2}, {"P", 1}}, {{1, 2}, {3, 3}}, {kPassed, Econ(1), Patrim(2), kDone}, "\x1A"},
        PhaseCase{"FullMovementsThenMore",
                  100,
                  {{"E", 199}, {"P", 1}},
                  {{1, 99}, {100, 198}, {199, 199}, {200, 200}},
                  {kPassed, Econ(1), Econ(2), Econ(3), Patrim(4), kDone},
                  ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------
// Failures of the run.

TEST_F(Workflow, EseguiWithoutACheckedSourceChangesNothing) {
    // The three situations follow one another in one window, and the boxes pile up, so each
    // comparison also covers the ones before it.
    Start();
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{kChooseFirst});
    EXPECT_EQ(ui.messageBoxes[0].caption, L"Errore!");
    // The button was pressed without a source, so no run took place and the layout can still be
    // chosen.
    EXPECT_TRUE(form().cboTrack->Enabled);

    // Failed checks, the button pressed all the same.
    Choose(Write("sbilanciato.csv", SourceText({{"E", "1,00"}, {"P", "5,00"}})));
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{kChooseFirst, Unbalanced(L"1,00", L"5,00", L"4,00"), kChooseFirst}));
    EXPECT_TRUE(form().udRowPerBlock->Enabled);
    EXPECT_FALSE(fs::exists(OutputPath("sbilanciato.csv")));

    // After a run: the second press writes nothing.
    const std::string source = Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    ChooseAndRun(source);
    // The output and the log are kept as they stand after the good run, to show that the second
    // press changes neither.
    const std::string written = Output(source);
    const std::vector<std::wstring> log = Log();
    form().spbExecute->Click();
    EXPECT_EQ(Boxes().back(), kChooseFirst);
    // Two requests to choose a file and the refusal of the unbalanced source come before this one.
    // The successful run added no box of its own.
    EXPECT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(Output(source), written);
    ExpectAfterARun();
}

TEST_F(Workflow, OutputThatCannotBeOpenedInterruptsTheRun) {
    Start();
    const std::string source = Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    // A folder where the output goes: "Scegli" deletes files, not folders.
    fs::create_directories(OutputPath(source));
    ChooseAndRun(source);
    // Two boxes for one failure: the first gives the reason why the file could not be opened, the
    // second says that the output cannot be written.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0],
              L"Apertura di " + platform::PathToWide(OutputPath(source)) + L"\r\n non riuscita\r\nAl posto del file " +
                  platform::PathToWide(OutputPath(source)) +
                  L" c'è una cartella o un altro oggetto che non è un file: spostalo o rinominalo e riprova");
    EXPECT_EQ(Boxes()[1], CannotWrite(OutputPath(source)));
    EXPECT_EQ(ui.messageBoxes[1].caption, L"Errore!");
    // No movement is logged, because the output is opened before the first one starts.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kInterrupted}));
    // The folder that stood in the way is left where it was: clearing up after the failure must
    // not remove it.
    EXPECT_TRUE(fs::is_directory(OutputPath(source)));
    ExpectAfterARun();
}

TEST_F(Workflow, FailedWriteInterruptsTheRunAndRemovesItsFiles) {
    Start();
    const std::string source = Write("movimenti.csv", SourceText(WorkedExampleRows()));
    Choose(source);
    ASSERT_TRUE(form().spbExecute->Enabled);
    {
        // The limit is in force only around the click, so the source and the template opened by
        // the checks are already there. The 8192 bytes are enough for the run to get started but
        // not for the whole result.
        const FileSizeLimit limit(8192);
        form().spbExecute->Click();
    }
    // The file being written when the disk filled up is the temporary one.
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{CannotWrite(OutputPath(source)) + L"\r\n" +
                                                 DiskFull((OutputFolder() / "movimenti_BL.tmp").string())});
    const std::vector<std::wstring> log = Log();
    // The number of movements logged before the write fails is not fixed here: only the first line
    // after the checks and the last line are certain.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], Econ(1));
    EXPECT_EQ(log.back(), kInterrupted);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::wstring(kDone)), 0);
    // The result gets its final name only when it is complete, so a failed run leaves nothing
    // there that could be taken for a good file.
    EXPECT_FALSE(fs::exists(OutputPath(source)));
    EXPECT_EQ(TempFolder::Read(source), SourceText(WorkedExampleRows()));
    ExpectAfterARun();
}

TEST_F(Workflow, RowLongerThanTheRecordStopsTheRunUncut) {
    // The widths add up to 63 in a record of 40, so a row can be too long as a whole although each
    // of its values fits its own field. The layout is written before the window starts, so that
    // the list can offer it.
    program.Write("Corto.trk", LayoutText(40, {{"MOV_NO", 4},
                                               {"MOV_PRG", 4},
                                               {"DATA", 10},
                                               {"CONTO", 10},
                                               {"TIPO_ACCOUNT", 1},
                                               {"CENTRO_COSTO", 4},
                                               {"IMPORTO_RIGA", 10},
                                               {"DESCRIZIONE", 20}}));
    Start();
    SelectLayout(L"Corto");
    // The second data row needs 41 characters with its separators.
    const std::string source = Write("corti.csv",
                                     "1;1;;6101;E;;10,00;\r\n"
                                     "1;2;01/01/2025;6101000002;E;CC01;10,00;Descr\r\n"
                                     "1;3;;2401;P;;-20,00;\r\n");
    ChooseAndRun(source);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"La riga di dati n.2 (riga 2 del file) non entra nella "
                                                 L"lunghezza del record (40 caratteri): esecuzione interrotta"});
    // The checks let the file pass: the length of a row is met only when the run copies it, after
    // the first movement has been announced.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, Econ(1), kInterrupted}));
    EXPECT_FALSE(fs::exists(OutputPath(source)));
    ExpectAfterARun();
}

// Data rows of 16 and 17 characters fit 24; the transit row, with the
// account, needs 25.
TEST_F(Workflow, TransitRowLongerThanTheRecordStopsTheRun) {
    // The same layout name as in the test before, now with a shorter record in which the data rows
    // fit.
    program.Write("Corto.trk", LayoutText(24, kShortFields));
    Start();
    SelectLayout(L"Corto");
    const std::string source = Write("corti.csv", kShortRows);
    ChooseAndRun(source);
    // The message names the output and no data row, because the row that does not fit is one the
    // program makes itself.
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{CannotWrite(OutputPath(source))});
    // The first movement is logged although its transit row fails: the line is written when the
    // movement starts, not when it is complete.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, Econ(1), kInterrupted}));
    EXPECT_FALSE(fs::exists(OutputPath(source)));
    ExpectAfterARun();
}

// A template that could not be written would give transit rows without its
// values: the run stops and names it.
TEST_F(Workflow, TemplateThatCannotBeWrittenStopsTheRun) {
    Start();
    const std::string source = Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    {
        // The template's line is written in part when the run starts.
        const FileSizeLimit limit(8);
        ChooseAndRun(source);
    }
    const std::string templatePath = (OutputFolder() / "temp.csv").string();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{CannotWrite(templatePath) + L"\r\n" + DiskFull(templatePath)});
    // The run stops before the first movement is announced, so no output can hold transit rows
    // built from a damaged template.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kInterrupted}));
    EXPECT_FALSE(fs::exists(OutputPath(source)));
    ExpectAfterARun();
}

TEST_F(Workflow, ALayoutChosenAfterTheChecksThatLacksAnAliasIsRefusedByTheChecksAgain) {
    // A copy, so that renaming the account field does not change the list shared with the other
    // tests.
    auto fields = kMovimentiFields;
    fields[3].first = "CONTO_CLIENTE";
    program.Write("Senza.trk", LayoutText(512, fields));
    Start();
    SelectLayout(L"Movimenti");
    const std::string source = Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    // Passes under the good layout first. The refusal below then comes from the change of layout
    // alone.
    Choose(source);
    SelectLayout(L"Senza");
    form().cboTrack->CloseUp();
    // The one layout the file fits is named under the refusal.
    const std::wstring refused =
        kWithoutConto + std::wstring(L"\r\n") +
        L"Il file non è adatto al tracciato record Senza ma al tracciato record Movimenti: scegli Movimenti "
        L"nell'elenco dei tracciati record e il file sarà controllato di nuovo";
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{refused});
    EXPECT_FALSE(form().spbExecute->Enabled);
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{refused, kChooseFirst}));
    // A layout that lacks a needed field is refused before the rows are checked, so the log gets
    // no second line.
    EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
    EXPECT_FALSE(fs::exists(OutputPath(source)));
}

struct PathCase {
    const char* name;
    std::string path;
    // Set to false for a path that is unusable for another reason. The box then has only its first
    // line.
    bool tooLong = true;
};

// The output path a source would need, as the box names it.
std::wstring WantedOutput(const std::string& source) {
    // Without a slash rfind gives npos, and adding 1 wraps it round to 0, so the whole text counts
    // as the name. For "/tmp/dd/m.csv" the name starts at "m" and the result is "/tmp/dd/", the
    // output folder, a separator and "m_BL.CSV".
    const std::size_t name = source.rfind('/') + 1;
    return platform::PathToWide(source.substr(0, name) + "MovimentiDatev" + platform::NativeSeparator() +
                                source.substr(name, source.rfind('.') - name) + "_BL.CSV");
}

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class UnusablePath : public Workflow, public ::testing::WithParamInterface<PathCase> {};

TEST_P(UnusablePath, IsRefusedBeforeAnythingIsTouched) {
    Start();
    ui.anyPath = true;
    const std::string& path = GetParam().path;
    // No file is written for these paths, unlike the other sources: the refusal has to come from
    // the path itself.
    Choose(path);
    std::wstring expected = L"Percorso del file non utilizzabile: " + platform::PathToWide(path);
    if (GetParam().tooLong)
        expected += L"\r\nIl percorso " + WantedOutput(path) + L" supera il limite di " +
                    std::to_wstring(platform::MaxPathLength()) +
                    L" caratteri: sposta il file in una cartella con un percorso più corto";
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{expected});
    // The labels stay empty, so the window does not show a source or an output folder that it has
    // refused.
    EXPECT_TRUE(form().lbeFileIn->Text.IsEmpty());
    EXPECT_TRUE(form().lbeOutputFolder->Text.IsEmpty());
    EXPECT_FALSE(form().spbExecute->Enabled);
    EXPECT_EQ(form().FSplitter.SourceTrack(), nullptr);
    EXPECT_EQ(form().FSplitter.TemplateTrack(), nullptr);
    // A path without a folder has an empty folder part. Joined with a separator, that would place
    // the output folder at the root of the file system.
    EXPECT_FALSE(fs::exists("/MovimentiDatev"));
    EXPECT_TRUE(Log().empty());
}

// Lengths around the platform's limit of 4095 characters: the source's own
// path, its output folder, and its output name (3 longer than the source's).
std::string PathOfLength(std::size_t length) {
    // The result has exactly the length asked for: 5 characters of "/tmp/", 6 of the tail and the
    // rest filled with "d", so 4100 gives 4089 of them. The length must be at least 11, as the
    // subtraction is unsigned.
    const std::string tail = "/m.csv";
    return "/tmp/" + std::string(length - 5 - tail.size(), 'd') + tail;
}

// At 4100 the source's own path is over the limit. At 4090 it is within it, but its folder of 4085
// characters and the 14 of "MovimentiDatev" make 4099. At 4079 the folder fits, and the output
// file comes to 4074 + 14 + 1 + 8 = 4097.
INSTANTIATE_TEST_SUITE_P(Paths, UnusablePath,
                         ::testing::Values(PathCase{"NoFolder", "movimenti.csv", false},
                                           PathCase{"TooLong", PathOfLength(4100)},
                                           PathCase{"OutputFolderTooLong", PathOfLength(4090)},
                                           PathCase{"OutputNameTooLong", PathOfLength(4079)}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------
// Another layout chosen in the drop-down.

// Two layouts of one source: IMPORTO_RIGA is its seventh column in the
// first, its eighth in the second.
class AnotherLayout : public Workflow {
protected:
    // Both layouts are written before Start(), and the first is selected, so the tests of this
    // class begin with a running window and must not start it themselves.
    AnotherLayout() {
        std::vector<std::pair<std::string, int>> fields{{"MOV_NO", 4},        {"MOV_PRG", 4},      {"DATA", 10},
                                                        {"CONTO", 10},        {"TIPO_ACCOUNT", 1}, {"CENTRO_COSTO", 4},
                                                        {"IMPORTO_RIGA", 10}, {"ALTRO", 10}};
        program.Write("Settima.trk", LayoutText(80, fields));
        // Only the names change places. Both fields are 10 wide, so the two layouts differ in
        // nothing but the column the amount is read from.
        std::swap(fields[6].first, fields[7].first);
        program.Write("Ottava.trk", LayoutText(80, fields));
        Start();
        SelectLayout(L"Settima");
    }
    // A choice made with the list open: the selection moves and the list closes, and closing is
    // what starts the new checks.
    void CloseUpOn(const std::wstring& layout) {
        SelectLayout(layout);
        form().cboTrack->CloseUp();
    }
};

// The checks run again on the same file, as after "Scegli": a layout under
// which the file fails turns "Esegui" off, one under which it passes on.
TEST_F(AnotherLayout, ChosenAfterTheChecksChecksTheFileAgain) {
    // The seventh column balances with 10,00 and -10,00. The eighth holds 20,00 and -5,00, which
    // are 15,00 apart, so the same file passes under one layout and fails under the other.
    const std::string source = Write("movimenti.csv", "1;1;;6101;E;;10,00;20,00\r\n1;2;;2401;P;;-10,00;-5,00\r\n");
    Choose(source);
    ASSERT_TRUE(form().spbExecute->Enabled);
    EXPECT_EQ(form().lbeTotaleE->Text.Get(), L"10.00");

    CloseUpOn(L"Ottava");
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{Unbalanced(L"20,00", L"-5,00", L"15,00")});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kFailed}));
    EXPECT_EQ(form().lbeTotaleE->Text.Get(), L"20.00");
    EXPECT_EQ(form().lbeTotaleP->Text.Get(), L"-5.00");
    EXPECT_FALSE(form().spbExecute->Enabled);
    // The failed checks must also have dropped the source accepted before, otherwise this press
    // would run it through the first layout.
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), (std::vector<std::wstring>{Unbalanced(L"20,00", L"-5,00", L"15,00"), kChooseFirst}));
    EXPECT_FALSE(fs::exists(OutputPath(source)));

    CloseUpOn(L"Settima");
    // Still the two boxes from before: going back to the first layout passes without a word.
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kFailed, kPassed}));
    EXPECT_EQ(form().lbeTotaleE->Text.Get(), L"10.00");
    ASSERT_TRUE(form().spbExecute->Enabled);
    form().spbExecute->Click();
    EXPECT_EQ(Boxes().size(), 2u);
    // The transit rows turn the sign in the seventh column, the amount of this layout. Their
    // eighth value is 20,00 in both movements, the one of the file's first data row, although the
    // row of the second movement has -5,00. The source row numbered 1;2 becomes 2;1, as each
    // movement counts its rows from 1.
    EXPECT_EQ(Output(source),
              "1;1;;6101;E;;10,00;20,00;\r\n"
              "1;2;;460151051;P;;-10,00;20,00;\r\n"
              "2;1;;2401;P;;-10,00;-5,00;\r\n"
              "2;2;;460151051;P;;10,00;20,00;\r\n");
    ExpectAfterARun();
}

// A file that passes under both layouts with other figures is run through
// the layout chosen last, as its checks saw it.
TEST_F(AnotherLayout, ChosenAfterTheChecksIsTheOneTheRunWritesThrough) {
    // Both columns balance here, with 10,00 and 20,00, so the figures alone tell which layout was
    // used.
    const std::string source = Write("movimenti.csv", "1;1;;6101;E;;10,00;20,00\r\n1;2;;2401;P;;-10,00;-20,00\r\n");
    Choose(source);
    CloseUpOn(L"Ottava");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kPassed}));
    EXPECT_EQ(form().lbeTotaleE->Text.Get(), L"20.00");
    ASSERT_TRUE(form().spbExecute->Enabled);
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    // Now the eighth column carries the transit amount and the seventh repeats 10,00 from the
    // first data row. Written through the first layout, the two would be the other way round.
    EXPECT_EQ(Output(source),
              "1;1;;6101;E;;10,00;20,00;\r\n"
              "1;2;;460151051;P;;10,00;-20,00;\r\n"
              "2;1;;2401;P;;-10,00;-20,00;\r\n"
              "2;2;;460151051;P;;10,00;20,00;\r\n");
    ExpectAfterARun();
}

// Selected without the list closing (the arrow keys on the closed list):
// "Esegui" checks the file through it first and writes nothing.
TEST_F(AnotherLayout, SelectedWithoutClosingTheListIsCheckedBeforeAnyRun) {
    const std::string source = Write("movimenti.csv", "1;1;;6101;E;;10,00;20,00\r\n1;2;;2401;P;;-10,00;-5,00\r\n");
    Choose(source);
    // Only the selection moves and the list does not close, so the checks on record still belong
    // to the first layout when the button is pressed.
    SelectLayout(L"Ottava");
    form().spbExecute->Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{Unbalanced(L"20,00", L"-5,00", L"15,00")});
    EXPECT_EQ(Log(), (std::vector<std::wstring>{kPassed, kFailed}));
    EXPECT_FALSE(form().spbExecute->Enabled);
    EXPECT_FALSE(fs::exists(OutputPath(source)));
}

// The list closed on the layout the checks used: they stand as they are.
TEST_F(AnotherLayout, ClosedOnTheCheckedLayoutLeavesTheChecksAsTheyStand) {
    const std::string source = Write("movimenti.csv", "1;1;;6101;E;;10,00;20,00\r\n1;2;;2401;P;;-10,00;-20,00\r\n");
    Choose(source);
    // The name serves as a mark on this very object. New checks would open another source track
    // without it, so finding the mark again shows that the checks did not run a second time.
    form().FSplitter.SourceTrack()->SetObjectName("controllato");
    CloseUpOn(L"Settima");
    ASSERT_NE(form().FSplitter.SourceTrack(), nullptr);
    EXPECT_STREQ(form().FSplitter.SourceTrack()->ObjectName(), "controllato");
    EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
    EXPECT_TRUE(form().spbExecute->Enabled);
}

TEST_F(Workflow, ClosingTheDropDownWithoutFileOrSelectionLoadsNothing) {
    // A second layout beside the usual one, so that the window has a choice to make and starts
    // with nothing selected.
    program.Write("Paghe.trk", LayoutText(512, kMovimentiFields));
    Start();
    ASSERT_EQ(form().cboTrack->ItemIndex.Get(), -1);
    SelectLayout(L"Movimenti");
    // A layout is selected but no file has been chosen, so there is nothing to check.
    form().cboTrack->CloseUp();
    EXPECT_EQ(form().FSplitter.SourceTrack(), nullptr);

    Choose(Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}})));
    form().FSplitter.SourceTrack()->SetObjectName("controllato");
    // The opposite case: a checked file but no layout selected. Closing the list must neither load
    // anything nor drop the source already checked.
    form().cboTrack->ItemIndex = -1;
    form().cboTrack->CloseUp();
    ASSERT_NE(form().FSplitter.SourceTrack(), nullptr);
    EXPECT_STREQ(form().FSplitter.SourceTrack()->ObjectName(), "controllato");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Workflow, ALayoutThatCannotBeOpenedChosenAfterTheChecksTurnsEseguiOff) {
    program.Write("Rotto.trk", "[TRACK]\r\nREC_LEN=0\r\n");
    Start();
    // With two layouts in the list the good one has to be selected by hand before the file is
    // chosen.
    SelectLayout(L"Movimenti");
    const std::string source = Write("movimenti.csv", SourceText({{"E", "1,00"}, {"P", "-1,00"}}));
    Choose(source);
    SelectLayout(L"Rotto");
    form().cboTrack->CloseUp();
    // The checks' own messages, as "Scegli" gives them through that layout.
    EXPECT_FALSE(form().spbExecute->Enabled);
    form().spbExecute->Click();
    // Closing the list gives two boxes, one for the layout and one for the template that cannot be
    // prepared without it. The third comes from the press of the button. The first also names the
    // layout that does suit the file.
    EXPECT_EQ(Boxes(),
              (std::vector<std::wstring>{
                  L"Aprendo il file tracciato record\r\nLa lettura del tracciato record si è fermata alla riga 2: il "
                  L"file finisce prima che la sezione [TRACK] dia TRK_NAME, REC_LEN, TYPES e ID_POS. Correggi il "
                  L"file tracciato record o scegline un altro\r\n"
                  L"Il file non è adatto al tracciato record Rotto ma al tracciato record Movimenti: scegli "
                  L"Movimenti nell'elenco dei tracciati record e il file sarà controllato di nuovo",
                  L"Apertura del file temporaneo fallita\r\nIl programma non può preparare il file temporaneo "
                  L"perché il tracciato record scelto non si può usare: correggilo come detto nel messaggio "
                  L"precedente o scegline un altro",
                  kChooseFirst}));
    EXPECT_EQ(Log(), std::vector<std::wstring>{kPassed});
    EXPECT_FALSE(fs::exists(OutputPath(source)));
}

// A layout chosen between "Scegli" and "Esegui" with fewer fields than the
// template row: fields are copied as far as both records have them.
TEST_F(Workflow, ALayoutWithFewerFieldsChosenBeforeTheRunIsWrittenThrough) {
    auto fields = kMovimentiFields;
    // Drops the last field, so the rows written below end after the amount. The list is a copy and
    // the shared one keeps all its fields.
    fields.pop_back();
    program.Write("Breve.trk", LayoutText(512, fields));
    Start();
    SelectLayout(L"Movimenti");
    const std::string source = Write("movimenti.csv", SourceText({{"E", "2,00"}, {"P", "-2,00"}}));
    Choose(source);
    SelectLayout(L"Breve");
    form().cboTrack->CloseUp();
    form().spbExecute->Click();
    EXPECT_TRUE(Boxes().empty());
    // The transit rows take the date of the data and leave the cost centre empty, and like the
    // data rows they have seven values, each closed by a semicolon.
    EXPECT_EQ(Output(source),
              "1;1;02/01/2025;60000001;E;CC1;2,00;\r\n"
              "1;2;02/01/2025;460151051;P;;-2,00;\r\n"
              "2;1;02/01/2025;60000002;P;CC1;-2,00;\r\n"
              "2;2;02/01/2025;460151051;P;;2,00;\r\n");
}

// ---------------------------------------------------------------------------
// Progress.

// Records the positions the progress bar is painted at.
class PaintedPositions : public vcl::Peer {
public:
    // Keeps references to both arguments. The bar and the list must therefore outlive the peer or,
    // as the test does, the peer must be taken off first.
    PaintedPositions(TProgressBar& bar, std::vector<int>& positions) : FBar(bar), FPositions(positions) {}
    // Changes of a property are ignored on purpose: what counts is the painting, and a value that
    // changes without being painted is not seen by the user.
    void Changed(vcl::Prop) override {}
    void RepaintNow() override { FPositions.push_back(FBar.Position); }

private:
    TProgressBar& FBar;
    std::vector<int>& FPositions;
};

TEST_F(Workflow, ProgressFollowsTheSourceWithoutProcessingInput) {
    Start();
    std::vector<int> painted;
    form().ProgressBar1->SetPeer(std::make_unique<PaintedPositions>(*form().ProgressBar1, painted));
    const std::string source = Write("movimenti.csv", SourceText(WorkedExampleRows()));
    Choose(source);
    // The positions painted so far belong to the checks. They are copied and the list is emptied,
    // so that the run gets a list of its own.
    std::vector<int> checks = painted;
    painted.clear();
    int processed = 0;
    // Counts how often the run lets the application handle waiting messages. It must never do so,
    // because a click handled halfway could choose another file or start a second run. The counter
    // is set after the checks and so covers the run alone.
    ui.onProcessMessages = [&] { ++processed; };
    form().spbExecute->Click();
    EXPECT_EQ(processed, 0);

    for (const std::vector<int>* pass : {&checks, &painted}) {
        // With at least 50 positions the bar really moves along with the file. The assertion also
        // makes sure that the list is not empty before back() and end() - 1 are used.
        ASSERT_GE(pass->size(), 50u);
        // Up to the end of the file, painted only when the value changes,
        // then back to the minimum.
        EXPECT_EQ(pass->back(), 0);
        EXPECT_EQ(*std::max_element(pass->begin(), pass->end()), 100);
        // The last position is left out because the bar drops back to 0 there, which would break
        // the rising order.
        EXPECT_TRUE(std::is_sorted(pass->begin(), pass->end() - 1));
        // No two neighbours are equal, so the bar is not painted again for a value it already
        // shows.
        EXPECT_EQ(std::adjacent_find(pass->begin(), pass->end()), pass->end());
    }
    // The peer writes into a list that is local to this test, while the form lives on until the
    // fixture is taken down. It is removed so that a later repaint cannot reach the list.
    form().ProgressBar1->SetPeer(nullptr);
}

}  // namespace
