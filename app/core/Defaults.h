#pragma once
// What the user sets, as the program starts: the rows per movement and
// their bounds, and the transit account.

#include <string>
#include <string_view>

namespace defaults {

constexpr int kRowLimit = 198;
constexpr int kFewestRows = 100;
constexpr int kMostRows = 198;
// Digits only: the same in every encoding.
constexpr std::string_view kTransitAccount = "460151051";

inline std::wstring TransitAccount() { return {kTransitAccount.begin(), kTransitAccount.end()}; }

}  // namespace defaults
