#pragma once
// What the GIF benchmark runs: the repository's real GIFs, our decode and
// our load-and-build, and giflib's decode of the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace gifbench {

using Bytes = std::vector<uint8_t>;

struct GifFile {
    std::string name;   // relative to its set's folder
    Bytes bytes;
};

struct GifSet {
    std::string name;
    std::vector<GifFile> files;
};

// The test suite's GIFs (tests/data/gif, every folder) and the built-in
// pictures (assets/gif), each sorted by name.
std::vector<GifSet> realGifSets();

// Our decoder alone: every image to colour indices. Returns the image count.
size_t oursDecode(const Bytes& gif);
// The control's load with every frame built into the strip. Returns the
// frame count.
int32_t oursLoad(const Bytes& gif);
// giflib's open, read of every image and close. Returns the image count.
int giflibDecode(const Bytes& gif);

// Prints per-file time ratios against giflib, for decode only and for load
// and build, with the medians per set and over all files.
void reportRatios(const std::vector<GifSet>& sets);

} // namespace gifbench
