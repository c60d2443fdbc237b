// The stretch sampler and the composition of blits onto a fresh black and
// white pair, written straight to premultiplied pixels.
#include "anigif/core/RasterPixels.h"

#include <algorithm>
#include <optional>

namespace anigif {

namespace pixels {

Samples sampleAxis(int32_t n, int32_t srcLen, bool average, bool flip, int32_t origin, int32_t limit)
{
    Samples v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        int64_t a = int64_t(i) * srcLen / n;
        int64_t b = std::max<int64_t>(a + 1, int64_t(i + 1) * srcLen / n);
        int64_t second = average && b - a > 1 ? (a + b) / 2 : -1;
        auto place = [&](int64_t r) -> int32_t {
            if (r < 0)
                return -1;
            int64_t p = flip ? origin + (srcLen - 1 - r) : origin + r;
            return p < 0 || p >= limit ? -1 : int32_t(p);
        };
        int32_t first = place(a), other = place(second);
        if (first < 0)
            first = other;
        if (other < 0)
            other = first;
        v[size_t(i)] = {first, other};
    }
    return v;
}

// The channels of a sum of four colours divided by four, rounded down. No
// channel's sum exceeds 4 * 255, so the bits the shift moves into the lane
// below land above its low byte.
inline uint32_t quarterOf(uint64_t sum) { return fromLanes(sum >> 2); }

template <int Bpp> inline uint64_t lanesAt(const uint8_t* row, int32_t x, const uint64_t* table)
{
    if constexpr (Bpp == 24)
        return lanes(rawAt<24>(row, x));
    else
        return table[rawAt<Bpp>(row, x)];
}

// The colour of columns x0..x1 of one destination row, from its two source
// rows, averaged over four samples or taken from one; 0 where a column has
// no sample.
template <int Bpp, bool Average>
void sampleRowOf(const uint8_t* const rows[2], const uint64_t* table, const std::array<int32_t, 2>* xs, int32_t x0,
                 int32_t x1, uint32_t* out)
{
    for (int32_t x = x0; x < x1; ++x) {
        const auto& t = xs[x];
        if (t[0] < 0) {
            out[x - x0] = 0;
        } else if constexpr (Average) {
            out[x - x0] = quarterOf(lanesAt<Bpp>(rows[0], t[0], table) + lanesAt<Bpp>(rows[0], t[1], table) +
                                    lanesAt<Bpp>(rows[1], t[0], table) + lanesAt<Bpp>(rows[1], t[1], table));
        } else {
            out[x - x0] = fromLanes(lanesAt<Bpp>(rows[0], t[0], table));
        }
    }
}

template <bool Average>
void sampleRowAs(const LaneSource& src, const uint8_t* const rows[2], const std::array<int32_t, 2>* xs, int32_t x0,
                 int32_t x1, uint32_t* out)
{
    switch (src.bits.bpp()) {
    case 24: sampleRowOf<24, Average>(rows, src.table, xs, x0, x1, out); break;
    case 8: sampleRowOf<8, Average>(rows, src.table, xs, x0, x1, out); break;
    default: sampleRowOf<1, Average>(rows, src.table, xs, x0, x1, out); break;
    }
}

void sampleRow(const LaneSource& src, bool average, const uint8_t* const rows[2], const std::array<int32_t, 2>* xs,
               int32_t x0, int32_t x1, uint32_t* out)
{
    if (average)
        sampleRowAs<true>(src, rows, xs, x0, x1, out);
    else
        sampleRowAs<false>(src, rows, xs, x0, x1, out);
}

} // namespace pixels

using namespace pixels;

