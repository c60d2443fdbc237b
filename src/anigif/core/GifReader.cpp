/*
 * Indexes a GIF in one pass, noting where each image lies and how it is to be shown, while its
 * compressed data is stepped over. ParseGIFBlocks drives a Reader whose position moves with each
 * read. A graphic control fills a pending record, which the next image completes and stores.
 * Running out of bytes throws EndOfData, which is caught as an ordinary end, so the frames stored
 * so far are kept.
 */
#include "anigif/core/GifReader.h"

#include <algorithm>
#include <cstring>

namespace anigif {

namespace {

struct EndOfData {};

// Reads GIF bytes at 1-based positions; every read is bounds-checked.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : buf(b) {}

    const std::vector<uint8_t>& buf;
    int64_t ReadPos = 1;
    std::vector<uint8_t> GifScratch;

    bool inBuffer(int64_t pos) const { return pos >= 1 && pos <= int64_t(buf.size()); }

    uint8_t ReadGifByte()
    {
        if (!inBuffer(ReadPos))
            throw EndOfData{};
        return buf[size_t(ReadPos++ - 1)];
    }
    uint32_t ReadGifWord()
    {
        // Both bytes are checked before either is used, so a failed read leaves the position
        // alone.
        if (!inBuffer(ReadPos) || !inBuffer(ReadPos + 1))
            throw EndOfData{};
        uint32_t v = buf[size_t(ReadPos - 1)] | uint32_t(buf[size_t(ReadPos)]) << 8;
        ReadPos += 2;
        return v;
    }
    // Reads n bytes into GifScratch when all are there; else reads nothing.
    void ReadGifBytes(int64_t n)
    {
        // When bytes are short the buffer keeps its n zeros and nothing is thrown. The signature
        // is read outside the try block and depends on this: the zeros simply fail to match.
        GifScratch.assign(size_t(std::max<int64_t>(n, 0)), 0);
        if (n <= 0 || !inBuffer(ReadPos) || !inBuffer(ReadPos + n - 1))
            return;
        std::memcpy(GifScratch.data(), buf.data() + (ReadPos - 1), size_t(n));
        ReadPos += n;
    }
    void ReadColorTable(GifIndex& idx, int32_t slot, int k)
    {
        int64_t count = int64_t(1) << k;
        // k is the exponent, so k = 8 needs 768 bytes. The whole table is checked first, so a cut
        // one throws before any slot is added.
        if (!inBuffer(ReadPos) || !inBuffer(ReadPos + 3 * count - 1))
            throw EndOfData{};
        // Slots skipped over are created empty, as slot 0 is when a file has local tables only.
        if (int32_t(idx.Palettes.size()) <= slot)
            idx.Palettes.resize(size_t(slot) + 1, PaletteSlotTable{});
        PaletteSlotTable& t = idx.Palettes[size_t(slot)];
        const uint8_t* p = buf.data() + (ReadPos - 1);
        for (int64_t i = 0; i < count; ++i)
            t[size_t(i)] = uint32_t(p[3 * i]) << 16 | uint32_t(p[3 * i + 1]) << 8 | p[3 * i + 2];
        t[256] = uint32_t(count);
        ReadPos += 3 * count;
    }
    void SkipSubBlocks()
    {
        while (inBuffer(ReadPos)) {
            uint8_t n = buf[size_t(ReadPos - 1)];
            if (n == 0)
                break;
            ReadPos += int64_t(n) + 1;
        }
        // Steps over the terminator. If the buffer ended first, nothing is thrown here, but the
        // position lies beyond it and the next read throws.
        ReadPos += 1;
    }
};

// Only the bytes read are folded, so want must already be in the case that upper selects.
bool equalsFolded(const std::vector<uint8_t>& got, const char* want, bool upper)
{
    size_t n = std::strlen(want);
    if (got.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = got[i];
        if (upper && c >= 'a' && c <= 'z')
            c = uint8_t(c - 32);
        if (!upper && c >= 'A' && c <= 'Z')
            c = uint8_t(c + 32);
        if (c != uint8_t(want[i]))
            return false;
    }
    return true;
}

} // namespace

