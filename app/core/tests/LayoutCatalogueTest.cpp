// The layouts are offered in one order on every system: by name as Windows
// lists a folder of NTFS, whatever order the file system gives.
#include "app/core/LayoutCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "fileutils/tests/FakeFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Neither the order they are made in nor its reverse. Two names that differ
// in case alone are two files on Linux only.
const std::vector<std::string> kMade = {"beta", "_vecchio", "Alfa", "Zeta", "città", "10", "Delta"};
// In capitals: "_" after the letters, "à" as "À".
const std::vector<std::wstring> kListed = {L"10", L"Alfa", L"beta", L"città", L"Delta", L"Zeta", L"_vecchio"};

TEST(LayoutCatalogue, NamesAreListedInCapitalsOrderWhateverTheListingsOrder) {
    FakeFileSystem fileSystem;
    for (const std::string& name : kMade) fileSystem.AddFile(platform::PathToWide(name + ".trk"));
    fileSystem.AddFile(L"Città.trk");
    OrnFileUtilities utilities(PathSyntax::Posix(), fileSystem);
    LayoutCatalogue catalogue;
    ASSERT_TRUE(catalogue.List(L"/programma/", utilities)) << platform::WideToPath(catalogue.Problem());
    // A tie in capitals by the names' own characters.
    std::vector<std::wstring> listed = kListed;
    listed.insert(listed.begin() + 3, L"Città");
    EXPECT_EQ(catalogue.Names(), listed);
}

// A file system in memory lists its newest entry first; a disk's lists by
// hash or by creation.
TEST(LayoutCatalogue, AFolderOnDiskOrInMemoryIsListedByName) {
    std::vector<fs::path> bases = {fs::temp_directory_path()};
#if !defined(_WIN32)
    if (fs::is_directory("/dev/shm")) bases.emplace_back("/dev/shm");
#endif
    for (const fs::path& base : bases) {
        TempFolder program(base);
        for (const std::string& name : kMade) program.Write(name + ".TRK", "[TRACK]\r\n");
        std::string found;
        for (const fs::directory_entry& entry : fs::directory_iterator(program.path()))
            found += TempFolder::Utf8(entry.path().stem()) + " ";
        SCOPED_TRACE(TempFolder::Utf8(base) + " lists " + found);
        OrnFileUtilities utilities;
        LayoutCatalogue catalogue;
        ASSERT_TRUE(catalogue.List(platform::PathToWide(TempFolder::Utf8(program.path() / "")), utilities));
        EXPECT_EQ(catalogue.Names(), kListed);
    }
}

// The program's folder and the user's own as one list: each name with the
// folder its file is read from, the user's copy of a name in both.
TEST(LayoutCatalogue, TheUsersLayoutsJoinTheProgramsAndTakeTheirPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> program;
        // None: the user's folder is not there.
        std::optional<std::vector<std::string>> user;
        // Each name listed, with 'U' for the user's folder, 'P' for the program's.
        std::vector<std::pair<std::wstring, char>> listed;
    };
    const Case cases[] = {
        {"user's only", {"leggimi.txt"}, {{"Paghe.trk", "anagrafica.TRK"}}, {{L"anagrafica", 'U'}, {L"Paghe", 'U'}}},
        {"program's only, no user folder",
         {"Movimenti.trk", "Cespiti.trk"},
         {},
         {{L"Cespiti", 'P'}, {L"Movimenti", 'P'}}},
        {"program's only, an empty user folder", {"Movimenti.trk"}, {{"Movimenti.csv"}}, {{L"Movimenti", 'P'}}},
        {"a name in both, in other letter case",
         {"Movimenti.trk", "Cespiti.trk", "Zeta.trk"},
         {{"MOVIMENTI.TRK", "anagrafica.trk", "zeta.trk"}},
         {{L"anagrafica", 'U'}, {L"Cespiti", 'P'}, {L"MOVIMENTI", 'U'}, {L"zeta", 'U'}}},
        {"Latin-1 letters folded", {"Città.trk"}, {{"CITTÀ.trk"}}, {{L"CITTÀ", 'U'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        fs::create_directory(dir.path() / "programma");
        for (const std::string& file : c.program) dir.Write("programma/" + file, "[TRACK]\r\n");
        if (c.user) {
            fs::create_directories(dir.path() / "utente");
            for (const std::string& file : *c.user) dir.Write("utente/" + file, "[TRACK]\r\n");
        }
        const std::wstring program = platform::PathToWide(TempFolder::Utf8(dir.path() / "programma" / ""));
        const std::wstring user = platform::PathToWide(TempFolder::Utf8(dir.path() / "utente" / ""));
        OrnFileUtilities utilities;
        LayoutCatalogue catalogue;
        ASSERT_TRUE(catalogue.List(program, user, utilities)) << platform::WideToPath(catalogue.Problem());
        EXPECT_EQ(catalogue.Problem(), L"");
        std::vector<std::pair<std::wstring, char>> listed;
        for (const std::wstring& name : catalogue.Names())
            listed.emplace_back(name, catalogue.FolderOf(name) == user      ? 'U'
                                      : catalogue.FolderOf(name) == program ? 'P'
                                                                            : '?');
        EXPECT_EQ(listed, c.listed);
        // Listing makes no folder.
        EXPECT_EQ(fs::exists(dir.path() / "utente"), c.user.has_value());
    }
}

// The specified first line stays for when neither folder offers a layout;
// the cause then names both, the user's as the place to put one.
TEST(LayoutCatalogue, NeitherFolderOfferingALayoutNamesBoth) {
    TempFolder dir;
    fs::create_directory(dir.path() / "programma");
    dir.Write("programma/Movimenti.csv", "");
    const std::wstring program = platform::PathToWide(TempFolder::Utf8(dir.path() / "programma" / ""));
    const std::wstring user = platform::PathToWide(TempFolder::Utf8(dir.path() / "utente" / ""));
    OrnFileUtilities utilities;
    LayoutCatalogue catalogue;
    const std::wstring both =
        L"La cartella con il programma non contiene alcun file di tipo 'tracciato record'\r\nNé nella cartella " +
        program + L" né nella cartella dei tuoi tracciati " + user +
        L" c'è alcun file .trk: copia il tracciato record dei tuoi file nella cartella dei tuoi tracciati "
        L"(creala se non c'è: non servono permessi di amministratore) e riprova";
    // The user's folder not there, then there without a layout.
    EXPECT_FALSE(catalogue.List(program, user, utilities));
    EXPECT_EQ(catalogue.Problem(), both);
    fs::create_directory(dir.path() / "utente");
    dir.Write("utente/Paghe.txt", "");
    EXPECT_FALSE(catalogue.List(program, user, utilities));
    EXPECT_EQ(catalogue.Problem(), both);
    EXPECT_TRUE(catalogue.Names().empty());
    // No user folder at all (--layouts): the program's message as it was.
    EXPECT_FALSE(catalogue.List(program, L"", utilities));
    EXPECT_EQ(catalogue.Problem(), texts::NoLayouts(program));
    // A user folder that is a file is no empty folder.
    fs::remove(dir.path() / "utente" / "Paghe.txt");
    fs::remove(dir.path() / "utente");
    dir.Write("utente", "");
    EXPECT_FALSE(catalogue.List(program, user, utilities));
    EXPECT_TRUE(catalogue.Problem().starts_with(texts::LayoutsFolderUnreadable(user)))
        << platform::WideToPath(catalogue.Problem());
}

}  // namespace
