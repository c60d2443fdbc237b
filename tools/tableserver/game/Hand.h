#pragma once
// One hand from the deal to its last card: whose turn it is, the play to
// beat, the cards each seat still holds, and the legality of a move as the
// rules library reads it.

#include "Deck.h"
#include "Move.h"
#include "rules/RuleTables.h"

#include <array>
#include <string>
#include <vector>

namespace tablegame {

class Hand {
public:
    // `firstMover` leads the first trick.
    Hand(Deal deal, int firstMover);

    int seatCount() const { return static_cast<int>(held_.size()); }
    int bonusTask() const { return bonusTask_; }
    int toMove() const { return toMove_; }   // -1 once the hand is over
    bool leading() const { return toBeat_.LastPlayType == 0; }
    bool over() const { return winner_ >= 0; }
    int winner() const { return winner_; }
    const rules::PlayToBeat& toBeat() const { return toBeat_; }
    const Move& lastPlay() const { return lastPlay_; }

    const std::vector<rules::CardCode>& held(int seat) const { return held_.at(static_cast<size_t>(seat)); }
    const std::vector<rules::CardCode>& dealt(int seat) const { return dealt_.at(static_cast<size_t>(seat)); }
    int playedCount(int seat) const { return CardsPerSeat - static_cast<int>(held(seat).size()); }

    // The report that opens the hand: no cards, the first mover leads.
    Report opening() const;

    // Empty when `seat` may make this move now, else why not. `ranks` gets
    // the rank of each card as the accepted reading has it.
    std::string check(int seat, const Move& move, std::array<std::int16_t, rules::kHandSlots>* ranks = nullptr) const;

    // Makes a move that check() allowed; returns its report.
    Report apply(int seat, const Move& move);

private:
    int next(int seat) const { return (seat + 1) % seatCount(); }

    std::vector<std::vector<rules::CardCode>> held_;
    std::vector<std::vector<rules::CardCode>> dealt_;
    int bonusTask_ = 1;
    int toMove_ = 0;
    int winner_ = -1;
    int lastPlayer_ = -1;
    int passesInRow_ = 0;
    rules::PlayToBeat toBeat_;
    Move lastPlay_;
};

// The rank a card counts as in a play: a wild card's standing rank when it
// names one of 3..15, else the card's own rank.
int EffectiveRank(rules::CardCode card);

} // namespace tablegame
