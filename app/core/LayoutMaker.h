#pragma once
// A layout made from a source whose first line names its columns: one
// field per header cell, the workflow's aliases found by their names or
// given by the user, each field as long as its column's longest value. It
// is written whole into the user's layouts folder and read back before it
// takes its name; nothing is written when it is refused.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/LayoutText.h"

struct LayoutRequest {
    std::wstring source;
    // The layout's name, without .trk (a trailing .trk is set aside).
    std::wstring name;
    // The user's choices: an alias of the workflow and the header cell of
    // its column, compared as the alias table compares cells.
    std::vector<std::pair<std::string, std::wstring>> columns;
    // Where the layout goes, made level by level when missing, and the
    // program's folder, whose layouts the name may not repeat either; both
    // end with their separator.
    std::wstring userFolder;
    std::wstring programFolder;
};

struct LayoutMade {
    // The written layout's path; empty when refused.
    std::wstring path;
    // Why nothing was written, with what to do.
    std::wstring refusal;
    // For a header that leaves aliases without a column: those aliases, and
    // the header's cells, as a window would ask for them.
    std::vector<std::string> missing;
    std::vector<std::wstring> cells;
    // The fields written.
    std::vector<LayoutField> fields;
    bool Made() const { return !path.empty(); }
};

class LayoutMaker {
public:
    static LayoutMade Make(const LayoutRequest& request);
    // Why name cannot name a file on Windows, as the cause of a refusal.
    static std::optional<std::wstring> NameProblem(const std::wstring& name);
};
