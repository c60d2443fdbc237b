/*
 * Scrolls overflowing captions with one shared timer. restart switches it on when a label
 * overflows, and step moves the labels on, each by its own rest time, until none overflows and the
 * timer stops. A caption that grows too long after that needs restart to move.
 */
#include "CaptionScroll.h"

#include <algorithm>

namespace platform {

CaptionScroll::CaptionScroll(Clock& clock, std::function<std::vector<Label*>()> labels)
    : timer_(clock, TimerPace::Exact), labels_(std::move(labels))
{
    timer_.setInterval(StepMs);
    timer_.TimerEvent = [this] { step(); };
}

CaptionScroll::Turn& CaptionScroll::turnOf(const Label& l)
{
    for (Turn& t : turns_)
        if (t.label == &l)
            return t;
    // The returned reference holds until the next push_back, which may move the entries.
    turns_.push_back({&l, RestMs});
    return turns_.back();
}

void CaptionScroll::restart(const Label& changed)
{
    turnOf(changed).restMs = RestMs;
    bool any = false;
    for (Label* l : labels_()) {
        l->setScrollPixels(l->ScrollPixels());
        any = any || l->OverflowPixels() > 0;
    }
    timer_.setEnabled(any);
}

void CaptionScroll::step()
{
    bool any = false;
    for (Label* l : labels_()) {
        Turn& t = turnOf(*l);
        const int over = l->OverflowPixels();
        if (over == 0) {
            if (l->ScrollPixels() != 0)
                l->setScrollPixels(0);
            t.restMs = RestMs;
            continue;
        }
        any = true;
        if (t.restMs > 0) {
            t.restMs -= StepMs;
            l->setScrollPixels(l->ScrollPixels());   // the box or the font may have changed
            continue;
        }
        // Reached once the rest at the end has run out. An overflow of 5 scrolls 2, 4, 5, rests
        // 2000 / 50 = 40 steps, then jumps to 0.
        if (l->ScrollPixels() >= over) {
            l->setScrollPixels(0);   // the end was read: back to the start
            t.restMs = RestMs;
            continue;
        }
        l->setScrollPixels(std::min(over, l->ScrollPixels() + StepPixels));
        if (l->ScrollPixels() >= over)
            t.restMs = RestMs;
    }
    if (!any)
        timer_.setEnabled(false);
}

} // namespace platform
