#pragma once
// The table: its seats (a bot in every seat no person holds), the
// spectators, readiness, the hand in play, the turn limit, departures and
// seats held for a reconnect. Plain C++: the server wires participants
// that speak frames, the tests wire their own.

#include "Deck.h"
#include "Hand.h"
#include "Participant.h"
#include "Scheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tablegame {

struct GameOptions {
    int seats = 3;                     // 2 or 3
    std::uint64_t seed = 1;
    int botDelayMs = 900;              // how long a bot takes to ready or move
    int turnLimitMs = 25000;           // longer than the client's own 16 s; then the seat is gone
    bool moveAtLimit = false;          // at the limit the server moves for the seat instead
    int holdInHandMs = 70000;          // a lost link during a hand waits this long for a reconnect
    int holdBetweenHandsMs = 10000;    // ... and between hands, where client and server may disagree about the hand
    int roomMultiplier = 10;
};

enum class MoveResult { Accepted, Ignored, Illegal };

class Game {
public:
    using Log = std::function<void(const std::string&)>;

    Game(GameOptions options, Scheduler& scheduler, Log log = {});
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    const GameOptions& options() const { return options_; }
    int seatCount() const { return options_.seats; }
    static std::uint8_t SeatBit(int seat) { return static_cast<std::uint8_t>(1 << seat); }
    // The seat from a seat bit of this table; -1 for anything else.
    int seatOfBit(int bit) const;

    const PlayerProfile& profile(int seat) const { return seat_(seat).profile; }
    bool isHuman(int seat) const { return !seat_(seat).profile.bot; }
    bool isReady(int seat) const { return seat_(seat).ready; }
    bool isLinked(int seat) const { return seat_(seat).linked; }
    Participant* participant(int seat) const { return seat_(seat).who.get(); }
    int seatOf(const std::string& account) const;   // -1 when the account holds no seat
    int humans() const;

    const Hand* hand() const { return hand_ ? &*hand_ : nullptr; }
    int handNumber() const { return handNumber_; }

    // People: a seat (a bot's, between hands) or, for a spectator, a view.
    bool canSit(const std::string& account) const;
    // Seats the player; a seat the account already holds is taken again
    // (during a hand that ends the table first). -1 when no seat is free.
    int sit(PlayerProfile who, std::unique_ptr<Participant> link);
    // Spectators watch from one playing seat: their records carry its bit.
    bool canWatch() const { return seatCount() == MaxSeats; }
    static constexpr int ViewSeat = 0;
    Participant* watch(std::unique_ptr<Participant> link);
    void unwatch(Participant* link);
    const std::vector<std::unique_ptr<Participant>>& watchers() const { return watchers_; }

    // What the seats do.
    void ready(int seat);
    MoveResult move(int seat, const Move& move);
    void leave(int seat);                    // a leave frame, or a held seat whose time ran out
    void linkLost(int seat);                 // the seat is held for a reconnect
    void linkBack(int seat);
    void setDialect(int seat, std::uint32_t dialect);

    // Ends the table with a notice to every person; the seats go to bots.
    void endTable(const std::string& notice);
    // The next player to sit takes this seat when a bot holds it then,
    // giving up the seat he holds (as a departure); once.
    void seatNextLoginAt(int seat) { nextSeat_ = seat; }

private:
    struct Seat {
        PlayerProfile profile;
        std::unique_ptr<Participant> who;
        bool ready = false;
        bool linked = true;
        std::optional<Scheduler::TimerId> hold;
    };

    Seat& seat_(int s) { return seats_.at(static_cast<size_t>(s)); }
    const Seat& seat_(int s) const { return seats_.at(static_cast<size_t>(s)); }
    void seatBot(int s);
    void installHuman(int s, PlayerProfile who, std::unique_ptr<Participant> link);
    void removeHumans();
    void forOthers(int except, const std::function<void(Participant&)>& fn);
    void forEveryoneInHand(const std::function<void(Participant&)>& fn);   // seats, and spectators dealt in
    void dropWatchers();
    void maybeDeal();
    void turn();
    void armTurnLimit();
    void cancelTimer(std::optional<Scheduler::TimerId>& t);
    void finishHand();
    void log(const std::string& line) const { if (log_) log_(line); }

    GameOptions options_;
    Scheduler& scheduler_;
    Log log_;
    Dealer dealer_;
    std::vector<Seat> seats_;
    std::vector<std::unique_ptr<Participant>> watchers_;
    std::vector<Participant*> watchingHand_;   // watchers that saw this hand's deal
    std::optional<Hand> hand_;
    int handNumber_ = 0;
    int previousWinner_ = -1;
    int botsMade_ = 0;
    int nextSeat_ = -1;
    std::optional<Scheduler::TimerId> turnLimit_;
    std::map<std::string, PlayerProfile> known_;   // numbers of players who left, for their return
};

} // namespace tablegame
