/*
 * Builds the fixed deck and deals from it with a seeded generator. The shuffle, the ids and the
 * bonus task draw from one stream in that order, so changing the order or number of draws changes
 * the deals a seed gives.
 */
#include "Deck.h"

#include <algorithm>
#include <numeric>

namespace tablegame {

std::vector<CardCode> DeckCards()
{
    std::vector<CardCode> deck;
    for (int rank = 3; rank <= rules::RankKing; ++rank)
        for (int suit : {Diamonds, Clubs, Hearts, Spades})
            deck.push_back(rules::MakeCard(rank, suit));
    for (int suit : {Diamonds, Clubs, Hearts})
        deck.push_back(rules::MakeCard(rules::RankAce, suit));
    deck.push_back(rules::MakeCard(rules::RankTwo, Spades, true));
    deck.push_back(rules::MakeCard(rules::RankLowJoker, Diamonds));
    deck.push_back(rules::MakeCard(rules::RankLowJoker + 1, Diamonds));
    return deck;
}

std::uint64_t SeededRandom::next()
{
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::below(int n)
{
    // A range of one returns 0 without advancing the generator.
    return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

Deal Dealer::deal(int seats)
{
    seats = std::clamp(seats, 2, MaxSeats);
    std::vector<CardCode> deck = DeckCards();
    for (int i = static_cast<int>(deck.size()) - 1; i > 0; --i)
        std::swap(deck[static_cast<size_t>(i)], deck[static_cast<size_t>(random_.below(i + 1))]);

    // The ids are shuffled apart from the cards, so an id tells nothing of the face.
    std::vector<int> ids(MaxCardId + 1);
    std::iota(ids.begin(), ids.end(), 0);
    for (int i = MaxCardId; i > 0; --i)
        std::swap(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(random_.below(i + 1))]);

    Deal d;
    d.hands.resize(static_cast<size_t>(seats));
    // Cards go round the seats in turn: three seats take 48 of the 50 and leave 2 out, two seats
    // take 32 and leave 18.
    for (int k = 0; k < seats * CardsPerSeat; ++k)
        d.hands[static_cast<size_t>(k % seats)].push_back(WithId(deck[static_cast<size_t>(k)], ids[static_cast<size_t>(k)]));
    d.bonusTask = 1 + random_.below(BonusTaskCount);
    return d;
}

} // namespace tablegame
