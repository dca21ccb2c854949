#pragma once
// The folder search's name matching, the same on every platform: Windows
// wildcards (* any run, ? one character) against the whole long name,
// without regard to letter case.

#include <string_view>

namespace platform {

bool WildcardMatches(std::wstring_view pattern, std::wstring_view name);

}  // namespace platform
