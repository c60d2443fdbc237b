#pragma once
// The ten timed slots of the 50 ms tick: a flag and a tick counter each.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace protocol {

class TimedSlots {
public:
    std::array<bool, 10> TimedFlag{};
    std::array<int, 10> TimedTicks{};

    static constexpr int64_t TickMs = 50;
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

    // Starts a slot: its flag on and its count from 0; a countdown started
    // afresh owes nothing to time lost before.
    void start(int slot)
    {
        TimedFlag[static_cast<size_t>(slot)] = true;
        TimedTicks[static_cast<size_t>(slot)] = 0;
        lostMs_[static_cast<size_t>(slot)] = 0;
    }

    void allOff()
    {
        TimedFlag.fill(false);
        lostMs_.fill(0);
    }

    // The two countdowns (slots 6 and 7) count seconds in ticks. Time lost
    // before a tick (it came late) is owed to each countdown that ran
    // meanwhile (its flag set and `mayRun` true) and paid in ticks, up to
    // the one before the step: a late tick brings a countdown on by at most
    // one step, and what is left is paid at the next ticks. Whole ticks only,
    // so a countdown never ends before its time. While `pay` is false the
    // time is owed and nothing is paid.
    void countLostTime(int64_t ms, const std::function<bool(int)>& mayRun = {}, bool pay = true)
    {
        for (size_t s : {size_t{6}, size_t{7}}) {
            if (!TimedFlag[s] || (mayRun && !mayRun(static_cast<int>(s)))) {
                lostMs_[s] = 0;
                continue;
            }
            lostMs_[s] += std::max<int64_t>(0, ms);
            if (!pay)
                continue;
            const int cap = Threshold[s] - 1;
            const int ticks = static_cast<int>(std::min<int64_t>(lostMs_[s] / TickMs, std::max(0, cap - TimedTicks[s])));
            TimedTicks[s] += ticks;
            lostMs_[s] -= ticks * TickMs;
        }
    }
    // Lost time a countdown is still owed, in ms.
    int64_t lostMs(int slot) const { return lostMs_[static_cast<size_t>(slot)]; }

    // One tick's worth of counting and stepping. `mayRun(slot)` adds a
    // slot's extra condition; `step(slot)` runs the slot's step.
    void runTick(const std::function<bool(int)>& mayRun, const std::function<void(int)>& step);

private:
    std::array<int64_t, 10> lostMs_{};
};

} // namespace protocol
