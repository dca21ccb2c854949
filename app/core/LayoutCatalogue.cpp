#include "app/core/LayoutCatalogue.h"

#include <algorithm>
#include <compare>

#include "app/core/Causes.h"
#include "app/core/LayoutAccess.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "layouts/AsciiText.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// A letter of ASCII or Latin-1 in capitals, as NTFS compares names.
wchar_t Capital(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<wchar_t>(c - 0x20);
    return c;
}

std::strong_ordering Folded(const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(),
                                                  [](wchar_t x, wchar_t y) { return Capital(x) <=> Capital(y); });
}

// The order of a folder listed by Windows on NTFS: the names in capitals,
// character by character; names that differ in case alone (a Linux folder
// may hold both) by their own characters.
bool ListedBefore(const std::wstring& a, const std::wstring& b) {
    const auto folded = Folded(a, b);
    return folded != 0 ? folded < 0 : a < b;
}

// A folder that is no path at all, or a dangling link, holds nothing.
bool IsThere(const std::wstring& folder) {
    std::string path = platform::WideToPath(folder);
    if (path.size() > 1) path.pop_back();
    return !folder.empty() && platform::TargetOf(path) != platform::EntryKind::Missing;
}

}  // namespace

bool LayoutCatalogue::List(const std::wstring& folder, OrnFileUtilities& utilities) {
    FNames.clear();
    FFolders.clear();
    FProblem.clear();
    const int found = utilities.ListFilesW(FNames, folder.c_str(), true, L"trk", L"*");
    const std::optional<platform::SystemError>& failure = utilities.Failure();
    if (found > 0 && !failure) {
        // The same on every system and file system, whatever order the
        // folder's entries come in.
        std::sort(FNames.begin(), FNames.end(), ListedBefore);
        FFolders.assign(FNames.size(), folder);
        return true;
    }
    FNames.clear();
    // A listing cut short is no whole catalogue, and a folder that cannot be
    // read no empty one, whatever a second look at it finds.
    if (failure) {
        FProblem = texts::WithCause(texts::LayoutsFolderUnreadable(folder), Causes::Of(*failure));
        return false;
    }
    FProblem = LayoutAccess::FolderProblem(folder).value_or(texts::NoLayouts(folder));
    return false;
}

bool LayoutCatalogue::List(const std::wstring& programFolder, const std::wstring& userFolder,
                           OrnFileUtilities& utilities) {
    if (!IsThere(userFolder)) {
        // Not there yet: where a layout of the user's own would go.
        if (List(programFolder, utilities)) return true;
        if (!userFolder.empty() && FProblem == texts::NoLayouts(programFolder))
            FProblem = texts::NoLayouts(programFolder, userFolder);
        return false;
    }
    LayoutCatalogue own;
    // Read whole and holding no layout: nothing else went wrong.
    const bool ownListed = own.List(userFolder, utilities) || own.FProblem == texts::NoLayouts(userFolder);
    if (!List(programFolder, utilities)) {
        if (FProblem != texts::NoLayouts(programFolder)) return false;
        if (ownListed && own.FNames.empty()) FProblem = texts::NoLayouts(programFolder, userFolder);
    }
    if (!ownListed) {
        FNames.clear();
        FFolders.clear();
        FProblem = own.FProblem;
        return false;
    }
    if (own.FNames.empty()) return !FNames.empty();
    FProblem.clear();
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        const bool replaced = std::any_of(own.FNames.begin(), own.FNames.end(),
                                          [&](const std::wstring& name) { return Folded(name, FNames[i]) == 0; });
        if (!replaced) entries.emplace_back(FNames[i], FFolders[i]);
    }
    for (const std::wstring& name : own.FNames) entries.emplace_back(name, userFolder);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return ListedBefore(a.first, b.first); });
    FNames.clear();
    FFolders.clear();
    for (auto& [name, folder] : entries) {
        FNames.push_back(std::move(name));
        FFolders.push_back(std::move(folder));
    }
    return true;
}

const std::wstring& LayoutCatalogue::FolderOf(const std::wstring& listed) const {
    static const std::wstring kNone;
    const auto at = std::find(FNames.begin(), FNames.end(), listed);
    return at != FNames.end() ? FFolders[static_cast<std::size_t>(at - FNames.begin())] : kNone;
}

std::wstring LayoutCatalogue::BareName(const std::wstring& name) {
    const bool withExtension = name.size() >= 4 && FoldAscii(name.substr(name.size() - 4)) == L".TRK";
    return withExtension ? name.substr(0, name.size() - 4) : name;
}

std::optional<std::wstring> LayoutCatalogue::Find(const std::wstring& wanted) const {
    const std::wstring name = BareName(wanted);
    const auto exact = std::find(FNames.begin(), FNames.end(), name);
    if (exact != FNames.end()) return *exact;
    const auto folded = std::find_if(FNames.begin(), FNames.end(),
                                     [&](const std::wstring& listed) { return FoldAscii(listed) == FoldAscii(name); });
    if (folded != FNames.end()) return *folded;
    return std::nullopt;
}
