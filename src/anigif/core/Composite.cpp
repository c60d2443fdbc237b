#include "anigif/core/Composite.h"

#include <algorithm>

namespace anigif {

bool ComposeEachFrame(const std::vector<uint8_t>& gif, const ComposeOptions& options,
                      const std::function<void(const ComposedFrame&)>& each)
{
    HeadlessHost host;
    host.width = options.width;
    host.height = options.height;
    AniGifEngine e(host);
    e.Stretch = options.stretch;
    e.DelayAnimation = 0;
    e.Mirrored = options.mirror;
    e.GifBuffer = gif;
    if (e.LoadGIFBuffer() == 0)
        return false;
    const int32_t w = options.width > 0 ? options.width : e.GifWidth();
    const int32_t h = options.height > 0 ? options.height : e.GifHeight();
    const int32_t frames = options.maxFrames > 0 ? std::min(options.maxFrames, e.FrameCount()) : e.FrameCount();
    // One picture kept across frames, as the control keeps its own: a
    // straight paint must cover all of it.
    ComposedFrame shown{w, h, {}, false};
    for (int32_t i = 1; i <= frames; ++i) {
        Surface s(w, h);
        shown.width = s.width();
        shown.height = s.height();
        shown.argb.resize(size_t(s.width()) * size_t(s.height()));
        ArgbOut direct{shown.argb.data(), size_t(s.width()), s.width(), s.height()};
        Dc dc = s.dc();
        if (options.straight && !shown.argb.empty())
            dc.direct = &direct;
        e.PaintFrame(i, dc);
        if (!direct.done)
            s.argb(shown.argb.data(), size_t(s.width()));
        shown.straight = direct.done;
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
