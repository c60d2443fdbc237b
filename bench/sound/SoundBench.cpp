// The sound device's work on the UI thread at each play: reading and
// converting the file.
#include "platform/sound/WaveDecode.h"
#include "platform/sound/WaveFile.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QByteArray TreeFile(const char* rel)
{
    QFile f(QStringLiteral(TC_SOUND_TREE "/") + QString::fromLatin1(rel));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A play's decoding at 48 kHz stereo: the 4.8 s music and a 0.12 s effect.
void Decode(benchmark::State& state, const char* rel)
{
    const QByteArray bytes = TreeFile(rel);
    const auto format = platform::ParseWave(bytes);
    if (!format) {
        state.SkipWithError("the sound tree is not generated");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::DecodeWave(bytes, *format, 48000, 2));
}
BENCHMARK_CAPTURE(Decode, music, "music/majiang.wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, effect, "pk/sys010.wav")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
