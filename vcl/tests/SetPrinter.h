#pragma once
// Sets in failure messages: the ordinal values of their members, as {0, 2}.

#include <ostream>

#include "vcl/Set.h"

namespace vcl {

template <class E>
void PrintTo(const Set<E>& set, std::ostream* out) {
    constexpr int kMembers = 32;
    const char* separator = "";
    *out << '{';
    for (int member = 0; member < kMembers; ++member) {
        if (!set.Contains(static_cast<E>(member))) continue;
        *out << separator << member;
        separator = ", ";
    }
    *out << '}';
}

}  // namespace vcl
