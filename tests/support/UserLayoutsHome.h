#pragma once
// A fresh home for the user's own layouts, set in the environment for one
// test and the programs it starts, so that nothing lands in a real user's
// folder.

#include <filesystem>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

struct UserLayoutsHome {
    TempFolder home;
    ScopedEnvironment environment;
    // The user's layouts folder in it, made only when a test makes it.
    std::filesystem::path folder;

    UserLayoutsHome() {
#if defined(_WIN32)
        environment.Set("APPDATA", TempFolder::Utf8(home.path()));
        folder = home.path() / "Ziroruze" / "Tracciati";
#else
        environment.Set("XDG_DATA_HOME", TempFolder::Utf8(home.path()));
        folder = home.path() / "ziroruze" / "tracciati";
#endif
    }
};
