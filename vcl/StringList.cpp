/*
 * Holds texts in insertion or sorted order and reports each modification. The mutators call Notify
 * with the first index affected; it reports at once or, inside an update, keeps the lowest index
 * until the outermost EndUpdate. Report then runs Changed, which calls OnChange.
 */
#include "vcl/StringList.h"

#include <algorithm>

#include "vcl/Exception.h"

int TStringList::Add(const std::wstring& text) {
    if (!FSorted) {
        FItems.push_back(text);
        Notify(Count() - 1);
        return Count() - 1;
    }
    // The binary search relies on the order that SetSorted and Assign establish. It finds the
    // first entry not less than text, so an accepted duplicate goes in before its equals.
    const auto at = std::lower_bound(FItems.begin(), FItems.end(), text);
    if (at != FItems.end() && *at == text) {
        if (Duplicates == dupIgnore) return -1;
        if (Duplicates == dupError) throw EStringListError(L"Elenco di stringhe: duplicati non ammessi");
    }
    // begin() only after the insertion, which may move the entries.
    const auto inserted = FItems.insert(at, text);
    const int index = static_cast<int>(inserted - FItems.begin());
    Notify(index);
    return index;
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    FItems.clear();
    Notify(0);
}

void TStringList::Assign(const TStringList& other) {
    if (&other == this) return;
    Assign(other.FItems);
}

void TStringList::Assign(const std::vector<std::wstring>& texts) {
    FItems = texts;
    if (FSorted) std::sort(FItems.begin(), FItems.end());
    Notify(0);
}

int TStringList::IndexOf(const std::wstring& text) const {
    const auto at = std::find(FItems.begin(), FItems.end(), text);
    return at == FItems.end() ? -1 : static_cast<int>(at - FItems.begin());
}

std::wstring TStringList::Text() const {
    std::wstring text;
    for (const auto& item : FItems) text += item + L"\n";
    return text;
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !FSorted) {
        std::sort(FItems.begin(), FItems.end());
        Notify(0);
    }
    FSorted = sorted;
}

void TStringList::EndUpdate() {
    // An unmatched call does nothing, an inner one only lowers the count, and an update without
    // changes reports nothing.
    if (FUpdating == 0 || --FUpdating > 0 || !FChangedWhileUpdating) return;
    FChangedWhileUpdating = false;
    Report();
}

void TStringList::Notify(int from) {
    FChangedFrom = std::min(FChangedFrom, from);
    if (FUpdating > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    Report();
}

void TStringList::Report() {
    Changed();
    // Reset only after Changed, whose listeners read ChangedFrom. With 5 entries reported, a text
    // appended next gives 5, while a Clear gives 0.
    FChangedFrom = Count();
}

void TStringList::Changed() {
    if (OnChange) OnChange(this);
}