namespace {

// A canvas and its 1-bit mask shown unscaled: per pixel the mask's colour
// picks what the two passes leave. Where the mask is black the canvas shows
// opaque; where it is white and the canvas black (as the painter keeps
// them) nothing shows; any other pair is worked out in full.
void composeMaskedCanvas(ArgbOut& out, Box d, BlitSource mask, BlitSource paint, Box s, const Samples& ys, int32_t x0,
                         int32_t x1, int32_t y0, int32_t y1)
{
    const uint32_t m[2] = {mask.table[0] & 0xFFFFFF, mask.table[1] & 0xFFFFFF};
    auto pixel = [&](uint32_t bit, uint32_t p) -> uint32_t {
        const uint32_t k = m[bit];
        if (k == 0)
            return 0xFF000000u | p;
        if (k == 0xFFFFFF && p == 0)
            return 0;
        return PremultipliedFromPair(p, k | p);
    };
    const int32_t a = std::max<int32_t>(x0, -s.x), b = std::min<int32_t>(x1, paint.bits->width() - s.x);
    for (int32_t y = y0; y < y1; ++y) {
        const auto& ry = ys[size_t(y)];
        if (!anySample(ry))
            continue;
        const uint8_t* pr = paint.bits->row(ry[0]);
        const uint8_t* mr = mask.bits->row(ry[0]);
        uint32_t* line = out.pixels + size_t(d.y + y) * out.stride + d.x;
        for (int32_t x = a; x < b;) {
            const int32_t sx = s.x + x;
            // Eight pixels of one mask byte at once where it is all one colour.
            if ((sx & 7) == 0 && x + 8 <= b) {
                const uint8_t byte = mr[sx >> 3];
                if (byte == 0 && m[0] == 0) {
                    for (int32_t k = 0; k < 8; ++k)
                        line[x + k] = 0xFF000000u | read24(pr + 3 * size_t(sx + k));
                    x += 8;
                    continue;
                }
                if (byte == 0xFF) {
                    for (int32_t k = 0; k < 8; ++k)
                        line[x + k] = pixel(1, read24(pr + 3 * size_t(sx + k)));
                    x += 8;
                    continue;
                }
            }
            line[x] = pixel((mr[sx >> 3] >> (7 - (sx & 7))) & 1, read24(pr + 3 * size_t(sx)));
            ++x;
        }
    }
}

// The same scaled: per pixel its four samples of the canvas and of the
// mask averaged, as the two passes' sampler does, in one loop.
void composeMaskedCanvasScaled(ArgbOut& out, Box d, BlitSource mask, BlitSource paint, const Samples& xs,
                               const Samples& ys, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const uint32_t m0 = mask.table[0] & 0xFFFFFF;
    const uint64_t ml[2] = {lanes(mask.table[0]), lanes(mask.table[1])};
    auto bitAt = [](const uint8_t* row, int32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; };
    auto at = [](const uint8_t* row, int32_t x) { return lanes(read24(row + 3 * size_t(x))); };
    for (int32_t y = y0; y < y1; ++y) {
        const auto& ry = ys[size_t(y)];
        if (!anySample(ry))
            continue;
        const uint8_t *p0 = paint.bits->row(ry[0]), *p1 = paint.bits->row(ry[1]);
        const uint8_t *k0 = mask.bits->row(ry[0]), *k1 = mask.bits->row(ry[1]);
        uint32_t* line = out.pixels + size_t(d.y + y) * out.stride + d.x;
        for (int32_t x = x0; x < x1; ++x) {
            const auto& t = xs[size_t(x)];
            if (!anySample(t))
                continue;
            const uint32_t p = quarterOf(at(p0, t[0]) + at(p0, t[1]) + at(p1, t[0]) + at(p1, t[1]));
            const int b00 = bitAt(k0, t[0]), b01 = bitAt(k0, t[1]), b10 = bitAt(k1, t[0]), b11 = bitAt(k1, t[1]);
            if ((b00 | b01 | b10 | b11) == 0 && m0 == 0) {
                line[x] = 0xFF000000u | p;
                continue;
            }
            const uint32_t k = quarterOf(ml[b00] + ml[b01] + ml[b10] + ml[b11]);
            line[x] = PremultipliedFromPair(p, k | p);
        }
    }
}

} // namespace

