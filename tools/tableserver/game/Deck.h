#pragma once
// The cards of a hand: the deck, a shuffle from a seed and the deal.

#include "rules/CardCode.h"

#include <cstdint>
#include <vector>

namespace tablegame {

using rules::CardCode;

inline constexpr int CardsPerSeat = 16;
inline constexpr int MaxSeats = 3;
inline constexpr int BonusTaskCount = 5;   // bonus tasks are 1..5
inline constexpr int MaxCardId = 127;      // the client names cards by an id below 128

enum SuitBit : int { Diamonds = 1, Clubs = 2, Hearts = 4, Spades = 8 };

// The 50 cards in a fixed order, every id 0: ranks 3 to king in the four
// suits, the aces of diamonds, clubs and hearts, the two of spades (the one
// wild card) and the two jokers, which carry suit bit 1 so their faces are
// 16 and 17.
std::vector<CardCode> DeckCards();

// The same card with another id.
inline CardCode WithId(CardCode c, int id)
{
    return static_cast<CardCode>((static_cast<std::uint32_t>(c) & 0x00FFFFFFu) | (static_cast<std::uint32_t>(id & 0x7F) << 24));
}

// The card as held, without the rank a wild card stood for in a play.
inline CardCode AsHeld(CardCode c) { return static_cast<CardCode>(static_cast<std::uint32_t>(c) & 0xFFFFFF0Fu); }

// The order of the client's own hand: rank, then suit bit (low 16 bits).
inline bool LowerCard(CardCode a, CardCode b) { return rules::CardSortKey(a, false) < rules::CardSortKey(b, false); }

struct Deal {
    std::vector<std::vector<CardCode>> hands;   // per seat, CardsPerSeat each
    int bonusTask = 1;
};

// A small generator of our own so that a seed gives the same deals with
// every standard library.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int below(int n);   // 0 <= value < n, for n >= 1

private:
    std::uint64_t state_;
};

class Dealer {
public:
    explicit Dealer(std::uint64_t seed) : random_(seed) {}

    // Shuffles the deck, gives every card a fresh id (unique, below 128)
    // and deals CardsPerSeat cards to each of `seats` seats (2 or 3); the
    // rest of the deck stays out of the hand.
    Deal deal(int seats);

private:
    SeededRandom random_;
};

} // namespace tablegame
