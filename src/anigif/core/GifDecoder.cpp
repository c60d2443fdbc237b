/*
 * Turns GIF bytes into colour indices and draws a decoded picture into an 8-bit bitmap. DecodeGif
 * walks the blocks with one running position, which the table reader, the sub-block skipper and
 * the LZW decoder each leave at the next unread byte. Interlaced images pass through a buffer in
 * file order before their rows are put in place. PictureFromBytes takes the first image from that
 * walk and lays it on the logical screen, and Render then maps its palette to the target's table
 * and scales by nearest pixel.
 */
#include "anigif/core/GifDecoder.h"

#include "anigif/core/LzwDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace anigif {

namespace {

// Reads six bytes, so the caller must check the length first. The letters match in either case;
// the version must be 87a or 89a.
bool signatureOk(const uint8_t* d)
{
    auto lower = [](uint8_t c) { return uint8_t(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    if (lower(d[0]) != 'g' || lower(d[1]) != 'i' || lower(d[2]) != 'f' || d[3] != '8')
        return false;
    return (d[4] == '9' || d[4] == '7') && lower(d[5]) == 'a';
}

std::vector<uint32_t> readTable(const uint8_t* d, size_t n)
{
    std::vector<uint32_t> t(n);
    // Four bytes at a time, the fourth dropped; the last entry alone, as
    // its fourth byte may lie past the data.
    for (size_t i = 0; i + 1 < n; ++i) {
        uint32_t v;
        // Bytes 12 34 56 78 (hex) must load as 0x12345678, so that the shift by 8 leaves 0x123456.
        // A little-endian machine loads them reversed and needs the swap first.
        std::memcpy(&v, d + 3 * i, 4);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap32(v);
        t[i] = v >> 8;
    }
    if (n > 0)
        t[n - 1] = uint32_t(d[3 * n - 3]) << 16 | uint32_t(d[3 * n - 2]) << 8 | d[3 * n - 1];
    return t;
}

// Skips sub-blocks from pos; pos ends past the terminator or at the end.
void skipSubBlocks(const uint8_t* data, size_t length, size_t& pos)
{
    while (pos < length) {
        uint8_t n = data[pos];
        if (n == 0) {
            ++pos;
            return;
        }
        // The length byte counts only the data after it, hence the extra 1. A cut block can carry
        // pos past the end, which the clamp after the loop puts right.
        pos += size_t(n) + 1;
    }
    pos = std::min(pos, length);
}

} // namespace

void PlaceImageRows(const uint8_t* fileOrder, int32_t width, int32_t height, bool interlaced, uint8_t* topRow,
                    ptrdiff_t rowStep, const uint8_t* map, int32_t rows)
{
    if (width <= 0 || height <= 0 || rows <= 0)
        return;
    const size_t w = size_t(width);
    auto put = [&](int32_t y, const uint8_t* in) {
        // rowStep may be negative, for bitmaps whose lower rows lie at lower addresses, so the
        // offset is computed in signed arithmetic.
        uint8_t* o = topRow + ptrdiff_t(y) * rowStep;
        if (!map) {
            std::memcpy(o, in, w);
            return;
        }
        for (size_t x = 0; x < w; ++x)
            o[x] = map[in[x]];
    };
    if (!interlaced) {
        for (int32_t y = 0; y < height && y < rows; ++y, fileOrder += w)
            put(y, fileOrder);
        return;
    }
    // File row k goes to the display row of the interlace passes.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    // For a height of 10 the file rows land on display rows 0, 8, then 4, then 2, 6, then 1, 3, 5,
    // 7, 9. fileOrder advances one row for each row placed, whatever the pass.
    for (int p = 0; p < 4; ++p)
        for (int32_t y = start[p]; y < height; y += step[p], fileOrder += w) {
            // The limit runs across all four passes, so a partly decoded image can be shown with
            // just the rows it has.
            if (rows-- <= 0)
                return;
            put(y, fileOrder);
        }
}

size_t DecodeLzwSubBlocks(const uint8_t* data, size_t length, size_t& pos, int minCodeSize,
                          uint8_t* out, size_t pixelCount)
{
    LzwDecoder lzw;
    size_t n = lzw.decode(data, length, pos, minCodeSize, out, pixelCount, pixelCount);
    // Data that ends early leaves the rest as index 0, so the caller always gets pixelCount
    // defined bytes, while the return value still tells how many are real.
    if (n < pixelCount)
        std::memset(out + n, 0, pixelCount - n);
    return n;
}

std::optional<DecodedGif> DecodeGif(const uint8_t* data, size_t length, size_t maxImages)
{
    // Thirteen bytes are the signature and the logical screen descriptor, which are read below
    // without further checks.
    if (!data || length < 13 || !signatureOk(data))
        return std::nullopt;
    DecodedGif g;
    g.screenWidth = data[6] | data[7] << 8;
    g.screenHeight = data[8] | data[9] << 8;
    uint8_t packed = data[10];
    g.backgroundIndex = data[11];
    size_t pos = 13;
    LzwDecoder lzw;                    // one table for every image
    std::vector<uint8_t> linear;       // an interlaced image in file order
    if (packed & 0x80) {
        // The low three bits hold the exponent less one: 7 gives 256 entries, or 768 bytes.
        size_t n = size_t(1) << ((packed & 7) + 1);
        // A cut global table fails the whole call, whereas a cut local table further down only
        // ends the loop and keeps the earlier images.
        if (pos + 3 * n > length)
            return std::nullopt;
        g.globalPalette = readTable(data + pos, n);
        pos += 3 * n;
    }
    while (pos < length && g.images.size() < maxImages) {
        uint8_t b = data[pos++];
        if (b == 0x21) {
            if (pos >= length)
                break;
            // All extensions are skipped whatever their label, so delays, disposal and
            // transparency do not reach the result.
            ++pos;   // label
            skipSubBlocks(data, length, pos);
        } else if (b == 0x2C) {
            if (pos + 9 > length)
                break;
            DecodedImage im;
            const uint8_t* d = data + pos;
            im.left = d[0] | d[1] << 8;
            im.top = d[2] | d[3] << 8;
            im.width = d[4] | d[5] << 8;
            im.height = d[6] | d[7] << 8;
            uint8_t ip = d[8];
            im.interlaced = (ip & 0x40) != 0;
            pos += 9;
            if (ip & 0x80) {
                size_t n = size_t(1) << ((ip & 7) + 1);
                if (pos + 3 * n > length)
                    break;
                im.palette = readTable(data + pos, n);
                pos += 3 * n;
            } else {
                im.palette = g.globalPalette;
            }
            if (pos >= length)
                break;
            int mcs = data[pos++];
            // Indices wider than 8 bits have no colour: the image is bad
            // data, not a picture of index 0.
            if (!LzwDecoder::CodeSizeOk(mcs))
                break;
            size_t count = size_t(im.width) * size_t(im.height);
            // The size comes straight from the file, so it is checked before any memory is
            // reserved for it.
            if (count > size_t(kMaxBitmapBytes))
                break;   // larger than any bitmap we would make of it
            im.indices.assign(count, 0);
            if (!im.interlaced) {
                im.pixelsDecoded = lzw.decode(data, length, pos, mcs, im.indices.data(), count, count);
                // Past the pixels decoded the copies may have left bytes.
                if (im.pixelsDecoded < count)
                    std::memset(im.indices.data() + im.pixelsDecoded, 0, count - im.pixelsDecoded);
            } else {
                // The buffer only grows and is reused from image to image. The slack gives the
                // decoder's copies room to run beyond the last pixel; the direct path above has
                // none and passes count as its capacity.
                if (linear.size() < count + LzwDecoder::kSlack)
                    linear.resize(count + LzwDecoder::kSlack);
                im.pixelsDecoded = lzw.decode(data, length, pos, mcs, linear.data(), count, linear.size());
                // Clears what an earlier image or an overrunning copy left behind, before the rows
                // are moved to their display places.
                std::memset(linear.data() + im.pixelsDecoded, 0, count - im.pixelsDecoded);
                PlaceImageRows(linear.data(), im.width, im.height, true, im.indices.data(), im.width, nullptr);
            }
            g.images.push_back(std::move(im));
        } else if (b == 0x00) {
            continue;
        } else {
            break;   // the trailer or something unknown
        }
    }
    return g;
}

// The box is clipped pixel by pixel, not shrunk, so a picture partly outside the bitmap keeps its
// scale. The palette must have 256 entries, as PictureFromBytes makes sure.
void Picture::Render(Bitmap& dst, Box box) const
{
    if (dst.bpp() != 8 || box.w <= 0 || box.h <= 0 || Width <= 0 || Height <= 0)
        return;
    // Map each of our colours to the destination's nearest entry once.
    const auto& table = dst.colorTable();
    uint8_t lut[256];
    for (int i = 0; i < 256; ++i) {
        uint32_t c = palette[size_t(i)];
        // An equal colour in the same slot wins at once. This saves the search when the tables
        // agree, and keeps an index from moving to an earlier duplicate of its colour.
        if (table[size_t(i)] == c) {
            lut[i] = uint8_t(i);
            continue;
        }
        int best = 0;
        int64_t bestD = INT64_MAX;
        for (int j = 0; j < 256; ++j) {
            uint32_t t = table[size_t(j)];
            int dr = int((c >> 16) & 255) - int((t >> 16) & 255);
            int dg = int((c >> 8) & 255) - int((t >> 8) & 255);
            int db = int(c & 255) - int(t & 255);
            int64_t dd = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
            // The strict comparison gives a tie to the lowest index.
            if (dd < bestD) {
                bestD = dd;
                best = j;
                if (dd == 0)
                    break;
            }
        }
        lut[i] = uint8_t(best);
    }
    for (int32_t y = 0; y < box.h; ++y) {
        int32_t dy = box.y + y;
        if (dy < 0 || dy >= dst.height())
            continue;
        // Ten source rows in a box of four give rows 0, 2, 5 and 7. The 64-bit product cannot
        // overflow, and the result stays below Height because y is below box.h.
        int32_t sy = int32_t(int64_t(y) * Height / box.h);
        const uint8_t* in = indices.data() + size_t(sy) * size_t(Width);
        uint8_t* out = dst.row(dy);
        // Without horizontal scaling or clipping the row needs no division and no bounds test per
        // pixel.
        if (box.w == Width && box.x >= 0 && box.x + box.w <= dst.width()) {
            for (int32_t x = 0; x < box.w; ++x)
                out[box.x + x] = lut[in[x]];
            continue;
        }
        for (int32_t x = 0; x < box.w; ++x) {
            int32_t dx = box.x + x;
            if (dx < 0 || dx >= dst.width())
                continue;
            out[dx] = lut[in[int64_t(x) * Width / box.w]];
        }
    }
}

std::shared_ptr<Picture> PictureFromBytes(const uint8_t* bytes, size_t length)
{
    auto g = DecodeGif(bytes, length, 1);
    if (!g || g->images.empty() || g->screenWidth <= 0 || g->screenHeight <= 0)
        return nullptr;
    if (!BitmapSizeAllowed(8, g->screenWidth, g->screenHeight))
        return nullptr;
    const DecodedImage& im = g->images.front();
    auto p = std::make_shared<Picture>();
    p->Width = g->screenWidth;
    p->Height = g->screenHeight;
    // Parts of the screen the image does not cover keep index 0.
    p->indices.assign(size_t(p->Width) * size_t(p->Height), 0);
    for (int32_t y = 0; y < im.height; ++y) {
        int32_t py = im.top + y;
        if (py >= p->Height)
            break;
        // Clips at the right edge: on a screen 100 wide, an image 50 wide at 80 gives 20 pixels.
        // The width is the same for each row, so nothing left on one row ends the loop.
        int32_t w = std::min(im.width, p->Width - im.left);
        if (w <= 0)
            break;
        std::memcpy(p->indices.data() + size_t(py) * size_t(p->Width) + size_t(im.left),
                    im.indices.data() + size_t(y) * size_t(im.width), size_t(w));
    }
    p->palette = im.palette;
    // Render looks up all 256 entries, so a shorter table is padded with black.
    p->palette.resize(256, 0);
    p->source.assign(bytes, bytes + length);
    return p;
}

} // namespace anigif
