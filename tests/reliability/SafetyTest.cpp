// ziroruze-batch where the surroundings are hostile: links where the output
// goes, sources that are no regular file, transit accounts a row cannot
// carry, checks alone, and two runs at once on one folder. What must not
// change is compared whole, before and after.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/reliability/BadRun.h"
#include "tests/reliability/ChildRun.h"
#include "tests/reliability/GoodSource.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = ZIRORUZE_BATCH;
using e2e::kDone;
using e2e::kPassed;
using namespace reliability;

// Every entry under a folder: its kind and bytes, or a link's target; what
// a run must leave as it was.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Lexically: fs::relative would follow a link to its target's name.
        const std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            entries[name] = "folder";
        } else {
            entries[name] = "file " + TempFolder::Read(it->path().string());
        }
    }
    return entries;
}

// Without what lies inside MovimentiDatev, which a successful run changes.
std::map<std::string, std::string> OutsideOutput(std::map<std::string, std::string> entries) {
    std::erase_if(entries, [](const auto& entry) { return entry.first.starts_with("dati/MovimentiDatev/"); });
    return entries;
}

// A folder beside the data whose files a link may lead to.
fs::path MakeElsewhere(const BadRun& run) {
    const fs::path elsewhere = run.SourceFolder().parent_path() / "altrove";
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere / "bilancio.xlsx") << "dati dell'utente\n";
    std::ofstream(elsewhere / "movimenti_BL.CSV") << "non un risultato\n";
    return elsewhere;
}

// ---------------------------------------------------------------------------
// MovimentiDatev as a link: refused before anything is deleted or created,
// and the checks do not run.

struct FolderLink {
    const char* name;
    const char* target;
};

void PrintTo(const FolderLink& c, std::ostream* os) { *os << c.name; }

class FolderLinkTest : public ::testing::TestWithParam<FolderLink> {};

TEST_P(FolderLinkTest, IsRefusedAndNothingChanges) {
    BadRun run(kGood, BundledLayout());
    MakeElsewhere(run);
    fs::create_symlink(GetParam().target, run.OutputFolder());
    const fs::path root = run.SourceFolder().parent_path();
    const auto before = Snapshot(root);
    run.Run();
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, "");
    EXPECT_EQ(run.Result().err,
              run.Expand("Errore!: La cartella {dati}/MovimentiDatev/ è un collegamento a un'altra posizione: il "
                         "programma non vi cancella né vi scrive file. Sostituisci il collegamento con una cartella "
                         "vera e riprova\n"));
    EXPECT_EQ(Snapshot(root), before);
}

INSTANTIATE_TEST_SUITE_P(Safety, FolderLinkTest,
                         ::testing::Values(FolderLink{"ToAnotherFolder", "../altrove"},
                                           FolderLink{"ToTheSourcesOwnFolder", "."},
                                           FolderLink{"ToTheFolderAbove", ".."}, FolderLink{"Dangling", "mancante"}),
                         [](const ::testing::TestParamInfo<FolderLink>& tested) {
                             return std::string(tested.param.name);
                         });

// Links inside the folder go as links: the template's before the checks,
// the earlier result's into the trash as the new result takes its place.
// Their targets keep their bytes.
TEST(Safety, LinksInsideTheOutputFolderAreRemovedAsLinks) {
    for (const char* name : {"movimenti_BL.CSV", "temp.csv"}) {
        SCOPED_TRACE(name);
        const bool earlierResult = std::string(name) == "movimenti_BL.CSV";
        BadRun run(kGood, BundledLayout());
        const fs::path elsewhere = MakeElsewhere(run);
        fs::create_directory(run.OutputFolder());
        fs::create_symlink(elsewhere / "bilancio.xlsx", run.OutputFolder() / name);
        const fs::path root = run.SourceFolder().parent_path();
        const auto before = OutsideOutput(Snapshot(root));
        run.Run();
        SCOPED_TRACE(run.Context());
        EXPECT_EQ(run.Result().exitStatus, 0);
        EXPECT_EQ(run.Result().out, earlierResult
                                        ? run.Expand(GoodLogTrashing({"movimenti_BL.CSV"}, "{dati}/MovimentiDatev/"))
                                        : kGoodLog);
        EXPECT_EQ(run.Result().err, "");
        EXPECT_EQ(OutsideOutput(Snapshot(root)), before);
        EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
        EXPECT_FALSE(fs::is_symlink(run.OutputPath()));
        EXPECT_EQ(TempFolder::Read(run.OutputPath()), kGoodOutput);
    }
}

