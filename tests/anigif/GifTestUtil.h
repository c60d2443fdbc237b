#pragma once
// Helpers for the animated picture tests: a byte-level GIF builder, giflib's
// view of a file, and the GIF files to test with.

#include "anigif/core/GifEncoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Header and logical screen; globalBits 0 = no global table, else 2^bits
// entries whose colour i is (i, 2i, 3i).
inline Bytes header(int w, int h, int globalBits, const char* sig = "GIF89a")
{
    Bytes b(sig, sig + 6);
    put16(b, w);
    put16(b, h);
    b.push_back(uint8_t(globalBits ? 0x80 | (globalBits - 1) : 0));
    b.push_back(0);
    b.push_back(0);
    for (int i = 0; globalBits && i < (1 << globalBits); ++i) {
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(2 * i));
        b.push_back(uint8_t(3 * i));
    }
    return b;
}

inline void gce(Bytes& b, int disposal, int delayCs, bool transparent = false, int index = 0)
{
    Bytes g = {0x21, 0xF9, 0x04, uint8_t((disposal << 2) | (transparent ? 1 : 0))};
    b.insert(b.end(), g.begin(), g.end());
    put16(b, delayCs);
    b.push_back(uint8_t(index));
    b.push_back(0);
}

inline void netscape(Bytes& b, int loops)
{
    Bytes n = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1};
    b.insert(b.end(), n.begin(), n.end());
    put16(b, loops);
    b.push_back(0);
}

// An image whose pixels are `px` (w * h indices), compressed by our encoder;
// localBits adds a local table of 2^bits entries (colour i = (255 - i, 0, i)).
inline void image(Bytes& b, int l, int t, int w, int h, const Bytes& px, int localBits = 0)
{
    b.push_back(0x2C);
    put16(b, l);
    put16(b, t);
    put16(b, w);
    put16(b, h);
    b.push_back(uint8_t(localBits ? 0x80 | (localBits - 1) : 0));
    for (int i = 0; localBits && i < (1 << localBits); ++i) {
        b.push_back(uint8_t(255 - i));
        b.push_back(0);
        b.push_back(uint8_t(i));
    }
    if (w == 0 || h == 0) {
        // No pixels: code size 2, a clear and an end code.
        b.insert(b.end(), {0x02, 0x01, 0x2C, 0x00});
        return;
    }
    anigif::EncoderFrame e;
    e.width = w;
    e.height = h;
    e.topRow = px.data();
    e.rowStep = w;
    uint32_t pal[1] = {0};
    e.palette = pal;
    e.paletteCount = 1;
    Bytes enc = anigif::EncodeFrameGifBytes(e);
    // From the minimum code size to the zero block, without the trailer.
    b.insert(b.end(), enc.begin() + 791, enc.end() - 1);
}

// An image that claims w x h pixels and holds none (a clear and an end
// code): a few bytes that ask for a bitmap of any size.
inline void emptyImage(Bytes& b, int l, int t, int w, int h)
{
    b.push_back(0x2C);
    for (int v : {l, t, w, h})
        put16(b, v);
    b.push_back(0);
    b.insert(b.end(), {0x02, 0x01, 0x2C, 0x00});
}

// A GIF of gw x gh with a two-colour table whose frames (each with a
// graphic control of that disposal) hold no pixels.
struct NoPixelFrame {
    int left, top, width, height, disposal;
};
inline Bytes noPixelGif(int gw, int gh, const std::vector<NoPixelFrame>& frames);

inline Bytes solid(int w, int h, uint8_t v)
{
    return Bytes(size_t(w) * size_t(h), v);
}

inline void trailer(Bytes& b)
{
    b.push_back(0x3B);
}

inline Bytes noPixelGif(int gw, int gh, const std::vector<NoPixelFrame>& frames)
{
    Bytes b = header(gw, gh, 1);
    for (const NoPixelFrame& f : frames) {
        gce(b, f.disposal, 10);
        emptyImage(b, f.left, f.top, f.width, f.height);
    }
    trailer(b);
    return b;
}

// giflib's decode: per image the descriptor, palette and indices.
struct RefImage {
    int left, top, width, height;
    std::vector<uint32_t> palette;
    Bytes indices;
    std::vector<bool> rowOk;   // rows giflib decoded without an error
};
struct RefGif {
    bool opened = false;
    std::vector<RefImage> images;
};
RefGif giflibDecode(const Bytes& data);

Bytes readFile(const std::string& path);

// Pillow's reading of a GIF (Debian's /usr/bin/python3 with python3-pil):
// every frame as Pillow composes it, 0xAARRGGBB, not premultiplied, top
// row first; empty when Pillow cannot read it.
struct PillowFrames {
    int width = 0, height = 0;
    std::vector<std::vector<uint32_t>> frames;
};
PillowFrames pillowFrames(const Bytes& gif);

// A screen recording as Pillow writes one (tests/anigif/pillow.py): a full
// first frame, then frames below an unchanging title bar with palettes of
// their own, `distinct` of them over and over; transparent, with a
// see-through background and every frame after the first restored to it.
// Made once for all test cases, in the build tree. crc(n) is the CRC-32 of
// frame n's RGB bytes as Pillow composes it (RGBA, see-through pixels 0,
// when transparent): read by Pillow for the first frames, and for the
// later ones the frame that holds the same bytes and stands on the same.
struct ScreenRecording {
    std::string path;
    int width = 0, height = 0, frames = 0, distinct = 0;
    bool transparent = false;
    std::vector<uint32_t> pillowCrc;   // of frames 1.. as Pillow read them
    uint32_t crc(int n) const
    {
        int m = n;
        while (m > int(pillowCrc.size()))
            m -= distinct;
        return pillowCrc[size_t(m - 1)];
    }
    // Of a picture as the control composes it.
    uint32_t crcOf(const uint32_t* argb, size_t stride) const;
};
const ScreenRecording& screenRecording(int width, int height, int frames, bool transparent = false);

// The CRC-32 of the RGBA bytes of premultiplied pixels that are opaque or
// see-through (top row first), every see-through pixel 0.
uint32_t crc32Rgba(const uint32_t* argb, size_t stride, int width, int height);
// The CRC-32 of the RGB bytes of opaque premultiplied pixels (top row
// first); opaque set false when a pixel is not.
uint32_t crc32Rgb(const uint32_t* argb, size_t stride, int width, int height, bool& opaque);
// Every GIF under tests/data and every built-in picture.
std::vector<std::string> allGifFiles();

} // namespace giftest
