// ziroruze-batch where the file system says no: read-only files and folders,
// a file where the output folder should be, a full disk, paths too long.
// The source always keeps its bytes, mode and time, and no output is left
// unless the run succeeded.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
// windows.h names its own DeleteFile and ReplaceFile macros.
#undef DeleteFile
#undef ReplaceFile
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/Text.h"
#include "tests/e2e/LogLines.h"
#include "tests/reliability/BadRun.h"
#include "tests/reliability/GoodSource.h"
#include "tests/support/NoTrashVolume.h"
#include "tests/support/ScopedEnvironment.h"

namespace fs = std::filesystem;

namespace {

const std::string kBatch = ZIRORUZE_BATCH;
using e2e::kDone;
using e2e::kEcon1;
using e2e::kInterrupted;
using e2e::kPassed;
using namespace reliability;

// The folder cannot be created: the utilities' box with its cause, and
// nothing more.
std::string CannotCreateOutputFolder(const BadRun& run, const std::string& cause) {
    return run.Expand("Errore!: Impossibile creare:\n{dati}/MovimentiDatev\n" + cause + "\n");
}

void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

// A balanced source of 300 economic rows and one patrimonial row: its
// output runs to some 18 kB.
std::string LargeSource() {
    std::string text = "MOV_NO;MOV_PRG;DATA;CONTO;TIPO_ACCOUNT;CENTRO_COSTO;IMPORTO_RIGA;DESCRIZIONE\r\n";
    for (int row = 1; row <= 300; ++row)
        text += "1;" + std::to_string(row) + ";02/01/2025;6101" + std::to_string(10000 + row) +
                ";E;CC01;10,00;Riga economica " + std::to_string(row) + "\r\n";
    return text + "1;301;02/01/2025;240100001;P;;-3000,00;Fornitore\r\n";
}

// ---------------------------------------------------------------------------
// Read-only files and folders. Run as an ordinary user: root could write them.

#if !defined(_WIN32)
// The batch tool copied into folder/bin, which an unprivileged user may run
// and list whatever the modes of the folders above the build tree (a clone
// in a folder of mktemp's is closed to others).
std::string BatchForAnyone(const fs::path& folder) {
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    fs::permissions(bin, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const fs::path batch = bin / fs::path(kBatch).filename();
    fs::copy_file(kBatch, batch);
    return batch.string();
}

// The user's own layouts folder there but not readable: told with its cause
// as the program's folder is, and no layout of the program's taken instead.
TEST(Environment, AnUnreadableUserLayoutsFolderIsToldWithItsCause) {
    if (const auto reason = CannotRunUnprivileged()) GTEST_SKIP() << *reason;
    TempFolder work;
    fs::permissions(work.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const std::string source = work.Write("movimenti.csv", kGood);
    const fs::path user = work.path() / "dati" / "ziroruze" / "tracciati";
    fs::create_directories(user);
    work.Write("dati/ziroruze/tracciati/Movimenti.trk", BundledLayout());
    fs::permissions(user, fs::perms::owner_write | fs::perms::owner_exec);
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", TempFolder::Utf8(work.path() / "dati"));
    const std::vector<std::string> args{"--layout", "Movimenti", source};
    const std::string batch = BatchForAnyone(work.path());
    std::vector<std::string> unprivileged{"--reuid=65534", "--regid=65534", "--clear-groups", batch};
    unprivileged.insert(unprivileged.end(), args.begin(), args.end());
    const ProcessResult result =
        ::geteuid() == 0 ? RunProcess("/usr/bin/setpriv", unprivileged) : RunProcess(batch, args);
    fs::permissions(user, fs::perms::owner_all);
    EXPECT_EQ(result.exitStatus, 1) << result.Describe();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Errore!: La cartella dei tracciati record " + TempFolder::Utf8(user / "") +
                              " non si può leggere\nNon hai il permesso di leggere " + TempFolder::Utf8(user) +
                              ": chiedi l'accesso a chi gestisce la cartella o scegli un'altra cartella\n");
    EXPECT_FALSE(fs::exists(work.path() / "MovimentiDatev"));
}
#endif

TEST(Environment, ReadOnlySourceIsSplitAndKeepsItsMode) {
    if (const auto reason = CannotRunUnprivileged()) GTEST_SKIP() << *reason;
    BadRun run(kGood, BundledLayout());
    fs::permissions(run.Source(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    run.RunUnprivileged();
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 0);
    EXPECT_EQ(run.Result().out, kGoodLog);
    EXPECT_EQ(run.Result().err, "");
    EXPECT_EQ(run.SourceNow().mode & 0777, 0444u);
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow()));
    EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
    EXPECT_EQ(TempFolder::Read(run.OutputPath()), kGoodOutput);
}

// Another process holds the output folder (here the test itself, through
// the lock the tool takes): the tool is refused and touches nothing there;
// once the holder lets go, the same run succeeds.
TEST(Environment, AFolderHeldByAnotherProcessIsRefusedUntilLetGo) {
    BadRun run(kGood, BundledLayout());
    fs::create_directory(run.OutputFolder());
    std::ofstream(run.OutputFolder() / "bilancio.txt", std::ios::binary) << "dati dell'utente\n";
    platform::FolderLock::Outcome outcome{};
    platform::SystemError error;
    auto holder = platform::FolderLock::Take(run.OutputFolder().string(), outcome, error);
    ASSERT_EQ(outcome, platform::FolderLock::Outcome::Taken);

    run.Run();
    {
        SCOPED_TRACE(run.Context());
        EXPECT_EQ(run.Result().exitStatus, 1);
        EXPECT_EQ(run.Result().out, "");
        EXPECT_EQ(run.Result().err,
                  run.Expand("Errore!: La cartella {dati}/MovimentiDatev/ è in uso da un'altra esecuzione del "
                             "programma: attendi che finisca e riprova\n"));
        EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{"bilancio.txt"});
        EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow()));
    }

    holder.reset();
    run.Run();
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 0);
    EXPECT_EQ(run.Result().out, run.Expand(GoodLogTrashing({"bilancio.txt"}, "{dati}/MovimentiDatev/")));
    EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
    EXPECT_EQ(TempFolder::Read(run.OutputPath()), kGoodOutput);
}

