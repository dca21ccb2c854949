#include "delimited/PlainScanner.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZIRORUZE_WIDE_SCAN 1
#endif

namespace {

// The offsets of the separators flagged in mask, whose bit 0 stands at
// base bytes from the line's start.
std::uint32_t* TakeOut(std::uint64_t mask, std::uint32_t base, std::uint32_t* out) {
    for (; mask != 0; mask &= mask - 1) {
        *out++ = base + static_cast<std::uint32_t>(__builtin_ctzll(mask));
    }
    return out;
}

// What a block holds, bit i for its byte i: the separators, the bytes that
// are not plain but separators, and the blanks and CRs.
struct BlockMasks {
    std::uint32_t separators;
    std::uint32_t outside;
    std::uint32_t blanks;
};

#if defined(__SSE2__)
// The bytes of a block that are not plain: control bytes but CR, 0x7F, the
// quote, the separator and the skip byte. Control bytes (up to 0x1F) are
// those the unsigned minimum with 0x1F leaves as they are.
__m128i NotPlain(__m128i bytes, __m128i cr, __m128i separator, __m128i skip) {
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    const __m128i meaning =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    const __m128i own = _mm_or_si128(_mm_cmpeq_epi8(bytes, separator), _mm_cmpeq_epi8(bytes, skip));
    return _mm_or_si128(_mm_or_si128(own, meaning), _mm_andnot_si128(cr, control));
}

struct Sse2Block {
    static constexpr unsigned kWidth = 16;

    static BlockMasks Classify(const char* p, char separator, char skip) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
        const __m128i isSeparator = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(separator));
        const __m128i notPlain = NotPlain(bytes, cr, _mm_set1_epi8(separator), _mm_set1_epi8(skip));
        const __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), cr);
        const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(isSeparator));
        return {found, static_cast<std::uint32_t>(_mm_movemask_epi8(notPlain)) & ~found,
                static_cast<std::uint32_t>(_mm_movemask_epi8(blanks)) & ~found};
    }
};
#endif

#if defined(ZIRORUZE_WIDE_SCAN)
struct Avx2Block {
    static constexpr unsigned kWidth = 32;

    __attribute__((target("avx2"))) static BlockMasks Classify(const char* p, char separator, char skip) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i cr = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
        const __m256i control = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1F)), bytes);
        const __m256i meaning = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7F)),
                                                _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"')));
        const __m256i isSeparator = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(separator));
        const __m256i own = _mm256_or_si256(isSeparator, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(skip)));
        const __m256i notPlain = _mm256_or_si256(_mm256_or_si256(own, meaning), _mm256_andnot_si256(cr, control));
        const __m256i blanks = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), cr);
        const auto found = static_cast<std::uint32_t>(_mm256_movemask_epi8(isSeparator));
        return {found, static_cast<std::uint32_t>(_mm256_movemask_epi8(notPlain)) & ~found,
                static_cast<std::uint32_t>(_mm256_movemask_epi8(blanks)) & ~found};
    }
};
#endif

}  // namespace

bool PlainScanner::WideAvailable() {
#if defined(ZIRORUZE_WIDE_SCAN)
    static const bool available = __builtin_cpu_supports("avx2") != 0;
    return available;
#else
    return false;
#endif
}

PlainScanner::PlainScanner(const std::array<bool, 256>& plain, char separator, char skip, bool wide)
    : plain_(plain), separator_(separator), skip_(skip), wide_(wide && WideAvailable()) {}

const char* PlainScanner::FindPlainLine(const char* first, const char* stop, std::uint32_t* stops,
                                        std::size_t& separators, bool& blankEnd) const {
    Scan scan{first, first, stops};
    const char* line = nullptr;
    if ((wide_ && ScanWide(scan, stop, line)) || ScanNarrow(scan, stop, line) || ScanBytes(scan, stop, line)) {
        separators = static_cast<std::size_t>(scan.out - stops);
        blankEnd = scan.blankEnd;
        return line;
    }
    return nullptr;
}

