// Decode and load-and-build of GIFs by the control's engine, beside giflib's
// decode of the same bytes: a large animated GIF and the repository's real
// GIFs, all together and file by file.
#include "BenchGifs.h"
#include "BenchImage.h"

#include "anigif/core/GifEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits of v, low byte first as GIF wants it: 400 (0x190) becomes 0x90, 0x01.
void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// 40 frames of 400 x 300: soft gradients with noise, as a photo-like
// animation compresses.
Bytes largeAnimatedGif()
{
    const int w = 400, h = 300, frames = 40;
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, w);
    put16(b, h);
    // 0xF7 announces a global colour table of 256 entries (low three bits 7, so 2 to the power 8),
    // which the loop below must fill with exactly 256 triples.
    b.insert(b.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    // The looping extension; its last count of 0 means repeat without end.
    b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    Bytes px(size_t(w * h));
    unsigned s = 1;
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A fixed seed and unsigned arithmetic, which wraps by definition, give the same
                // noise and so the same bytes in each run.
                s = s * 1103515245u + 12345u;
                // A diagonal ramp that shifts by one index a frame, plus noise of 0 to 3. The cast
                // wraps past 255: the last pixel of the last frame has (399 + 299 + 117) / 3 =
                // 271, which becomes 15 before noise.
                px[size_t(y * w + x)] = uint8_t((x + y + f * 3) / 3 + ((s >> 28) & 3));
            }
        // Disposal 1 (leave in place), no transparency, 5 hundredths of a second. A graphic
        // control applies to the image that follows, so it has to be written directly before it.
        b.insert(b.end(), {0x21, 0xF9, 4, 0x04, 5, 0, 0, 0});
        gifbench::appendImage(b, w, h, px.data());
    }
    b.push_back(0x3B);
    return b;
}

// Built at the first call and kept until exit, so the three benchmarks work on the same bytes.
const Bytes& large()
{
    static const Bytes b = largeAnimatedGif();
    return b;
}

std::vector<Bytes> allRealGifs()
{
    // The bytes are copied out because the sets live only as long as the loop.
    std::vector<Bytes> out;
    for (const auto& set : gifbench::realGifSets())
        for (const auto& f : set.files)
            out.push_back(f.bytes);
    return out;
}

const std::vector<Bytes>& realGifs()
{
    static const std::vector<Bytes> b = allRealGifs();
    return b;
}

using gifbench::giflibDecode;
using gifbench::oursDecode;
using gifbench::oursLoad;

void BM_LargeAnimated_OursLoadAndBuild(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(oursLoad(large()));
    // Counts compressed GIF bytes, not pixels, so the rate compares between engines on this file
    // only.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}

void BM_LargeAnimated_OursDecodeOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(oursDecode(large()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}

void BM_LargeAnimated_Giflib(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(giflibDecode(large()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}

void BM_RealGifs_OursLoadAndBuild(benchmark::State& state)
{
    // One iteration goes through the whole collection, so the time shown is the sum over its files
    // and the slow ones dominate it.
    for (auto _ : state)
        for (const auto& g : realGifs())
            benchmark::DoNotOptimize(oursLoad(g));
}

void BM_RealGifs_OursDecodeOnly(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& g : realGifs())
            benchmark::DoNotOptimize(oursDecode(g));
}

void BM_RealGifs_Giflib(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& g : realGifs())
            benchmark::DoNotOptimize(giflibDecode(g));
}

} // namespace

BENCHMARK(BM_LargeAnimated_OursLoadAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeAnimated_OursDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeAnimated_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealGifs_OursLoadAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealGifs_OursDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealGifs_Giflib)->Unit(benchmark::kMillisecond);

// First the per-file ratios against giflib over the repository's GIFs
// (--ratios-only stops there, --no-ratios skips them), then the benchmarks.
int main(int argc, char** argv)
{
    // With both flags given, neither part runs.
    bool ratios = true, rest = true;
    std::vector<char*> args;
    // Starts at 0 to keep the program name in front, where benchmark::Initialize expects it; our
    // own two flags are left out of what it gets.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios-only") == 0)
            rest = false;
        else if (std::strcmp(argv[i], "--no-ratios") == 0)
            ratios = false;
        else
            args.push_back(argv[i]);
    }
    if (ratios)
        gifbench::reportRatios(gifbench::realGifSets());
    if (!rest)
        return 0;
    int n = int(args.size());
    // Takes the flags it knows out of args and lowers n to match.
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
