/*
 * Matches in one pass with a single point of return: on a mismatch, the last star seen takes one
 * more character and matching resumes after it. Earlier stars need no second try.
 */
#include "platform/Wildcard.h"

namespace platform {
namespace {

wchar_t FoldCase(wchar_t ch) {
    // 0xD7 is the multiplication sign, not a letter. Letters beyond 0xDE are compared as they are.
    if ((ch >= L'A' && ch <= L'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) {
        return static_cast<wchar_t>(ch + 0x20);
    }
    return ch;
}

}  // namespace

bool WildcardMatches(std::wstring_view pattern, std::wstring_view name) {
    // "*.*" matches names without a dot too, as it always has on Windows.
    if (pattern == L"*.*") pattern = L"*";
    std::size_t p = 0, n = 0, starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::wstring_view::npos) {
            // For "*ab" against "aab", the star first takes nothing, fails at the second 'a', then
            // takes one character and matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

}  // namespace platform
