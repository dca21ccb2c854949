#pragma once
// Character tests of the ASCII range alone, whatever the process locale:
// layouts, aliases and file names compare the letters a to z without regard
// to case, and bytes from 0x80 up (letters of the code page) stay as they are.

#include <algorithm>
#include <concepts>
#include <string>
#include <string_view>

// The letters a to z as A to Z, every other character as it is.
template <std::integral Char>
constexpr Char FoldAscii(Char c) {
    return c >= static_cast<Char>('a') && c <= static_cast<Char>('z') ? static_cast<Char>(c - 'a' + 'A') : c;
}

template <std::integral Char>
std::basic_string<Char> FoldAscii(std::basic_string<Char> text) {
    for (Char& c : text) {
        c = FoldAscii(c);
    }
    return text;
}

inline bool SameTextAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// Blank, tab, line feed, vertical tab, form feed or carriage return.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
