#pragma once
// What the control shows, frame after frame, without a window: loads GIF
// bytes into an engine at actual size and paints every frame in order onto
// a fresh transparent surface. Used by gifdump, the tests and the fuzzer.

#include "anigif/core/AniGifEngine.h"

#include <cstdint>
#include <vector>

namespace anigif {

// A host with no window: run mode, no timers, a fixed inner size.
class HeadlessHost : public AniGifEngine::Host {
public:
    int32_t width = 0, height = 0;
    void InnerSize(int32_t& w, int32_t& h) const override { w = width; h = height; }
    bool SetTimer(int32_t) override { return true; }
};

struct ComposedFrame {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb;   // premultiplied 0xAARRGGBB, top row first
};

// Frames as painted, in order; empty when the bytes do not load.
std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, int32_t mirror = 0);

} // namespace anigif
