#include "fileutils/OutputFolder.h"

#include "platform/FileSystem.h"

namespace {

// Deep enough for any real folder tree; a walk that goes on further is cut.
constexpr int kMostLevels = 256;

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == platform::NativeSeparator() || path.back() == '/')) path.pop_back();
    return path;
}

}  // namespace

OutputFolder::Verdict OutputFolder::Inspect(const std::string& folder, const std::string& sourceFolder,
                                            platform::SystemError& error) {
    const std::string entry = WithoutTrailingSeparator(folder);
    const platform::EntryKind kind = platform::EntryOf(entry, error);
    if (kind == platform::EntryKind::Link) return Verdict::Link;
    if (error.code) return Verdict::Unseen;
    // Nothing yet, or something in its place that making the folder refuses.
    if (kind != platform::EntryKind::Folder) return Verdict::Usable;

    platform::FileId output;
    if (!platform::IdOf(entry, output, error)) return Verdict::Unseen;
    // Up from the source's folder by "..", which the system resolves on the
    // folders themselves, whatever links the path went through.
    std::string level = WithoutTrailingSeparator(sourceFolder);
    platform::FileId previous{};
    for (int depth = 0; depth < kMostLevels; ++depth) {
        platform::FileId here;
        if (!platform::IdOf(level, here, error)) return Verdict::Unseen;
        if (here == output) return Verdict::Encloses;
        // The root is its own parent.
        if (depth > 0 && here == previous) return Verdict::Usable;
        previous = here;
        level += platform::NativeSeparator();
        level += "..";
    }
    return Verdict::Usable;
}
