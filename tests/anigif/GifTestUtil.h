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
// Every GIF under tests/data and every built-in picture.
std::vector<std::string> allGifFiles();

} // namespace giftest