// On a volume without a trash (a tmpfs, a network drive) the earlier files
// are never deleted for good unasked: the run is refused with its cause and
// remedy, nothing removed and nothing written, unless --delete-earlier says
// to delete them, and the log names them.
TEST(Environment, EarlierFilesThatNoTrashTakesGoOnlyWithTheOption) {
    const std::map<std::string, std::string> earlier{{"altro_BL.CSV", "1;1;ieri\r\n"},
                                                     {"movimenti_BL.CSV", "1;1;prima\r\n"}};
    const std::optional<fs::path> volume = NoTrashVolume();
    if (!volume) GTEST_SKIP() << kNoTrashVolumeMissing;
    for (const bool agreed : {false, true}) {
        SCOPED_TRACE(agreed ? "--delete-earlier" : "no option");
        BadRun run(kGood, BundledLayout(), *volume);
        fs::create_directory(run.OutputFolder());
        for (const auto& [name, bytes] : earlier) std::ofstream(run.OutputFolder() / name, std::ios::binary) << bytes;
        run.Run(agreed ? std::vector<std::string>{"--delete-earlier"} : std::vector<std::string>{});
        SCOPED_TRACE(run.Context());
        EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow()));
        if (agreed) {
            EXPECT_EQ(run.Result().exitStatus, 0);
            EXPECT_EQ(run.Result().out,
                      run.Expand(e2e::Lines({kPassed, e2e::kEcon1, e2e::kPatrim2,
                                             "Cancellati 2 file della cartella {dati}/MovimentiDatev/ senza passare "
                                             "dal cestino, che non poteva accoglierli, come chiesto: "
                                             "altro_BL.CSV, movimenti_BL.CSV",
                                             kDone})));
            EXPECT_EQ(run.Result().err, "");
            EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{"movimenti_BL.CSV"});
            EXPECT_EQ(TempFolder::Read(run.OutputPath()), kGoodOutput);
            continue;
        }
        EXPECT_EQ(run.Result().exitStatus, 1);
        EXPECT_EQ(run.Result().out, e2e::Lines({kPassed, e2e::kEcon1, e2e::kPatrim2, kInterrupted}));
        EXPECT_EQ(
            run.Result().err,
            run.Expand("Errore!: Nessun file è stato cancellato né scritto nella cartella "
                       "{dati}/MovimentiDatev/\nIl cestino non può accogliere questi file: altro_BL.CSV, "
                       "movimenti_BL.CSV. Il programma non li cancella per sempre senza conferma: spostali in un'altra "
                       "cartella, oppure ripeti il comando con --delete-earlier per cancellarli\n"));
        for (const auto& [name, bytes] : earlier) EXPECT_EQ(TempFolder::Read(run.OutputFolder() / name), bytes);
        EXPECT_EQ(run.OutputFiles(), (std::vector<std::string>{"altro_BL.CSV", "movimenti_BL.CSV"}));
    }
}

