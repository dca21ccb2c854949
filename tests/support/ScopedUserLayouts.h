#pragma once
// The user's layouts folder below a fresh home for the object's lifetime:
// the environment points the program, and a child it starts, there.

#include <filesystem>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

struct ScopedUserLayouts {
    TempFolder home;
    ScopedEnvironment environment;
    std::filesystem::path folder;
    ScopedUserLayouts() {
#if defined(_WIN32)
        environment.Set("APPDATA", TempFolder::Utf8(home.path()));
        folder = home.path() / "Ziroruze" / "Tracciati";
#else
        environment.Set("XDG_DATA_HOME", TempFolder::Utf8(home.path()));
        folder = home.path() / "ziroruze" / "tracciati";
#endif
    }
};
