#include "app/core/LayoutCatalogue.h"

#include <algorithm>
#include <compare>

#include "app/core/Causes.h"
#include "app/core/LayoutAccess.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "layouts/AsciiText.h"

namespace {

// A letter of ASCII or Latin-1 in capitals, as NTFS compares names.
wchar_t Capital(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<wchar_t>(c - 0x20);
    return c;
}

// The order of a folder listed by Windows on NTFS: the names in capitals,
// character by character; names that differ in case alone (a Linux folder
// may hold both) by their own characters.
bool ListedBefore(const std::wstring& a, const std::wstring& b) {
    const auto folded = std::lexicographical_compare_three_way(
        a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) { return Capital(x) <=> Capital(y); });
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

bool LayoutCatalogue::List(const std::wstring& folder, OrnFileUtilities& utilities) {
    FNames.clear();
    FProblem.clear();
    const int found = utilities.ListFilesW(FNames, folder.c_str(), true, L"trk", L"*");
    const std::optional<platform::SystemError>& failure = utilities.Failure();
    if (found > 0 && !failure) {
        // The same on every system and file system, whatever order the
        // folder's entries come in.
        std::sort(FNames.begin(), FNames.end(), ListedBefore);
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

std::optional<std::wstring> LayoutCatalogue::Find(const std::wstring& wanted) const {
    std::wstring name = wanted;
    if (name.size() > 4 && FoldAscii(name.substr(name.size() - 4)) == L".TRK") name.resize(name.size() - 4);
    const auto exact = std::find(FNames.begin(), FNames.end(), name);
    if (exact != FNames.end()) return *exact;
    const auto folded = std::find_if(FNames.begin(), FNames.end(),
                                     [&](const std::wstring& listed) { return FoldAscii(listed) == FoldAscii(name); });
    if (folded != FNames.end()) return *folded;
    return std::nullopt;
}
