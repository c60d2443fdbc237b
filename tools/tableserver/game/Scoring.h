#pragma once
// The settlement of a finished hand (the rule is written down in
// tools/tableserver/README.md).

#include "Hand.h"

#include <cstdint>
#include <vector>

namespace tablegame {

struct SeatResult {
    int seat = 0;
    std::int64_t score = 0;   // negative for a loser
    std::int64_t coins = 0;   // coin change: score times the room multiplier
};

struct Settlement {
    int winner = -1;
    int roomMultiplier = 1;
    int taskFactor = 1;              // the bonus task's factor when the winner met it, else 1
    std::vector<SeatResult> rows;    // one per seat, in seat order
    std::vector<int> revealed;       // the seats other than the winner, in seat order
    std::vector<std::vector<rules::CardCode>> left;   // per seat, the cards it still holds
};

// The combination type a bonus task asks for as the winning play, and its factor.
std::int16_t BonusTaskType(int task);
int BonusTaskFactor(int task);

// Scores a hand that is over.
Settlement Settle(const Hand& hand, int roomMultiplier);

} // namespace tablegame