#if !defined(_WIN32)
// A disk whose top folder the user may not write (a shared or removable
// disk) holds no trash of the user's: a loop-mounted ext2 disk, the tool
// run as nobody. With its top folder open to the user the same file goes
// into the trash made there.
TEST(Environment, ADiskWhoseTopFolderTheUserMayNotWriteHasNoTrash) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk image needs root";
    if (const auto why = CannotRunUnprivileged()) GTEST_SKIP() << *why;
    TempFolder work;
    const std::string image = work / "disco.img";
    fs::resize_file(work.Write("disco.img", ""), 8 << 20);
    if (std::system(("/usr/sbin/mkfs.ext2 -q -F " + image + " >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no disk image could be made with mkfs.ext2";
    fs::create_directories(work.path() / "tracciati");
    fs::create_directories(work.path() / "casa");
    fs::copy_file(ZIRORUZE_BUNDLED_LAYOUT, work.path() / "tracciati" / "Movimenti.trk");
    ASSERT_EQ(::chown((work.path() / "casa").c_str(), 65534, 65534), 0);
    const std::string source = work.Write("movimenti.csv", kGood);
    // The disk goes with the mount namespace: what the run left is listed
    // beside the image first.
    const std::string script =
        "d=\"$1\"; mount -o loop \"$2\" \"$d\" || exit 99; chmod \"$3\" \"$d\"; mkdir -p \"$d/dati/MovimentiDatev\"; "
        "cp \"$4\" \"$d/dati/movimenti.csv\"; printf 'di ieri' > \"$d/dati/MovimentiDatev/altro_BL.CSV\"; "
        "chown -R 65534:65534 \"$d/dati\"; setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=\"$5\" "
        "XDG_DATA_HOME=\"$5/dati\" \"$6\" --layouts \"$7\" \"$d/dati/movimenti.csv\"; status=$?; "
        "ls -A \"$d/dati/MovimentiDatev\" > \"$8\"; cat \"$d/dati/MovimentiDatev/altro_BL.CSV\" >> \"$8\"; "
        "umount \"$d\"; exit $status";
    const std::string batch = BatchForAnyone(work.path());
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "top folder open to the user" : "top folder closed to the user");
        const fs::path disk = work.path() / (open ? "aperto" : "chiuso");
        fs::create_directory(disk);
        const std::string listing = work / (open ? "aperto.txt" : "chiuso.txt");
        const ProcessResult result =
            RunProcess("/usr/bin/unshare",
                       {"--mount", "sh", "-c", script, "sh", disk.string(), image, open ? "777" : "755", source,
                        (work.path() / "casa").string(), batch, (work.path() / "tracciati").string(), listing});
        if (result.exitStatus == 99) GTEST_SKIP() << "no disk image could be mounted: " << result.Describe();
        SCOPED_TRACE(result.Describe());
        const std::string folder = disk.string() + "/dati/MovimentiDatev/";
        if (!open) {
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_NE(result.err.find(
                          "Il cestino non può accogliere questo file: altro_BL.CSV. Il programma non lo cancella"),
                      std::string::npos);
            EXPECT_EQ(TempFolder::Read(listing), "altro_BL.CSV\ndi ieri");
            continue;
        }
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out, e2e::Lines({kPassed, kEcon1, e2e::kPatrim2,
                                          "Spostato 1 file della cartella " + folder + " nel cestino " + disk.string() +
                                              "/.Trash-65534: altro_BL.CSV",
                                          kDone}));
        EXPECT_EQ(TempFolder::Read(listing), "movimenti_BL.CSV\n");
    }
}
#endif

