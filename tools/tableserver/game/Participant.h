#pragma once
// Everyone at the table hears the same events through this interface: the
// players of the seats and the spectators. A seat is also asked to act
// through it. A bot is a seat that answers from the rules; a remote player
// turns the events into frames for its client and answers from the frames
// that client sends.

#include "Move.h"
#include "Scoring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tablegame {

struct PlayerProfile {
    std::string account;      // single-byte text, at most 16 bytes
    std::string nickname;     // UTF-8
    bool bot = false;
    int sex = 1;              // 1 male, 0 female
    std::string portrait = "m1";
    std::int64_t coins = 10000;
    int logins = 1, wins = 0, losses = 0;
    std::uint32_t dialect = 0;   // 0: none announced
};

class Participant {
public:
    virtual ~Participant() = default;

    // Table events; every `seat` is a table seat (0 .. seat count - 1).
    // Just joined at `ownSeat` (a spectator: the seat it views): learns every seated player.
    virtual void welcomed(int /*ownSeat*/) {}
    virtual void playerSeated(int /*seat*/) {}     // a new player took the seat
    virtual void playerReady(int /*seat*/) {}
    virtual void playerLeft(int /*seat*/, const PlayerProfile& /*who*/) {}   // between hands
    virtual void dealt(const std::vector<rules::CardCode>& /*cards*/, int /*bonusTask*/) {}
    virtual void reported(const Report&) {}
    virtual void settled(const Settlement&) {}
    virtual void leftInPlay(int /*seat*/) {}       // the seat left during a hand: the table ends
    virtual void tableEnded(const std::string& /*notice*/) {}

    // Requests to a seat.
    virtual void readyWanted(int /*seat*/) {}      // the seat may ready for the next hand
    virtual void yourTurn(int /*seat*/) {}         // the seat is to move in the game's hand
};

} // namespace tablegame