// ---------------------------------------------------------------------------
// Sources that are no regular file: refused before the output folder is
// touched, each with what it is.

struct Unusual {
    const char* name;
    // Makes the entry at path.
    void (*make)(const fs::path& path);
    const char* message;  // after "Errore!: " and the path
};

void PrintTo(const Unusual& c, std::ostream* os) { *os << c.name; }

class UnusualSourceTest : public ::testing::TestWithParam<Unusual> {};

TEST_P(UnusualSourceTest, IsRefusedBeforeAnythingIsCreated) {
    const Unusual& c = GetParam();
    BadRun run(kGood, BundledLayout());
    fs::remove(run.Source());
    c.make(run.Source());
    // A FIFO nobody writes would block a reader for ever: the alarm makes a
    // regression fail instead of hanging.
    const ProcessResult result =
        RunProcess(kBatch, {"--layouts", (run.SourceFolder().parent_path() / "tracciati").string(), run.Source()},
                   ProcessOptions{std::nullopt, 20});
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Errore!: " + run.Expand(c.message) + "\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(run.OutputFolder())));
}

INSTANTIATE_TEST_SUITE_P(
    Safety, UnusualSourceTest,
    ::testing::Values(
        Unusual{"Fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
                "Il percorso {dati}/movimenti.csv è una pipe (FIFO), non un file: scegli un file di movimenti"},
        Unusual{"Folder", [](const fs::path& path) { fs::create_directory(path); },
                "Il percorso {dati}/movimenti.csv è una cartella, non un file: scegli un file di movimenti"},
        Unusual{"LinkLoop",
                [](const fs::path& path) {
                    fs::create_symlink("anello", path);
                    fs::create_symlink(path.filename(), path.parent_path() / "anello");
                },
                "Il percorso {dati}/movimenti.csv contiene un ciclo di collegamenti simbolici: correggi i collegamenti "
                "o scegli il file stesso"},
        Unusual{"DanglingLink", [](const fs::path& path) { fs::create_symlink("sparito.csv", path); },
                "Il file {dati}/movimenti.csv non esiste\nControlla che il file non sia stato spostato, rinominato o "
                "cancellato, poi sceglilo di nuovo"}),
    [](const ::testing::TestParamInfo<Unusual>& tested) { return std::string(tested.param.name); });

// A source that is a link to a file inside the output folder holds the only
// copy of the data where a run empties: refused before anything is touched,
// also when only the checks are asked for.
TEST(Safety, ASourceLinkedIntoTheOutputFolderIsRefused) {
    for (const bool checkOnly : {false, true}) {
        SCOPED_TRACE(checkOnly ? "--check" : "run");
        BadRun run(kGood, BundledLayout());
        fs::create_directory(run.OutputFolder());
        const fs::path inside = run.OutputFolder() / "movimenti.csv";
        fs::rename(run.Source(), inside);
        fs::create_symlink(inside, run.Source());
        const fs::path root = run.SourceFolder().parent_path();
        const auto before = Snapshot(root);
        run.Run(checkOnly ? std::vector<std::string>{"--check"} : std::vector<std::string>{});
        SCOPED_TRACE(run.Context());
        EXPECT_EQ(run.Result().exitStatus, 1);
        EXPECT_EQ(run.Result().out, "");
        EXPECT_EQ(run.Result().err,
                  "Errore!: " + run.Expand("Il file {dati}/movimenti.csv si trova nella cartella ") +
                      run.Expand("{dati}/MovimentiDatev/, che il programma svuota prima di scrivervi: spostalo in "
                                 "un'altra cartella e riprova\n"));
        EXPECT_EQ(Snapshot(root), before);
        EXPECT_EQ(TempFolder::Read(inside.string()), kGood);
    }
}

