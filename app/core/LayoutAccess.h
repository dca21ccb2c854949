#pragma once
// Why the layouts cannot be read, named after the folder or file really
// concerned, so that an unreadable folder is not taken for an empty one and
// an unreadable layout not for a broken one.

#include <optional>
#include <string>

class LayoutAccess {
public:
    // Why the layouts folder cannot be listed; none when it can.
    static std::optional<std::wstring> FolderProblem(const std::wstring& folder);
    // Why a layout file cannot be opened for reading; none when it can.
    static std::optional<std::wstring> FileProblem(const std::wstring& path);
};
