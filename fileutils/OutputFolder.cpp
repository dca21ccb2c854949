#include "fileutils/OutputFolder.h"

#include <string_view>

#include "platform/FileSystem.h"

namespace {

// Deep enough for any real folder tree; a walk that goes on further is cut.
constexpr int kMostLevels = 256;

constexpr std::string_view kVerbatimPrefix = "\\\\?\\";

// A drive's root keeps its separator: "C:" alone is the drive's current
// folder.
std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == platform::NativeSeparator() || path.back() == '/') &&
           path[path.size() - 2] != ':')
        path.pop_back();
    return path;
}

// Where the root of a \\?\ path ends, its separator included: \\?\C:\,
// \\?\UNC\server\share\, \\?\Volume{...}\.
std::size_t VerbatimRootLength(std::string_view path) {
    std::size_t from = kVerbatimPrefix.size();
    int levels = 1;
    const std::string_view network = path.substr(from, 4);
    if (network.size() == 4 && (network[0] == 'U' || network[0] == 'u') && (network[1] == 'N' || network[1] == 'n') &&
        (network[2] == 'C' || network[2] == 'c') && network[3] == '\\') {
        from += 4;
        levels = 2;
    }
    for (; levels > 0; --levels) {
        const std::size_t separator = path.find('\\', from);
        if (separator == std::string_view::npos) return path.size();
        from = separator + 1;
    }
    return from;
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
        level = ParentOf(level);
    }
    return Verdict::Usable;
}

std::string OutputFolder::ParentOf(const std::string& folder, const PathSyntax& syntax) {
    std::string parent = folder;
    while (parent.size() > 1 && syntax.IsSeparator(parent.back())) parent.pop_back();
    if (syntax.GetKind() == PathSyntax::Kind::Windows && parent.starts_with(kVerbatimPrefix)) {
        const std::size_t root = VerbatimRootLength(folder);
        if (parent.size() < root) return folder.substr(0, root);
        const std::size_t last = parent.find_last_of('\\');
        parent.erase(last + 1 <= root ? root : last);
        return parent;
    }
    parent += syntax.Separator();
    parent += "..";
    return parent;
}
