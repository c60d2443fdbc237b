#include "anigif/core/Raster.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace anigif {

int32_t BytesPerScanline(uint8_t bitsPerPixel, int32_t width)
{
    int64_t bits = int64_t(width) * bitsPerPixel + 31;
    return int32_t((bits & ~int64_t(31)) / 8);
}

int64_t BitmapBytes(uint8_t bitsPerPixel, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return -1;
    int64_t stride = ((width * bitsPerPixel + 31) & ~int64_t(31)) / 8;
    return stride > INT64_MAX / height ? -1 : stride * height;
}

bool BitmapSizeAllowed(uint8_t bitsPerPixel, int64_t width, int64_t height)
{
    const int64_t bytes = BitmapBytes(bitsPerPixel, width, height);
    return bytes >= 0 && bytes <= kMaxBitmapBytes;
}

std::unique_ptr<Bitmap> Bitmap::Create(uint8_t bitsPerPixel, int32_t width, int32_t height)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 24)
        return nullptr;
    if (!BitmapSizeAllowed(bitsPerPixel, width, height))
        return nullptr;
    std::unique_ptr<Bitmap> b(new Bitmap);
    b->bpp_ = bitsPerPixel;
    b->width_ = width;
    b->height_ = height;
    b->stride_ = BytesPerScanline(bitsPerPixel, width);
    b->size_ = size_t(b->stride_) * size_t(height);
    b->bits_.reset(static_cast<uint8_t*>(std::calloc(b->size_, 1)));
    if (!b->bits_)
        return nullptr;
    if (bitsPerPixel == 1)
        b->table_ = {0x000000, 0xFFFFFF};
    else if (bitsPerPixel == 8)
        b->table_.assign(256, 0);
    return b;
}

void Bitmap::SetDIBColorTable(int first, int count, const uint32_t* colours)
{
    // Only the entries the table has, in 64 bits so no sum overflows.
    const int64_t lo = std::max<int64_t>(first, 0);
    const int64_t hi = std::min<int64_t>(int64_t(first) + std::max(count, 0), int64_t(table_.size()));
    for (int64_t e = lo; e < hi; ++e)
        table_[size_t(e)] = colours[e - first] & 0xFFFFFF;
}

