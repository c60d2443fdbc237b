// Per-file time against giflib's for the same bytes. Each file's three runs
// (our decode, our load and build, giflib's decode) take turns in rounds, and
// each keeps its fastest round, so a busy machine slows all three alike
// rather than skewing one ratio.
#include "BenchGifs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace gifbench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 9;
constexpr double kBatchNs = 200'000;   // time a batch takes at least

// Times the batch as a whole, so that the clock's own cost is spread over its calls.
double batchNs(const std::function<void()>& run, int reps)
{
    auto t0 = Clock::now();
    for (int i = 0; i < reps; ++i)
        run();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
}

// Doubles the count until a batch is long enough to time: a run of 30 us gives batches of 30, 60,
// 120 and 240 us and stops at 8. A run over 200 us stays at 1, and 2^20 is the ceiling.
int repsFor(const std::function<void()>& run)
{
    int reps = 1;
    while (reps < (1 << 20) && batchNs(run, reps) < kBatchNs)
        reps *= 2;
    return reps;
}

// Takes a copy, as it sorts. An even count averages the middle two: 0.4, 0.6, 0.8, 1.0 gives 0.7.
// Empty input gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Timing {
    double giflibNs, decodeNs, loadNs;
};

Timing timeFile(const Bytes& gif)
{
    // The order fixes the index used for reps and best, and the Timing returned below relies on
    // it.
    std::function<void()> runs[3] = {
        [&] { benchmark::DoNotOptimize(giflibDecode(gif)); },
        [&] { benchmark::DoNotOptimize(oursDecode(gif)); },
        [&] { benchmark::DoNotOptimize(oursLoad(gif)); },
    };
    int reps[3];
    double best[3];
    for (int k = 0; k < 3; ++k) {
        reps[k] = repsFor(runs[k]);
        // Larger than a real time, so the first round replaces it.
        best[k] = 1e300;
    }
    for (int r = 0; r < kRounds; ++r)
        for (int j = 0; j < 3; ++j) {
            // Round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0; over nine rounds each goes first
            // three times.
            int k = (r + j) % 3;   // a different one goes first each round
            best[k] = std::min(best[k], batchNs(runs[k], reps[k]) / reps[k]);
        }
    return Timing{best[0], best[1], best[2]};
}

// The vectors hold one ratio per file, the numbers the summed times.
struct Ratios {
    std::vector<double> decode, load;
    double giflibNs = 0, decodeNs = 0, loadNs = 0;
};

// The median weighs files alike, the total by their time: giflib at 100 and 900 ns against 50 and
// 900 gives a median of 0.75 but a total of 0.95. A set without files prints zeros.
void printSummary(const char* what, const Ratios& r)
{
    std::printf("%-16s %4zu files   median decode %.3f   median load+build %.3f   "
                "(total time: decode %.3f, load+build %.3f)\n",
                what, r.decode.size(), median(r.decode), median(r.load),
                r.giflibNs > 0 ? r.decodeNs / r.giflibNs : 0, r.giflibNs > 0 ? r.loadNs / r.giflibNs : 0);
}

} // namespace

void reportRatios(const std::vector<GifSet>& sets)
{
    std::printf("Time as a fraction of giflib's decode of the same file (lower is faster)\n");
    std::printf("%-16s %-58s %8s %11s %7s %10s\n", "set", "file", "bytes", "giflib us", "decode", "load+build");
    Ratios all;
    std::vector<std::pair<std::string, Ratios>> perSet;
    for (const GifSet& set : sets) {
        Ratios r;
        for (const GifFile& f : set.files) {
            Timing t = timeFile(f.bytes);
            double d = t.decodeNs / t.giflibNs, l = t.loadNs / t.giflibNs;
            std::printf("%-16s %-58s %8zu %11.2f %7.3f %10.3f\n", set.name.c_str(), f.name.c_str(), f.bytes.size(),
                        t.giflibNs / 1000, d, l);
            // Shows each line as its file is done, even when the output goes to a pipe.
            std::fflush(stdout);
            // Each file counts towards its own set and the overall figures, so the last median is
            // over files, not over set medians.
            for (Ratios* into : {&r, &all}) {
                into->decode.push_back(d);
                into->load.push_back(l);
                into->giflibNs += t.giflibNs;
                into->decodeNs += t.decodeNs;
                into->loadNs += t.loadNs;
            }
        }
        // Kept until the table is finished, so that the summaries print together below it.
        perSet.emplace_back(set.name, std::move(r));
    }
    std::printf("\n");
    for (const auto& [name, r] : perSet)
        printSummary(name.c_str(), r);
    printSummary("all", all);
    std::printf("\n");
}

} // namespace gifbench
