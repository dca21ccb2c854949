/*
 * Finds the documents and layouts folders from the environment and the desktop's user-dirs.dirs,
 * and returns them as wide strings. DocumentsFolder tries its candidates in order and takes the
 * first that is a folder, while LayoutsFolder builds its path without looking at the disk.
 */
#include "platform/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace platform {
namespace {

// Unset and empty variables both come back empty, so the callers need one test for them.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A value of user-dirs.dirs: "$HOME/..." or an absolute path, in double
// quotes, a backslash taking the next character as it is.
std::optional<std::string> Unquoted(std::string_view value, const std::string& home) {
    if (value.empty() || value.front() != '"') return std::nullopt;
    std::string path;
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == '"') {
            // With home /home/u, "$HOME/Docs" gives /home/u/Docs. The character after the five of
            // $HOME must be a slash or nothing, so "$HOMEwork" is refused, as is a relative path.
            // What follows the closing quote is ignored.
            if (path.starts_with("$HOME") && (path.size() == 5 || path[5] == '/')) return home + path.substr(5);
            if (path.starts_with('/')) return path;
            return std::nullopt;
        }
        // Stepping over the backslash here keeps an escaped quote from ending the value.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        path += value[i];
    }
    return std::nullopt;
}

// The last XDG_DOCUMENTS_DIR the file sets, as the shell that reads it would
// keep.
std::optional<std::string> FromUserDirs(const std::string& file, const std::string& home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    // A file that cannot be opened yields no lines, and so no folder.
    std::ifstream in(file);
    std::optional<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = line;
        // On a blank line the search gives npos; min turns that into the line's length, as
        // remove_prefix may not go beyond it.
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
        if (!text.starts_with(kKey)) continue;
        // A value that Unquoted refuses leaves an earlier good one in place.
        if (auto path = Unquoted(text.substr(kKey.size()), home)) found = std::move(path);
    }
    return found;
}

std::wstring AsFolder(std::string path) {
    if (!path.ends_with('/')) path += '/';
    return PathToWide(path);
}

}  // namespace

std::wstring DocumentsFolder() {
    const std::string home = Environment("HOME");
    std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.starts_with('/')) config = home + "/.config";
    const std::string environment = Environment("XDG_DOCUMENTS_DIR");
    for (const std::optional<std::string>& candidate :
         {FromUserDirs(config + "/user-dirs.dirs", home),
          environment.starts_with('/') ? std::optional<std::string>(environment) : std::nullopt}) {
        // A folder that is named but not there is passed over for the next candidate.
        if (candidate && KindOf(*candidate) == PathKind::Folder) return AsFolder(*candidate);
    }
    if (home.empty()) return {};
    return AsFolder(home);
}

std::wstring LayoutsFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    // A relative value counts as unset.
    if (!data.starts_with('/')) {
        const std::string home = Environment("HOME");
        if (home.empty()) return {};
        data = home + "/.local/share";
    }
    if (!data.ends_with('/')) data += '/';
    return AsFolder(data + "ziroruze/tracciati");
}

}  // namespace platform