int ParseGIFBlocks(const std::vector<uint8_t>& buf, GifIndex& idx)
{
    idx = GifIndex{};
    // There must be a row for the image about to be read, since its position is written before it
    // is counted; the growth further down keeps one spare.
    idx.FrameBlocks.resize(10);
    Reader r(buf);
    int count = 0;
    FrameRecord pending;

    r.ReadGifBytes(6);
    if (!equalsFolded(r.GifScratch, "gif89a", false) && !equalsFolded(r.GifScratch, "gif87a", false))
        return 0;

    try {
        // Counted from 1, byte 11 holds the screen's flags and byte 14 follows the 13-byte header.
        r.ReadPos = 11;
        uint8_t packed = r.ReadGifByte();
        r.ReadPos = 14;
        if (packed & 0x80) {
            idx.PaletteCount = 0;
            r.ReadColorTable(idx, 0, (packed & 7) + 1);
            idx.hasGlobalTable = true;
        }
        for (;;) {
            uint8_t b = r.ReadGifByte();
            if (b == 0x00)
                continue;
            if (b == 0x21) {
                int64_t introducer = r.ReadPos - 1;
                uint8_t label = r.ReadGifByte();
                if (label == 0xFF) {
                    uint8_t n = r.ReadGifByte();
                    r.ReadGifBytes(n);
                    if (equalsFolded(r.GifScratch, "NETSCAPE2.0", true)) {
                        uint8_t size = r.ReadGifByte();
                        if (size == 3) {
                            r.ReadGifByte();
                            idx.loops = int32_t(r.ReadGifWord());
                        } else {
                            // Any other size byte is given back, so that SkipSubBlocks reads it as
                            // a block length and stays in step.
                            r.ReadPos -= 1;
                        }
                    }
                    r.SkipSubBlocks();
                } else if (label == 0xF9) {
                    // Starting afresh means that of several graphic controls before one image, the
                    // last one counts.
                    pending = FrameRecord{};
                    pending.BlockStart = int32_t(introducer);
                    r.ReadGifByte();   // block size, layout of size 4 assumed
                    uint8_t gp = r.ReadGifByte();
                    // Flags 0x0D give disposal 3 and transparency 1. Two bits are kept, so values
                    // 4 to 7 fold onto 0 to 3. The first frame has nothing before it to restore,
                    // so 3 becomes 0 there.
                    pending.Disposal = uint8_t((gp >> 2) & 3);
                    if (pending.Disposal == 3 && count == 0)
                        pending.Disposal = 0;
                    // The file counts hundredths of a second: 5 becomes 50 milliseconds.
                    pending.Delay = int32_t(r.ReadGifWord()) * 10;
                    pending.TransparentFlag = gp & 1;
                    if (pending.TransparentFlag == 1)
                        pending.TransparentIndex = r.ReadGifByte();
                    else
                        r.ReadPos = pending.BlockStart + 7;
                    r.SkipSubBlocks();
                } else {
                    r.SkipSubBlocks();
                }
            } else if (b == 0x2C) {
                if (count >= kMaxFrames)
                    break;   // the count holds no more; keep those read
                int64_t sep = r.ReadPos - 1;
                idx.FrameBlocks[size_t(count)].BlockPos = int32_t(sep);
                // Positions start at 1, so 0 means no graphic control came first, and the image
                // separator is used instead.
                if (pending.BlockStart == 0)
                    pending.BlockStart = int32_t(sep);
                pending.Left = int32_t(r.ReadGifWord());
                pending.Top = int32_t(r.ReadGifWord());
                pending.Width = int32_t(r.ReadGifWord());
                pending.Height = int32_t(r.ReadGifWord());
                uint8_t ip = r.ReadGifByte();
                if (ip & 0x80) {
                    // Local tables are numbered from 1 even without a global one, since slot 0 is
                    // what frames without their own table refer to. The count rises only after the
                    // table has been read whole.
                    pending.PaletteSlot = idx.PaletteCount + 1;
                    r.ReadColorTable(idx, pending.PaletteSlot, (ip & 7) + 1);
                    idx.PaletteCount = pending.PaletteSlot;
                } else if (!idx.hasGlobalTable) {
                    // One image without any colour table rejects the whole file, including frames
                    // already read.
                    idx.Frames.clear();
                    return 0;
                }
                r.ReadGifByte();   // LZW minimum code size
                r.SkipSubBlocks();
                ++count;
                FrameBlock& row = idx.FrameBlocks[size_t(count - 1)];
                // Runs from the separator through the terminator, as ReadPos is now just past it.
                row.BlockLength = int32_t(r.ReadPos - row.BlockPos);
                if (count == int(idx.FrameBlocks.size()))
                    idx.FrameBlocks.resize(size_t(count) + 5);
                idx.Frames.push_back(pending);
                // The extent comes from the frames, not from the screen size in the header: a
                // frame 50 wide at 10 needs 60.
                idx.GifWidth = std::max(idx.GifWidth, pending.Left + pending.Width);
                idx.GifHeight = std::max(idx.GifHeight, pending.Top + pending.Height);
                // A graphic control applies to one image only, so the next one must not inherit
                // its delay or transparency.
                pending = FrameRecord{};
            } else {
                break;
            }
        }
    } catch (const EndOfData&) {
    }
    return count;
}

} // namespace anigif
