// Blits with their raster operations, in-place mirroring, fills and the
// dotted outline.
#include "anigif/core/RasterPixels.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace anigif {

using namespace pixels;

namespace {

// Compares squared distances to pure black and pure white, which comes down to r + g + b being at
// least 383: 0x808080 sums to 384 and is white, 0x7F7F7F sums to 381 and is black.
inline bool nearerWhite(uint32_t c)
{
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    int dBlack = r * r + g * g + b * b;
    int dWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return dWhite < dBlack;
}

// Purely bitwise, so the same function serves whole colours, 8-bit indices and single bits.
inline uint32_t applyRop(uint32_t d, uint32_t s, Rop rop)
{
    switch (rop) {
    case Rop::Copy: return s;
    case Rop::And: return d & s;
    default: return d | s;
    }
}

// Combines colour into the 24-bit pixel at p.
inline void rop24(uint8_t* p, uint32_t colour, Rop rop)
{
    const uint32_t v = applyRop(read24(p), colour, rop);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// Writes one source value (a colour, or an index for 8-bit to 8-bit) at
// display pixel (x, y) of dst.
inline void putPixel(Bitmap& dst, int32_t x, int32_t y, uint32_t colour, uint8_t index, bool indexed, Rop rop)
{
    // The slow general path: it works out the row and the depth again for each pixel, which is why
    // the 24-bit loops in StretchBlt and BitBlt go round it.
    uint8_t* r = dst.row(y);
    switch (dst.bpp()) {
    case 24:
        rop24(r + 3 * size_t(x), colour, rop);
        break;
    case 8: {
        uint32_t s = indexed ? index : 0;
        if (!indexed) {
            // Colour into an indexed bitmap: the exact entry, else entry 0.
            const auto& t = dst.colorTable();
            auto it = std::find(t.begin(), t.end(), colour & 0xFFFFFF);
            s = it == t.end() ? 0 : uint32_t(it - t.begin());
        }
        // And and Paint combine the index numbers here, not the colours they stand for.
        r[x] = uint8_t(applyRop(r[x], s, rop));
        break;
    }
    default: {
        uint32_t bit = nearerWhite(colour) ? 1 : 0;
        // The leftmost pixel is the top bit of its byte: x = 10 is byte 1, mask 0x20.
        uint8_t mask = uint8_t(0x80 >> (x & 7));
        uint32_t d = (r[x >> 3] & mask) ? 1 : 0;
        uint32_t v = applyRop(d, bit, rop) & 1;
        if (v)
            r[x >> 3] |= mask;
        else
            r[x >> 3] &= uint8_t(~mask);
        break;
    }
    }
}



// The depth is a template argument so that fetchRow chooses it once a row and not once a pixel.
template <int Bpp> inline void fetchRowOf(const uint8_t* in, int32_t x, int32_t n, const uint32_t* table, uint32_t* out)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = colourAt<Bpp>(in, x + i, table);
}

// One source row's colours, n pixels from column x.
inline void fetchRow(const Bitmap& src, const uint8_t* in, int32_t x, int32_t n, uint32_t* out)
{
    const uint32_t* table = src.colorTable().data();
    switch (src.bpp()) {
    case 24: fetchRowOf<24>(in, x, n, table, out); break;
    case 8: fetchRowOf<8>(in, x, n, table, out); break;
    default: fetchRowOf<1>(in, x, n, table, out); break;
    }
}

// The operation is fixed at compile time, which keeps the test out of the pixel loop. Working on
// each byte by itself gives the same result as rop24 on the whole colour, since no bit affects
// another.
template <Rop R> inline void ropRow24(uint8_t* out, const uint32_t* colours, int32_t n)
{
    for (int32_t i = 0; i < n; ++i, out += 3) {
        const uint32_t c = colours[i];
        const uint8_t b = uint8_t(c), g = uint8_t(c >> 8), r = uint8_t(c >> 16);
        if constexpr (R == Rop::Copy) {
            out[0] = b, out[1] = g, out[2] = r;
        } else if constexpr (R == Rop::And) {
            out[0] &= b, out[1] &= g, out[2] &= r;
        } else {
            out[0] |= b, out[1] |= g, out[2] |= r;
        }
    }
}

inline void ropRow24(uint8_t* out, const uint32_t* colours, int32_t n, Rop rop)
{
    switch (rop) {
    case Rop::Copy: ropRow24<Rop::Copy>(out, colours, n); break;
    case Rop::And: ropRow24<Rop::And>(out, colours, n); break;
    default: ropRow24<Rop::Paint>(out, colours, n); break;
    }
}


} // namespace

