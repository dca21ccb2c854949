// Why a source or a layout cannot be read, told from what the path is.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/LayoutAccess.h"
#include "app/core/SourceFile.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The expected messages embed the path, so it goes through the conversion the checks' argument
// gets, and the two texts can match character for character.
std::wstring Wide(const std::string& path) { return platform::PathToWide(path); }

// Problem answers an optional text. An empty expected problem stands for no answer at all, since
// the loop turns nullopt into an empty string before comparing.
TEST(SourceFile, OnlyARegularFileIsASource) {
    TempFolder dir;
    const std::string file = dir.Write("m.csv", "x");
    fs::create_directory(dir.path() / "cartella");
    const std::wstring choose = L": scegli un file di movimenti";
    struct Case {
        std::string path;
        std::wstring problem;
    };
    std::vector<Case> cases = {
        {file, L""},
        {dir / "cartella", L"Il percorso " + Wide(dir / "cartella") + L" è una cartella, non un file" + choose},
        {dir / "mancante.csv", L"Il file " + Wide(dir / "mancante.csv") +
                                   L" non esiste\r\nControlla che il file non sia stato spostato, rinominato o "
                                   L"cancellato, poi sceglilo di nuovo"},
    };
#if !defined(_WIN32)
    // The pipe is only made and has no writer, so opening it for reading would block; the answer
    // has to come from what kind of file the path is.
    mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_symlink("m.csv", dir.path() / "link.csv");
    // The two links name each other, so following either one goes round without end. Their targets
    // are relative and are looked up in the folder holding the links.
    fs::create_symlink("giro", dir.path() / "anello");
    fs::create_symlink("anello", dir.path() / "giro");
    // A link is judged by what it leads to: link.csv ends at m.csv, a regular file, and so has no
    // problem.
    cases.push_back({dir / "link.csv", L""});
    cases.push_back({dir / "fifo", L"Il percorso " + Wide(dir / "fifo") + L" è una pipe (FIFO), non un file" + choose});
    cases.push_back({"/dev/zero", L"Il percorso /dev/zero è un dispositivo, non un file" + choose});
    cases.push_back({dir / "anello", L"Il percorso " + Wide(dir / "anello") +
                                         L" contiene un ciclo di collegamenti simbolici: correggi i collegamenti o "
                                         L"scegli il file stesso"});
#endif
    for (const Case& c : cases) EXPECT_EQ(SourceFile::Problem(Wide(c.path)).value_or(L""), c.problem) << c.path;
}

TEST(LayoutAccess, NamesTheFolderOrFileReallyConcernedWithItsReason) {
    TempFolder dir;
    const std::string layout = dir.Write("Movimenti.trk", "[TRACK]\r\n");
    // Both endings open with the bracket that closes the reason, so each expected text is the
    // path, then the reason in brackets, then the advice.
    const std::wstring folderFix = L"): controlla che esista e di avere il permesso di leggerla";
    const std::wstring fileFix = L"): controlla il file e i suoi permessi";
    EXPECT_FALSE(LayoutAccess::FolderProblem(Wide(dir.path().string())));
    EXPECT_FALSE(LayoutAccess::FileProblem(Wide(layout)));
    EXPECT_EQ(
        LayoutAccess::FolderProblem(Wide(dir / "mancante")).value_or(L""),
        L"La cartella dei tracciati record " + Wide(dir / "mancante") + L" non si può leggere (non esiste" + folderFix);
    // The layout file itself is passed as the folder, and below the folder is passed as the file:
    // each check must tell a wrong kind from a missing path.
    EXPECT_EQ(
        LayoutAccess::FolderProblem(Wide(layout)).value_or(L""),
        L"La cartella dei tracciati record " + Wide(layout) + L" non si può leggere (non è una cartella" + folderFix);
    EXPECT_EQ(
        LayoutAccess::FileProblem(Wide(dir.path().string())).value_or(L""),
        L"Impossibile leggere il file tracciato record " + Wide(dir.path().string()) + L" (è una cartella" + fileFix);
    EXPECT_EQ(LayoutAccess::FileProblem(Wide(dir / "Altro.trk")).value_or(L""),
              L"Impossibile leggere il file tracciato record " + Wide(dir / "Altro.trk") + L" (non esiste" + fileFix);
}

// Permission bits bind everybody but root: as root, the test runs without
// privileges.
TEST(LayoutAccess, AFolderOrFileWithoutReadPermissionSaysSo) {
#if defined(_WIN32)
    GTEST_SKIP() << "permission bits are POSIX only";
#else
    // When Here answers false the body ends at once, before any folder is made; the expectations
    // below hold only where permission bits are enforced.
    if (!unprivileged::Here()) return;
    TempFolder dir;
    fs::create_directory(dir.path() / "chiusa");
    const std::string layout = dir.Write("Movimenti.trk", "[TRACK]\r\n");
    // Mode 0 takes the permissions from the owner too. It comes last because the layout has to be
    // written before it is closed.
    chmod((dir / "chiusa").c_str(), 0);
    chmod(layout.c_str(), 0);
    EXPECT_EQ(LayoutAccess::FolderProblem(Wide(dir / "chiusa")).value_or(L""),
              L"La cartella dei tracciati record " + Wide(dir / "chiusa") +
                  L" non si può leggere (permesso di lettura negato): controlla che esista e di avere il permesso di "
                  L"leggerla");
    EXPECT_EQ(LayoutAccess::FileProblem(Wide(layout)).value_or(L""),
              L"Impossibile leggere il file tracciato record " + Wide(layout) +
                  L" (permesso di lettura negato): controlla il file e i suoi permessi");
#endif
}

}  // namespace
