#include "vcl/StringList.h"

#include <algorithm>

int TStringList::Add(const std::wstring& text) {
    if (!FSorted) {
        FItems.push_back(text);
        return Count() - 1;
    }
    const auto at = std::lower_bound(FItems.begin(), FItems.end(), text);
    if (at != FItems.end() && *at == text) {
        if (Duplicates == dupIgnore) return -1;
        if (Duplicates == dupError) throw std::wstring(L"Elenco di stringhe: duplicati non ammessi");
    }
    return static_cast<int>(FItems.insert(at, text) - FItems.begin());
}

int TStringList::IndexOf(const std::wstring& text) const {
    const auto at = std::find(FItems.begin(), FItems.end(), text);
    return at == FItems.end() ? -1 : static_cast<int>(at - FItems.begin());
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !FSorted) std::sort(FItems.begin(), FItems.end());
    FSorted = sorted;
}