// Works out for each axis which source positions feed each destination position, then goes through
// the visible destination rows, turning source pixels into a row of colours and combining that row
// into dst. Pixels with no source sample are skipped, so they keep their value under every rop,
// Copy included.
void StretchBlt(Bitmap& dst, Box d, const Bitmap& src, Box s, Rop rop, bool halftone)
{
    if (d.w <= 0 || d.h <= 0 || s.w == 0 || s.h == 0)
        return;
    // Normalise a mirrored source: origin at its last column/row.
    bool flipX = s.w < 0, flipY = s.h < 0;
    int32_t sw = flipX ? -s.w : s.w, sh = flipY ? -s.h : s.h;
    // The origin names the last column and the run extends to the left of it: s.x = 9 with s.w =
    // -4 covers columns 6 to 9, so sx0 is 9 - 4 + 1 = 6. The rows work the same way.
    int32_t sx0 = flipX ? s.x - sw + 1 : s.x;
    int32_t sy0 = flipY ? s.y - sh + 1 : s.y;

    // A blit of a bitmap onto itself reads from a copy.
    std::unique_ptr<Bitmap> copy;
    const Bitmap* from = &src;
    // Without the copy, rows already written would be read again as source. The colour table goes
    // along because colours are looked up through the copy. If there is no memory for it, nothing
    // is drawn.
    if (&dst == &src) {
        copy = Bitmap::Create(src.bpp(), src.width(), src.height());
        if (!copy)
            return;
        std::memcpy(copy->bits(), src.bits(), src.byteSize());
        copy->SetDIBColorTable(0, int(src.colorTable().size()), src.colorTable().data());
        from = copy.get();
    }
    const bool indexed = from->bpp() == 8 && dst.bpp() == 8;
    const bool same = sw == d.w && sh == d.h;
    // At equal sizes each destination pixel has a single source pixel, so there is nothing to
    // average. Indices are left out because the mean of two index numbers says nothing about the
    // mean of their colours.
    const bool average = halftone && !same && !indexed;
    const Samples xs = sampleAxis(d.w, sw, average, flipX, sx0, from->width());
    const Samples ys = sampleAxis(d.h, sh, average, flipY, sy0, from->height());

    // Only the destination columns and rows inside dst.
    int32_t x0, x1, y0, y1;
    // The source side of the clip is given as the box itself, so only dst limits the run here;
    // positions outside the source are found later through the samples. x0 to x1 are offsets
    // within d, not columns of dst.
    clipRun(d.x, 0, d.w, dst.width(), d.w, x0, x1);
    clipRun(d.y, 0, d.h, dst.height(), d.h, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    const LaneSource source(*from, from->colorTable().data());
    // Slot 0 belongs to offset x0, hence the x - x0 in the loops below.
    std::vector<uint32_t> colours(size_t(x1 - x0));
    for (int32_t y = y0; y < y1; ++y) {
        const auto& ry = ys[size_t(y)];
        if (!anySample(ry))
            continue;
        const uint8_t* rows[2] = {from->row(ry[0]), from->row(ry[1])};
        const int32_t dy = d.y + y;
        if (indexed) {
            // Indices, not colours (never averaged).
            for (int32_t x = x0; x < x1; ++x)
                if (const int32_t sx = xs[size_t(x)][0]; sx >= 0)
                    putPixel(dst, d.x + x, dy, 0, rows[0][sx], true, rop);
            continue;
        }
        sampleRow(source, average, rows, xs.data(), x0, x1, colours.data());
        if (dst.bpp() == 24) {
            uint8_t* out = dst.row(dy);
            for (int32_t x = x0; x < x1; ++x)
                if (anySample(xs[size_t(x)]))
                    rop24(out + 3 * size_t(d.x + x), colours[size_t(x - x0)], rop);
        } else {
            for (int32_t x = x0; x < x1; ++x)
                if (anySample(xs[size_t(x)]))
                    putPixel(dst, d.x + x, dy, colours[size_t(x - x0)], 0, false, rop);
        }
    }
}

namespace {

// An 8-bit source into a 1-bit bitmap, a byte of the row at a time: each
// index's bit once from the table, then up to eight pixels per store.
void blit8To1(Bitmap& dst, Box d, const Bitmap& src, int32_t sx, int32_t sy, Rop rop)
{
    // Both bitmaps limit these offsets, so the one pair serves to index source and destination
    // alike, and the loops need no further bounds checks.
    int32_t x0, x1, y0, y1;
    clipRun(d.x, sx, d.w, dst.width(), src.width(), x0, x1);
    clipRun(d.y, sy, d.h, dst.height(), src.height(), y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    uint8_t bit[256] = {};
    const auto& table = src.colorTable();
    for (size_t i = 0; i < std::min<size_t>(table.size(), 256); ++i)
        bit[i] = nearerWhite(table[i]) ? 1 : 0;
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* in = src.row(sy + y) + (sx + x0);
        uint8_t* out = dst.row(d.y + y);
        // x counts destination columns and each turn stops at a byte boundary: columns 5 to 18 go
        // as 5-7, 8-15 and 16-18. The source pointer moves on by the same number of pixels,
        // whatever its own alignment.
        for (int32_t x = d.x + x0, end = d.x + x1; x < end;) {
            const int32_t first = x & 7, n = std::min(8 - first, end - x);
            uint8_t v = 0, m = 0;
            if (n == 8) {
                m = 0xFF;
                v = uint8_t(bit[in[0]] << 7 | bit[in[1]] << 6 | bit[in[2]] << 5 | bit[in[3]] << 4 |
                            bit[in[4]] << 3 | bit[in[5]] << 2 | bit[in[6]] << 1 | bit[in[7]]);
                in += 8;
            } else {
                // m collects the bits this piece covers and v their new values, so v never has a
                // bit outside m. Columns 5 to 7 give m = 0x07.
                for (int32_t k = first; k < first + n; ++k) {
                    m |= uint8_t(0x80 >> k);
                    v |= uint8_t(bit[*in++] << (7 - k));
                }
            }
            // Pixels of the byte outside m must survive: Copy clears only the bits in m, And sees
            // ones outside it, and Paint sees zeros there.
            uint8_t& o = out[x >> 3];
            if (rop == Rop::Copy)
                o = uint8_t((o & ~m) | v);
            else if (rop == Rop::And)
                o &= uint8_t(v | ~m);
            else
                o |= v;
            x += n;
        }
    }
}

} // namespace

void BitBlt(Bitmap& dst, Box d, const Bitmap& src, int32_t sx, int32_t sy, Rop rop)
{
    if (d.w <= 0 || d.h <= 0)
        return;
    // A frame's band onto the mask: every frame of a GIF with a mask.
    if (dst.bpp() == 1 && src.bpp() == 8) {
        blit8To1(dst, d, src, sx, sy, rop);
        return;
    }
    // Into 24 bits, row by row: every frame of an animation is painted this way.
    if (dst.bpp() == 24 && &dst != &src) {
        int32_t x0, x1, y0, y1;
        clipRun(d.x, sx, d.w, dst.width(), src.width(), x0, x1);
        clipRun(d.y, sy, d.h, dst.height(), src.height(), y0, y1);
        if (x0 >= x1 || y0 >= y1)
            return;
        std::vector<uint32_t> colours(size_t(x1 - x0));
        for (int32_t y = y0; y < y1; ++y) {
            fetchRow(src, src.row(sy + y), sx + x0, x1 - x0, colours.data());
            ropRow24(dst.row(d.y + y) + 3 * size_t(d.x + x0), colours.data(), x1 - x0, rop);
        }
        return;
    }
    // What remains is any blit into 8 bits, 1-bit and 24-bit sources into 1 bit, and self-blits.
    // The source box has the destination's size, so nothing is scaled.
    StretchBlt(dst, d, src, Box{sx, sy, d.w, d.h}, rop, false);
}

bool BitBltMaskPaint(Bitmap& dst, Box d, const Bitmap& src, int32_t sx, int32_t sy, const uint32_t* maskColours,
                     const uint32_t* paintColours)
{
    if (dst.bpp() != 24 || src.bpp() != 8 || &dst == &src)
        return false;
    int32_t x0, x1, y0, y1;
    clipRun(d.x, sx, d.w, dst.width(), src.width(), x0, x1);
    clipRun(d.y, sy, d.h, dst.height(), src.height(), y0, y1);
    // An empty or fully clipped box still counts as done; false is kept for bitmaps this function
    // does not handle.
    if (d.w <= 0 || d.h <= 0 || x0 >= x1 || y0 >= y1)
        return true;
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* in = src.row(sy + y) + (sx + x0);
        uint8_t* out = dst.row(d.y + y) + 3 * size_t(d.x + x0);
        for (int32_t x = x0; x < x1; ++x, ++in, out += 3) {
            // The And and the Paint touch one pixel at a time without looking at its neighbours,
            // so doing both per pixel equals two full passes. A mask of 0 with paint 0x0000FF
            // leaves plain blue, whatever was there.
            const uint32_t m = maskColours[*in] & 0xFFFFFF, p = paintColours[*in];
            if (m == 0xFFFFFF && (p & 0xFFFFFF) == 0)
                continue;   // a see-through pixel keeps what is there
            out[0] = uint8_t((out[0] & m) | p);
            out[1] = uint8_t((out[1] & m >> 8) | p >> 8);
            out[2] = uint8_t((out[2] & m >> 16) | p >> 16);
        }
    }
    return true;
}

