#pragma once
// Writes one frame of colour indices as a single-image GIF89a: a 256-entry
// global table, an optional graphic control extension for transparency, and
// LZW data with 9- to 12-bit codes in 254-byte sub-blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace anigif {

struct EncoderFrame {
    int32_t width = 0, height = 0;
    const uint8_t* topRow = nullptr;   // first pixel of the frame's top row
    ptrdiff_t rowStep = 0;             // bytes from one row to the next one down
    const uint32_t* palette = nullptr; // R * 65536 + G * 256 + B
    int32_t paletteCount = 0;
    uint8_t transparentFlag = 0, transparentIndex = 0;
};

// Empty for a frame without pixels.
std::vector<uint8_t> EncodeFrameGifBytes(const EncoderFrame& frame);

} // namespace anigif