// A device beside which no folder may be made: /dev/null and /dev/zero.
TEST(Safety, ADeviceIsRefusedAndNoFolderAppearsBesideIt) {
    const bool hadFolder = fs::exists(fs::symlink_status("/dev/MovimentiDatev"));
    for (const std::string device : {"/dev/null", "/dev/zero"}) {
        const ProcessResult result =
            RunProcess(kBatch, {"--layouts", fs::path(ZIRORUZE_BUNDLED_LAYOUT).parent_path().string(), device},
                       ProcessOptions{std::nullopt, 20});
        SCOPED_TRACE(result.Describe());
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Errore!: Il percorso " + device +
                                  " è un dispositivo, non un file: scegli un file di "
                                  "movimenti\n");
    }
    EXPECT_EQ(fs::exists(fs::symlink_status("/dev/MovimentiDatev")), hadFolder);
}

// The source behind a folder the user may not enter: its own reason.
TEST(Safety, ASourceBehindAClosedFolderIsAPermissionProblem) {
    if (const auto reason = CannotRunUnprivileged()) GTEST_SKIP() << *reason;
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the folder over to another user";
    BadRun run(kGood, BundledLayout());
    fs::permissions(run.SourceFolder(), fs::perms::none);
    run.RunUnprivileged();
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, "");
    EXPECT_EQ(run.Result().err,
              run.Expand("Errore!: Non hai il permesso di accedere a {dati}/movimenti.csv: chiedi l'accesso a chi "
                         "gestisce la cartella o copia il file in una cartella tua\n"));
    fs::permissions(run.SourceFolder(), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(run.OutputFolder()));
}

// ---------------------------------------------------------------------------
// Transit accounts a row cannot carry: refused before anything is touched.

struct Transit {
    const char* name;
    std::string account;
    std::string message;
};

void PrintTo(const Transit& c, std::ostream* os) { *os << c.name; }

class TransitTest : public ::testing::TestWithParam<Transit> {};

TEST_P(TransitTest, IsRefusedBeforeAnythingIsWritten) {
    const Transit& c = GetParam();
    BadRun run(kGood, BundledLayout());
    run.Run({"--transit", c.account});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, "");
    EXPECT_EQ(run.Result().err, "Errore!: " + c.message + ": correggi il conto di transito e riprova\n");
    EXPECT_FALSE(fs::exists(run.OutputFolder()));
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow()));
}

INSTANTIATE_TEST_SUITE_P(
    Safety, TransitTest,
    ::testing::Values(
        Transit{"Empty", "", "Il conto di transito è vuoto"},
        Transit{"Separator", "x;y",
                "Il conto di transito \"x;y\" contiene il separatore \";\", che aggiungerebbe colonne alle righe di "
                "transito"},
        Transit{"Quote", "46\"01", "Il conto di transito \"46\"01\" contiene le virgolette (\")"},
        Transit{"LineEnd", "4601\r\n5",
                "Il conto di transito contiene un carattere di controllo (a capo, tabulazione o simile)"},
        Transit{"OutsideTheCodePage", "4601Ω",
                "Il conto di transito \"4601Ω\" contiene il carattere \"Ω\", che il file dei movimenti (Windows-1252) "
                "non può scrivere"},
        Transit{"LongerThanTheField", "46015105146015105",
                "Il conto di transito \"46015105146015105\" è più lungo del campo CONTO del tracciato record (16 "
                "caratteri) e verrebbe troncato"}),
    [](const ::testing::TestParamInfo<Transit>& tested) { return std::string(tested.param.name); });