void FlipInPlace(Bitmap& b, Box d, bool flipX, bool flipY)
{
    int32_t x0 = std::max(0, d.x), y0 = std::max(0, d.y);
    int32_t x1 = std::min<int32_t>(b.width(), d.x + d.w), y1 = std::min<int32_t>(b.height(), d.y + d.h);
    if (x0 >= x1 || y0 >= y1 || (!flipX && !flipY))
        return;
    // 3 or 1 for 24 and 8 bits, and 0 for 1 bit, which selects the bit-by-bit branches below.
    const int32_t bytesPer = b.bpp() / 8;
    if (flipY) {
        // The two rows close in from the edges and stop when they meet, so each pair is swapped
        // once and a middle row stays: rows 2 to 6 swap 2 with 6 and 3 with 5. The columns below
        // follow the same pattern.
        for (int32_t a = y0, z = y1 - 1; a < z; ++a, --z) {
            uint8_t* ra = b.row(a);
            uint8_t* rz = b.row(z);
            if (bytesPer > 0) {
                std::swap_ranges(ra + size_t(x0) * bytesPer, ra + size_t(x1) * bytesPer, rz + size_t(x0) * bytesPer);
            } else {
                for (int32_t x = x0; x < x1; ++x) {
                    // Both pixels are in the same column, so one mask serves for both rows.
                    uint8_t m = uint8_t(0x80 >> (x & 7));
                    uint8_t va = ra[x >> 3] & m, vz = rz[x >> 3] & m;
                    ra[x >> 3] = uint8_t((ra[x >> 3] & ~m) | vz);
                    rz[x >> 3] = uint8_t((rz[x >> 3] & ~m) | va);
                }
            }
        }
    }
    if (flipX) {
        for (int32_t y = y0; y < y1; ++y) {
            uint8_t* r = b.row(y);
            for (int32_t a = x0, z = x1 - 1; a < z; ++a, --z) {
                if (bytesPer > 0) {
                    std::swap_ranges(r + size_t(a) * bytesPer, r + size_t(a + 1) * bytesPer, r + size_t(z) * bytesPer);
                } else {
                    // The two columns may sit at different bit positions, so the values travel as
                    // booleans. Both are read before either is written, and each write changes a
                    // single bit, which keeps this right when the two share a byte.
                    uint8_t ma = uint8_t(0x80 >> (a & 7)), mz = uint8_t(0x80 >> (z & 7));
                    bool va = r[a >> 3] & ma, vz = r[z >> 3] & mz;
                    r[a >> 3] = uint8_t(vz ? (r[a >> 3] | ma) : (r[a >> 3] & ~ma));
                    r[z >> 3] = uint8_t(va ? (r[z >> 3] | mz) : (r[z >> 3] & ~mz));
                }
            }
        }
    }
}