bool ComposeOntoFreshPair(ArgbOut& out, Box d, BlitSource mask, BlitSource paint, Box s, bool stretch)
{
    if (!paint.bits || (paint.bits->bpp() != 24 && !paint.table) || (stretch && (s.w < 0 || s.h < 0)))
        return false;
    // Both passes must read the same source pixels.
    if (mask.bits && ((mask.bits->bpp() != 24 && !mask.table) || mask.bits->width() != paint.bits->width() ||
                      mask.bits->height() != paint.bits->height()))
        return false;
    // Unscaled, every pixel where both the box and the source lie is
    // written below; the rest of the picture is cleared first, all of it
    // unless the source covers it.
    const bool covers = !stretch && d.x <= 0 && d.y <= 0 && int64_t(d.x) + d.w >= out.width &&
                        int64_t(d.y) + d.h >= out.height && s.x - d.x >= 0 && s.y - d.y >= 0 &&
                        int64_t(s.x) - d.x + out.width <= paint.bits->width() &&
                        int64_t(s.y) - d.y + out.height <= paint.bits->height();
    if (!covers)
        for (int32_t y = 0; y < out.height; ++y)
            std::fill(out.pixels + size_t(y) * out.stride, out.pixels + size_t(y) * out.stride + size_t(out.width), 0u);
    out.done = true;
    if (d.w <= 0 || d.h <= 0 || (stretch && (s.w == 0 || s.h == 0)))
        return true;   // the blits draw nothing
    if (!stretch)
        s.w = d.w, s.h = d.h;
    const bool average = stretch && !(s.w == d.w && s.h == d.h);
    const Samples xs = sampleAxis(d.w, s.w, average, false, s.x, paint.bits->width());
    const Samples ys = sampleAxis(d.h, s.h, average, false, s.y, paint.bits->height());
    int32_t x0, x1, y0, y1;
    clipRun(d.x, 0, d.w, out.width, d.w, x0, x1);
    clipRun(d.y, 0, d.h, out.height, d.h, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return true;

    if (!stretch && mask.bits && mask.bits->bpp() == 1 && paint.bits->bpp() == 24) {
        composeMaskedCanvas(out, d, mask, paint, s, ys, x0, x1, y0, y1);
        return true;
    }
    if (stretch && mask.bits && mask.bits->bpp() == 1 && paint.bits->bpp() == 24) {
        composeMaskedCanvasScaled(out, d, mask, paint, xs, ys, x0, x1, y0, y1);
        return true;
    }
    // One sample per pixel from one 8-bit source: a pixel is a table look-up.
    const bool oneLookUp = !average && paint.bits->bpp() == 8 && (!mask.bits || mask.bits == paint.bits);
    uint32_t lookUp[256];
    if (oneLookUp)
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = paint.table[i] & 0xFFFFFF;
            lookUp[i] = PremultipliedFromPair(p, mask.bits ? (mask.table[i] & 0xFFFFFF) | p : p);
        }
    std::optional<LaneSource> paintLanes, maskLanes;
    if (!oneLookUp) {
        paintLanes.emplace(*paint.bits, paint.table);
        if (mask.bits)
            maskLanes.emplace(*mask.bits, mask.table);
    }
    std::vector<uint32_t> masks(size_t(x1 - x0)), paints(size_t(x1 - x0));
    for (int32_t y = y0; y < y1; ++y) {
        const auto& ry = ys[size_t(y)];
        if (!anySample(ry))
            continue;
        uint32_t* const line = out.pixels + size_t(d.y + y) * out.stride;
        if (oneLookUp) {
            const uint8_t* row = paint.bits->row(ry[0]);
            if (!stretch) {
                // Unscaled: the columns in the source are one run.
                const int32_t a = std::max<int32_t>(x0, -s.x), b = std::min<int32_t>(x1, paint.bits->width() - s.x);
                for (int32_t x = a; x < b; ++x)
                    line[d.x + x] = lookUp[row[s.x + x]];
                continue;
            }
            for (int32_t x = x0; x < x1; ++x)
                if (const int32_t sx = xs[size_t(x)][0]; sx >= 0)
                    line[d.x + x] = lookUp[row[sx]];
            continue;
        }
        if (!stretch && !mask.bits && paint.bits->bpp() == 24) {
            // Unscaled and opaque: each pixel its colour (a canvas shown).
            const uint8_t* row = paint.bits->row(ry[0]);
            const int32_t a = std::max<int32_t>(x0, -s.x), b = std::min<int32_t>(x1, paint.bits->width() - s.x);
            for (int32_t x = a; x < b; ++x)
                line[d.x + x] = 0xFF000000u | read24(row + 3 * size_t(s.x + x));
            continue;
        }
        const uint8_t* pr[2] = {paint.bits->row(ry[0]), paint.bits->row(ry[1])};
        sampleRow(*paintLanes, average, pr, xs.data(), x0, x1, paints.data());
        if (maskLanes) {
            const uint8_t* mr[2] = {mask.bits->row(ry[0]), mask.bits->row(ry[1])};
            sampleRow(*maskLanes, average, mr, xs.data(), x0, x1, masks.data());
        }
        for (int32_t x = x0; x < x1; ++x) {
            if (!anySample(xs[size_t(x)]))
                continue;
            const uint32_t p = paints[size_t(x - x0)];
            // Over black: black AND mask is black, then OR paint. Over
            // white: white AND mask is the mask, then OR paint.
            line[d.x + x] = PremultipliedFromPair(p, mask.bits ? masks[size_t(x - x0)] | p : p);
        }
    }
    return true;
}

} // namespace anigif
