#pragma once
// Our own GIF decoder: the block structure, colour tables, LZW with the
// deferred clear code, interlaced images, minimum code sizes 1 to 8. It
// decodes to colour indices; colours are applied by whoever paints.
// Also the picture object made from complete GIF bytes (one image).

#include "anigif/core/Raster.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace anigif {

struct DecodedImage {
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint32_t> palette;   // 0x00RRGGBB; local table, else the global one
    std::vector<uint8_t> indices;    // width * height, display order, top row first
    // Pixels actually decoded before the data ended or went bad; the rest
    // of `indices` stays 0.
    size_t pixelsDecoded = 0;
};

struct DecodedGif {
    int32_t screenWidth = 0, screenHeight = 0;
    uint8_t backgroundIndex = 0;
    std::vector<uint32_t> globalPalette;
    std::vector<DecodedImage> images;
};

// Decodes up to maxImages images. Returns nothing for a bad signature or a
// header cut short; stops quietly at the trailer, an unknown block, an image
// whose minimum code size is not 1 to 8, or the end of the data, keeping the
// images decoded so far.
std::optional<DecodedGif> DecodeGif(const uint8_t* data, size_t length, size_t maxImages = SIZE_MAX);

// Decompresses the LZW data sub-blocks starting at data[pos] (the byte after
// the minimum code size) into out (pixelCount indices in file order). pos
// comes back past the block terminator (or at the end of the data).
// Returns the number of pixels written.
size_t DecodeLzwSubBlocks(const uint8_t* data, size_t length, size_t& pos, int minCodeSize,
                          uint8_t* out, size_t pixelCount);

// Copies an image's rows from file order (width * height bytes; the passes'
// order when interlaced) to display rows topRow + y * rowStep, through map
// (256 entries) unless it is null. Only the first `rows` rows in file order
// are copied; the others are left as they are.
void PlaceImageRows(const uint8_t* fileOrder, int32_t width, int32_t height, bool interlaced, uint8_t* topRow,
                    ptrdiff_t rowStep, const uint8_t* map, int32_t rows = INT32_MAX);

// A picture loaded from complete GIF bytes: the first image on its logical
// screen, as colour indices with the image's palette. It keeps the bytes it
// was made from, which is its persisted form.
class Picture {
public:
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> indices;    // Width * Height, top row first
    std::vector<uint32_t> palette;   // 256 entries, missing ones black
    std::vector<uint8_t> source;

    // Draws the picture into the box of an 8-bit bitmap: each pixel lands as
    // the destination table's entry nearest to its colour. Scales by
    // nearest pixel when the box differs from the picture's size.
    void Render(Bitmap& dst, Box box) const;
};

// Picture from the first `length` bytes; null when they cannot be read.
std::shared_ptr<Picture> PictureFromBytes(const uint8_t* bytes, size_t length);

} // namespace anigif
