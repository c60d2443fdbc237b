#include "anigif/core/Composite.h"

namespace anigif {

std::vector<ComposedFrame> ComposeFrames(const std::vector<uint8_t>& gif, int32_t mirror)
{
    HeadlessHost host;
    AniGifEngine e(host);
    e.Stretch = 4;
    e.DelayAnimation = 0;
    e.Mirrored = mirror;
    e.GifBuffer = gif;
    std::vector<ComposedFrame> out;
    if (e.LoadGIFBuffer() == 0)
        return out;
    for (int32_t i = 1; i <= e.FrameCount(); ++i) {
        Surface s(e.GifWidth(), e.GifHeight());
        ComposedFrame frame{s.width(), s.height(), std::vector<uint32_t>(size_t(s.width()) * size_t(s.height()))};
        // As the control paints: straight to pixels where it can.
        ArgbOut direct{frame.argb.data(), size_t(frame.width), frame.width, frame.height};
        Dc dc = s.dc();
        if (!frame.argb.empty())
            dc.direct = &direct;
        e.PaintFrame(i, dc);
        if (!direct.done)
            frame.argb = s.argb();
        out.push_back(std::move(frame));
    }
    return out;
}

} // namespace anigif