TEST(Environment, ReadOnlyFolderStopsBeforeTheChecks) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows ignores a folder's read-only attribute: files are made in it all the same";
#endif
    if (const auto reason = CannotRunUnprivileged()) GTEST_SKIP() << *reason;
    BadRun run(kGood, BundledLayout());
    MakeReadOnly(run.SourceFolder());
    run.RunUnprivileged();
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, "");
    EXPECT_EQ(run.Result().err,
              CannotCreateOutputFolder(run,
                                       "Non hai il permesso di creare la cartella {dati}/MovimentiDatev: chiedi "
                                       "l'accesso a chi gestisce la cartella o scegli un'altra cartella"));
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow()));
    EXPECT_FALSE(fs::exists(run.OutputFolder()));
}

// "Scegli" cannot delete a read-only file of an earlier run; it stays.
TEST(Environment, ReadOnlyFileInTheOutputFolderIsKept) {
    if (const auto reason = CannotRunUnprivileged()) GTEST_SKIP() << *reason;
    BadRun run(kGood, BundledLayout());
    fs::create_directory(run.OutputFolder());
    const std::string kept = (run.OutputFolder() / "vecchio.CSV").string();
    std::ofstream(kept) << "1;1;\r\n";
    MakeReadOnly(kept);
    const FileState before = FileState::Of(kept);
    run.RunUnprivileged();
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 0);
    EXPECT_EQ(run.Result().out, kGoodLog);
    EXPECT_EQ(run.Result().err, "");
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow())) << "the source";
    EXPECT_TRUE(Kept(before, FileState::Of(kept))) << "the read-only file";
    EXPECT_EQ(run.OutputFiles(), (std::vector<std::string>{"movimenti_BL.CSV", "vecchio.CSV"}));
    EXPECT_EQ(TempFolder::Read(run.OutputPath()), kGoodOutput);
}

// What the file system refuses, as the user meets it: the program's own
// message first, then the cause and what to do; the source and whatever
// stood in the output's way are kept as they were.
struct Refusal {
    const char* name;
    // Puts the obstacle in place; the path it stands at.
    std::string (*prepare)(BadRun& run);
    std::string out;  // the log, with {dati} for the source's folder
    std::string err;  // standard error, the same
    bool unprivileged = false;
    bool windowsOnly = false;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

std::string EarlierResult(BadRun& run) {
    fs::create_directory(run.OutputFolder());
    std::ofstream(run.OutputPath()) << "1;1;02/01/2024;610100001;E;;1,00;Esecuzione precedente;\r\n";
    return run.OutputPath();
}

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, SaysTheCauseAndKeepsWhatStoodInTheWay) {
    const Refusal& c = GetParam();
#if !defined(_WIN32)
    if (c.windowsOnly) GTEST_SKIP() << "Windows only";
#endif
    if (c.unprivileged) {
        if (const auto reason = CannotRunUnprivileged()) GTEST_SKIP() << *reason;
    }
    BadRun run(kGood, BundledLayout());
    const std::string obstacle = c.prepare(run);
    const FileState before = FileState::Of(obstacle);
#if defined(_WIN32)
    // Another program holds the earlier result without sharing it.
    const HANDLE holder = c.windowsOnly ? CreateFileA(obstacle.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr)
                                        : INVALID_HANDLE_VALUE;
    if (c.windowsOnly) {
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
#endif
    if (c.unprivileged)
        run.RunUnprivileged();
    else
        run.Run();
#if defined(_WIN32)
    if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
#endif
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().out, c.out.empty() ? "" : run.Expand(c.out));
    EXPECT_EQ(run.Result().err, run.Expand(c.err));
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow())) << "the source";
    EXPECT_TRUE(Kept(before, FileState::Of(obstacle))) << obstacle;
}

