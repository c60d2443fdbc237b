// Classification and hint search must stay far inside one 50 ms tick.

#include "rules/Classify.h"
#include "rules/Hints.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace rules;

namespace {

// The id is the card's position in the deck: rank 3 takes ids 0 to 3, one for each suit bit 1, 2,
// 4 and 8, and rank 4 takes 4 to 7. The two cards added after the loops carry fixed ids that
// continue this numbering.
std::vector<CardCode> Deck()
{
    std::vector<CardCode> deck;
    for (int rank = 3; rank <= RankTwo; ++rank)
        for (int suit = 0; suit < 4; ++suit)
            deck.push_back(MakeCard(rank, 1 << suit, false, static_cast<int>(deck.size())));
    deck.push_back(MakeCard(16, 1, false, 52));
    deck.push_back(MakeCard(17, 2, false, 53));
    return deck;
}

// Shuffles a fresh deck and keeps the first n cards, so n must not exceed the deck's size. The
// same generator state gives the same hand.
std::vector<CardCode> Hand(std::mt19937& rng, int n, int wild)
{
    auto deck = Deck();
    std::shuffle(deck.begin(), deck.end(), rng);
    std::vector<CardCode> hand(deck.begin(), deck.begin() + n);
    // Marking a card wild keeps its rank, suit and id. A hand shorter than wild becomes all wild:
    // n = 1 with wild = 2 gives one wild card.
    for (int i = 0; i < wild && i < n; ++i)
        hand[i] = MakeCard(CardRank(hand[i]), CardSuit(hand[i]), true, CardId(hand[i]));
    // Plain cards first, wild cards after, as the play action hands them over.
    std::stable_partition(hand.begin(), hand.end(), [](CardCode c) { return !IsWildCard(c); });
    return hand;
}

// The last wild ranks become wild cards: {5, 5, 5, 9, 3} with wild = 1 marks only the 3, at index
// 4. Suits cycle by position, so equal neighbours differ in suit.
std::vector<CardCode> Parse(std::initializer_list<int> ranks, int wild = 0)
{
    std::vector<CardCode> out;
    int i = 0;
    // The comma keeps ++i inside the unbraced loop body, after the card has used i.
    for (int r : ranks)
        out.push_back(MakeCard(r, 1 << (i % 4), i >= static_cast<int>(ranks.size()) - wild, i)), ++i;
    return out;
}

// Playable shapes of every size class plus seeded random selections of 1 to
// 16 cards, with and without wild cards.
std::vector<std::vector<CardCode>> Corpus()
{
    std::vector<std::vector<CardCode>> corpus = {
        Parse({7}), Parse({9, 9}), Parse({5, 9}, 1), Parse({16, 17}), Parse({14, 14, 14}), Parse({6, 6, 6}),
        Parse({8, 8, 8, 8}), Parse({14, 14, 15, 15}), Parse({3, 4, 5, 6, 7}), Parse({15, 3, 4, 5, 6}),
        Parse({5, 5, 5, 9, 9}), Parse({5, 5, 5, 9, 3}, 1), Parse({13, 13, 13, 13, 4}), Parse({6, 6, 6, 7, 7, 7}),
        Parse({5, 5, 5, 6, 6, 6, 8, 8, 9, 9}), Parse({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}),
        Parse({3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10}),
        Parse({3, 3, 3, 4, 4, 4, 5, 5, 5, 7, 9, 11, 8, 8, 8}, 3),
    };
    std::mt19937 rng(7);
    // 16 sizes, 3 wild counts and 4 draws add 192 selections to the 18 fixed ones.
    for (int n = 1; n <= 16; ++n)
        for (int wild : {0, 1, 2})
            for (int k = 0; k < 4; ++k)
                corpus.push_back(Hand(rng, n, wild));
    return corpus;
}

// One iteration classifies one selection, so the reported time is an average over the corpus,
// which is built before timing starts.
void BM_ClassifyCards(benchmark::State& state)
{
    const auto corpus = Corpus();
    Readings r;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& sel = corpus[i];
        benchmark::DoNotOptimize(ClassifyCards(r, 0, static_cast<std::int16_t>(sel.size()), sel));
        benchmark::DoNotOptimize(r);
        i = (i + 1) % corpus.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ClassifyCards);

struct HintCase {
    std::vector<CardCode> hand;
    std::int16_t type, count;
    std::vector<std::int16_t> ranks;
};

// Plays to beat are readings of random selections from another hand.
std::vector<HintCase> HintCases()
{
    std::mt19937 rng(11);
    std::vector<HintCase> cases;
    Readings r;
    while (cases.size() < 512) {
        auto other = Hand(rng, 16, 0);
        // Sorting by rank puts equal and adjacent ranks side by side, so a contiguous slice forms
        // a playable shape more often.
        std::sort(other.begin(), other.end(), [](CardCode a, CardCode b) { return CardRank(a) < CardRank(b); });
        const int n = std::uniform_int_distribution<int>(1, 10)(rng);
        // The bound keeps the slice inside the 16 cards: n = 10 allows starts 0 to 6.
        const int from = std::uniform_int_distribution<int>(0, 16 - n)(rng);
        const std::vector<CardCode> play(other.begin() + from, other.begin() + from + n);
        // Unplayable or ambiguous slices are drawn again, so row 0 below is the play's only
        // reading.
        if (ClassifyCards(r, 0, static_cast<std::int16_t>(n), play) == 0 || r.CombCount != 1)
            continue;
        // The size grows only on accepted cases, so hands with 0, 1 and 2 wild cards take turns.
        HintCase c{Hand(rng, 16, static_cast<int>(cases.size() % 3)), r.CombResult[0][0],
                   static_cast<std::int16_t>(n), {}};
        c.ranks.assign(r.CombResult[0] + kFirstRankCell, r.CombResult[0] + kFirstRankCell + n);
        cases.push_back(std::move(c));
    }
    return cases;
}

void BM_FindHints(benchmark::State& state)
{
    const auto cases = HintCases();
    HintList h;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& c = cases[i];
        FindHints(h, c.type, c.count, c.ranks, c.hand);
        benchmark::DoNotOptimize(h);
        i = (i + 1) % cases.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_FindHints);

// Scale: every subset of one 16-card hand (65,536 selections) per iteration.
void BM_ClassifyEverySubset(benchmark::State& state)
{
    std::mt19937 rng(3);
    const auto hand = Hand(rng, 16, 2);
    Readings r;
    std::vector<CardCode> sel;
    sel.reserve(16);
    int playable = 0;
    for (auto _ : state) {
        playable = 0;
        // Bit j picks hand[j], so 5 selects cards 0 and 2. Hand order is kept, leaving wild cards
        // last, and 0 passes an empty selection.
        for (std::uint32_t bits = 0; bits < (1u << 16); ++bits) {
            sel.clear();
            for (int j = 0; j < 16; ++j)
                if (bits & (1u << j))
                    sel.push_back(hand[j]);
            playable += ClassifyCards(r, 0, static_cast<std::int16_t>(sel.size()), sel) != 0;
        }
        benchmark::DoNotOptimize(playable);
    }
    // Reset on each pass, so this is the count for one pass, not a sum over iterations.
    state.counters["playable"] = playable;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 16));
}
BENCHMARK(BM_ClassifyEverySubset)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
