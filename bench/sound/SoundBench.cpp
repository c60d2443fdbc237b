// The sound device's work on the UI thread (reading and converting a file
// at each play) and on the output thread (mixing the channels).
#include "platform/SoundDeviceMixer.h"
#include "platform/WaveFile.h"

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

// Five channels of a second each, all looping.
void FiveSounding(platform::SoundDeviceMixer& mixer)
{
    auto samples = std::make_shared<const platform::MixerSamples>(48000 * 2, 0.1f);
    for (int id = 1; id <= 5; ++id) {
        mixer.add(id, samples);
        mixer.play(id, true);
    }
}

// Five channels sounding at once, mixed 5 ms at a time.
void MixFive(benchmark::State& state)
{
    platform::SoundDeviceMixer mixer(2);
    FiveSounding(mixer);
    std::vector<int16_t> out(240 * 2);
    for (auto _ : state)
        mixer.mix(out.data(), 240);
}
BENCHMARK(MixFive)->Unit(benchmark::kMicrosecond);

// A play while five channels sound: the whole 500 ms queue mixed again from
// a chunk just ahead of the speaker, as the output does at every change.
void RewriteQueue(benchmark::State& state)
{
    platform::SoundDeviceMixer mixer(2);
    FiveSounding(mixer);
    mixer.keepHistory(48000);
    std::vector<int16_t> out(240 * 2);
    for (int c = 0; c < 100; ++c)
        mixer.mix(out.data(), 240);
    for (auto _ : state) {
        mixer.rewind(1);
        mixer.rewindTo(mixer.mixed() - 24000 + 960);
        while (mixer.mixed() % 24000 != 0)
            mixer.mix(out.data(), 240);
    }
}
BENCHMARK(RewriteQueue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
