#include "app/core/TemporaryName.h"

#include "platform/FileSystem.h"

namespace {
constexpr int kTemporaryNames = 100;
}  // namespace

std::string TemporaryNameFor(const std::string& path) {
    for (int n = 0; n < kTemporaryNames; ++n) {
        // Appended piece by piece: GCC 12 at -O3 takes a concatenation of
        // temporaries here for an overlapping copy.
        std::string name = path;
        if (n > 0) name.append(".").append(std::to_string(n));
        name.append(".tmp");
        if (platform::EntryOf(name) == platform::EntryKind::Missing) return name;
    }
    return path + ".tmp";
}
