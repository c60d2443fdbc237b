// Load-and-build of GIFs by the control's engine, beside giflib's decode of
// the same bytes: a large animated GIF and every built-in picture.
#include "anigif/core/Composite.h"
#include "anigif/core/GifDecoder.h"
#include "anigif/core/GifEncoder.h"

#include <benchmark/benchmark.h>
#include "GiflibMemory.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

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
    b.insert(b.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    Bytes px(size_t(w * h));
    unsigned s = 1;
    std::vector<uint32_t> pal(256, 0);
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                s = s * 1103515245u + 12345u;
                px[size_t(y * w + x)] = uint8_t((x + y + f * 3) / 3 + ((s >> 28) & 3));
            }
        b.insert(b.end(), {0x21, 0xF9, 4, 0x04, 5, 0, 0, 0});
        anigif::EncoderFrame e;
        e.width = w;
        e.height = h;
        e.topRow = px.data();
        e.rowStep = w;
        e.palette = pal.data();
        e.paletteCount = 256;
        Bytes one = anigif::EncodeFrameGifBytes(e);
        b.insert(b.end(), one.begin() + 781, one.end() - 1);
    }
    b.push_back(0x3B);
    return b;
}

std::vector<Bytes> builtInPictures()
{
    std::vector<Bytes> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TC_SOURCE_DIR) / "assets" / "gif", ec))
        if (e.path().extension() == ".gif")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return out;
}

const Bytes& large()
{
    static const Bytes b = largeAnimatedGif();
    return b;
}

const std::vector<Bytes>& builtIns()
{
    static const std::vector<Bytes> b = builtInPictures();
    return b;
}

int32_t oursLoad(const Bytes& gif)
{
    anigif::HeadlessHost host;
    anigif::AniGifEngine e(host);
    e.Stretch = 4;
    e.DelayAnimation = 0;   // every frame built during the load
    e.GifBuffer = gif;
    return e.LoadGIFBuffer();
}

int giflibDecode(const Bytes& gif)
{
    giftest::GiflibSource src{&gif, 0};
    int err = 0;
    GifFileType* g = giftest::GiflibOpen(src, &err);
    if (!g)
        return 0;
    DGifSlurp(g);
    int n = g->ImageCount;
    DGifCloseFile(g, &err);
    return n;
}

void BM_LargeAnimated_OursLoadAndBuild(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(oursLoad(large()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}

void BM_LargeAnimated_OursDecodeOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(anigif::DecodeGif(large().data(), large().size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}

void BM_LargeAnimated_Giflib(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(giflibDecode(large()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}

void BM_BuiltIns_OursLoadAndBuild(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& g : builtIns())
            benchmark::DoNotOptimize(oursLoad(g));
}

void BM_BuiltIns_Giflib(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& g : builtIns())
            benchmark::DoNotOptimize(giflibDecode(g));
}

} // namespace

BENCHMARK(BM_LargeAnimated_OursLoadAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeAnimated_OursDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeAnimated_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltIns_OursLoadAndBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltIns_Giflib)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
