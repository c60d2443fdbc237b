#pragma once
// Captions too long for their boxes, shown in turns: each rests at its
// start, moves left at a reading pace until its end is in view, rests
// there, and starts again. A name plate keeps its designed size and its
// font, and every character of a long name is read in its turn. Captions
// that fit stand still, and no timer runs while every caption fits.

#include "platform/Clock.h"
#include "platform/Label.h"

#include <functional>
#include <vector>

namespace platform {

class CaptionScroll {
public:
    static constexpr int StepMs = 50;
    static constexpr int StepPixels = 2;   // 40 pixels a second
    static constexpr int RestMs = 2000;

    // labels() names the watched labels, asked afresh at every step: the
    // arrays they live in may make and drop elements.
    CaptionScroll(Clock& clock, std::function<std::vector<Label*>()> labels);

    // A watched caption or box changed: it starts again from its start.
    void restart(const Label& changed);
    bool running() const { return timer_.Enabled(); }

private:
    struct Turn {
        const Label* label = nullptr;
        int restMs = RestMs;
    };
    void step();
    Turn& turnOf(const Label& l);

    Timer timer_;
    std::function<std::vector<Label*>()> labels_;
    std::vector<Turn> turns_;
};

} // namespace platform