INSTANTIATE_TEST_SUITE_P(
    Environment, RefusalTest,
    ::testing::Values(
        Refusal{.name = "EarlierResultReadOnly",
                .prepare =
                    [](BadRun& run) {
                        const std::string path = EarlierResult(run);
                        MakeReadOnly(path);
                        return path;
                    },
                .out = e2e::kPassed + "\n" + kInterrupted + "\n",
                .err = "Errore!: Impossibile scrivere il file {dati}/MovimentiDatev/movimenti_BL.CSV: esecuzione "
                       "interrotta\nIl file {dati}/MovimentiDatev/movimenti_BL.CSV è di sola lettura: togli "
                       "l'attributo o scegli un'altra cartella\n",
                .unprivileged = true,
                .windowsOnly = false},
        // The run is written whole; the earlier result, which no trash
        // takes while it is open, stays, and the new one cannot take its name.
        Refusal{.name = "EarlierResultInUse",
                .prepare = EarlierResult,
                .out = e2e::kPassed + "\n" + kEcon1 + "\n" + e2e::kPatrim2 +
                       "\nRimasto 1 file nella cartella {dati}/MovimentiDatev/ (non è stato possibile spostarlo nel "
                       "cestino, e senza conferma il programma non lo cancella): movimenti_BL.CSV\n" +
                       kInterrupted + "\n",
                .err = "Errore!: Impossibile scrivere il file {dati}/MovimentiDatev/movimenti_BL.CSV: esecuzione "
                       "interrotta\nIl file {dati}/MovimentiDatev/movimenti_BL.CSV è aperto in un altro programma: "
                       "chiudilo e riprova\n",
                .unprivileged = false,
                .windowsOnly = true},
        Refusal{.name = "FileInPlaceOfTheOutputFolder",
                .prepare =
                    [](BadRun& run) {
                        std::ofstream(run.OutputFolder()) << "non una cartella\n";
                        return run.OutputFolder().string();
                    },
                .out = "",
                .err = "Errore!: Impossibile creare:\n{dati}/MovimentiDatev\nAl posto della cartella "
                       "{dati}/MovimentiDatev esiste un file con questo nome: rinominalo\n",
                .unprivileged = false,
                .windowsOnly = false}),
    [](const ::testing::TestParamInfo<Refusal>& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------
// The disk fills up: a file-size limit on the tool, SIGXFSZ ignored, so that
// writes beyond it fail as on a full disk.

struct DiskFull {
    const char* name;
    std::uint64_t limit;
    const char* unwritten;  // the file named in the message
    const char* full;       // the file being written when the disk filled up
    std::string logHead;    // how the log begins; it ends with the run interrupted
};

void PrintTo(const DiskFull& c, std::ostream* os) { *os << c.name; }

class DiskFullTest : public ::testing::TestWithParam<DiskFull> {};

TEST_P(DiskFullTest, StopsTheRunAndRemovesItsFiles) {
    const DiskFull& c = GetParam();
    BadRun run(LargeSource(), BundledLayout());
    ASSERT_GT(run.SourceNow().bytes.size(), 4 * c.limit);
    if (const auto reason = CannotLimitFileSize()) GTEST_SKIP() << *reason;
    run.Run({}, ProcessOptions{c.limit});
    SCOPED_TRACE(run.Context());
    EXPECT_EQ(run.Result().signal, 0);
    EXPECT_EQ(run.Result().exitStatus, 1);
    EXPECT_EQ(run.Result().err, run.Expand(std::string("Errore!: Impossibile scrivere il file {dati}/MovimentiDatev/") +
                                           c.unwritten + ": esecuzione interrotta\nIl disco che contiene " +
                                           "{dati}/MovimentiDatev/" + c.full + " è pieno: libera spazio e riprova\n"));
    // Where a failed write shows depends on the stream's buffer: the log
    // is pinned up to the first movement only.
    const std::string& out = run.Result().out;
    EXPECT_TRUE(out.starts_with(c.logHead)) << out;
    EXPECT_TRUE(out.ends_with(e2e::Native("\n" + kInterrupted + "\n"))) << out;
    EXPECT_EQ(out.find(kDone), std::string::npos);
    EXPECT_TRUE(Kept(run.SourceBefore(), run.SourceNow()));
    EXPECT_EQ(run.OutputFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Environment, DiskFullTest,
    ::testing::Values(DiskFull{"OutputCutShort", 4096, "movimenti_BL.CSV", "movimenti_BL.tmp",
                               e2e::Lines({kPassed, kEcon1})},
                      // Not even the template row fits: the checks pass on the source alone,
                      // and the run stops before its first movement.
                      DiskFull{"NoRoomForTheTemplate", 0, "temp.csv", "temp.csv", e2e::Lines({kPassed, kInterrupted})}),
    [](const ::testing::TestParamInfo<DiskFull>& tested) { return std::string(tested.param.name); });

// ---------------------------------------------------------------------------
// Paths too long for the platform: kPathMax with the final NUL (kPathMax
// bytes on POSIX, MAX_PATH characters on Windows).

const std::size_t kPathMax = platform::MaxPathLength() + 1;

// Appends folders of at most 200 characters until the path is `length` long.
std::string DeepFolderPath(std::string path, std::size_t length) {
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;
        std::size_t part = std::min<std::size_t>(200, room);
        if (room - part == 1) --part;  // never leave room for a slash alone
        path += "/" + std::string(part, 'd');
    }
    return path;
}

// A source name the file system takes, whose output name it does not: the
// run would find out only when the output is opened, after the checks.
TEST(Environment, OutputNameBeyondTheFileSystemsLimitIsRefusedBeforeAnythingIsCreated) {
#if defined(_WIN32)
    GTEST_SKIP() << "a name of 254 characters leaves no room in a Windows path of 259";
#endif
    TempFolder root;
    fs::create_directory(root.path() / "tracciati");
    root.Write("tracciati/Movimenti.trk", BundledLayout());
    const std::string stem(250, 'n');
    const std::string source = root.Write(stem + ".csv", kGood);
    const FileState before = FileState::Of(source);

    const ProcessResult result = RunProcess(kBatch, {"--layouts", (root.path() / "tracciati").string(), source});
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, e2e::Native("Errore!: Percorso del file non utilizzabile: " + source + "\nIl nome " + stem +
                                      "_BL.CSV, che il programma darebbe al risultato, supera il limite di 255 "
                                      "caratteri del disco: rinomina il file con un nome più corto\n"));
    EXPECT_TRUE(Kept(before, FileState::Of(source)));
    EXPECT_FALSE(fs::exists(root.path() / "MovimentiDatev"));
}

TEST(Environment, OutputPathBeyondTheLimitIsRefusedBeforeAnythingIsCreated) {
    TempFolder root;
    fs::create_directory(root.path() / "tracciati");
    root.Write("tracciati/Movimenti.trk", BundledLayout());
    // The source fits; its output and template, 18 characters longer, do not.
    const std::string name = "movimenti.csv";
    const fs::path folder = DeepFolderPath(root.path().string(), kPathMax - 6 - name.size() - 1);
    fs::create_directories(folder);
    const std::string source = (folder / name).string();
    ASSERT_EQ(source.size(), static_cast<std::size_t>(kPathMax - 6));
    std::ofstream(source, std::ios::binary) << kGood;
    const FileState before = FileState::Of(source);

    const ProcessResult result = RunProcess(kBatch, {"--layouts", (root.path() / "tracciati").string(), source});
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, e2e::Native("Errore!: Percorso del file non utilizzabile: " + source + "\nIl percorso " +
                                      (folder / "MovimentiDatev" / "movimenti_BL.CSV").string() +
                                      " supera il limite di " + std::to_string(kPathMax - 1) +
                                      " caratteri: sposta il file in una cartella con un percorso più corto\n"));
    EXPECT_TRUE(Kept(before, FileState::Of(source)));
    EXPECT_FALSE(fs::exists(folder / "MovimentiDatev"));
}

