#pragma once
// The layouts a folder offers: the names, without extension, of its .trk
// files, as the window's list and the batch tool's --layout show them.

#include <optional>
#include <string>
#include <vector>

class OrnFileUtilities;

class LayoutCatalogue {
public:
    // Lists folder, which ends with its separator, by name as Windows lists
    // a folder, without regard to letter case; false when it holds no
    // layout or cannot be read, with Problem saying which.
    bool List(const std::wstring& folder, OrnFileUtilities& utilities);
    const std::vector<std::wstring>& Names() const { return FNames; }
    // The message for a folder that offers no layout: the program's own
    // first line, then what was found and what to do.
    const std::wstring& Problem() const { return FProblem; }
    // The listed name that wanted names, with or without .trk and in any
    // letter case (a folder copied from Windows has MOVIMENTI.TRK).
    std::optional<std::wstring> Find(const std::wstring& wanted) const;

private:
    std::vector<std::wstring> FNames;
    std::wstring FProblem;
};
