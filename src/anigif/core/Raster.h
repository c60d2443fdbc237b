#pragma once
// A small in-memory raster library: bottom-up device-independent bitmaps of
// 1, 8 or 24 bits per pixel, colour tables, COPY/AND/OR blits (plain and
// scaled/mirrored) and fills. Colours are 0x00RRGGBB, which is also the
// blue, green, red, reserved byte order of a colour-table entry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace anigif {

// Row size in bytes of a bitmap row: width * bits rounded up to 32 bits.
int32_t BytesPerScanline(uint8_t bitsPerPixel, int32_t width);

// Largest pixel memory a bitmap may have; it bounds each side as well. A
// load keeps to the same figure for all it holds at once (AniGifEngine).
constexpr int64_t kMaxBitmapBytes = 256LL * 1024 * 1024;

// Pixel memory of a bitmap of that size, in 64 bits; -1 for an empty or
// out-of-range side.
int64_t BitmapBytes(uint8_t bitsPerPixel, int64_t width, int64_t height);

// True when a bitmap of that size can be made within the caps.
bool BitmapSizeAllowed(uint8_t bitsPerPixel, int64_t width, int64_t height);

enum class Rop { Copy, And, Paint };

class Bitmap {
public:
    // Returns null when the size is out of range (the "creation failed").
    static std::unique_ptr<Bitmap> Create(uint8_t bitsPerPixel, int32_t width, int32_t height);

    uint8_t bpp() const { return bpp_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return stride_; }

    uint8_t* bits() { return bits_.get(); }
    const uint8_t* bits() const { return bits_.get(); }
    size_t byteSize() const { return size_; }

    // Display row y (0 = top) lives at memory row height - 1 - y.
    uint8_t* row(int32_t y) { return bits_.get() + size_t(height_ - 1 - y) * size_t(stride_); }
    const uint8_t* row(int32_t y) const { return bits_.get() + size_t(height_ - 1 - y) * size_t(stride_); }

    // Colour table (1 and 8 bits): 2 or 256 entries.
    const std::vector<uint32_t>& colorTable() const { return table_; }
    void SetDIBColorTable(int first, int count, const uint32_t* colours);

    // Colour of display pixel (x, y), through the colour table if any.
    uint32_t colorAt(int32_t x, int32_t y) const;

private:
    Bitmap() = default;
    uint8_t bpp_ = 0;
    int32_t width_ = 0, height_ = 0, stride_ = 0;
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    // From calloc: a large bitmap's pages take memory only once written.
    std::unique_ptr<uint8_t[], Free> bits_;
    size_t size_ = 0;
    std::vector<uint32_t> table_;
};

