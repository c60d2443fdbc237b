// Bitmaps, their colour tables and the black and white surface pair.
#include "anigif/core/RasterPixels.h"

#include <algorithm>
#include <cstring>

namespace anigif {

using namespace pixels;

int32_t BytesPerScanline(uint8_t bitsPerPixel, int32_t width)
{
    // Adding 31 and clearing the low five bits rounds up to whole 32-bit words: 5 pixels at 24
    // bits give 120 + 31 = 151, cut to 128 bits, so 16 bytes a row.
    int64_t bits = int64_t(width) * bitsPerPixel + 31;
    return int32_t((bits & ~int64_t(31)) / 8);
}

int64_t BitmapBytes(uint8_t bitsPerPixel, int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return -1;
    int64_t stride = ((width * bitsPerPixel + 31) & ~int64_t(31)) / 8;
    // Near INT32_MAX on both sides the 24-bit product passes 64 bits, so the division tests it
    // before multiplying.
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
    // This has to come before BytesPerScanline: the cap on the whole bitmap also keeps one row's
    // bytes within the int32_t it returns.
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
    // A 24-bit bitmap keeps an empty table, so SetDIBColorTable changes nothing on it.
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
    // colours[0] belongs to entry first even when first is negative: first = -2 with count = 5
    // sets entries 0 to 2 from colours[2] to colours[4].
    const int64_t hi = std::min<int64_t>(int64_t(first) + std::max(count, 0), int64_t(table_.size()));
    for (int64_t e = lo; e < hi; ++e)
        table_[size_t(e)] = colours[e - first] & 0xFFFFFF;
}

uint32_t Bitmap::colorAt(int32_t x, int32_t y) const
{
    switch (bpp_) {
    case 24: return colourAt<24>(row(y), x, nullptr);
    case 8: return colourAt<8>(row(y), x, table_.data());
    default: return colourAt<1>(row(y), x, table_.data());
    }
}

Surface::Surface(int32_t width, int32_t height)
    : width_(std::max(0, width)), height_(std::max(0, height))
{
    // A zero side makes Create return null, which leaves the surface not valid(). The black bitmap
    // needs no fill, as its memory starts zeroed.
    black_ = Bitmap::Create(24, width_, height_);
    white_ = Bitmap::Create(24, width_, height_);
    if (white_)
        FillRect(*white_, Box{0, 0, width_, height_}, true);
}

std::vector<uint32_t> Surface::argb() const
{
    // If the pair could not be made, the pixels stay 0, which is fully transparent.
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
    // Whole buffers can be set at once, row padding included, because every byte of a black 24-bit
    // pixel is 0 and of a white one 0xFF.
    if (black_)
        std::memset(black_->bits(), 0, black_->byteSize());
    if (white_)
        std::memset(white_->bits(), 0xFF, white_->byteSize());
}

} // namespace anigif
