#pragma once

#include <cstdint>

// The flag word in which an object keeps its error and state bits: error code
// n stands for bit 2^n.
class OrnOptions {
public:
    explicit OrnOptions(std::uint32_t flags) : FFlags(flags) {}
    virtual ~OrnOptions() = default;

    bool Has(int code) const { return (FFlags & Bit(code)) != 0; }
    void Set(int code) { FFlags |= Bit(code); }
    void Clear(int code) { FFlags &= ~Bit(code); }

    std::uint32_t FFlags;

private:
    static std::uint32_t Bit(int code) { return std::uint32_t{1} << code; }
};
