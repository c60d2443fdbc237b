#pragma once
// Decodes a frame's image block of GIF bytes straight into its box of the
// 8-bit frame strip. One decoder serves the frames of one build: the LZW
// table and the buffer of a frame's indices in file order are reused.

#include "anigif/core/LzwDecoder.h"
#include "anigif/core/Raster.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace anigif {

class FrameDecoder {
public:
    FrameDecoder();

    // block: len bytes from the image separator on. The frame's indices land
    // in rows 0.. of dst from column x, top row first; pixels the data does
    // not reach are 0, and so is an index past the frame's table (its local
    // one, else the global one of globalColours; 0 for none known), but for
    // keep (the transparent index, or -1), which stays. rowsWritten: the
    // rows of the band written. Returns false, writing nothing, when the
    // block is too short to hold its data or the frame does not fit in dst.
    bool decodeInto(const uint8_t* block, size_t len, Bitmap& dst, int32_t x, size_t globalColours = 0,
                    int keep = -1, int32_t* rowsWritten = nullptr);

private:
    LzwDecoder lzw_;
    std::unique_ptr<uint8_t[]> buf_;   // never zero-filled: overwritten first
    size_t bufSize_ = 0;
};

} // namespace anigif
