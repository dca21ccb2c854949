/*
 * Works on text alone: every method reads FKind and its arguments, and the FolderTest handed to
 * Split is the one way a question reaches the file system. HasDriveLetter and HasNetworkRoot are
 * false for POSIX, so the root handling in Split and Compose falls away there. Split and Compose
 * use the same four parts: \\srv\share\dir\f.txt becomes \\srv\share, \dir\, f and .txt, and
 * Compose joins these to the same text. Sections and FirstCreatableSection serve a walk down a
 * path level by level.
 */
#include "fileutils/PathSyntax.h"

PathSyntax PathSyntax::Native() {
#if defined(_WIN32)
    return Windows();
#else
    return Posix();
#endif
}

bool PathSyntax::IsAbsolute(std::string_view path) const {
    if (FKind == Kind::Posix) return !path.empty() && path[0] == '/';
    // C:x hangs on the current folder of drive C and \x on the current drive, so neither counts as
    // absolute; C:\x and \\srv\share do.
    return (HasDriveLetter(path) && path.size() >= 3 && IsSeparator(path[2])) || HasNetworkRoot(path);
}

std::size_t PathSyntax::FourthSeparator(std::string_view text) const {
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The two leading separators of a network path count as well, so in \\srv\share\dir the
        // fourth is the one at index 11, just behind the share.
        if (IsSeparator(text[i]) && ++seen == 4) return i;
    }
    return std::string_view::npos;
}

void PathSyntax::SplitFileName(std::string_view component, std::string& name, std::string& extension) {
    const std::size_t dot = component.rfind('.');
    // Needed for "..", whose last dot is at index 1 and would otherwise give the name "." and the
    // extension ".".
    const bool onlyDots = component.find_first_not_of('.') == std::string_view::npos;
    if (dot == std::string_view::npos || dot == 0 || onlyDots) {
        name.assign(component);
        extension.clear();
        return;
    }
    name.assign(component.substr(0, dot));
    extension.assign(component.substr(dot));
}

void PathSyntax::Split(std::string_view path, Parts& parts, const FolderTest& isFolder) const {
    // Clears what an earlier split left; path must therefore not be a view into parts.
    parts = Parts{};
    std::string_view rest = path;
    if (HasDriveLetter(path)) {
        parts.drive.assign(path.substr(0, 2));
        rest.remove_prefix(2);
    }
    std::size_t last = rest.size();
    while (last > 0 && !IsSeparator(rest[last - 1])) --last;
    parts.folder.assign(rest.substr(0, last));
    SplitFileName(rest.substr(last), parts.name, parts.extension);

    // \\server\share stays together as the root; the folder keeps the rest.
    if (HasNetworkRoot(path)) {
        const std::size_t fourth = FourthSeparator(parts.folder);
        if (fourth == std::string::npos) {
            parts.drive = std::move(parts.folder);
            parts.folder.clear();
        } else {
            parts.drive.assign(parts.folder, 0, fourth);
            parts.folder.erase(0, fourth);
        }
    }

    // An item directly in a root that is itself a folder is taken as the
    // folder part, so that E:\Dati does not become the file Dati.
    if (parts.folder.size() == 1 && isFolder && isFolder(std::string(path))) {
        // The folder gets no closing separator here: E:\Dati leaves \Dati, and Compose adds the
        // missing one.
        parts.folder += parts.name;
        parts.folder += parts.extension;
        parts.name.clear();
        parts.extension.clear();
    }
}

