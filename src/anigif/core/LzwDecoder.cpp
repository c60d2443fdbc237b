#include "anigif/core/LzwDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace anigif {

namespace {

// Every byte value, then room for a 16-byte read from the last of them.
struct Roots {
    uint8_t b[256 + LzwDecoder::kSlack];
    constexpr Roots() : b()
    {
        for (int i = 0; i < 256; ++i)
            b[i] = uint8_t(i);
    }
};
constexpr Roots kRoots;

inline uint64_t load64le(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

// 16 bytes from src to dst through a register: a string copy may read bytes
// the same store then overwrites, and only the first ones count.
inline void copy16(uint8_t* dst, const uint8_t* src)
{
    uint8_t t[16];
    std::memcpy(t, src, 16);
    std::memcpy(dst, t, 16);
}

} // namespace

LzwDecoder::LzwDecoder() = default;   // entries are written before they are read

// The data sub-blocks from a position: their bytes without the counts.
class LzwDecoder::SubBlocks {
public:
    SubBlocks(const uint8_t* data, size_t length, size_t& pos) : data_(data), length_(length), pos_(pos) {}

    // Up to n bytes into to; fewer only at the end of the data.
    size_t take(uint8_t* to, size_t n)
    {
        size_t got = 0;
        while (got < n && !done_) {
            if (left_ == 0) {
                if (pos_ >= length_ || data_[pos_] == 0) {
                    skipTerminator();
                    break;
                }
                left_ = data_[pos_++];
            }
            const size_t k = std::min({left_, n - got, length_ - pos_});
            if (k == 0) {
                done_ = true;   // a block cut short by the end of the data
                break;
            }
            std::memcpy(to + got, data_ + pos_, k);
            got += k;
            pos_ += k;
            left_ -= k;
        }
        return got;
    }

    // Past the rest of the blocks and their terminator.
    void skipRest()
    {
        if (done_)
            return;
        pos_ = std::min(pos_ + left_, length_);
        left_ = 0;
        while (pos_ < length_ && data_[pos_] != 0)
            pos_ = std::min(pos_ + size_t(data_[pos_]) + 1, length_);
        skipTerminator();
    }

private:
    void skipTerminator()
    {
        if (pos_ < length_)
            ++pos_;
        done_ = true;
    }

