#pragma once
// The animated picture control that plays a GIF for `loops` passes and
// raises LoopsEnded at the end of the last one.

#include "anigif/AniGifControl.h"

namespace anigif {

class ucAniGIF : public AniGifControl {
    Q_OBJECT
public:
    explicit ucAniGIF(platform::Clock& clock, QWidget* parent = nullptr)
        : AniGifControl(clock, false, parent)
    {
    }
};

} // namespace anigif