void FillRect(Bitmap& dst, Box d, bool white)
{
    int32_t x0 = std::max(0, d.x), y0 = std::max(0, d.y);
    // A negative size counts as zero, which leaves the box empty.
    int32_t x1 = std::min<int32_t>(dst.width(), d.x + std::max(0, d.w));
    int32_t y1 = std::min<int32_t>(dst.height(), d.y + std::max(0, d.h));
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* r = dst.row(y);
        if (dst.bpp() == 24) {
            std::memset(r + 3 * size_t(x0), white ? 0xFF : 0, 3 * size_t(x1 - x0));
        } else if (dst.bpp() == 8) {
            // This sets index 255 or 0; the colour seen is whatever the table holds there.
            std::memset(r + x0, white ? 0xFF : 0, size_t(x1 - x0));
        } else {
            // Whole bytes between the partial first and last ones.
            for (int32_t x = x0; x < x1;) {
                const int32_t first = x & 7, n = std::min(8 - first, x1 - x);
                // Ones for the n pixels from bit first: first = 2 and n = 3 give 0x3F & 0x7F8 =
                // 0x38, columns 2 to 4.
                const uint8_t m = uint8_t((0xFF >> first) & (0xFF << (8 - first - n)));
                // On a byte boundary with at least eight pixels left, all the whole bytes go in
                // one memset: from x = 8 to x1 = 30 that is 22 / 8 = 2 bytes, and the last six
                // pixels take the masked path.
                if (first == 0 && n == 8) {
                    const int32_t whole = (x1 - x) / 8;
                    std::memset(r + (x >> 3), white ? 0xFF : 0, size_t(whole));
                    x += whole * 8;
                    continue;
                }
                if (white)
                    r[x >> 3] |= m;
                else
                    r[x >> 3] &= uint8_t(~m);
                x += n;
            }
        }
    }
}

void DottedRectangle(Bitmap& dst, Box d, uint32_t colour)
{
    if (dst.bpp() != 24 || d.w <= 0 || d.h <= 0)
        return;
    // Clips each dot by itself, so a box partly off the bitmap still shows the edges that are on
    // it. The parity comes from the bitmap's own coordinates, which keeps the dots alternating
    // round the corners.
    auto dot = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height() || ((x + y) & 1))
            return;
        uint8_t* p = dst.row(y) + 3 * size_t(x);
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
    };
    for (int32_t x = d.x; x < d.x + d.w; ++x) {
        dot(x, d.y);
        dot(x, d.y + d.h - 1);
    }
    // The corners are visited again here, and sides one pixel apart coincide; a dot stores a fixed
    // colour, so drawing it twice changes nothing.
    for (int32_t y = d.y; y < d.y + d.h; ++y) {
        dot(d.x, y);
        dot(d.x + d.w - 1, y);
    }
}

} // namespace anigif