    const uint8_t* data_;
    size_t length_;
    size_t& pos_;
    size_t left_ = 0;   // bytes left in the current block
    bool done_ = false;
};

// The bits at hand: bitPos into run_, totalBits of them, and below safeBits
// a code is whole whatever its width.
struct LzwDecoder::Window {
    size_t bitPos, totalBits, safeBits;
    bool last;   // the data has no more
};

// Moves the unread bytes to the front of the run and fills it up.
[[gnu::noinline]] LzwDecoder::Window LzwDecoder::topUp(SubBlocks& blocks, size_t bitPos, size_t runBytes)
{
    const size_t used = bitPos >> 3;
    std::memmove(run_, run_ + used, runBytes - used);
    runBytes -= used;
    const size_t want = kRun - runBytes;
    const size_t got = blocks.take(run_ + runBytes, want);
    runBytes += got;
    std::memset(run_ + runBytes, 0, 8);
    const size_t totalBits = runBytes * 8;
    const bool last = got < want;
    // Short of the end, a code may start wherever 64 bits follow.
    const size_t safeBits = last ? (totalBits >= 12 ? totalBits - 11 : 0) : totalBits - 64;
    return Window{bitPos & 7, totalBits, safeBits, last};
}

size_t LzwDecoder::decode(const uint8_t* data, size_t length, size_t& pos, int minCodeSize, uint8_t* out,
                          size_t pixelCount, size_t capacity)
{
    SubBlocks blocks(data, length, pos);
    if (!CodeSizeOk(minCodeSize)) {
        blocks.skipRest();
        return 0;
    }
    // The hot state stays in locals; the run is topped up out of line.
    Window w = topUp(blocks, 0, 0);
    size_t bitPos = w.bitPos, totalBits = w.totalBits, safeBits = w.safeBits;
    bool lastRun = w.last;
    uint32_t width = uint32_t(minCodeSize) + 1;
    uint32_t mask = (1u << width) - 1;
    auto read = [&](uint32_t& code) __attribute__((always_inline)) {
        if (bitPos >= safeBits) [[unlikely]] {
            if (!lastRun) {
                w = topUp(blocks, bitPos, totalBits / 8);
                bitPos = w.bitPos;
                totalBits = w.totalBits;
                safeBits = w.safeBits;
                lastRun = w.last;
            }
            if (lastRun && bitPos + width > totalBits)
                return false;   // the data ran out
        }
        code = uint32_t(load64le(run_ + (bitPos >> 3)) >> (bitPos & 7)) & mask;
        bitPos += width;
        return true;
    };

    const uint32_t clear = 1u << minCodeSize;
    const uint32_t eoi = clear + 1;
    // A string ending before fastEnd leaves pixels to decode, and its copy
    // in whole 16-byte steps stays inside the output.
    capacity = std::max(capacity, pixelCount);
    uint8_t* const end = out + pixelCount;
    uint8_t* const fastEnd = out + std::min(capacity >= kSlack ? capacity - kSlack : 0, pixelCount);
    uint8_t* o = out;
    uint32_t next = clear + 2;
    uint32_t code;

    if (minCodeSize == 1) {
        // The table starts at the size that would widen the codes and never
        // meets it again, so they stay two bits wide: each is a pixel, a
        // clear or the end.
        while (o < end && read(code) && code != eoi)
            if (code != clear)
                *o++ = uint8_t(code);
        blocks.skipRest();
        return size_t(o - out);
    }

    for (uint32_t i = 0; i < clear; ++i) {
        from_[i] = kRoots.b + i;
        len_[i] = 1;
    }
    // Writes a string at o; false once the pixels are all written.
    auto put = [&](const uint8_t* from, size_t len) __attribute__((always_inline)) {
        uint8_t* const to = o + len;
        if (to < fastEnd) [[likely]] {
            copy16(o, from);
            if (len > 16) [[unlikely]] {
                for (size_t k = 16; k < len; k += 16)
                    copy16(o + k, from + k);
            }
            // A code naming the entry just made reads its own first byte as
            // its last; reading it again after the copy is right for every
            // code.
            to[-1] = from[len - 1];
            o = to;
            return true;
        }
        // Near the end: byte by byte, and clipped at the pixel count.
        const size_t n = std::min(len, size_t(end - o));
        for (size_t k = 0; k < n; ++k)
            o[k] = from[k];
        o += n;
        return o < end;
    };
    // Codes below 2^width that name no entry yet must read as length 0.
    auto blank = [this](uint32_t from, uint32_t to) {
        if (dirty_ > from) {
            std::memset(len_ + from, 0, (std::min(dirty_, to) - from) * sizeof len_[0]);
            if (dirty_ <= to)
                dirty_ = from;
        }
    };

    while (o < end) {
        // At the start and after each clear code: the table holds the roots
        // only, and the first code must be one of them.
        dirty_ = std::max(dirty_, std::min(next + 1, kMaxCodes + 1));
        width = uint32_t(minCodeSize) + 1;
        mask = (1u << width) - 1;
        blank(clear, mask + 1);
        next = clear + 2;
        do {
            if (!read(code))
                goto done;
        } while (code == clear);
        if (code > clear)
            goto done;   // the end code, or a string before any was made
        // The entry the next code makes is this string and one byte more:
        // the next code's string starts with that byte and follows this one.
        from_[next] = o;
        len_[next] = 2;
        *o++ = uint8_t(code);

        for (;;) {
            if (!read(code)) [[unlikely]]
                goto done;
            const size_t len = len_[code];
            if (len == 0) [[unlikely]] {
                if (code == clear)
                    break;
                goto done;   // the end code, or one not in the table
            }
            ++next;   // a code naming the entry just made reads it too
            const uint8_t* from = from_[code];
            from_[next] = o;
            len_[next] = uint16_t(len + 1);
            if (!put(from, len)) [[unlikely]]
                goto done;
            if (next > mask) [[unlikely]] {
                if (width == 12)
                    goto full;   // no more entries; the width stays
                ++width;
                mask = mask * 2 + 1;
                dirty_ = std::max(dirty_, next + 1);
                blank(next + 1, mask + 1);
            }
        }
        continue;
    full:
        for (;;) {
            // The table is full: codes only name its entries until a clear.
            if (!read(code)) [[unlikely]]
                goto done;
            const size_t len = len_[code];
            if (len == 0) [[unlikely]] {
                if (code == eoi)
                    goto done;
                break;
            }
            if (!put(from_[code], len)) [[unlikely]]
                goto done;
        }
    }
done:
    dirty_ = std::max(dirty_, std::min(next + 1, kMaxCodes + 1));
    blocks.skipRest();
    return size_t(o - out);
}

} // namespace anigif
