/*
 * Checks where the user's documents folder and the program's layouts folder are found, by
 * controlling the environment variables and, on POSIX, the user-dirs.dirs file that the answer
 * depends on. Each case sets the inputs in a ScopedEnvironment, asks for the folder and compares
 * the complete path. Answers end in a separator, and are empty when neither a home nor an absolute
 * setting is there to build on. Windows has its own tests, as its folders come from the system or
 * from APPDATA.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
TEST(DocumentsFolder, IsTheUsersDocumentsFolder) {
    const std::wstring documents = platform::DocumentsFolder();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.back(), L'\\');
    EXPECT_EQ(platform::KindOf(platform::WideToPath(documents)), platform::PathKind::Folder);
    // Keeps a fallback to the program's own folder from passing as the documents folder.
    EXPECT_NE(documents, platform::ExecutableFolder());
}
#else
// What xdg-user-dir DOCUMENTS answers, given user-dirs.dirs and the
// environment; a folder that is not there gives the home.
TEST(DocumentsFolder, IsTheDesktopsDocumentsFolderElseTheHome) {
    TempFolder dir;
    const std::string home = dir / "casa";
    // "casa" plays the home and "altrove" a place outside it. casa/Documents is deliberately not
    // made, since one case needs a configured folder that does not exist.
    for (const char* folder : {"casa/.config", "casa/Documenti", "casa/Mie carte", "altrove/config", "altrove/Docs"})
        fs::create_directories(dir.path() / folder);
    struct Case {
        const char* name;
        std::optional<std::string> userDirs;  // the file's text; none without a file
        // Also decides where the test writes user-dirs.dirs; without a value both sides use
        // .config under the home.
        std::optional<std::string> configHome;
        std::optional<std::string> environment;
        std::string expected;
    };
    // Order of choice: the last assignment in the file, then the environment variable, then the
    // home. With Mie carte set first and Documenti after it, Documenti wins. "$HOME/" must give a
    // single closing slash, and the backslash before the space in the escaped case must disappear.
    const Case cases[] = {
        {"under the home",
         "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n",
         {},
         {},
         home + "/Documenti/"},
        {"absolute, escaped", "XDG_DOCUMENTS_DIR=\"" + home + "/Mie\\ carte\"\n", {}, {}, home + "/Mie carte/"},
        {"the last one set",
         "XDG_DOCUMENTS_DIR=\"$HOME/Mie carte\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n",
         {},
         {},
         home + "/Documenti/"},
        {"the home itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", {}, {}, home + "/"},
        {"commented out", "# XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n", {}, {}, home + "/"},
        {"a folder not there", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", {}, {}, home + "/"},
        {"relative, not taken", "XDG_DOCUMENTS_DIR=\"Documenti\"\n", {}, {}, home + "/"},
        {"no file", {}, {}, {}, home + "/"},
        {"in XDG_CONFIG_HOME",
         "XDG_DOCUMENTS_DIR=\"" + (dir / "altrove/Docs") + "\"\n",
         dir / "altrove/config",
         {},
         dir / "altrove/Docs/"},
        {"the environment's", {}, {}, home + "/Mie carte", home + "/Mie carte/"},
        {"the file before the environment",
         "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n",
         {},
         home + "/Mie carte",
         home + "/Documenti/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string config = c.configHome.value_or(home + "/.config");
        // The cases share these folders, so a file left by an earlier one would win over the
        // environment variable in a case that has no file. Removing a file that is not there is no
        // error.
        fs::remove(TempFolder::PathOf(config + "/user-dirs.dirs"));
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before DocumentsFolder reads it.
        if (c.userDirs) std::ofstream(TempFolder::PathOf(config + "/user-dirs.dirs")) << *c.userDirs;
        ScopedEnvironment environment;
        // All three variables are set in every case, also when there is no value, so the settings
        // of whoever runs the tests cannot change the result.
        environment.Set("HOME", home);
        environment.Set("XDG_CONFIG_HOME", c.configHome);
        environment.Set("XDG_DOCUMENTS_DIR", c.environment);
        EXPECT_EQ(platform::WideToPath(platform::DocumentsFolder()), c.expected);
    }
    // Without a home there is nothing to fall back on, and the answer must be empty rather than a
    // bare separator.
    ScopedEnvironment homeless;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) homeless.Set(name, std::nullopt);
    EXPECT_EQ(platform::DocumentsFolder(), L"");
}
#endif

// Named whether or not it is there, and never made by being named.
#if defined(_WIN32)
TEST(LayoutsFolder, IsInAppDataElseInTheKnownFolder) {
    TempFolder dir;
    ScopedEnvironment environment;
    environment.Set("APPDATA", TempFolder::Utf8(dir.path()));
    EXPECT_EQ(platform::WideToPath(platform::LayoutsFolder()),
              TempFolder::Utf8(dir.path()) + "\\Ziroruze\\Tracciati\\");
    EXPECT_FALSE(fs::exists(dir.path() / "Ziroruze"));
    // A missing value and a relative one are treated alike: both must lead to the known folder.
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("dati")}) {
        environment.Set("APPDATA", value);
        const std::wstring folder = platform::LayoutsFolder();
        // Has to stop the test on failure, because the subtraction below would wrap around for a
        // shorter string.
        ASSERT_TRUE(folder.ends_with(L"\\Ziroruze\\Tracciati\\")) << platform::WideToPath(folder);
        // Cuts off the program's part but keeps the backslash before it, so what remains is the
        // parent folder with its separator.
        const std::wstring roaming = folder.substr(0, folder.size() - std::wstring(L"Ziroruze\\Tracciati\\").size());
        EXPECT_EQ(platform::KindOf(platform::WideToPath(roaming)), platform::PathKind::Folder);
        EXPECT_NE(roaming, platform::DocumentsFolder());
    }
}
#else
TEST(LayoutsFolder, IsInXdgDataHomeWhenAbsoluteElseUnderTheHome) {
    struct Case {
        const char* name;
        std::optional<std::string> home;
        std::optional<std::string> dataHome;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset and gives the home's .local/share, or
    // nothing without a home. An absolute one needs no home, and "/srv/dati/" must not yield a
    // double slash. These are compared as text only, so the folders need not exist.
    const Case cases[] = {
        {"unset", "/home/anna", {}, "/home/anna/.local/share/ziroruze/tracciati/"},
        {"empty", "/home/anna", "", "/home/anna/.local/share/ziroruze/tracciati/"},
        {"relative", "/home/anna", "dati", "/home/anna/.local/share/ziroruze/tracciati/"},
        {"absolute", "/home/anna", "/srv/dati anna", "/srv/dati anna/ziroruze/tracciati/"},
        {"with its separator", {}, "/srv/dati/", "/srv/dati/ziroruze/tracciati/"},
        {"no home", {}, {}, ""},
        {"no home, relative", {}, "dati", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        environment.Set("HOME", c.home);
        environment.Set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(platform::WideToPath(platform::LayoutsFolder()), c.expected);
    }
    // Repeats the absolute case in a real, writable folder, where creating the subfolder would
    // succeed and so be noticed.
    TempFolder dir;
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", TempFolder::Utf8(dir.path()));
    EXPECT_EQ(platform::WideToPath(platform::LayoutsFolder()), TempFolder::Utf8(dir.path()) + "/ziroruze/tracciati/");
    EXPECT_FALSE(fs::exists(dir.path() / "ziroruze"));
}
#endif

}  // namespace
