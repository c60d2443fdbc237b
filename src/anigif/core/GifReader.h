#pragma once
// The control's GIF reader: indexes GIF87a/89a bytes into frame records,
// palettes, the loop count and the extent, without decoding pixels.
// Positions in the buffer are numbered from 1, as the frame records keep them.

#include <array>
#include <cstdint>
#include <vector>

namespace anigif {

struct FrameRecord {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Delay = 0;          // milliseconds
    int32_t PaletteSlot = 0;    // 0 the global table, 1.. local tables
    int32_t BlockStart = 0;     // graphic control or image position; later StripOffset
    uint8_t TransparentIndex = 0;
    uint8_t TransparentFlag = 0;
    uint8_t Disposal = 0;
};

struct FrameBlock {
    int32_t BlockLength = 0;
    int32_t BlockPos = 0;
};

// Entries 0..255 colours (R * 65536 + G * 256 + B), entry 256 the count read.
using PaletteSlotTable = std::array<uint32_t, 257>;

// The most frames one GIF may hold (the count is 16-bit).
constexpr int kMaxFrames = 32767;

struct GifIndex {
    std::vector<FrameRecord> Frames;        // Frames[i - 1] is frame i
    std::vector<FrameBlock> FrameBlocks;    // FrameBlocks[i - 1] is row i
    std::vector<PaletteSlotTable> Palettes; // slot 0 the global table
    int32_t PaletteCount = 0;
    int32_t GifWidth = 0, GifHeight = 0;
    int32_t loops = 0;
    bool hasGlobalTable = false;
};

// Parses buf into idx (which the call resets) and returns the frame count;
// 0 for a bad signature, data that ends before the first complete image, or
// an image with no colour table at all.
int ParseGIFBlocks(const std::vector<uint8_t>& buf, GifIndex& idx);

} // namespace anigif
