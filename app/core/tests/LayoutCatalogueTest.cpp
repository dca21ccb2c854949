// The layouts are offered in one order on every system: by name as Windows
// lists a folder of NTFS, whatever order the file system gives.
#include "app/core/LayoutCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
