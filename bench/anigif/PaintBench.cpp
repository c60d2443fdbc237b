// Painting a large animation: a 1920x1080 desktop recording of 50 ms frames
// with and without transparency (disposal 2 on a canvas with its mask, or
// full opaque frames), painted as the control paints it at actual size and
// shrunk to 960x540 with Stretch 2; a repaint of part of a shown control;
// catching up after skipped frames.
//
//   anigif_paint_bench [benchmark flags]   the benchmarks
//   anigif_paint_bench --play [SECONDS]    plays both in a shown control on
//       the real clock and prints, per case, how long each frame stayed,
//       the processor time of each paint and the frames skipped
#include "BenchImage.h"

#include "anigif/core/Composite.h"
#include "anigif/ucAniGIF.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 1920, kHeight = 1080, kFrames = 20, kDelayCs = 5;

void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// A desktop: an empty background (index 0, see-through when transparent)
// with windows of text that move from frame to frame. Every frame covers
// the whole extent; with transparency frame 1 stays and each later one
// restores to the background, so they are composed on a canvas with a mask.
Bytes recording(bool transparent)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, kWidth);
    put16(b, kHeight);
    b.insert(b.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) {
        const uint8_t c[3] = {uint8_t(i * 7), uint8_t(i * 3 + 40), uint8_t(255 - i)};
        b.insert(b.end(), c, c + 3);
    }
    b.insert(b.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    Bytes px(size_t(kWidth) * kHeight);
    for (int f = 0; f < kFrames; ++f) {
        std::fill(px.begin(), px.end(), 0);
        for (int w = 0; w < 5; ++w) {
            const int x0 = (w * 353 + f * 17) % (kWidth - 600), y0 = (w * 181 + f * 9) % (kHeight - 400);
            for (int y = y0; y < y0 + 400; ++y)
                for (int x = x0; x < x0 + 600; ++x) {
                    const bool text = (y - y0) % 14 < 9 && ((x * 7 + y * 3 + f) % 11) < 5;
                    px[size_t(y) * kWidth + size_t(x)] = uint8_t(text ? 200 + w : 20 + w * 10 + ((y - y0) < 24));
                }
        }
        const int disposal = transparent && f > 0 ? 2 : 1;
        b.insert(b.end(), {0x21, 0xF9, 4, uint8_t(disposal << 2 | (transparent ? 1 : 0)), kDelayCs, 0, 0, 0});
        gifbench::appendImage(b, kWidth, kHeight, px.data());
    }
    b.push_back(0x3B);
    return b;
}

const Bytes& gif(bool transparent)
{
    static const Bytes opaque = recording(false), see = recording(true);
    return transparent ? see : opaque;
}

// args: transparent, stretch (4 actual size, 2 into 960x540), frames
// decoded as painted, frames advanced a paint.
void BM_Paint(benchmark::State& state)
{
    const bool transparent = state.range(0) != 0;
    const int stretch = int(state.range(1));
    anigif::ComposeOptions o;
    o.stretch = stretch;
    if (stretch == 2)
        o.width = kWidth / 2, o.height = kHeight / 2;
    o.onDemand = state.range(2) != 0;
    o.wholePicture = false;
    anigif::HeadlessPainter p(gif(transparent), o);
    if (!p.loaded() || p.engine().FrameCount() != kFrames) {
        state.SkipWithError("the animation does not load whole");
        return;
    }
    if (transparent != (p.engine().Mask() != nullptr)) {
        state.SkipWithError("not the canvas asked for");
        return;
    }
    const int step = int(state.range(3));
    int frame = 1;
    for (auto _ : state) {
        p.paint(frame);
        benchmark::DoNotOptimize(p.picture().argb.data());
        frame = (frame - 1 + step) % kFrames + 1;
    }
    state.SetLabel(std::string(transparent ? "masked canvas" : "opaque frames") +
                   (stretch == 2 ? ", Stretch 2 960x540" : ", scale 1.0") + (o.onDemand ? ", decoded as painted" : "") +
                   (step > 1 ? ", every " + std::to_string(step) + "th frame" : ""));
}

