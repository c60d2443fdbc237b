/*
 * Seeded pseudo-random bitmaps go through BitBlt, and each destination pixel, inside the box or
 * not, is then compared with a value worked out from the source and an untouched twin of the
 * destination.
 */
#include "anigif/core/Raster.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace anigif;

namespace {

// The same arguments give the same bytes, so a failure repeats and a second call can stand in for
// a copy.
std::unique_ptr<Bitmap> noisy(uint8_t bpp, int32_t w, int32_t h, uint32_t seed)
{
    auto b = Bitmap::Create(bpp, w, h);
    uint32_t x = seed;
    for (size_t i = 0; i < b->byteSize(); ++i) {
        x = x * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short cycles.
        b->bits()[i] = uint8_t(x >> 24);
    }
    if (bpp == 8) {
        uint32_t table[256];
        for (uint32_t& c : table) {
            x = x * 1664525u + 1013904223u;
            // The shift leaves 24 bits of colour with the high byte zero.
            c = x >> 8;
        }
        b->SetDIBColorTable(0, 256, table);
    }
    return b;
}

} // namespace

// Every source depth and raster operation into 24 bits, with boxes that
// reach past either bitmap's edges, against the pixel-by-pixel rule.
TEST(Raster, BitBltInto24BitsMatchesEachPixelsRule)
{
    const Box boxes[] = {{0, 0, 13, 9}, {-3, -2, 13, 9}, {5, 4, 20, 20}, {2, 1, 3, 2}, {12, 8, 5, 5}};
    const int32_t origins[][2] = {{0, 0}, {-4, 3}, {6, -1}, {9, 7}};
    for (uint8_t bpp : {uint8_t(1), uint8_t(8), uint8_t(24)})
        for (Rop rop : {Rop::Copy, Rop::And, Rop::Paint})
            for (const Box& d : boxes)
                for (const auto& o : origins) {
                    auto src = noisy(bpp, 11, 10, 7u + bpp);
                    auto dst = noisy(24, 14, 9, 99u);
                    // Same seed as dst, so this keeps the pixels that BitBlt overwrites.
                    auto before = noisy(24, 14, 9, 99u);
                    BitBlt(*dst, d, *src, o[0], o[1], rop);
                    for (int32_t y = 0; y < dst->height(); ++y)
                        for (int32_t x = 0; x < dst->width(); ++x) {
                            uint32_t want = before->colorAt(x, y);
                            // The origin belongs to the box's corner even when that is off the
                            // bitmap: box x -3 and origin 6 give sx 9 at x 0, and from x 2 sx is
                            // 11, past the source, so the pixel must stay unchanged.
                            const int32_t sx = o[0] + x - d.x, sy = o[1] + y - d.y;
                            const bool inBox = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
                            if (inBox && sx >= 0 && sy >= 0 && sx < src->width() && sy < src->height()) {
                                const uint32_t s = src->colorAt(sx, sy);
                                want = rop == Rop::Copy ? s : rop == Rop::And ? (want & s) : (want | s);
                            }
                            ASSERT_EQ(dst->colorAt(x, y), want)
                                << "bpp " << int(bpp) << " rop " << int(rop) << " box " << d.x << "," << d.y
                                << " origin " << o[0] << "," << o[1] << " at " << x << "," << y;
                        }
                }
}
