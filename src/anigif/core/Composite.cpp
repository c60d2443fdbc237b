/*
 * Paints a GIF through the engine into plain pixel arrays, without a window. The constructor sets
 * up host and engine, loads the bytes and sizes the picture; paint then runs the engine once per
 * band of rows, taking pixels written directly or read back from a surface. ComposeEachFrame
 * drives this over the frames in order, and ComposeFrames collects copies.
 */
#include "anigif/core/Composite.h"

#include <algorithm>
#include <memory>

namespace anigif {

HeadlessPainter::HeadlessPainter(std::vector<uint8_t> gif, const ComposeOptions& options) : options_(options)
{
    // Set before the load, whose memory budget counts the host's surfaces by these sizes.
    host_.width = options.width;
    host_.height = options.height;
    host_.keepsWholePicture = options.wholePicture;
    engine_.Stretch = options.stretch;
    engine_.DelayAnimation = 0;
    engine_.Mirrored = options.mirror;
    if (options.onDemand)
        engine_.StripLimit = 0;
    engine_.GifBuffer = std::move(gif);
    loaded_ = engine_.LoadGIFBuffer() != 0;
    if (!loaded_)
        return;
    const int32_t w = options.width > 0 ? options.width : engine_.GifWidth();
    const int32_t h = options.height > 0 ? options.height : engine_.GifHeight();
    picture_.width = w;
    picture_.height = h;
    keep_ = options.wholePicture || PaintingBytes(w, h) <= kKeptPictureBytes;
    // One picture kept across frames, as the control keeps its own: a
    // straight paint must cover all of it.
    if (keep_)
        picture_.argb.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
}

void HeadlessPainter::paint(int32_t frame, const Band& band)
{
    const int32_t w = picture_.width, h = picture_.height;
    const int32_t rows = PaintingBandRows(w, h);
    picture_.straight = true;
    for (int32_t top = 0; top < h; top += rows) {
        const int32_t bh = std::min(rows, h - top);
        // A height of 250 in bands of 100 gives 100, 100 and 50: the short last band needs a new
        // surface, while equal ones reuse it cleared, since direct painting assumes a fresh pair.
        if (!surface_ || surface_->height() != bh)
            surface_ = std::make_unique<Surface>(w, bh);
        else
            surface_->clear();
        if (!keep_)
            bandPixels_.resize(size_t(w) * size_t(bh));
        uint32_t* at = keep_ ? picture_.argb.data() + size_t(top) * size_t(w) : bandPixels_.data();
        ArgbOut direct{at, size_t(w), w, bh};
        Dc dc = surface_->dc();
        dc.originY = top;
        if (options_.straight)
            dc.direct = &direct;
        // Where the engine has a canvas, the first band advances it to this frame; later bands
        // find it there and only draw their part.
        engine_.PaintFrame(frame, dc);
        if (!direct.done)
            surface_->argb(at, size_t(w));
        // One band read back from the surface makes the whole picture count as not straight.
        picture_.straight = picture_.straight && direct.done;
        if (band)
            band(top, bh, at);
    }
}

bool ComposeEachFrame(std::vector<uint8_t> gif, const ComposeOptions& options,
                      const std::function<void(const ComposedFrame&)>& each, std::string* report)
{
    ComposeOptions whole = options;
    whole.wholePicture = true;
    HeadlessPainter p(std::move(gif), whole);
    if (report)
        *report = p.report();
    if (!p.loaded())
        return false;
    const int32_t all = p.engine().FrameCount();
    const int32_t frames = options.maxFrames > 0 ? std::min(options.maxFrames, all) : all;
    for (int32_t i = 1; i <= frames; ++i) {
        p.paint(i);
        each(p.picture());
    }
    return true;
}

std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, const ComposeOptions& options)
{
    std::vector<ComposedFrame> out;
    ComposeEachFrame(gif, options, [&](const ComposedFrame& f) { out.push_back(f); });
    return out;
}

} // namespace anigif
