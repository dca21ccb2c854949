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
    // Lists the program's folder and the user's own as one: a name in both,
    // in any letter case, is listed once, as the user's. A user folder that
    // is not there adds nothing; one that cannot be read is told as the
    // program's is. With neither offering a layout, Problem names both; an
    // empty userFolder is no folder.
    bool List(const std::wstring& programFolder, const std::wstring& userFolder, OrnFileUtilities& utilities);
    const std::vector<std::wstring>& Names() const { return FNames; }
    // The message for a folder that offers no layout: the program's own
    // first line, then what was found and what to do.
    const std::wstring& Problem() const { return FProblem; }
    // The listed name that wanted names, with or without .trk and in any
    // letter case (a folder copied from Windows has MOVIMENTI.TRK).
    std::optional<std::wstring> Find(const std::wstring& wanted) const;
    // The name without a trailing .trk, in any letter case.
    static std::wstring BareName(const std::wstring& name);
    // The folder that holds the file of a listed name; empty for a name not
    // listed.
    const std::wstring& FolderOf(const std::wstring& listed) const;

private:
    std::vector<std::wstring> FNames;
    // The folder of each name.
    std::vector<std::wstring> FFolders;
    std::wstring FProblem;
};