struct Box {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// Blits src's source box onto dst's destination box with rop. Same sizes
// copy pixel for pixel (BitBlt); different sizes scale (StretchBlt), and a
// negative source width or height mirrors on that axis with its origin at
// the last column or row. halftone averages the source pixels that fall on
// each destination pixel. Pixels outside either bitmap are left alone.
// Into a 1-bit bitmap a colour lands as the nearer of its two table colours;
// an 8-bit source blitted onto an 8-bit bitmap copies indices.
void StretchBlt(Bitmap& dst, Box d, const Bitmap& src, Box s, Rop rop, bool halftone = false);
void BitBlt(Bitmap& dst, Box d, const Bitmap& src, int32_t sx, int32_t sy, Rop rop);

// The two passes of a transparent frame in one: an And of src through
// maskColours, then a Paint through paintColours (256 entries each), as
// BitBlt would do them. False, and nothing drawn, unless src has 8 bits, dst
// 24 and they differ.
bool BitBltMaskPaint(Bitmap& dst, Box d, const Bitmap& src, int32_t sx, int32_t sy, const uint32_t* maskColours,
                     const uint32_t* paintColours);

// Mirrors the box of a bitmap onto itself on the given axes (the effect of
// a self-blit with a negative source width or height).
void FlipInPlace(Bitmap& b, Box d, bool flipX, bool flipY);

// Fills the box (right and bottom edges excluded) black or white.
void FillRect(Bitmap& dst, Box d, bool white);

// Draws a one-pixel dotted outline of the box.
void DottedRectangle(Bitmap& dst, Box d, uint32_t colour);

// The premultiplied 0xAARRGGBB pixel whose composition over black gave
// overBlack and over white gave overWhite (both 0x00RRGGBB): over black the
// pixel is colour*alpha; over white it gains (1 - alpha) * 255 on every channel.
inline uint32_t PremultipliedFromPair(uint32_t overBlack, uint32_t overWhite)
{
    const int b0 = int(overBlack & 0xFF), b1 = int(overBlack >> 8 & 0xFF), b2 = int(overBlack >> 16 & 0xFF);
    const int d0 = int(overWhite & 0xFF) - b0, d1 = int(overWhite >> 8 & 0xFF) - b1,
              d2 = int(overWhite >> 16 & 0xFF) - b2;
    const int diff = std::max(std::max(d0, d1), std::max(d2, 0));
    const uint32_t a = uint32_t(255 - diff);
    return a << 24 | std::min<uint32_t>(uint32_t(b2), a) << 16 | std::min<uint32_t>(uint32_t(b1), a) << 8 |
           std::min<uint32_t>(uint32_t(b0), a);
}

// Premultiplied pixels the painter may write straight into, in place of
// composing over black and over white; done says it did.
struct ArgbOut {
    uint32_t* pixels = nullptr;
    size_t stride = 0;   // in pixels
    int32_t width = 0, height = 0;
    bool done = false;
};

// One blit source as a blit reads it: the bits through a colour table
// (2 entries for 1 bit, 256 for 8 bits, none for 24 bits).
struct BlitSource {
    const Bitmap* bits = nullptr;
    const uint32_t* table = nullptr;
};

// What blits of the same boxes leave on a fresh black and white pair (a
// surface just made), written straight to out as premultiplied pixels:
// a Copy of paint when mask has no bits, else an And of mask then a Paint
// of paint. stretch scales with halftone as StretchBlt does; otherwise the
// source box is d's size, as BitBlt. Pixels no blit reaches come out
// transparent. False (and nothing written) for a mirrored source box.
bool ComposeOntoFreshPair(ArgbOut& out, Box d, BlitSource mask, BlitSource paint, Box s, bool stretch);

// A drawing context: one bitmap, or several that receive the same blits
// (the control's surface composes over black and over white at once, which
// tells its transparent pixels from its opaque ones).
struct Dc {
    Bitmap* targets[2] = {nullptr, nullptr};
    // Where the targets' top-left pixel lies on the control: a surface may
    // cover only the part of the control in view.
    int32_t originX = 0, originY = 0;
    // Set only when the targets are a fresh black and white pair.
    ArgbOut* direct = nullptr;
    explicit Dc(Bitmap* a = nullptr, Bitmap* b = nullptr) { targets[0] = a; targets[1] = b; }
    template <class F> void each(F&& f) { for (Bitmap* t : targets) if (t) f(*t); }
    int32_t width() const { return targets[0] ? targets[0]->width() : 0; }
    int32_t height() const { return targets[0] ? targets[0]->height() : 0; }
};

// A painter paints w x h pixels in bands of whole rows, each band's surface
// pair (below) within this many bytes, so that no size of the control asks
// for more than the budget.
constexpr int64_t kPaintBandBytes = 32LL * 1024 * 1024;

// Rows of one band of a painting w pixels wide; at least 1.
inline int32_t PaintingBandRows(int64_t width, int64_t height)
{
    const int64_t row = 2 * ((std::max<int64_t>(width, 1) * 24 + 31) / 32) * 4;
    return int32_t(std::clamp<int64_t>(kPaintBandBytes / row, 1, std::max<int64_t>(height, 1)));
}

// Bytes a painter holds to show w x h pixels: the surface pair of one band
// and the premultiplied picture of all of it; 0 for an empty size.
inline int64_t PaintingBytes(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return 0;
    const int64_t pair = 2 * BitmapBytes(24, width, PaintingBandRows(width, height));
    return width > kMaxBitmapBytes / 4 / height ? INT64_MAX / 4 : pair + 4 * width * height;
}

// A painter keeps the picture of what is in view across frames while it
// and a band's surfaces take no more than this (a 4K screen's); a larger
// one goes out band by band as it is painted.
constexpr int64_t kKeptPictureBytes = 96LL * 1024 * 1024;

// What a painter that keeps to that rule holds for w x h: the whole
// picture while it is kept, else one band's.
inline int64_t ShownPaintingBytes(int64_t width, int64_t height)
{
    const int64_t all = PaintingBytes(width, height);
    return all <= kKeptPictureBytes ? all : PaintingBytes(width, PaintingBandRows(width, height));
}

// A 24-bit surface pair (over black, over white) that yields premultiplied
// ARGB pixels, top row first.
class Surface {
public:
    Surface(int32_t width, int32_t height);
    Dc dc() { return Dc(black_.get(), white_.get()); }
    bool valid() const { return black_ && white_; }
    // Back to black and white, for drawing the next frame on.
    void clear();
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // 0xAARRGGBB premultiplied, width * height, top row first.
    std::vector<uint32_t> argb() const;
    // The same into rows of stride pixels (a picture's own memory).
    void argb(uint32_t* out, size_t stride) const;

private:
    int32_t width_, height_;
    std::unique_ptr<Bitmap> black_, white_;
};

} // namespace anigif
