#pragma once

#include <string>
#include <vector>

#include "vcl/Component.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of wide texts; with Sorted set, Add keeps it in order and applies
// the Duplicates rule. OnChange runs after every change, or once for the
// changes of an update.
class TStringList : public TObject {
public:
    // Index of the entry; -1 when a duplicate was ignored. dupError throws
    // EStringListError.
    int Add(const std::wstring& text);
    void Clear();
    // Replaces the whole content with another list's.
    void Assign(const TStringList& other);
    void Assign(const std::vector<std::wstring>& texts);
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::wstring& Strings(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    const std::wstring& operator[](int index) const { return Strings(index); }
    int IndexOf(const std::wstring& text) const;
    // The entries joined, each followed by a line break.
    std::wstring Text() const;

    // Between BeginUpdate and the matching EndUpdate, changes are gathered
    // into one, reported at EndUpdate: a widget that follows the list takes
    // many lines at once.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();
    // While a change is reported: the first entry that may differ from what
    // the previous report saw; the entries before it stand as they stood.
    int ChangedFrom() const { return FChangedFrom; }

    void SetSorted(bool sorted);
    bool Sorted() const { return FSorted; }
    TDuplicates Duplicates = dupIgnore;

    TNotifyEvent OnChange;

protected:
    // Runs after every change, or once at the end of an update.
    virtual void Changed();

private:
    // Reports a change from entry from on, now or at the end of the update
    // under way.
    void Notify(int from);
    void Report();

    std::vector<std::wstring> FItems;
    bool FSorted = false;
    int FUpdating = 0;
    bool FChangedWhileUpdating = false;
    int FChangedFrom = 0;
};
