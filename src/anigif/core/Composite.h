#pragma once
// What the control shows, frame after frame, without a window: loads GIF
// bytes into an engine and paints every frame in order, the way the
// control does. Used by gifdump, the tests, the benchmarks and the fuzzer.

#include "anigif/core/AniGifEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace anigif {

// A host with no window: run mode, no timers, a fixed inner size.
class HeadlessHost : public AniGifEngine::Host {
public:
    int32_t width = 0, height = 0;
    // Whether the painter keeps the whole picture, whatever its size, or
    // only up to the figure a control keeps (beyond, a band at a time).
    bool keepsWholePicture = true;
    void InnerSize(int32_t& w, int32_t& h) const override { w = width; h = height; }
    bool SetTimer(int32_t) override { return true; }
    // A band's surface pair and the picture of the inner size (the GIF's
    // own when 0), as much of it as is kept.
    int64_t SurfaceBytes(int32_t gifWidth, int32_t gifHeight) const override
    {
        const int32_t w = width > 0 ? width : gifWidth, h = height > 0 ? height : gifHeight;
        return keepsWholePicture ? PaintingBytes(w, h) : ShownPaintingBytes(w, h);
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
    bool wholePicture = true;        // every frame whole in one picture, else as a control keeps it
};

// One load painted frame by frame as the control paints it, in bands of
// rows. With wholePicture the picture is kept whole; otherwise only as far
// as a control keeps it, and a larger one is handed out a band at a time.
class HeadlessPainter {
public:
    HeadlessPainter(std::vector<uint8_t> gif, const ComposeOptions& options);
    bool loaded() const { return loaded_; }
    const std::string& report() const { return engine_.LoadReport(); }
    AniGifEngine& engine() { return engine_; }
    int32_t width() const { return picture_.width; }
    int32_t height() const { return picture_.height; }
    // Whether paint keeps the whole picture.
    bool keepsPicture() const { return keep_; }
    // Paints frame i; each band (top row, rows, pixels of width per row)
    // goes to `band` when given, and the picture keeps it when kept.
    using Band = std::function<void(int32_t top, int32_t rows, const uint32_t* argb)>;
    void paint(int32_t frame, const Band& band = {});
    // The picture as painted last (kept only).
    const ComposedFrame& picture() const { return picture_; }

private:
    HeadlessHost host_;
    AniGifEngine engine_{host_};
    ComposeOptions options_;
    bool loaded_ = false, keep_ = true;
    ComposedFrame picture_;
    std::vector<uint32_t> bandPixels_;
    std::unique_ptr<Surface> surface_;
};

// Frames as painted, in order, each handed to `each` as it is done (the
// next paint reuses its memory); false when the bytes do not load. report,
// when given, receives why the load shows less than every frame (empty
// when it shows them all).
bool ComposeEachFrame(std::vector<uint8_t> gif, const ComposeOptions& options,
                      const std::function<void(const ComposedFrame&)>& each, std::string* report = nullptr);
// Frames as painted, in order; empty when the bytes do not load.
std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, const ComposeOptions& options);
inline std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, int32_t mirror = 0)
{
    return ComposeFrames(gif, ComposeOptions{mirror});
}

} // namespace anigif