TEST(Safety, ATransitAccountThatFitsIsWritten) {
    BadRun run(kGood, BundledLayout());
    run.Run({"--transit", "4601510519999999"});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 0);
    std::string expected = kGoodOutput;
    for (std::size_t at = expected.find("460151051"); at != std::string::npos; at = expected.find("460151051", at + 16))
        expected.replace(at, 9, "4601510519999999");
    EXPECT_EQ(TempFolder::Read(run.OutputPath()), expected);
}

// ---------------------------------------------------------------------------
// --check reads the source and nothing else.

TEST(Safety, CheckAloneCreatesEmptiesAndWritesNothing) {
    BadRun fresh(kGood, BundledLayout());
    fresh.Run({"--check"});
    EXPECT_EQ(fresh.Result().exitStatus, 0) << fresh.Context();
    EXPECT_EQ(fresh.Result().out, kPassed + "\n");
    EXPECT_FALSE(fs::exists(fresh.OutputFolder()));

    BadRun earlier(kGood, BundledLayout());
    fs::create_directory(earlier.OutputFolder());
    std::ofstream(earlier.OutputFolder() / "nota.txt") << "appunti\n";
    std::ofstream(earlier.OutputPath()) << "risultato precedente\n";
    const fs::path root = earlier.SourceFolder().parent_path();
    const auto before = Snapshot(root);
    earlier.Run({"--check"});
    SCOPED_TRACE(earlier.Context());
    EXPECT_EQ(earlier.Result().exitStatus, 0);
    EXPECT_EQ(earlier.Result().out, kPassed + "\n");
    EXPECT_EQ(Snapshot(root), before);
}

// ---------------------------------------------------------------------------
// Two runs on one folder at once: one complete output and a clear refusal,
// or both complete in turn; never a success without its output.

TEST(Safety, TwoRunsAtOnceGiveOneCompleteOutputAndNoFalseSuccess) {
    std::string source = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n";
    // Economic rows first, then the patrimonial ones that balance them.
    for (int row = 1; row <= 20000; ++row)
        source += "1;" + std::to_string(row) + ";02/01/2025;610100001;" + (row <= 10000 ? "E" : "P") + ";CC01;" +
                  (row <= 10000 ? "10,00" : "-10,00") + ";Riga " + std::to_string(row) + "\r\n";
    BadRun run(source, BundledLayout());
    run.Run();
    ASSERT_EQ(run.Result().exitStatus, 0) << run.Context();
    const std::string complete = TempFolder::Read(run.OutputPath());
    const std::string busy = run.Expand(
        "Errore!: La cartella {dati}/MovimentiDatev/ è in uso da un'altra esecuzione del programma: attendi che "
        "finisca e riprova\n");
    const std::vector<std::string> args{"--layouts", (run.SourceFolder().parent_path() / "tracciati").string(),
                                        run.Source()};
    int refusals = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        const std::vector<ProcessResult> results = ChildRun::Together(kBatch, args, 2);
        int succeeded = 0;
        for (const ProcessResult& result : results) {
            SCOPED_TRACE(result.Describe());
            if (result.exitStatus == 0) {
                ++succeeded;
                EXPECT_TRUE(result.out.ends_with(kDone + "\n"));
                EXPECT_EQ(result.err, "");
            } else {
                ++refusals;
                EXPECT_EQ(result.exitStatus, 1);
                EXPECT_EQ(result.out, "");
                EXPECT_EQ(result.err, busy);
            }
        }
        EXPECT_GE(succeeded, 1);
        EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
        EXPECT_EQ(TempFolder::Read(run.OutputPath()), complete);
    }
    // Not a requirement, but a race that never met the lock proves little.
    std::printf("%d of 40 runs found the folder in use\n", refusals);
}

}  // namespace
