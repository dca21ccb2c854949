#pragma once

#include <string>
#include <vector>

#include "vcl/Component.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of wide texts; with Sorted set, Add keeps it in order and applies
// the Duplicates rule. OnChange runs after every change.
class TStringList : public TObject {
public:
    // Index of the entry; -1 when a duplicate was ignored. dupError throws
    // std::wstring.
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

    void SetSorted(bool sorted);
    bool Sorted() const { return FSorted; }
    TDuplicates Duplicates = dupIgnore;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    std::vector<std::wstring> FItems;
    bool FSorted = false;
};
