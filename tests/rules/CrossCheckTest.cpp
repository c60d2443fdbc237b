// Seeded random hands against random plays to beat: every hint must raise
// cards that the classification reads as the hinted type and that the beat
// comparison lets through. Two kinds of candidate are known to fail that by
// the rules themselves and are counted apart:
//  - three aces after three aces: listed, but three aces never beat three aces;
//  - two triples whose adjacent pairs are A-A with 2-2: the hint allows the
//    twos, the 10-card reading allows pairs only up to K-K-A-A.

#include "rules/Beat.h"
#include "rules/Classify.h"
#include "rules/Hints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

using namespace rules;

namespace {

using RankCells = std::vector<std::int16_t>;

int Uniform(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

void Repeat(RankCells& r, int rank, int times) { r.insert(r.end(), times, static_cast<std::int16_t>(rank)); }

// A play to beat as the dispatcher keeps it: type and ranks (wild cards at
// the rank they stood for).
struct Play {
    std::int16_t type;
    RankCells ranks;
};

Play RandomPlay(std::mt19937& rng)
{
    static constexpr std::int16_t kTypes[] = {1, 2, 3, 4, 5, 7, 9, 10, 12};
    const std::int16_t type = kTypes[Uniform(rng, 0, 8)];
    RankCells r;
    switch (type) {
    case Single: Repeat(r, Uniform(rng, 3, 17), 1); break;
    case Pair: Repeat(r, Uniform(rng, 3, 15), 2); break;
    case Straight: {
        const int L = Uniform(rng, 5, 13);
        if (L == 13 || Uniform(rng, 0, 3) == 0) {
            Repeat(r, RankTwo, 1);
            for (int i = 0; i < L - 1; ++i)
                Repeat(r, 3 + i, 1);
        } else {
            const int s = Uniform(rng, 3, 14 - L + 1);
            for (int i = 0; i < L; ++i)
                Repeat(r, s + i, 1);
        }
        break;
    }
    case ConsecutivePairs: {
        const int L = Uniform(rng, 2, 8);
        if (L == 2 && Uniform(rng, 0, 5) == 0) {
            Repeat(r, RankAce, 2);
            Repeat(r, RankTwo, 2);
        } else {
            const int s = Uniform(rng, 3, 14 - L + 1);
            for (int i = 0; i < L; ++i)
                Repeat(r, s + i, 2);
        }
        break;
    }
    case Triples: {
        const int L = Uniform(rng, 1, 4);
        if (L == 1) {
            int rank = Uniform(rng, 3, 14);
            Repeat(r, rank == RankAce ? RankTwo : rank, 3);
        } else {
            const int s = Uniform(rng, 3, 13 - L + 1);
            for (int i = 0; i < L; ++i)
                Repeat(r, s + i, 3);
        }
        break;
    }
    case TriplesWithPairs: {
        const int L = Uniform(rng, 1, 4);
        const int s = Uniform(rng, 3, 13 - L + 1);
        for (int i = 0; i < L; ++i)
            Repeat(r, s + i, 3);
        auto inRun = [&](int a) { return a >= s && a < s + L; };
        if (L == 2) {
            int p;
            do
                p = Uniform(rng, 3, 13);
            while (inRun(p) || inRun(p + 1));
            Repeat(r, p, 2);
            Repeat(r, p + 1, 2);
        } else {
            std::vector<int> free;
            for (int a = 3; a <= RankTwo; ++a)
                if (!inRun(a))
                    free.push_back(a);
            std::shuffle(free.begin(), free.end(), rng);
            for (int i = 0; i < L; ++i)
                Repeat(r, free[i], 2);
        }
        break;
    }
    case Bomb: {
        const int rank = Uniform(rng, 3, 15);
        Repeat(r, rank, 4);
        if (rank <= RankKing && Uniform(rng, 0, 1)) {
            int extra;
            do
                extra = Uniform(rng, 3, 17);
            while (extra == rank);
            Repeat(r, extra, 1);
        }
        break;
    }
    case ThreeAces:
        Repeat(r, RankAce, 3);
        if (Uniform(rng, 0, 1))
            Repeat(r, Uniform(rng, 3, 13), 1);
        break;
    default: // the two jokers
        Repeat(r, 16, 1);
        Repeat(r, 17, 1);
        break;
    }
    std::shuffle(r.begin(), r.end(), rng); // in no particular order
    return {type, r};
}

// Mostly 16 cards as dealt, sometimes a hand part-played; a few are wild.
std::vector<CardCode> RandomHand(std::mt19937& rng)
{
    std::vector<CardCode> deck;
    for (int rank = 3; rank <= RankTwo; ++rank)
        for (int suit = 0; suit < 4; ++suit)
            deck.push_back(MakeCard(rank, 1 << suit, false, static_cast<int>(deck.size()) * 4));
    deck.push_back(MakeCard(16, 1, false, 250));
    deck.push_back(MakeCard(17, 2, false, 251));
    std::shuffle(deck.begin(), deck.end(), rng);
    const int n = Uniform(rng, 0, 3) == 0 ? Uniform(rng, 1, 20) : 16;
    std::vector<CardCode> hand(deck.begin(), deck.begin() + n);
    for (int w = Uniform(rng, 0, 3); w > 0; --w) {
        CardCode& c = hand[Uniform(rng, 0, n - 1)];
        c = MakeCard(CardRank(c), CardSuit(c), true, CardId(c));
    }
    return hand;
}

} // namespace

TEST(CrossCheck, EveryHintIsALegalPlayThatBeats)
{
    std::mt19937 rng(20240611);
    std::map<int, int> hintsByType;
    int aceOverAces = 0, pairsWithTwos = 0;
    for (int round = 0; round < 20000; ++round) {
        const Play last = RandomPlay(rng);
        const auto hand = RandomHand(rng);
        const auto lastCount = static_cast<std::int16_t>(last.ranks.size());
        HintList hints;
        FindHints(hints, last.type, lastCount, last.ranks, hand);
        ASSERT_LE(hints.HintCount, kHintRows);

        for (int c = 0; c < hints.HintCount; ++c) {
            const std::int16_t type = hints.Hints[c][0];
            const std::int16_t n = type == Bomb ? 4 : type == ThreeAces ? 3 : lastCount;
            SCOPED_TRACE(::testing::Message() << "round " << round << " candidate " << c << " type " << type);

            // Raise plain cards of the hinted ranks, each card once.
            std::vector<bool> taken(hand.size());
            std::vector<CardCode> selection;
            RankCells cells;
            for (int i = 0; i < n; ++i) {
                const std::int16_t rank = hints.Hints[c][kFirstRankCell + i];
                cells.push_back(rank);
                for (std::size_t j = 0; j < hand.size(); ++j)
                    if (!taken[j] && !IsWildCard(hand[j]) && CardRank(hand[j]) == rank) {
                        taken[j] = true;
                        selection.push_back(hand[j]);
                        break;
                    }
            }
            ASSERT_EQ(selection.size(), static_cast<std::size_t>(n)) << "hint asks for cards the hand does not hold";
            ++hintsByType[type];

            Readings readings;
            const std::int16_t mask = ClassifyCards(readings, last.type, n, selection);
            if (type == TriplesWithPairs && n == 10 && std::count(cells.begin(), cells.end(), RankTwo) == 2) {
                EXPECT_EQ(mask, 0);
                ++pairsWithTwos;
                continue;
            }
            ASSERT_EQ(mask, PowerOfTwo(static_cast<std::int16_t>(type - 1)));
            ASSERT_EQ(readings.CombCount, 1);
            ASSERT_EQ(readings.CombResult[0][0], type);

            const std::int16_t beats = CanBeat({readings.CombResult[0] + kFirstRankCell, static_cast<std::size_t>(n)},
                                               n, type, last.ranks, lastCount, last.type);
            if (type == ThreeAces && last.type == ThreeAces) {
                EXPECT_EQ(beats, 0);
                ++aceOverAces;
                continue;
            }
            EXPECT_EQ(beats, -1);
        }
    }
    // The generator must reach every kind of candidate, the known failures included.
    for (int type : {1, 2, 3, 4, 5, 7, 9, 10})
        EXPECT_GT(hintsByType[type], 0) << "no candidate of type " << type;
    EXPECT_GT(aceOverAces, 0);
    std::printf("candidates by type:");
    for (auto [type, count] : hintsByType)
        std::printf(" %d:%d", type, count);
    std::printf("; three aces over three aces %d, pairs with twos %d\n", aceOverAces, pairsWithTwos);
}

// The second known failure needs a hand whose only adjacent pairs are A-A
// and 2-2; random hands rarely hold that, so it is pinned here.
TEST(CrossCheck, TwoTriplesWithAcesAndTwosAreHintedButNotPlayable)
{
    std::vector<CardCode> hand;
    for (int rank : {9, 9, 9, 10, 10, 10, 14, 14, 15, 15, 4})
        hand.push_back(MakeCard(rank, 1 << (hand.size() % 4), false, static_cast<int>(hand.size())));
    const RankCells last{5, 5, 5, 6, 6, 6, 8, 8, 9, 9};
    HintList hints;
    FindHints(hints, TriplesWithPairs, 10, last, hand);
    ASSERT_EQ(hints.HintCount, 1);
    const RankCells cells(hints.Hints[0] + kFirstRankCell, hints.Hints[0] + kFirstRankCell + 10);
    EXPECT_EQ(cells, (RankCells{9, 9, 9, 10, 10, 10, 14, 14, 15, 15}));

    std::vector<CardCode> selection(hand.begin(), hand.begin() + 10);
    Readings readings;
    EXPECT_EQ(ClassifyCards(readings, TriplesWithPairs, 10, selection), 0);
}
