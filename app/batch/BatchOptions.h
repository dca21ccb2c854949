#pragma once

#include <string>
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
    bool help = false;
    std::string file;
};

// A wrong command line: the one-line reason.
struct BatchUsageError {
    std::string message;
};

// The arguments after the program's name. "--help" wins over everything
// else; "--" ends the options.
std::variant<BatchOptions, BatchUsageError> ParseBatchOptions(const std::vector<std::string>& args);

// The text of --help.
const char* BatchUsage();
