#pragma once
// The image block of one w x h frame of 8-bit indices (top row first), as
// our encoder writes it, for the benchmarks' made-up animations.

#include "anigif/core/GifEncoder.h"

#include <cstdint>
#include <vector>

namespace gifbench {

inline void appendImage(std::vector<uint8_t>& b, int w, int h, const uint8_t* px)
{
    static const std::vector<uint32_t> pal(256, 0);
    anigif::EncoderFrame e;
    e.width = w;
    e.height = h;
    e.topRow = px;
    e.rowStep = w;
    e.palette = pal.data();
    e.paletteCount = 256;
    const std::vector<uint8_t> one = anigif::EncodeFrameGifBytes(e);
    // From the image descriptor on, without the header, its table and the trailer.
    b.insert(b.end(), one.begin() + 781, one.end() - 1);
}

} // namespace gifbench
