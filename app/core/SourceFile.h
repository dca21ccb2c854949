#pragma once
// Whether a chosen source can be read as a file of movements. Anything but a
// regular file is refused before the output folder is touched: a FIFO would
// block the reading for ever, a device never ends or lies outside any data
// folder, and a folder is no file at all.

#include <optional>
#include <string>

class SourceFile {
public:
    // Why the path cannot be used as a source, as a message for the user;
    // none when it names a regular file (links followed).
    static std::optional<std::wstring> Problem(const std::wstring& path);
};
