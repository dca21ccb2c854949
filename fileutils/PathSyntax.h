#pragma once
// How the paths of one system are spelled, and the text rules that take a
// path apart and put it together again. Windows: "\" (and "/") separators,
// drive letters and \\server\share roots. POSIX: "/" only, no drives and no
// network roots; an absolute path's root is its leading "/". Nothing here
// touches the file system or limits lengths; OrnFileUtilities does both.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class PathSyntax {
public:
    enum class Kind { Windows, Posix };

    struct Parts {
        std::string drive;
        std::string folder;
        std::string name;
        std::string extension;
    };

    // Asked by Split, for an item that lies directly in a root, whether the
    // whole path names an existing folder.
    using FolderTest = std::function<bool(const std::string& path)>;

    static PathSyntax Windows() { return PathSyntax(Kind::Windows); }
    static PathSyntax Posix() { return PathSyntax(Kind::Posix); }
    // The syntax of the machine the program runs on.
    static PathSyntax Native();

    Kind GetKind() const { return FKind; }
    // The separator that composed paths are written with.
    char Separator() const { return FKind == Kind::Windows ? '\\' : '/'; }
    bool IsSeparator(char ch) const { return ch == '/' || (FKind == Kind::Windows && ch == '\\'); }
    bool IsSeparator(wchar_t ch) const { return ch == L'/' || (FKind == Kind::Windows && ch == L'\\'); }

    // Whether the path starts from a root that depends neither on the
    // current folder nor on the current drive.
    bool IsAbsolute(std::string_view path) const;

    // Drive, folder, name and extension of a path. On Windows a network
    // root (\\server\share) goes to the drive part.
    void Split(std::string_view path, Parts& parts, const FolderTest& isFolder) const;

    // Name and extension of one path component. The extension runs from the
    // last dot, dot included; a component whose only dot leads it (".profile")
    // or that holds nothing but dots has no extension, so that a name is never
    // empty while the component is not.
    static void SplitFileName(std::string_view component, std::string& name, std::string& extension);

    // Composes drive, folder, name and extension (each may be null or empty)
    // into `out`; false, with `out` empty, when the drive is not one this
    // syntax knows.
    bool Compose(std::string& out, const char* drive, const char* extension, const char* name,
                 const char* folder) const;

    // The texts between separators. The first one keeps its root ("D:",
    // "\\server" or "/home"); the others lose their trailing blanks.
    void Sections(std::string_view path, std::vector<std::string>& sections) const;

    // The first section that names a folder that may be created: sections
    // before it are a network server and share.
    int FirstCreatableSection(std::string_view path) const;

    // Appends a subfolder to a folder part, separators on both sides.
    void AppendFolder(std::string& folder, std::string_view name) const;

private:
    explicit PathSyntax(Kind kind) : FKind(kind) {}

    bool HasDriveLetter(std::string_view path) const {
        return FKind == Kind::Windows && path.size() >= 2 && path[1] == ':';
    }
    bool HasNetworkRoot(std::string_view path) const {
        return FKind == Kind::Windows && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    }
    // Position of the fourth separator of a text; npos when it has fewer.
    std::size_t FourthSeparator(std::string_view text) const;

    Kind FKind;
};
