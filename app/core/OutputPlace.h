#pragma once
// Where the output of a source goes: the folder MovimentiDatev beside it
// and the three files the workflow writes there, composed once.

#include <optional>
#include <string>

class OrnFileUtilities;

struct OutputPlace {
    // With its trailing separator.
    std::wstring folder;
    // <name>_BL.CSV, the result.
    std::wstring output;
    // <name>_BL.tmp, the result while it is written.
    std::wstring temporary;
    // temp.csv, the template of the transit rows.
    std::wstring templateFile;

    // None for a path without a folder, or one whose output paths the
    // platform cannot name: a path too long is never cut, since a cut path
    // could name another folder. cause then says why, when there is more
    // to say than that.
    static std::optional<OutputPlace> Of(const std::wstring& sourcePath, OrnFileUtilities& utilities,
                                         std::wstring& cause);
};
