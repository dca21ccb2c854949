#pragma once
// Finds where a run of plain bytes ends in a delimited line, or a whole line
// of plain bytes and separators, many bytes at a time where the processor
// can: 32 with AVX2, 16 with SSE2, one by one through the table otherwise.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class PlainScanner {
public:
    // Whether this processor scans 32 bytes at a time.
    static bool WideAvailable();

    // plain tells the bytes a value keeps as they stand: every byte but
    // the control bytes other than CR, 0x7F, the quote, the separator and
    // the skip byte, which the block scans leave out by themselves. wide
    // asks for the 32-byte scan where WideAvailable.
    PlainScanner(const std::array<bool, 256>& plain, char separator, char skip, bool wide = WideAvailable());

    // The LF that ends the line at first when nothing stands before it in
    // [first, stop) but plain bytes and separators, whose offsets from first
    // go to stops, counted in separators; null otherwise (separators and
    // blankEnd are then left alone). blankEnd tells whether a blank or a CR
    // stands right before a separator: a value ending in one. stops has room
    // for stop - first offsets, and the separator is not the skip byte.
    const char* FindPlainLine(const char* first, const char* stop, std::uint32_t* stops, std::size_t& separators,
                              bool& blankEnd) const;

    // The first byte in [p, stop) that is not plain, or stop.
    const char* Find(const char* p, const char* stop) const;

private:
    // How far a line scan has come: the next byte to look at, the next
    // offset to write, whether the byte before p is a blank or a CR, and
    // whether one stood before a separator.
    struct Scan {
        const char* first;
        const char* p;
        std::uint32_t* out;
        bool blankBefore = false;
        bool blankEnd = false;
    };
    // Each scans on in blocks of its width while whole blocks remain, and
    // answers whether it met the byte that settles the line, which goes to
    // line (the LF, or null for any other byte).
    bool ScanWide(Scan& scan, const char* stop, const char*& line) const;
    bool ScanNarrow(Scan& scan, const char* stop, const char*& line) const;
    bool ScanBytes(Scan& scan, const char* stop, const char*& line) const;
    // The scan of the two block widths.
    template <typename Block>
    bool ScanBlocks(Scan& scan, const char* stop, const char*& line) const;

    const std::array<bool, 256>& plain_;
    char separator_;
    char skip_;
    bool wide_;
};
