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
        e.PaintFrame(i, s.dc());
        out.push_back(ComposedFrame{s.width(), s.height(), s.argb()});
    }
    return out;
}

} // namespace anigif
