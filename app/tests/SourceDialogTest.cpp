/*
 * Checks which folder the open dialog starts in, by calling SourceDialog::InitialFolder on folders
 * built inside a temporary one. A table pairs a program folder and a last source with the folder
 * expected, compared as exact text. The documents folder comes from the system on Windows and from
 * a redirected home elsewhere, so the environment has to be set before the table runs.
 */
#include "app/SourceDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::wstring Folder(const fs::path& path) {
    // The closing separator matters: the results are compared as strings, so "zip" and "zip/"
    // would differ.
    return platform::PathToWide(TempFolder::Utf8(path)) + static_cast<wchar_t>(platform::NativeSeparator());
}

// Only a file of that name marks an installed program; without a documents
// folder, or for a source given without its folder, the program's own.
TEST(SourceDialog, TheFolderFollowsTheMarkTheDocumentsAndTheLastSource) {
    TempFolder dir;
    // The last entry makes a folder called installato.txt, the case of a mark with the right name
    // and the wrong kind.
    for (const char* folder : {"zip", "installato", "cartella", "cartella/installato.txt"})
        fs::create_directories(dir.path() / folder);
    dir.Write("installato/installato.txt", "");
    const std::wstring zip = Folder(dir.path() / "zip");
    const std::wstring installed = Folder(dir.path() / "installato");
    const std::wstring markIsAFolder = Folder(dir.path() / "cartella");
#if defined(_WIN32)
    const std::wstring documents = platform::DocumentsFolder();
    ASSERT_FALSE(documents.empty());
#else
    // The home, where the desktop names no documents folder.
    fs::create_directory(dir.path() / "casa");
    ScopedEnvironment environment;
    environment.Set("HOME", dir / "casa");
    // With both variables gone, HOME alone decides the documents folder.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) environment.Set(name, std::nullopt);
    const std::wstring documents = Folder(dir.path() / "casa");
#endif
    struct Case {
        std::wstring program;
        std::wstring lastSource;
        std::wstring expected;
    };
    // "dati" is never created, so a last source counts by its path text alone.
    const Case cases[] = {
        {zip, L"", zip},
        {installed, L"", documents},
        {markIsAFolder, L"", markIsAFolder},
        {installed, Folder(dir.path() / "dati") + L"movimenti.csv", Folder(dir.path() / "dati")},
        {zip, Folder(dir.path() / "dati") + L"movimenti.csv", Folder(dir.path() / "dati")},
        {installed, L"movimenti.csv", documents},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceDialog::InitialFolder(c.program, c.lastSource), c.expected)
            << platform::WideToPath(c.program) << " " << platform::WideToPath(c.lastSource);
#if !defined(_WIN32)
    environment.Set("HOME", std::nullopt);
    EXPECT_EQ(SourceDialog::InitialFolder(installed, L""), installed);
#endif
}

}  // namespace
