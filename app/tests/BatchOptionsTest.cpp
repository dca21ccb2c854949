/*
 * Runs command lines through ParseBatchOptions and checks which alternative of the returned
 * variant comes back: BatchOptions when the line is accepted or help is asked for, BatchUsageError
 * with an exact message when it is refused. Each test asserts the alternative before std::get,
 * which would otherwise throw. The tests on help and file names also pass a BatchConventions
 * value, so both systems' rules are checked on whichever one runs them. The last test also
 * searches the text of BatchUsage.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/batch/BatchOptions.h"

namespace {

TEST(BatchOptions, DefaultsAreTheWindowsOwn) {
    const auto parsed = ParseBatchOptions({"movimenti.csv"});
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    const auto& options = std::get<BatchOptions>(parsed);
    EXPECT_EQ(options.file, "movimenti.csv");
    // The default is also the highest count --rows accepts, so a change to that range has to keep
    // 198 inside it.
    EXPECT_EQ(options.rows, 198);
    EXPECT_EQ(options.transit, "460151051");
    EXPECT_TRUE(options.layout.empty());
    EXPECT_TRUE(options.layoutsFolder.empty());
    EXPECT_FALSE(options.checkOnly);
    EXPECT_TRUE(options.faults.empty());
    EXPECT_FALSE(options.help);
}

TEST(BatchOptions, EveryOptionIsTaken) {
    // The bare "--" ends the options: without it "-strano.csv" would start like an option instead
    // of being the file. 100 is the lowest row count accepted.
    const auto parsed = ParseBatchOptions({"--layouts", "/opt/tracciati", "--rows", "100", "--check", "--layout",
                                           "Paghe", "--transit", "", "--faults", "errori.csv", "--", "-strano.csv"});
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    const auto& options = std::get<BatchOptions>(parsed);
    EXPECT_EQ(options.layoutsFolder, "/opt/tracciati");
    EXPECT_EQ(options.layout, "Paghe");
    EXPECT_EQ(options.rows, 100);
    // An empty value counts as given and replaces the default 460151051; it is not taken for a
    // missing one.
    EXPECT_EQ(options.transit, "");
    EXPECT_TRUE(options.checkOnly);
    EXPECT_EQ(options.faults, "errori.csv");
    EXPECT_EQ(options.file, "-strano.csv");
}

// The line is wrong twice, with 5 below the minimum of 100 and no file named, yet --help after the
// error still yields BatchOptions.
TEST(BatchOptions, HelpWinsOverAWrongCommandLine) {
    const auto parsed = ParseBatchOptions({"--rows", "5", "--help"});
    ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
    EXPECT_TRUE(std::get<BatchOptions>(parsed).help);
}

TEST(BatchOptions, HelpIsAskedForAsEachSystemAsksForIt) {
    const struct {
        std::vector<std::string> args;
        BatchConventions conventions;
        // False still expects a successful parse: under Posix "/?" is an ordinary argument,
        // accepted as the file.
        bool help;
    } cases[] = {
        {{"-h"}, BatchConventions::Posix, true},
        {{"-h"}, BatchConventions::Windows, true},
        {{"a.csv", "-h"}, BatchConventions::Posix, true},
        {{"/?"}, BatchConventions::Windows, true},
        {{"--rows", "5", "/?"}, BatchConventions::Windows, true},
        // On POSIX a file named ? in the root folder.
        {{"/?"}, BatchConventions::Posix, false},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseBatchOptions(c.args, c.conventions);
        // args.back() needs at least one argument in every row of this table; a row with an empty
        // list would be undefined behaviour here.
        ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed)) << c.args.back();
        EXPECT_EQ(std::get<BatchOptions>(parsed).help, c.help) << c.args.back();
    }
}

// Windows opens "movimenti.csv." as movimenti.csv: the output is named after
// the file opened. A \\?\ path is taken as it stands, by Windows too.
TEST(BatchOptions, FileIsNamedAsTheSystemOpensIt) {
    // Under Windows only the end of the last component is trimmed, dots and spaces alike:
    // "movimenti.csv. . " loses four characters, while the dot closing the folder "dati.2025."
    // stays. A last component of ".." is kept whole, since trimming it would change the folder
    // meant. Posix keeps every name as given.
    const struct {
        std::string given;
        std::string windows;
        std::string posix;
    } cases[] = {
        {"movimenti.csv.", "movimenti.csv", "movimenti.csv."},
        {"movimenti.csv. . ", "movimenti.csv", "movimenti.csv. . "},
        {"C:\\dati\\movimenti.csv...", "C:\\dati\\movimenti.csv", "C:\\dati\\movimenti.csv..."},
        {"dati.2025.\\movimenti.csv", "dati.2025.\\movimenti.csv", "dati.2025.\\movimenti.csv"},
        {"C:movimenti.", "C:movimenti", "C:movimenti."},
        {"..", "..", ".."},
        {"C:\\dati\\..", "C:\\dati\\..", "C:\\dati\\.."},
        {"\\\\?\\C:\\dati\\movimenti.csv.", "\\\\?\\C:\\dati\\movimenti.csv.", "\\\\?\\C:\\dati\\movimenti.csv."},
        {"movimenti.csv", "movimenti.csv", "movimenti.csv"},
    };
    for (const auto& c : cases) {
        const auto windows = ParseBatchOptions({c.given}, BatchConventions::Windows);
        const auto posix = ParseBatchOptions({c.given}, BatchConventions::Posix);
        ASSERT_TRUE(std::holds_alternative<BatchOptions>(windows) && std::holds_alternative<BatchOptions>(posix));
        EXPECT_EQ(std::get<BatchOptions>(windows).file, c.windows);
        EXPECT_EQ(std::get<BatchOptions>(posix).file, c.posix);
    }
    // The prefix counts only at the very start and with its question mark: "\?\" after a drive
    // does not qualify, nor does a share path that merely begins with two backslashes.
    EXPECT_TRUE(IsVerbatimWindowsPath("\\\\?\\Z:\\movimenti.csv"));
    EXPECT_FALSE(IsVerbatimWindowsPath("Z:\\?\\movimenti.csv"));
    EXPECT_FALSE(IsVerbatimWindowsPath("\\\\server\\dati\\movimenti.csv"));
}

TEST(BatchOptions, WrongCommandLinesAreRefusedWithTheirReason) {
    // 99 and 199 sit just outside the accepted range, and "150x" shows that leading digits are not
    // enough. An empty --rows value is a bad number, whereas --rows as the last argument has no
    // value at all and gets another message.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "manca il file da spezzettare"},
        {{"a.csv", "b.csv"}, "un solo file da spezzettare per volta"},
        {{"--rows", "99", "a.csv"}, "--rows vuole un numero da 100 a 198, non \"99\""},
        {{"--rows", "199", "a.csv"}, "--rows vuole un numero da 100 a 198, non \"199\""},
        {{"--rows", "150x", "a.csv"}, "--rows vuole un numero da 100 a 198, non \"150x\""},
        {{"--rows", "", "a.csv"}, "--rows vuole un numero da 100 a 198, non \"\""},
        {{"a.csv", "--rows"}, "manca il valore di --rows"},
        {{"a.csv", "--layout"}, "manca il valore di --layout"},
        {{"--dividi", "a.csv"}, "opzione sconosciuta: --dividi"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseBatchOptions(c.args);
        // The message labels the failure because the first row has no arguments to print.
        ASSERT_TRUE(std::holds_alternative<BatchUsageError>(parsed)) << c.message;
        EXPECT_EQ(std::get<BatchUsageError>(parsed).message, c.message);
    }
}

// Deleting for good the earlier files no trash takes is asked for by an
// option of its own, which the usage explains with what becomes of them.
TEST(BatchOptions, DeletingEarlierFilesForGoodTakesItsOwnOption) {
    for (const bool given : {false, true}) {
        std::vector<std::string> args{"movimenti.csv"};
        // The option goes ahead of the file, the order the usage line shows.
        if (given) args.insert(args.begin(), "--delete-earlier");
        const auto parsed = ParseBatchOptions(args);
        ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
        EXPECT_EQ(std::get<BatchOptions>(parsed).deleteEarlier, given);
    }
    const std::string usage = BatchUsage();
    EXPECT_NE(usage.find("[--delete-earlier] FILE"), std::string::npos);
    EXPECT_NE(usage.find("gli altri file di MovimentiDatev"), std::string::npos);
    // The spaces are part of the match, so realigning the option column of the usage text breaks
    // this check.
    EXPECT_NE(usage.find("  --delete-earlier    cancella per sempre"), std::string::npos);
}

}  // namespace
