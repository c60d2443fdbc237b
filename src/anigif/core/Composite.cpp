#include "anigif/core/Composite.h"

#include <algorithm>

namespace anigif {

std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, const ComposeOptions& options)
{
    HeadlessHost host;
    host.width = options.width;
    host.height = options.height;
    AniGifEngine e(host);
    e.Stretch = options.stretch;
    e.DelayAnimation = 0;
    e.Mirrored = options.mirror;
    e.GifBuffer = gif;
    std::vector<ComposedFrame> out;
    if (e.LoadGIFBuffer() == 0)
        return out;
    const int32_t w = options.width > 0 ? options.width : e.GifWidth();
    const int32_t h = options.height > 0 ? options.height : e.GifHeight();
    const int32_t frames = options.maxFrames > 0 ? std::min(options.maxFrames, e.FrameCount()) : e.FrameCount();
    // One picture kept across frames, as the control keeps its own: a
    // straight paint must cover all of it.
    std::vector<uint32_t> shown;
    for (int32_t i = 1; i <= frames; ++i) {
        Surface s(w, h);
        shown.resize(size_t(s.width()) * size_t(s.height()));
        ArgbOut direct{shown.data(), size_t(s.width()), s.width(), s.height()};
        Dc dc = s.dc();
        if (options.straight && !shown.empty())
            dc.direct = &direct;
        e.PaintFrame(i, dc);
        if (!direct.done)
            shown = s.argb();
        out.push_back(ComposedFrame{s.width(), s.height(), shown, direct.done});
    }
    return out;
}

} // namespace anigif
