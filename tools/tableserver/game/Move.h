#pragma once
// A seat's move and the report of it that every receiver gets.

#include "rules/CardCode.h"

#include <cstdint>
#include <vector>

namespace tablegame {

struct Move {
    bool pass = true;
    std::int16_t type = 0;                // combination type of a play
    std::vector<rules::CardCode> cards;   // position order; a wild card carries the rank it stands for in b0's high nibble

    static Move Pass() { return {}; }
    static Move Play(std::int16_t type, std::vector<rules::CardCode> cards) { return {false, type, std::move(cards)}; }
};

struct Report {
    int seat = -1;           // the seat that moved; -1 on the opening report of a hand
    int next = -1;           // the seat to move; -1 once the hand is over
    bool newTrick = false;   // `next` leads a new trick
    Move move;
};

} // namespace tablegame
