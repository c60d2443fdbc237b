#include "anigif/core/Composite.h"

#include <algorithm>
#include <memory>

namespace anigif {

bool ComposeEachFrame(const std::vector<uint8_t>& gif, const ComposeOptions& options,
                      const std::function<void(const ComposedFrame&)>& each, std::string* report)
{
    HeadlessHost host;
    host.width = options.width;
    host.height = options.height;
    AniGifEngine e(host);
    e.Stretch = options.stretch;
    e.DelayAnimation = 0;
    e.Mirrored = options.mirror;
    if (options.onDemand)
        e.StripLimit = 0;
    e.GifBuffer = gif;
    const bool loaded = e.LoadGIFBuffer() != 0;
    if (report)
        *report = e.LoadReport();
    if (!loaded)
        return false;
    const int32_t w = options.width > 0 ? options.width : e.GifWidth();
    const int32_t h = options.height > 0 ? options.height : e.GifHeight();
    const int32_t frames = options.maxFrames > 0 ? std::min(options.maxFrames, e.FrameCount()) : e.FrameCount();
    // One picture kept across frames, as the control keeps its own: a
    // straight paint must cover all of it. Painted in bands of rows.
    ComposedFrame shown{w, h, {}, false};
    shown.argb.resize(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    const int32_t rows = PaintingBandRows(w, h);
    std::unique_ptr<Surface> s;
    for (int32_t i = 1; i <= frames; ++i) {
        shown.straight = true;
        for (int32_t top = 0; top < h; top += rows) {
            const int32_t bh = std::min(rows, h - top);
            if (!s || s->height() != bh)
                s = std::make_unique<Surface>(w, bh);
            else
                s->clear();
            uint32_t* at = shown.argb.data() + size_t(top) * size_t(w);
            ArgbOut direct{at, size_t(w), w, bh};
            Dc dc = s->dc();
            dc.originY = top;
            if (options.straight)
                dc.direct = &direct;
            e.PaintFrame(i, dc);
            if (!direct.done)
                s->argb(at, size_t(w));
            shown.straight = shown.straight && direct.done;
        }
        each(shown);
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
