#pragma once
// Where the output of a source goes: the folder MovimentiDatev beside it
// and the three files the workflow writes there, composed once.

#include <optional>
#include <string>

#include "platform/SystemError.h"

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

    // Why the file at sourcePath cannot be a source because it is itself a
    // result: a <name>_BL.CSV in a MovimentiDatev folder, links followed and
    // both names compared as the file system compares them. The failed look
    // when one failed; none for any other file.
    static std::optional<std::wstring> ResultProblem(const std::wstring& sourcePath);
    // Whether realFolder (links resolved, no "." or "..", no trailing
    // separator) is the MovimentiDatev folder of the folder above it, as
    // the file system compares names; error is set when a look failed.
    static bool IsOutputFolder(const std::string& realFolder, platform::SystemError& error);
};
