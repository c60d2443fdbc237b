// GIF reader, decoder, strip builder, painter, mirroring and encoder over
// arbitrary bytes.
#include "anigif/core/Composite.h"
#include "anigif/core/GifDecoder.h"
#include "anigif/core/GifReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> gif(data, data + size);
    anigif::DecodeGif(data, size);

    // Keep each run quick: skip inputs whose frames would need huge bitmaps
    // (the caps themselves are tested, not the allocator's speed).
    anigif::GifIndex idx;
    int n = anigif::ParseGIFBlocks(gif, idx);
    int64_t area = 0;
    for (const auto& f : idx.Frames)
        area += int64_t(f.Width) * f.Height;
    if (n > 0 && (area > 1'000'000 || int64_t(idx.GifWidth) * idx.GifHeight > 1'000'000))
        return 0;

    anigif::HeadlessHost host;
    host.width = 37;
    host.height = 23;
    anigif::AniGifEngine e(host);
    e.Stretch = int32_t(size % 5);
    e.Mirrored = int32_t((size / 5) % 4);
    e.DelayAnimation = int32_t((size / 20) % 2);
    e.GifBuffer = gif;
    int32_t frames = e.LoadGIFBuffer();
    if (frames <= 0)
        return 0;
    anigif::Surface s(host.width, host.height);
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 1; i <= e.FrameCount() && i <= 16; ++i) {
            e.CurrentFrame = i;
            e.PaintStep(s.dc());
        }
        e.EncodeFrameAsGIF(e.FrameCount());
        e.SetMirrored(int32_t((size / 3) % 4));
        e.OnTimer();
        e.SetAction(3);
    }
    // A jump forward: the frames before it are composed first.
    if (e.FrameCount() > 0) {
        e.CurrentFrame = 1 + int32_t((size / 17) % size_t(e.FrameCount()));
        e.PaintStep(s.dc());
    }
    e.SetStretch(int32_t((size / 7) % 5));

    // Frames painted straight to pixels must equal frames composed over the
    // black and white pair.
    anigif::ComposeOptions o{int32_t((size / 13) % 4), int32_t((size / 11) % 5), 41, 29, true, 16};
    const auto straight = anigif::ComposeFrames(gif, o);
    o.straight = false;
    auto expectSame = [&](const std::vector<anigif::ComposedFrame>& other) {
        if (other.size() != straight.size())
            std::abort();
        for (size_t i = 0; i < straight.size(); ++i)
            if (other[i].argb != straight[i].argb)
                std::abort();
    };
    expectSame(anigif::ComposeFrames(gif, o));
    // And frames decoded as they are painted must equal the strip's.
    o.straight = true;
    o.onDemand = true;
    expectSame(anigif::ComposeFrames(gif, o));
    return 0;
}
