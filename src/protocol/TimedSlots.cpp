/*
 * Counts up each slot that has a threshold, then goes through Order and runs the step of each slot
 * that is due, flagged and allowed.
 */
#include "protocol/TimedSlots.h"

namespace protocol {

void TimedSlots::runTick(const std::function<bool(int)>& mayRun, const std::function<void(int)>& step)
{
    for (size_t s = 0; s < TimedTicks.size(); ++s)
        if (Threshold[s] > 0)
            ++TimedTicks[s];
    for (int slot : Order) {
        const size_t s = static_cast<size_t>(slot);
        if (TimedTicks[s] >= Threshold[s] && TimedFlag[s] && (!mayRun || mayRun(slot))) {
            step(slot);
            if (slot != 1)
                TimedTicks[s] = 0;
        }
        // A due slot that may not run also starts counting again, so no backlog builds up while it
        // is off.
        if (TimedTicks[s] >= Threshold[s])
            TimedTicks[s] = 0;
    }
}

} // namespace protocol
