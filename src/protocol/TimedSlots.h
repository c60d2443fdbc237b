#pragma once
// The ten timed slots of the 50 ms tick: a flag and a tick counter each.

#include <algorithm>
#include <array>
#include <functional>

namespace protocol {

class TimedSlots {
public:
    std::array<bool, 10> TimedFlag{};
    std::array<int, 10> TimedTicks{};

    // Ticks per step; 0 for the two unused slots.
    static constexpr std::array<int, 10> Threshold = {1, 2, 4, 8, 0, 1, 20, 20, 0, 40};
    // The order in which the slots are looked at.
    static constexpr std::array<int, 8> Order = {0, 1, 2, 3, 6, 7, 5, 9};

    bool& SendPending() { return TimedFlag[0]; }
    int& SendTicks() { return TimedTicks[0]; }
    bool& DataReceived() { return TimedFlag[1]; }
    int& RecvTicks() { return TimedTicks[1]; }
    bool& ConnectPending() { return TimedFlag[2]; }
    int& ConnectTicks() { return TimedTicks[2]; }
    bool& TalkBlink() { return TimedFlag[3]; }
    int& BlinkTicks() { return TimedTicks[3]; }
    bool& LinkWatchOn() { return TimedFlag[5]; }
    int& LinkTicks() { return TimedTicks[5]; }
    bool& TurnCountdownOn() { return TimedFlag[6]; }
    int& TurnTicks() { return TimedTicks[6]; }
    bool& RestartCountdownOn() { return TimedFlag[7]; }
    int& RestartTicks() { return TimedTicks[7]; }
    bool& BubbleShown() { return TimedFlag[9]; }
    int& BubbleTicks() { return TimedTicks[9]; }

    // Starts a slot: its flag on and its count from 0.
    void start(int slot)
    {
        TimedFlag[static_cast<size_t>(slot)] = true;
        TimedTicks[static_cast<size_t>(slot)] = 0;
    }

    void allOff() { TimedFlag.fill(false); }

    // The two countdowns (slots 6 and 7) count seconds in ticks. A tick that
    // came late stands for the ticks it missed: they are counted, up to the
    // one before the step, so a second still ends at most once a tick.
    void countMissedTicks(int ticks)
    {
        if (ticks <= 0)
            return;
        for (size_t s : {size_t{6}, size_t{7}}) {
            const int cap = Threshold[s] - 1;
            if (TimedTicks[s] < cap)
                TimedTicks[s] = std::min(TimedTicks[s] + ticks, cap);
        }
    }

    // One tick's worth of counting and stepping. `mayRun(slot)` adds a
    // slot's extra condition; `step(slot)` runs the slot's step.
    void runTick(const std::function<bool(int)>& mayRun, const std::function<void(int)>& step);
};

} // namespace protocol
