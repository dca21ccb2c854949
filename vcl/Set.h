#pragma once

#include <cstdint>
#include <initializer_list>

namespace vcl {

// A small set of enumerators, written as VCL's sets are:
// `TAnchors() << akLeft << akTop` or `TAnchors{akLeft, akTop}`.
template <class E>
class Set {
public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> members) {
        for (E e : members) *this << e;
    }
    constexpr Set& operator<<(E e) {
        FBits |= Bit(e);
        return *this;
    }
    constexpr Set& operator>>(E e) {
        FBits &= ~Bit(e);
        return *this;
    }
    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    friend constexpr bool operator==(const Set&, const Set&) = default;

private:
    static constexpr std::uint32_t Bit(E e) { return std::uint32_t{1} << static_cast<unsigned>(e); }
    std::uint32_t FBits = 0;
};

}  // namespace vcl