// A control shown on a window of the recording's size, playing on the
// test clock (every tick by hand).
struct Shown {
    platform::TestClock clock;
    QWidget window;
    anigif::ucAniGIF c{clock, &window};
    explicit Shown(bool transparent)
    {
        window.resize(kWidth, kHeight);
        c.setStretch(4);
        window.show();
        QApplication::processEvents();
        c.setDelayAnimation(2);   // loaded and still
        c.LoadAnimatedGIF_Array(gif(transparent));
        clock.advance(30);
        QApplication::processEvents();
    }
};

// A repaint of a 200x200 part (a sibling's over it) against the whole.
void BM_ControlRepaint(benchmark::State& state)
{
    Shown s(true);
    const QRect part = state.range(0) ? QRect(100, 100, 200, 200) : QRect();
    for (auto _ : state) {
        if (part.isValid())
            s.c.repaint(part);
        else
            s.c.repaint();
    }
    state.SetLabel(part.isValid() ? "200x200 of a shown masked canvas" : "all of a shown masked canvas");
}

// The next frame on the shown control: the timer tick and the paint.
void BM_ControlNextFrame(benchmark::State& state)
{
    Shown s(state.range(0) != 0);
    for (auto _ : state)
        s.c.setAction(3);
    state.SetLabel(state.range(0) ? "masked canvas, scale 1.0" : "opaque frames, scale 1.0");
}

int64_t threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A control that notes each paint: when, which frame, and its processor time.
struct Timed : anigif::ucAniGIF {
    using ucAniGIF::ucAniGIF;
    struct Paint {
        int frame;
        int64_t atNs, cpuNs;
    };
    std::vector<Paint> paints;
    QElapsedTimer since;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const int64_t cpu = threadCpuNs();
        const int frame = CurrentFrame();
        ucAniGIF::paintEvent(e);
        paints.push_back({frame, since.nsecsElapsed(), threadCpuNs() - cpu});
    }
};

void play(bool transparent, int stretch, int seconds)
{
    platform::RealClock clock;
    QWidget window;
    window.resize(kWidth, kHeight);
    Timed c(clock, &window);
    if (stretch == 2)
        c.setGeometry(0, 0, kWidth / 2, kHeight / 2);
    c.setStretch(stretch);
    window.show();
    QApplication::processEvents();
    c.since.start();
    c.LoadAnimatedGIF_Array(gif(transparent));
    QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
    qApp->exec();
    // A frame's time on screen: from its first paint to the next frame's.
    std::vector<double> onScreen, cpu;
    int skipped = 0, shown = 0, last = 0;
    int64_t since = -1;
    for (const auto& p : c.paints) {
        cpu.push_back(double(p.cpuNs) / 1e6);
        if (p.frame == last || p.frame == 0)
            continue;
        if (last != 0) {
            skipped += (p.frame - last - 1 + kFrames) % kFrames;
            onScreen.push_back(double(p.atNs - since) / 1e6);
        }
        ++shown;
        last = p.frame;
        since = p.atNs;
    }
    auto stats = [](std::vector<double> v, const char* what) {
        if (v.empty())
            return;
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v)
            sum += x;
        std::printf("  %s: mean %.1f ms, median %.1f, 95th %.1f, max %.1f\n", what, sum / double(v.size()),
                    v[v.size() / 2], v[v.size() * 95 / 100], v.back());
    };
    std::printf("%s, %s: %d frames shown in %d s (delay %d ms), %d skipped, %zu paints\n",
                transparent ? "masked canvas" : "opaque frames", stretch == 2 ? "Stretch 2 960x540" : "scale 1.0",
                shown, seconds, kDelayCs * 10, skipped, c.paints.size());
    stats(onScreen, "on screen");
    stats(cpu, "processor time a paint");
}

} // namespace

BENCHMARK(BM_Paint)
    ->ArgNames({"transparent", "stretch", "onDemand", "step"})
    ->Args({0, 4, 0, 1})
    ->Args({1, 4, 0, 1})
    ->Args({1, 4, 1, 1})
    ->Args({0, 2, 0, 1})
    ->Args({1, 2, 0, 1})
    ->Args({1, 4, 1, 5})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlNextFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--play") == 0) {
        const int seconds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
        for (int stretch : {4, 2})
            for (bool transparent : {false, true})
                play(transparent, stretch, seconds);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