namespace {

inline bool nearerWhite(uint32_t c)
{
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    int dBlack = r * r + g * g + b * b;
    int dWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return dWhite < dBlack;
}

inline uint32_t applyRop(uint32_t d, uint32_t s, Rop rop)
{
    switch (rop) {
    case Rop::Copy: return s;
    case Rop::And: return d & s;
    default: return d | s;
    }
}

inline uint32_t read24(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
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
        r[x] = uint8_t(applyRop(r[x], s, rop));
        break;
    }
    default: {
        uint32_t bit = nearerWhite(colour) ? 1 : 0;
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

} // namespace

uint32_t Bitmap::colorAt(int32_t x, int32_t y) const
{
    switch (bpp_) {
    case 24: return colourAt<24>(row(y), x, nullptr);
    case 8: return colourAt<8>(row(y), x, table_.data());
    default: return colourAt<1>(row(y), x, table_.data());
    }
}

namespace {

using Samples = std::vector<std::array<int32_t, 2>>;

// Per destination column (or row) of a box of n pixels, the two source
// pixels to average: one pixel twice when copying or enlarging, or when
// only one of the two lies in the source; {-1, -1} when none does. Doubling
// a sample doubles the sum and the count, so every average can be taken
// over four samples and comes out the same.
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

// The channels of a sum of four colours divided by four, rounded down. No
// channel's sum exceeds 4 * 255, so the bits the shift moves into the lane
// below land above its low byte.
inline uint32_t quarterOf(uint64_t sum) { return fromLanes(sum >> 2); }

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

} // namespace

void StretchBlt(Bitmap& dst, Box d, const Bitmap& src, Box s, Rop rop, bool halftone)
{
    if (d.w <= 0 || d.h <= 0 || s.w == 0 || s.h == 0)
        return;
    // Normalise a mirrored source: origin at its last column/row.
    bool flipX = s.w < 0, flipY = s.h < 0;
    int32_t sw = flipX ? -s.w : s.w, sh = flipY ? -s.h : s.h;
    int32_t sx0 = flipX ? s.x - sw + 1 : s.x;
    int32_t sy0 = flipY ? s.y - sh + 1 : s.y;

    // A blit of a bitmap onto itself reads from a copy.
    std::unique_ptr<Bitmap> copy;
    const Bitmap* from = &src;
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
    const bool average = halftone && !same && !indexed;
    const Samples xs = sampleAxis(d.w, sw, average, flipX, sx0, from->width());
    const Samples ys = sampleAxis(d.h, sh, average, flipY, sy0, from->height());

    // Only the destination columns and rows inside dst.
    int32_t x0, x1, y0, y1;
    clipRun(d.x, 0, d.w, dst.width(), d.w, x0, x1);
    clipRun(d.y, 0, d.h, dst.height(), d.h, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    const LaneSource source(*from, from->colorTable().data());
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

bool ComposeOntoFreshPair(ArgbOut& out, Box d, BlitSource mask, BlitSource paint, Box s, bool stretch)
{
    if (!paint.bits || (paint.bits->bpp() != 24 && !paint.table) || (stretch && (s.w < 0 || s.h < 0)))
        return false;
    // Both passes must read the same source pixels.
    if (mask.bits && ((mask.bits->bpp() != 24 && !mask.table) || mask.bits->width() != paint.bits->width() ||
                      mask.bits->height() != paint.bits->height()))
        return false;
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

namespace {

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

void BitBlt(Bitmap& dst, Box d, const Bitmap& src, int32_t sx, int32_t sy, Rop rop)
{
    if (d.w <= 0 || d.h <= 0)
        return;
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
    StretchBlt(dst, d, src, Box{sx, sy, d.w, d.h}, rop, false);
}

void FlipInPlace(Bitmap& b, Box d, bool flipX, bool flipY)
{
    int32_t x0 = std::max(0, d.x), y0 = std::max(0, d.y);
    int32_t x1 = std::min<int32_t>(b.width(), d.x + d.w), y1 = std::min<int32_t>(b.height(), d.y + d.h);
    if (x0 >= x1 || y0 >= y1 || (!flipX && !flipY))
        return;
    const int32_t bytesPer = b.bpp() / 8;
    if (flipY) {
        for (int32_t a = y0, z = y1 - 1; a < z; ++a, --z) {
            uint8_t* ra = b.row(a);
            uint8_t* rz = b.row(z);
            if (bytesPer > 0) {
                std::swap_ranges(ra + size_t(x0) * bytesPer, ra + size_t(x1) * bytesPer, rz + size_t(x0) * bytesPer);
            } else {
                for (int32_t x = x0; x < x1; ++x) {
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
    int32_t x1 = std::min<int32_t>(dst.width(), d.x + std::max(0, d.w));
    int32_t y1 = std::min<int32_t>(dst.height(), d.y + std::max(0, d.h));
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* r = dst.row(y);
        if (dst.bpp() == 24) {
            std::memset(r + 3 * size_t(x0), white ? 0xFF : 0, 3 * size_t(x1 - x0));
        } else if (dst.bpp() == 8) {
            std::memset(r + x0, white ? 0xFF : 0, size_t(x1 - x0));
        } else {
            for (int32_t x = x0; x < x1; ++x) {
                uint8_t m = uint8_t(0x80 >> (x & 7));
                if (white)
                    r[x >> 3] |= m;
                else
                    r[x >> 3] &= uint8_t(~m);
            }
        }
    }
}

void DottedRectangle(Bitmap& dst, Box d, uint32_t colour)
{
    if (dst.bpp() != 24 || d.w <= 0 || d.h <= 0)
        return;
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
    for (int32_t y = d.y; y < d.y + d.h; ++y) {
        dot(d.x, y);
        dot(d.x + d.w - 1, y);
    }
}

Surface::Surface(int32_t width, int32_t height)
    : width_(std::max(0, width)), height_(std::max(0, height))
{
    black_ = Bitmap::Create(24, width_, height_);
    white_ = Bitmap::Create(24, width_, height_);
    if (white_)
        FillRect(*white_, Box{0, 0, width_, height_}, true);
}

std::vector<uint32_t> Surface::argb() const
{
    std::vector<uint32_t> out(size_t(width_) * size_t(height_), 0);
    argb(out.data(), size_t(width_));
    return out;
}

void Surface::argb(uint32_t* out, size_t stride) const
{
    if (!black_ || !white_)
        return;
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* pb = black_->row(y);
        const uint8_t* pw = white_->row(y);
        uint32_t* o = out + size_t(y) * stride;
        for (int32_t x = 0; x < width_; ++x, pb += 3, pw += 3)
            o[x] = PremultipliedFromPair(read24(pb), read24(pw));
    }
}

void Surface::clear()
{
    if (black_)
        std::memset(black_->bits(), 0, black_->byteSize());
    if (white_)
        std::memset(white_->bits(), 0xFF, white_->byteSize());
}

} // namespace anigif