// The separators of several blocks are gathered in one mask and taken out in
// one loop, whose end is the only branch the processor cannot foresee. A
// blank or CR that is no separator and stands right before one ends a
// value; the last byte of a block carries over to the next.
template <typename Block>
bool PlainScanner::ScanBlocks(Scan& scan, const char* stop, const char*& line) const {
    constexpr unsigned kWidth = Block::kWidth;
    constexpr unsigned kGathered = 64 / kWidth;
    std::uint64_t gathered = 0;
    unsigned blocks = 0;
    std::uint32_t carried = scan.blankBefore ? 1 : 0;
    std::uint32_t blankEnds = scan.blankEnd ? 1 : 0;
    const char* p = scan.p;
    const auto base = [&](const char* block) { return static_cast<std::uint32_t>(block - scan.first); };
    for (; stop - p >= static_cast<std::ptrdiff_t>(kWidth); p += kWidth) {
        const BlockMasks masks = Block::Classify(p, separator_, skip_);
        const std::uint32_t before = (masks.blanks << 1) | carried;
        carried = masks.blanks >> (kWidth - 1);
        if (masks.outside != 0) {
            const auto end = static_cast<unsigned>(__builtin_ctz(masks.outside));
            const std::uint32_t taken = masks.separators & ((std::uint32_t{1} << end) - 1);
            gathered |= static_cast<std::uint64_t>(taken) << (kWidth * blocks);
            scan.out = TakeOut(gathered, base(p - kWidth * blocks), scan.out);
            scan.blankEnd = (blankEnds | (before & taken)) != 0;
            line = p[end] == '\n' ? p + end : nullptr;
            return true;
        }
        blankEnds |= before & masks.separators;
        gathered |= static_cast<std::uint64_t>(masks.separators) << (kWidth * blocks);
        if (++blocks == kGathered) {
            scan.out = TakeOut(gathered, base(p - kWidth * (kGathered - 1)), scan.out);
            gathered = 0;
            blocks = 0;
        }
    }
    scan.out = TakeOut(gathered, base(p - kWidth * blocks), scan.out);
    scan.p = p;
    scan.blankBefore = carried != 0;
    scan.blankEnd = blankEnds != 0;
    return false;
}

// One scan for both widths: the AVX2 block's operations carry their target
// themselves, and flatten inlines them with the scan into code for that
// target, which a template alone cannot be given.
#if defined(ZIRORUZE_WIDE_SCAN)
__attribute__((target("avx2"), flatten)) bool PlainScanner::ScanWide(Scan& scan, const char* stop,
                                                                     const char*& line) const {
    return ScanBlocks<Avx2Block>(scan, stop, line);
}
#else
bool PlainScanner::ScanWide(Scan&, const char*, const char*&) const { return false; }
#endif

#if defined(__SSE2__)
__attribute__((flatten)) bool PlainScanner::ScanNarrow(Scan& scan, const char* stop, const char*& line) const {
    return ScanBlocks<Sse2Block>(scan, stop, line);
}
#else
bool PlainScanner::ScanNarrow(Scan&, const char*, const char*&) const { return false; }
#endif

bool PlainScanner::ScanBytes(Scan& scan, const char* stop, const char*& line) const {
    for (const char* p = scan.p; p != stop; ++p) {
        if (*p == separator_) {
            *scan.out++ = static_cast<std::uint32_t>(p - scan.first);
            scan.blankEnd = scan.blankEnd || scan.blankBefore;
            scan.blankBefore = false;
        } else if (!plain_[static_cast<unsigned char>(*p)]) {
            line = *p == '\n' ? p : nullptr;
            return true;
        } else {
            scan.blankBefore = *p == ' ' || *p == '\r';
        }
    }
    return false;
}

const char* PlainScanner::Find(const char* p, const char* stop) const {
#if defined(__SSE2__)
    const __m128i separator = _mm_set1_epi8(separator_);
    const __m128i skip = _mm_set1_epi8(skip_);
    for (; stop - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i notPlain = NotPlain(bytes, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), separator, skip);
        const int special = _mm_movemask_epi8(notPlain);
        if (special != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(special));
        }
    }
#endif
    while (p != stop && plain_[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    return p;
}
