#include "app/core/LayoutCatalogue.h"

#include <algorithm>

#include "app/core/Causes.h"
#include "app/core/LayoutAccess.h"
#include "app/core/Texts.h"
#include "fileutils/Fileutils.h"
#include "layouts/AsciiText.h"

bool LayoutCatalogue::List(const std::wstring& folder, OrnFileUtilities& utilities) {
    FNames.clear();
    FProblem.clear();
    const int found = utilities.ListFilesW(FNames, folder.c_str(), true, L"trk", L"*");
    const std::optional<platform::SystemError>& failure = utilities.Failure();
    if (found > 0 && !failure) return true;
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
