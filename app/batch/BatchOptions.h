#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/Defaults.h"

// What the command line of ziroruze-batch asks for.
struct BatchOptions {
    std::string layoutsFolder;  // empty: the program's own folder
    std::string layout;         // empty: the only layout there is
    int rows = defaults::kRowLimit;
    std::string transit{defaults::kTransitAccount};
    bool checkOnly = false;
    std::string faults;  // empty: the faulty rows go to standard error only
    // The earlier files of the output folder that the trash cannot take are
    // deleted for good; without it the run is refused, nothing removed.
    bool deleteEarlier = false;
    bool help = false;
    std::string file;
    // --make-layout: the name of the layout made from file, and the columns
    // named with --column, alias and header cell.
    std::string makeLayout;
    std::vector<std::pair<std::string, std::string>> columns;
};

// A wrong command line: the one-line reason.
struct BatchUsageError {
    std::string message;
};

// The rules of the system the tool runs on: Windows also asks for help with
// "/?" and opens a file named with trailing dots or blanks under the name
// without them.
enum class BatchConventions { Posix, Windows };
#ifdef _WIN32
constexpr BatchConventions kNativeConventions = BatchConventions::Windows;
#else
constexpr BatchConventions kNativeConventions = BatchConventions::Posix;
#endif

// The arguments after the program's name. "--help" and "-h" (and "/?" on
// Windows) win over everything else; "--" ends the options. The file is
// named as the system opens it.
std::variant<BatchOptions, BatchUsageError> ParseBatchOptions(const std::vector<std::string>& args,
                                                              BatchConventions conventions = kNativeConventions);

// Whether a Windows path begins with \\?\, which Windows takes as it stands:
// already absolute, its names not trimmed.
bool IsVerbatimWindowsPath(std::string_view path);

// The text of --help.
const char* BatchUsage();