bool PathSyntax::Compose(std::string& out, const char* drive, const char* extension, const char* name,
                         const char* folder) const {
    // Cleared before any argument is read, so none of them may point into out. This also leaves
    // out empty when the drive is refused below.
    out.clear();
    const std::string_view driveText = drive != nullptr ? drive : "";
    std::string_view rest;
    const bool hasFolder = folder != nullptr;
    if (hasFolder) rest = folder;

    if (!driveText.empty()) {
        if (HasDriveLetter(driveText)) {
            out.assign(driveText.substr(0, 2));
            if (hasFolder) {
                out.append(rest);
                if (!rest.empty() && !IsSeparator(rest.back())) out += Separator();
            }
            if (name != nullptr) out.append(name);
            // In this branch an extension is written even without a name; the shared ending below
            // drops it in that case.
            if (extension != nullptr && *extension != '\0') {
                if (*extension != '.') out += '.';
                out.append(extension);
            }
            return true;
        }
        // On POSIX each drive that is not empty ends here.
        if (!HasNetworkRoot(driveText)) return false;
        out.assign(driveText);
        // The folder brings its own leading separator, so the root gives up its closing one.
        if (IsSeparator(out.back()) && out.size() > 2) out.pop_back();
    } else if (hasFolder && FKind == Kind::Windows && rest.size() >= 2) {
        // A folder may carry its own root: a drive letter or \\server\share.
        if (rest[1] == ':') {
            // The root moves to out and only the remainder is treated as a folder: D:\x leaves \x
            // and ends as D:\x\.
            out.assign(rest.substr(0, 2));
            rest.remove_prefix(2);
        } else if (IsSeparator(rest[1])) {
            const std::size_t fourth = FourthSeparator(rest);
            const std::size_t rootLength = fourth == std::string_view::npos ? rest.size() : fourth;
            out.assign(rest.substr(0, rootLength));
            rest.remove_prefix(rootLength);
        }
    }

    if (hasFolder) {
        // On Windows a folder after a root starts with a separator; a POSIX
        // folder keeps its own form, so that a relative one stays relative.
        const bool leadingSeparator =
            rest.empty() || (FKind == Kind::Windows && rest.size() > 1 && !IsSeparator(rest[0]));
        if (leadingSeparator) out += Separator();
        out.append(rest);
        // out cannot be empty here, since an empty rest has just added a separator; back() relies
        // on that.
        if (!IsSeparator(out.back())) out += Separator();
    }

    if (name == nullptr || *name == '\0') return true;
    std::string_view nameText = name;
    while (!nameText.empty() && IsSeparator(nameText.front())) nameText.remove_prefix(1);
    out.append(nameText);
    if (extension != nullptr && *extension != '\0') {
        if (*extension != '.') out += '.';
        out.append(extension);
    }
    return true;
}

void PathSyntax::Sections(std::string_view path, std::vector<std::string>& sections) const {
    sections.clear();
    std::size_t at = 0;
    while (at < path.size()) {
        while (at < path.size() && IsSeparator(path[at])) ++at;
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        // Reached when only separators were left, so a closing separator adds no empty section.
        if (end == at) break;
        std::string section(path.substr(at, end - at));
        if (sections.empty()) {
            if (FKind == Kind::Windows && !HasDriveLetter(path)) {
                // The skipping above swallowed the root, so it is put back: \\srv\share\dir gives
                // \\srv, share and dir.
                section.insert(0, 2, '\\');
            } else if (FKind == Kind::Posix && path[0] == '/') {
                section.insert(0, 1, '/');
            }
        } else {
            // For a section of blanks only, npos + 1 wraps to 0 and the whole text is erased; the
            // empty section is still stored and keeps its number.
            section.erase(section.find_last_not_of(' ') + 1);
        }
        sections.push_back(std::move(section));
        at = end;
    }
}

int PathSyntax::FirstCreatableSection(std::string_view path) const {
    // Counted from 1: in \\srv\share\dir the server is 1, the share 2, and dir, the first that can
    // be made, 3.
    return FKind == Kind::Windows && !HasDriveLetter(path) ? 3 : 1;
}

void PathSyntax::AppendFolder(std::string& folder, std::string_view name) const {
    if (name.empty()) return;
    // After this step folder is not empty, which the back() at the end needs when name holds
    // nothing but separators.
    if (folder.empty() || !IsSeparator(folder.back())) folder += Separator();
    while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
    folder.append(name);
    if (!IsSeparator(folder.back())) folder += Separator();
}
