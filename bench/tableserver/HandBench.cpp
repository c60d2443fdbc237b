// A whole hand on the table model with a bot in every seat: the deal, every
// move chosen and checked with the rules library, and the settlement.
#include "game/Bot.h"
#include "game/Scoring.h"

#include <benchmark/benchmark.h>

namespace {

void BotOnlyHand(benchmark::State& state)
{
    const int seats = static_cast<int>(state.range(0));
    tablegame::Dealer dealer(99);
    int64_t moves = 0;
    for (auto _ : state) {
        tablegame::Hand hand(dealer.deal(seats), 0);
        while (!hand.over()) {
            const int seat = hand.toMove();
            const tablegame::Move m = tablegame::ChooseBotMove(hand, seat);
            if (!hand.check(seat, m).empty())
                state.SkipWithError("a bot move was refused");
            hand.apply(seat, m);
            ++moves;
        }
        benchmark::DoNotOptimize(tablegame::Settle(hand, 10));
    }
    state.counters["moves/hand"] = benchmark::Counter(static_cast<double>(moves) / static_cast<double>(state.iterations()));
}
BENCHMARK(BotOnlyHand)->Arg(3)->Arg(2);

} // namespace

BENCHMARK_MAIN();
