/*
 * Compresses one frame of colour indices into a complete GIF held in memory. EncodeFrameGifBytes
 * writes the fixed header parts at known offsets, then runs LZW with a hash table for the strings
 * seen and hands each code to LzwWriter, which packs the bits into sub-blocks. Both advance the
 * same output position, so the writer must be flushed before the closing bytes are added.
 * EncodeFrameAsGIF feeds it from the engine's strip and decodes the result again to return a
 * Picture.
 */
#include "anigif/core/GifEncoder.h"

#include "anigif/core/AniGifEngine.h"

#include <algorithm>
#include <cstring>

namespace anigif {

namespace {

constexpr int kHashSize = 5003;

// Packs codes lowest bit first. It holds references to the caller's buffer and position, which
// must outlive it. The caller raises or resets width between codes; a negative code flushes what
// is left.
class LzwWriter {
public:
    LzwWriter(std::vector<uint8_t>& out, size_t& pos) : out_(out), pos_(pos)
    {
        masks_[0] = 0;
        // masks_[k] is 2^k - 1, so masks_[k] + 1 serves as a shift by k.
        for (int k = 1; k <= 16; ++k)
            masks_[k] = 2 * masks_[k - 1] + 1;
        std::memset(sub_, 0, sizeof sub_);
    }
    int width = 9;
    uint32_t mask(int k) const { return masks_[k]; }

    void emit(int32_t code)
    {
        if (code >= 0) {
            // The code goes above the bits still held. After 256 at width 9, one bit of value 1
            // remains; code 5 then makes 1 + 5 * 2 = 11, and byte 11 goes out with two bits held.
            acc_ |= uint32_t(code) * (masks_[held_] + 1);
            held_ += width;
            while (held_ >= 8) {
                sub_[fill_] = uint8_t(acc_ & 255);
                acc_ >>= 8;
                held_ -= 8;
                // sub_[0] is kept for the length, so data fills 1 to 254. Setting fill_ to 0 lets
                // the increment below bring it back to 1.
                if (fill_ == 254) {
                    sub_[0] = 254;
                    if (out_.size() < pos_ + 261)
                        out_.resize(pos_ + 513, 0);
                    std::memcpy(out_.data() + pos_, sub_, 255);
                    pos_ += 255;
                    fill_ = 0;
                }
                fill_ += 1;
            }
            return;
        }
        if (held_ > 0) {
            sub_[fill_] = uint8_t(acc_);
            fill_ += 1;
        }
        // An empty sub-block would have length 0, which readers take for the terminator.
        if (fill_ == 1)
            return;
        sub_[0] = uint8_t(fill_ - 1);
        if (out_.size() < pos_ + size_t(fill_) + 7)
            out_.resize(pos_ + size_t(fill_) + 7, 0);
        std::memcpy(out_.data() + pos_, sub_, size_t(fill_));
        pos_ += size_t(fill_);
    }

private:
    std::vector<uint8_t>& out_;
    size_t& pos_;
    uint32_t masks_[17];
    uint8_t sub_[255];
    int fill_ = 1;
    uint32_t acc_ = 0;
    int held_ = 0;
};

} // namespace

std::vector<uint8_t> EncodeFrameGifBytes(const EncoderFrame& fr)
{
    if (fr.width <= 0 || fr.height <= 0 || !fr.topRow)
        return {};
    const size_t w = size_t(fr.width), h = size_t(fr.height);
    // The size is only a first guess with room for the headers; the writer enlarges the buffer as
    // needed, and it is cut to pos at the end.
    std::vector<uint8_t> out(w * h + 801, 0);
    static const uint8_t sig[6] = {'G', 'I', 'F', '8', '9', 'a'};
    std::memcpy(out.data(), sig, 6);
    out[6] = uint8_t(w);
    out[7] = uint8_t(w >> 8);
    out[8] = uint8_t(h);
    out[9] = uint8_t(h >> 8);
    out[10] = 0x87;
    // Table entries beyond the palette stay black from the zero fill.
    const int32_t n = std::clamp(fr.paletteCount, 0, 256);
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = fr.palette[i];
        out[13 + 3 * size_t(i)] = uint8_t(v >> 16);
        out[14 + 3 * size_t(i)] = uint8_t(v >> 8);
        out[15 + 3 * size_t(i)] = uint8_t(v);
    }
    size_t pos = 781;
    if (fr.transparentFlag == 1) {
        const uint8_t gce[8] = {0x21, 0xF9, 0x04, 0x01, 0, 0, fr.transparentIndex, 0};
        std::memcpy(out.data() + pos, gce, 8);
        pos += 8;
    }
    out[pos] = 0x2C;
    // The image takes its size from the screen descriptor. Its left, top and flag bytes stay 0:
    // placed at the origin, not interlaced, no local table.
    std::memcpy(out.data() + pos + 5, out.data() + 6, 4);
    out[pos + 10] = 8;
    pos += 11;

