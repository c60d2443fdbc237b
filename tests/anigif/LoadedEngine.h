#pragma once
// An engine loaded headless from GIF bytes, at actual size with every frame
// built during the load, for the canvas and painting tests.
#include "GifTestUtil.h"

#include "anigif/core/Composite.h"

namespace giftest {

struct Loaded {
    anigif::HeadlessHost host;
    anigif::AniGifEngine e{host};
    explicit Loaded(const Bytes& gif, bool design = false, bool onDemand = false)
    {
        e.Stretch = 4;
        e.DelayAnimation = 0;
        if (onDemand)
            e.StripLimit = 0;
        e.GifBuffer = gif;
        designMode = design;
        count = e.LoadGIFBuffer();
    }
    bool designMode;
    int count;
};

} // namespace giftest