#if defined(_WIN32)
// A folder chain deeper than any whole path can name, built and removed
// through the "\\?\" form that lifts the limit for the tests' own calls.
class DeepFolder {
public:
    DeepFolder(const fs::path& root, std::size_t depth) : FRoot(root), FLong("\\\\?\\" + root.string()) {
        std::error_code error;
        for (std::size_t i = 0; i < depth; ++i) FPath += "\\" + kPart;
        FMade = fs::create_directories(FLong.string() + FPath, error);
    }
    ~DeepFolder() {
        std::error_code ignored;
        fs::remove_all(FLong / kPart, ignored);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool Made() const { return FMade; }
    std::string PathOf(const std::string& name) const { return FRoot.string() + FPath + "\\" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(fs::path(Long(name)), std::ios::binary) << bytes;
    }
    FileState State(const std::string& name) const { return FileState::Of(Long(name)); }
    bool Has(const std::string& name) const { return fs::exists(fs::path(Long(name))); }

private:
    std::string Long(const std::string& name) const { return FLong.string() + FPath + "\\" + name; }

    inline static const std::string kPart = std::string(200, 'd');
    fs::path FRoot;
    fs::path FLong;
    std::string FPath;
    bool FMade = false;
};
#else
// A folder chain deeper than any whole path can name, built and removed
// step by step through folder descriptors.
class DeepFolder {
public:
    DeepFolder(const fs::path& root, std::size_t depth) : FRoot(root) {
        int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        for (std::size_t i = 0; i < depth && at >= 0; ++i) {
            ::mkdirat(at, kPart.c_str(), 0755);
            const int next = ::openat(at, kPart.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(at);
            at = next;
            FPath += "/" + kPart;
        }
        FFolder = at;
    }
    ~DeepFolder() {
        if (FFolder >= 0) ::close(FFolder);
        const int root = ::open(FRoot.c_str(), O_RDONLY | O_DIRECTORY);
        if (root >= 0) {
            RemoveTree(root, kPart);
            ::close(root);
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool Made() const { return FFolder >= 0; }
    // The whole path of an entry of the deepest folder.
    std::string PathOf(const std::string& name) const { return FRoot.string() + FPath + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        const int file = ::openat(FFolder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(file);
    }
    FileState State(const std::string& name) const {
        struct stat status {};
        const int file = ::openat(FFolder, name.c_str(), O_RDONLY);
        if (file < 0 || ::fstat(file, &status) != 0) return {};
        std::string bytes;
        char buffer[4096];
        for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        ::close(file);
        using namespace std::chrono;
        FileState state;
        state.bytes = std::move(bytes);
        state.mode = status.st_mode & 07777;
        state.modified = file_clock::from_sys(
            sys_time<nanoseconds>(seconds(status.st_mtim.tv_sec) + nanoseconds(status.st_mtim.tv_nsec)));
        return state;
    }
    bool Has(const std::string& name) const {
        struct stat status {};
        return ::fstatat(FFolder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

private:
    static void RemoveTree(int parent, const std::string& name) {
        const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (folder < 0) {
            ::unlinkat(parent, name.c_str(), 0);
            return;
        }
        if (DIR* listing = ::fdopendir(::dup(folder))) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(listing)) {
                const std::string entryName = entry->d_name;
                if (entryName != "." && entryName != "..") names.push_back(entryName);
            }
            ::closedir(listing);
            for (const std::string& entryName : names) RemoveTree(folder, entryName);
        }
        ::close(folder);
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }

    inline static const std::string kPart = std::string(200, 'd');
    fs::path FRoot;
    std::string FPath;
    int FFolder = -1;
};
#endif

TEST(Environment, SourcePathBeyondThePlatformLimitIsRefused) {
    TempFolder root;
    fs::create_directory(root.path() / "tracciati");
    root.Write("tracciati/Movimenti.trk", BundledLayout());
    const DeepFolder deep(root.path(), kPathMax / 201 + 1);
    ASSERT_TRUE(deep.Made());
    deep.Write("movimenti.csv", kGood);
    const std::string source = deep.PathOf("movimenti.csv");
    ASSERT_GT(source.size(), static_cast<std::size_t>(kPathMax));
    const FileState before = deep.State("movimenti.csv");
    ASSERT_EQ(before.bytes, kGood);

    const ProcessResult result = RunProcess(kBatch, {"--layouts", (root.path() / "tracciati").string(), source});
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, e2e::Native("Errore!: Percorso del file non utilizzabile: " + source + "\n"));
    EXPECT_TRUE(Kept(before, deep.State("movimenti.csv")));
    EXPECT_FALSE(deep.Has("MovimentiDatev"));
}

// The limit counts what the platform counts: on Windows UTF-16 characters, so
// a path of letters that take two bytes in UTF-8 is split as long as its
// output path fits in 259 characters, and refused one character beyond.
TEST(Environment, OutputPathLimitCountsThePlatformsCharacters) {
#if !defined(_WIN32)
    GTEST_SKIP() << "POSIX counts bytes: OutputPathBeyondTheLimitIsRefusedBeforeAnythingIsCreated";
#else
    const auto accents = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "\xC3\xA8";  // è
        return text;
    };
    TempFolder root;
    fs::create_directory(root.path() / "tracciati");
    root.Write("tracciati/Movimenti.trk", BundledLayout());
    const std::string layouts = root / "tracciati";
    // Wine keeps a name in UTF-8 on Linux, 255 bytes at most: the letters
    // are shared between a folder and the file's name.
    const std::string folder = root / accents(100);
    fs::create_directory(TempFolder::PathOf(folder));
    const std::size_t outputFolderLength = platform::PathLength(folder + "\\MovimentiDatev\\");
    // The longest name whose output, "<name>_BL.CSV", still fits.
    const std::size_t longest = platform::MaxPathLength() - outputFolderLength - std::string("_BL.CSV").size();
    const std::string fits = folder + "\\" + accents(longest) + ".csv";
    const std::string fitsOutput = folder + "\\MovimentiDatev\\" + accents(longest) + "_BL.CSV";
    ASSERT_EQ(platform::PathLength(fitsOutput), platform::MaxPathLength());
    ASSERT_GT(fitsOutput.size(), platform::MaxPathLength()) << "the path must hold more bytes than the limit";
    std::ofstream(TempFolder::PathOf(fits), std::ios::binary) << kGood;

    const ProcessResult split = RunProcess(kBatch, {"--layouts", layouts, fits});
    SCOPED_TRACE(split.Describe());
    EXPECT_EQ(split.exitStatus, 0);
    EXPECT_EQ(split.out, kGoodLog);
    EXPECT_EQ(TempFolder::Read(fitsOutput), kGoodOutput);

    fs::remove_all(TempFolder::PathOf(folder + "\\MovimentiDatev"));
    const std::string beyond = folder + "\\" + accents(longest + 1) + ".csv";
    std::ofstream(TempFolder::PathOf(beyond), std::ios::binary) << kGood;
    const ProcessResult refused = RunProcess(kBatch, {"--layouts", layouts, beyond});
    SCOPED_TRACE(refused.Describe());
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.out, "");
    const std::string beyondOutput = folder + "\\MovimentiDatev\\" + accents(longest + 1) + "_BL.CSV";
    EXPECT_EQ(refused.err, e2e::Native("Errore!: Percorso del file non utilizzabile: " + beyond + "\nIl percorso " +
                                       beyondOutput + " supera il limite di 259 caratteri: sposta il file in una " +
                                       "cartella con un percorso più corto\n"));
    EXPECT_FALSE(fs::exists(TempFolder::PathOf(folder + "\\MovimentiDatev")));
#endif
}

// A name the wide command line holds but UTF-8 cannot (a lone surrogate) is
// refused, never turned into another file's name; nothing is created.
TEST(Environment, SourcePathThatCannotBeConvertedIsRefused) {
#if !defined(_WIN32)
    GTEST_SKIP() << "POSIX arguments are bytes, and every byte string is a path the program holds";
#else
    TempFolder root;
    fs::create_directory(root.path() / "tracciati");
    root.Write("tracciati/Movimenti.trk", BundledLayout());
    // Where the file system takes the name, the file is there to be found.
    std::ofstream(root.path() / std::wstring(L"movimenti\xD800.csv"), std::ios::binary) << kGood;
    const std::string lone = "\xED\xA0\x80";  // U+D800 alone, in WTF-8
    const ProcessResult result =
        RunProcess(kBatch, {"--layouts", root / "tracciati", (root / "movimenti") + lone + ".csv"});
    SCOPED_TRACE(result.Describe());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              e2e::Native("Errore!: Percorso del file non utilizzabile: " + (root / "movimenti?.csv") + "\n"));
    EXPECT_FALSE(fs::exists(root.path() / "MovimentiDatev"));
#endif
}

}  // namespace
