#pragma once
// GIF's variable-width LZW, decompressing. Every table entry names a string
// already in the output (where its prefix was written, one byte longer), so
// a code is a copy from earlier output, 16 bytes a step, front to back; no
// string is walked back through its prefixes. One decoder serves every
// image of a file: its table is made once, and only the part a code can
// reach is cleared.

#include <cstddef>
#include <cstdint>

namespace anigif {

class LzwDecoder {
public:
    // How far past the pixels it returns the decoder may write, when the
    // output has room for it.
    static constexpr size_t kSlack = 16;

    LzwDecoder();

    // Minimum code sizes with 8-bit indices: 1 to 8. Others are bad data.
    static constexpr bool CodeSizeOk(int minCodeSize) { return minCodeSize >= 1 && minCodeSize <= 8; }

    // Decompresses the data sub-blocks starting at data[pos] (the byte after
    // the minimum code size) into out, pixelCount indices in file order; pos
    // comes back past the block terminator (or at the end of the data).
    // capacity (at least pixelCount) is how many bytes of out may be
    // written: bytes from the returned count up to it are left undefined.
    // Returns the number of pixels decoded.
    size_t decode(const uint8_t* data, size_t length, size_t& pos, int minCodeSize, uint8_t* out,
                  size_t pixelCount, size_t capacity);

private:
    struct Window;
    class SubBlocks;
    Window topUp(SubBlocks& blocks, size_t bitPos, size_t runBytes);

    static constexpr uint32_t kMaxCodes = 4096;
    // Entry c's string: len_[c] bytes at from_[c] (earlier output, or a
    // table of every byte value for the roots). Length 0 marks a code that
    // names no string: the clear and end codes and entries not made yet.
    // The last slot is a spare that a full table writes to.
    const uint8_t* from_[kMaxCodes + 1];
    uint16_t len_[kMaxCodes + 1];
    uint32_t dirty_ = kMaxCodes + 1;   // lengths from here on are 0
    // The data sub-blocks' bytes, a run at a time, with eight zero bytes
    // after the last so that every code is one 64-bit read.
    static constexpr size_t kRun = 2048;
    uint8_t run_[kRun + 8];
};

} // namespace anigif
