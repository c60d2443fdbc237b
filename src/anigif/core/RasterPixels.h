#pragma once
// Pixel access and the stretch sampler shared by the raster sources: not
// part of the raster interface.

#include "anigif/core/Raster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace anigif::pixels {

inline uint32_t read24(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Offsets into a box of n pixels at which both the destination (from d)
// and the source (from s) pixel exist.
inline void clipRun(int32_t d, int32_t s, int32_t n, int32_t dLimit, int32_t sLimit, int32_t& lo, int32_t& hi)
{
    const int64_t l = std::min<int64_t>(std::max<int64_t>({0, -int64_t(d), -int64_t(s)}), n);
    const int64_t h = std::min<int64_t>({int64_t(n), int64_t(dLimit) - d, int64_t(sLimit) - s});
    lo = int32_t(l);
    hi = int32_t(std::max(l, h));
}

// Pixel x of a row: its colour at 24 bits, else its colour-table index.
template <int Bpp> inline uint32_t rawAt(const uint8_t* row, int32_t x)
{
    if constexpr (Bpp == 24)
        return read24(row + 3 * size_t(x));
    else if constexpr (Bpp == 8)
        return row[x];
    else
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

template <int Bpp> inline uint32_t colourAt(const uint8_t* row, int32_t x, const uint32_t* table)
{
    if constexpr (Bpp == 24)
        return rawAt<24>(row, x);
    else
        return table[rawAt<Bpp>(row, x)];
}

using Samples = std::vector<std::array<int32_t, 2>>;

// Per destination column (or row) of a box of n pixels, the two source
// pixels to average: one pixel twice when copying or enlarging, or when
// only one of the two lies in the source; {-1, -1} when none does. Doubling
// a sample doubles the sum and the count, so every average can be taken
// over four samples and comes out the same.
Samples sampleAxis(int32_t n, int32_t srcLen, bool average, bool flip, int32_t origin, int32_t limit);

inline bool anySample(const std::array<int32_t, 2>& s) { return s[0] >= 0; }

// A colour with each channel in a 16-bit lane, so that four of them add up
// without carrying into each other.
inline uint64_t lanes(uint32_t c)
{
    return uint64_t(c & 0xFF0000) << 16 | uint64_t(c & 0xFF00) << 8 | uint64_t(c & 0xFF);
}

inline uint32_t fromLanes(uint64_t v)
{
    return uint32_t(v & 0xFF) | uint32_t(v >> 8 & 0xFF00) | uint32_t(v >> 16 & 0xFF0000);
}

// A blit source read as lanes: a colour table turned to lanes once.
struct LaneSource {
    const Bitmap& bits;
    uint64_t table[256] = {};
    LaneSource(const Bitmap& b, const uint32_t* colours) : bits(b)
    {
        const int n = b.bpp() == 8 ? 256 : b.bpp() == 1 ? 2 : 0;
        for (int i = 0; i < n; ++i)
            table[i] = lanes(colours[i]);
    }
};

// The colour of columns x0..x1 of one destination row, from its two source
// rows: averaged over four samples, or taken from one; 0 where a column has
// no sample.
void sampleRow(const LaneSource& src, bool average, const uint8_t* const rows[2], const std::array<int32_t, 2>* xs,
               int32_t x0, int32_t x1, uint32_t* out);

} // namespace anigif::pixels
