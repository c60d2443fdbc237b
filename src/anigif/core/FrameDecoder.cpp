#include "anigif/core/FrameDecoder.h"

#include "anigif/core/GifDecoder.h"

#include <algorithm>
#include <cstring>

namespace anigif {

namespace {

// Most frames use only their table's indices: one fast pass tells whether
// any of n indices is at or past colours (a power of two).
bool anyIndexFrom(const uint8_t* p, size_t n, size_t colours)
{
    uint64_t acc = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        acc |= v;
    }
    for (; i < n; ++i)
        acc |= p[i];
    return (acc & (0x0101010101010101ull * uint8_t(~(colours - 1)))) != 0;
}

} // namespace

FrameDecoder::FrameDecoder() = default;   // the LZW table is not cleared up front

bool FrameDecoder::decodeInto(const uint8_t* block, size_t len, Bitmap& dst, int32_t x, size_t globalColours,
                              int keep, int32_t* rowsWritten)
{
    if (rowsWritten)
        *rowsWritten = 0;
    if (!block || len < 10 || dst.bpp() != 8)
        return false;
    const int32_t w = block[5] | block[6] << 8;
    const int32_t h = block[7] | block[8] << 8;
    const uint8_t packed = block[9];
    if (w <= 0 || h <= 0 || x < 0 || int64_t(x) + w > dst.width() || h > dst.height())
        return false;
    size_t pos = 10;
    size_t colours = std::min<size_t>(globalColours, 256);   // 0: none known
    if (packed & 0x80) {
        colours = size_t(1) << ((packed & 7) + 1);
        pos += 3 * colours;
    }
    if (pos >= len)
        return false;
    const int minCodeSize = block[pos++];
    if (!LzwDecoder::CodeSizeOk(minCodeSize))
        return false;   // refused like any bad frame: its band is left as it is
    const size_t count = size_t(w) * size_t(h);
    if (bufSize_ < count + LzwDecoder::kSlack) {
        bufSize_ = count + LzwDecoder::kSlack;
        buf_.reset(new uint8_t[bufSize_]);
    }
    const size_t n = lzw_.decode(block, len, pos, minCodeSize, buf_.get(), count, bufSize_);
    // Only the rows the data reached are placed (a short last one ends in
    // 0s): the band below them is 0 already, and a frame that claims far
    // more pixels than its bytes hold costs no memory for them.
    const size_t rows = std::min(size_t(h), (n + size_t(w) - 1) / size_t(w));
    std::memset(buf_.get() + n, 0, rows * size_t(w) - n);

    // Indices a smaller table has no colour for become 0, but for the
    // transparent one, which is transparent whatever the table's size; full
    // tables keep theirs, a plain copy.
    uint8_t map[256];
    const uint8_t* through = nullptr;
    if (colours != 0 && colours < 256 && (size_t(1) << minCodeSize) > colours && anyIndexFrom(buf_.get(), n, colours)) {
        for (size_t i = 0; i < 256; ++i)
            map[i] = i < colours || int(i) == keep ? uint8_t(i) : 0;
        through = map;
    }
    if (rowsWritten)
        *rowsWritten = (packed & 0x40) != 0 && rows > 0 ? h : int32_t(rows);
    PlaceImageRows(buf_.get(), w, h, (packed & 0x40) != 0, dst.row(0) + x, -ptrdiff_t(dst.stride()), through,
                   int32_t(rows));
    return true;
}

} // namespace anigif