    std::vector<int32_t> keys(kHashSize, -1);
    std::vector<int32_t> codes(kHashSize, 0);
    LzwWriter lzw(out, pos);
    // 256 is the clear code and 257 the end code, so new strings start at 258.
    int32_t maxCode = 511, nextFree = 258;
    lzw.emit(256);
    auto pixel = [&](size_t x, size_t r) { return fr.topRow[ptrdiff_t(r) * fr.rowStep + ptrdiff_t(x)]; };
    int32_t prefix = pixel(0, 0);
    for (size_t r = 0; r < h; ++r) {
        for (size_t x = r == 0 ? 1 : 0; x < w; ++x) {
            const int32_t c = pixel(x, r);
            // The prefix is below 4096, so each pair of prefix and colour has its own key. The
            // slot below is at most 4095, inside the table.
            const int32_t key = c * 4096 + prefix;
            int32_t i = (c * 16) ^ prefix;
            if (keys[size_t(i)] == key) {
                prefix = codes[size_t(i)];
                continue;
            }
            bool found = false;
            if (keys[size_t(i)] >= 0) {
                // Each step, after wrapping, moves on by the first slot number: from 10 to 20,
                // then 30. The table size is prime and a clear comes before it can fill, so the
                // probe does not circle for ever.
                const int32_t step = i == 0 ? 1 : kHashSize - i;
                do {
                    i -= step;
                    if (i < 0)
                        i += kHashSize;
                    if (keys[size_t(i)] == key) {
                        prefix = codes[size_t(i)];
                        found = true;
                        break;
                    }
                } while (keys[size_t(i)] > 0);
            }
            if (found)
                continue;
            lzw.emit(prefix);
            prefix = c;
            codes[size_t(i)] = nextFree;
            keys[size_t(i)] = key;
            // The encoder is one entry ahead of a decoder, so the width grows when 512 is
            // assigned, not 511. At 4096 the clear code still goes out at 12 bits before the width
            // returns to 9; 257 becomes 258 through the increment below.
            if (nextFree > maxCode) {
                if (nextFree == 4096) {
                    lzw.emit(256);
                    std::fill(keys.begin(), keys.end(), -1);
                    lzw.width = 9;
                    nextFree = 257;
                } else {
                    lzw.width += 1;
                }
                maxCode = int32_t(lzw.mask(lzw.width));
            }
            nextFree += 1;
        }
    }
    lzw.emit(prefix);
    lzw.emit(257);
    // Pushes out the last bits and the unfinished sub-block, and moves pos to where the terminator
    // belongs.
    lzw.emit(-1);
    if (out.size() < pos + 2)
        out.resize(pos + 2, 0);
    out[pos] = 0;
    out[pos + 1] = 0x3B;
    out.resize(pos + 2);
    return out;
}

std::shared_ptr<Picture> AniGifEngine::EncodeFrameAsGIF(int32_t frame) const
{
    if (frame < 1 || frame > FrameCount() || !strip_ || !EnsureBand(frame))
        return nullptr;
    const FrameRecord& f = Frame(frame);
    // A frame without pixels, or one not in the strip, has nothing to write.
    if (f.Width <= 0 || f.Height <= 0 || f.BlockStart < 0 || int64_t(f.BlockStart) + f.Width > strip_->width() ||
        f.Height > strip_->height())
        return nullptr;
    EncoderFrame e;
    e.width = f.Width;
    e.height = f.Height;
    e.topRow = strip_->row(0) + f.BlockStart;
    // In the strip the next row down lies one stride lower in memory, hence the negative step.
    e.rowStep = -ptrdiff_t(strip_->stride());
    e.palette = SlotColours(f.PaletteSlot);
    e.paletteCount = ColourCount(f.PaletteSlot);
    e.transparentFlag = f.TransparentFlag;
    e.transparentIndex = f.TransparentIndex;
    auto bytes = EncodeFrameGifBytes(e);
    if (bytes.empty())
        return nullptr;
    return PictureFromBytes(bytes.data(), bytes.size());
}

} // namespace anigif
