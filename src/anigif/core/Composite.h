#pragma once
// What the control shows, frame after frame, without a window: loads GIF
// bytes into an engine and paints every frame in order, the way the
// control does. Used by gifdump, the tests and the fuzzer.

#include "anigif/core/AniGifEngine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace anigif {

// A host with no window: run mode, no timers, a fixed inner size.
class HeadlessHost : public AniGifEngine::Host {
public:
    int32_t width = 0, height = 0;
    void InnerSize(int32_t& w, int32_t& h) const override { w = width; h = height; }
    bool SetTimer(int32_t) override { return true; }
    // A band's surface pair and a picture of the inner size (the GIF's own
    // when 0).
    int64_t SurfaceBytes(int32_t gifWidth, int32_t gifHeight) const override
    {
        return PaintingBytes(width > 0 ? width : gifWidth, height > 0 ? height : gifHeight);
    }
};

struct ComposedFrame {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb;   // premultiplied 0xAARRGGBB, top row first
    bool straight = false;        // painted straight to pixels, not over the black and white pair
};

struct ComposeOptions {
    int32_t mirror = 0;
    int32_t stretch = 4;             // actual size
    int32_t width = 0, height = 0;   // the inner size; 0 for the picture's own
    bool straight = true;            // straight to pixels where the painter can, as the control paints
    int32_t maxFrames = 0;           // 0 for every frame
    bool onDemand = false;           // frames decoded as they are painted, whatever their size
};

// Frames as painted, in order, each handed to `each` as it is done (the
// next paint reuses its memory); false when the bytes do not load. report,
// when given, receives why the load shows less than every frame (empty
// when it shows them all).
bool ComposeEachFrame(const std::vector<uint8_t>& gif, const ComposeOptions& options,
                      const std::function<void(const ComposedFrame&)>& each, std::string* report = nullptr);
// Frames as painted, in order; empty when the bytes do not load.
std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, const ComposeOptions& options);
inline std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, int32_t mirror = 0)
{
    return ComposeFrames(gif, ComposeOptions{mirror});
}

} // namespace anigif
