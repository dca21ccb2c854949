#pragma once

#include <string>
#include <vector>

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of wide texts; with Sorted set, Add keeps it in order and applies
// the Duplicates rule.
class TStringList {
public:
    // Index of the entry; -1 when a duplicate was ignored. dupError throws
    // std::wstring.
    int Add(const std::wstring& text);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::wstring& Strings(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    const std::wstring& operator[](int index) const { return Strings(index); }
    int IndexOf(const std::wstring& text) const;

    void SetSorted(bool sorted);
    bool Sorted() const { return FSorted; }
    TDuplicates Duplicates = dupIgnore;

private:
    std::vector<std::wstring> FItems;
    bool FSorted = false;
};
