// The mixer behind the sound device, fed by hand and read frame by frame.
#include "platform/SoundDeviceMixer.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// A WAV file's bytes and the format ParseWave reads from them.
struct Wave {
    QByteArray bytes;
    WaveFormat format;
};

Wave Make(int channels, int bits, quint32 rate, const std::vector<int>& samples)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    for (int v : samples) {
        if (bits == 16)
            s << qint16(v);
        else
            s << quint8(v);
    }
    QByteArray b;
    QDataStream w(&b, QIODevice::WriteOnly);
    w.setByteOrder(QDataStream::LittleEndian);
    const quint16 block = quint16(channels * bits / 8);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + data.size());
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(channels) << rate << quint32(rate * block) << block << quint16(bits);
    w.writeRawData("data", 4);
    w << quint32(data.size());
    b += data;
    auto f = ParseWave(b);
    EXPECT_TRUE(f);
    return {b, f.value_or(WaveFormat{})};
}

std::shared_ptr<const MixerSamples> Samples(std::vector<float> v)
{
    return std::make_shared<const MixerSamples>(std::move(v));
}

std::vector<int16_t> Mix(SoundDeviceMixer& m, std::size_t frames)
{
    std::vector<int16_t> out(frames * std::size_t(m.outChannels()), 123);
    m.mix(out.data(), frames);
    return out;
}

} // namespace

TEST(SoundMixer, DecodingKeepsEverySampleAtTheOutputRate)
{
    // 16-bit mono at 8000 Hz, to 48000 Hz stereo: six frames for each, the
    // file's own samples where they fall on an output frame, mono on both sides.
    const Wave w = Make(1, 16, 8000, {0, 16384, -16384, 32767});
    const MixerSamples s = DecodeWave(w.bytes, w.format, 48000, 2);
    ASSERT_EQ(s.size(), 4u * 6 * 2);
    EXPECT_NEAR(s[0], 0.0f, 1e-6);
    EXPECT_NEAR(s[6 * 2], 0.5f, 1e-6);
    EXPECT_NEAR(s[6 * 2 + 1], 0.5f, 1e-6);
    EXPECT_NEAR(s[12 * 2], -0.5f, 1e-6);
    EXPECT_NEAR(s[18 * 2], 32767.0f / 32768, 1e-6);

    // 8-bit stereo to mono averages the sides; 44100 to 22050 halves the count.
    const Wave st = Make(2, 8, 44100, {192, 64, 192, 64, 255, 1, 255, 1});
    const MixerSamples m = DecodeWave(st.bytes, st.format, 22050, 1);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m[1], 0.0f, 1e-6);

    // Rates that do not divide: the output still covers the whole file, and
    // a steady level stays steady to the last sample.
    const Wave odd = Make(1, 16, 22050, std::vector<int>(2205, 1000));
    const MixerSamples o = DecodeWave(odd.bytes, odd.format, 48000, 1);
    ASSERT_EQ(o.size(), 4800u);
    for (float v : o)
        ASSERT_NEAR(v, 1000.0f / 32768, 1e-6);
    // A format that points past the bytes, or one ParseWave never gives,
    // gives nothing.
    auto changed = [&](auto change) {
        WaveFormat f = odd.format;
        change(f);
        return DecodeWave(odd.bytes, f, 48000, 1).empty();
    };
    EXPECT_TRUE(changed([](WaveFormat& f) { f.dataBytes += 2; }));
    EXPECT_TRUE(changed([](WaveFormat& f) { f.dataOffset = -1; }));
    EXPECT_TRUE(changed([](WaveFormat& f) { f.sampleRate = 0; }));
    EXPECT_TRUE(changed([](WaveFormat& f) { f.channels = 3; }));
    EXPECT_TRUE(changed([](WaveFormat& f) { f.bitsPerSample = 24; }));
    EXPECT_TRUE(DecodeWave(odd.bytes, odd.format, 48000, 3).empty());
}

TEST(SoundMixer, DecodingKeepsTheLevelOfHighTones)
{
    // Tones up to near the file's upper limit keep their loudness (within
    // 0.5 dB): the quiet tails of short effects must not drop below what
    // the file holds.
    for (int hz : {300, 1000, 2500, 3200}) {
        std::vector<int> v;
        for (int i = 0; i < 8000; ++i)
            v.push_back(int(std::lround(10000 * std::sin(2 * M_PI * hz * i / 8000.0))));
        const Wave w = Make(1, 16, 8000, v);
        const MixerSamples s = DecodeWave(w.bytes, w.format, 48000, 1);
        double sum = 0;
        for (std::size_t i = 48000 / 4; i < 48000 * 3 / 4; ++i)
            sum += double(s[i]) * s[i];
        const double rms = std::sqrt(sum / (48000 / 2)) * 32768;
        EXPECT_NEAR(20 * std::log10(rms / (10000 / std::sqrt(2.0))), 0, 0.5) << hz << " Hz";
    }
}

TEST(SoundMixer, AOneShotPlaysToItsLastSampleThenStops)
{
    SoundDeviceMixer m(1);
    m.add(1, Samples({0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_FALSE(m.playing(1));
    EXPECT_EQ(Mix(m, 3), std::vector<int16_t>(3, 0));   // added, not yet played
    ASSERT_TRUE(m.play(1, false));
    EXPECT_EQ(Mix(m, 3), std::vector<int16_t>(3, 16384));
    EXPECT_TRUE(m.playing(1));
    EXPECT_EQ(Mix(m, 4), (std::vector<int16_t>{16384, 16384, 0, 0}));
    EXPECT_FALSE(m.playing(1));
    // Played again after its end: from the top.
    m.play(1, false);
    EXPECT_EQ(Mix(m, 6), (std::vector<int16_t>{16384, 16384, 16384, 16384, 16384, 0}));
}

TEST(SoundMixer, LoopsWrapStopHoldsRewindRestarts)
{
    SoundDeviceMixer m(1);
    m.add(7, Samples({0.25f, 0.5f, -0.5f}));
    m.play(7, true);
    EXPECT_EQ(Mix(m, 7), (std::vector<int16_t>{8192, 16384, -16384, 8192, 16384, -16384, 8192}));
    m.stop(7);
    EXPECT_EQ(Mix(m, 2), (std::vector<int16_t>{0, 0}));
    m.play(7, true);   // on from where it stopped
    EXPECT_EQ(Mix(m, 1), (std::vector<int16_t>{16384}));
    m.rewind(7);
    EXPECT_EQ(Mix(m, 1), (std::vector<int16_t>{8192}));
    EXPECT_TRUE(m.playing(7));
}

TEST(SoundMixer, ChannelsAddUpAtTheirLevelsAndClip)
{
    SoundDeviceMixer m(2);
    m.add(1, Samples({0.5f, -0.5f, 0.5f, -0.5f}));
    m.add(2, Samples({0.5f, 0.5f, 0.9f, 0.9f}));
    m.setGain(2, 0.5f);
    m.play(1, false);
    m.play(2, false);
    EXPECT_EQ(Mix(m, 2), (std::vector<int16_t>{24575, -8192, 31129, -1638}));
    m.add(3, Samples({0.8f, -0.8f}));
    m.add(4, Samples({0.8f, -0.8f}));
    m.play(3, false);
    m.play(4, false);
    EXPECT_EQ(Mix(m, 1), (std::vector<int16_t>{32767, -32767}));
}

TEST(SoundMixer, UnknownOrRemovedChannelsAreRefused)
{
    SoundDeviceMixer m(1);
    m.add(3, Samples({1.0f, 1.0f}));
    m.play(3, true);
    m.remove(3);
    EXPECT_EQ(Mix(m, 2), (std::vector<int16_t>{0, 0}));
    for (SoundChannel id : {3, 0, -1}) {
        EXPECT_FALSE(m.has(id));
        EXPECT_FALSE(m.play(id, false));
        EXPECT_FALSE(m.stop(id));
        EXPECT_FALSE(m.rewind(id));
        EXPECT_FALSE(m.setGain(id, 1));
        EXPECT_FALSE(m.playing(id));
        m.remove(id);
    }
}

namespace {

// Samples 1/1000, 2/1000, ...: each output value tells which sample it was.
std::shared_ptr<const MixerSamples> Ramp(int n)
{
    std::vector<float> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(float(i) / 1000);
    return Samples(std::move(v));
}
int16_t RampAt(int i) { return int16_t(std::lround(float(i + 1) / 1000 * 32767.0f)); }

// Ten-frame chunks, as the output mixes them.
std::vector<int16_t> MixChunks(SoundDeviceMixer& m, int chunks)
{
    std::vector<int16_t> out;
    for (int c = 0; c < chunks; ++c) {
        const auto part = Mix(m, 10);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

} // namespace

TEST(SoundMixer, ARewindMixesAgainFromAChunkWithTheChangesMadeSince)
{
    SoundDeviceMixer m(1);
    m.add(1, Ramp(200));
    m.play(1, false);   // before the output opened
    m.keepHistory(1000);
    EXPECT_FALSE(m.changedSinceRewind());
    MixChunks(m, 4);   // frames 0-39 queued

    // A stop made now is heard from the first chunk at or after frame 15.
    m.stop(1);
    EXPECT_TRUE(m.changedSinceRewind());
    EXPECT_EQ(m.rewindTo(15), 20);
    EXPECT_FALSE(m.changedSinceRewind());
    EXPECT_EQ(m.mixed(), 20);
    EXPECT_FALSE(m.playing(1));
    EXPECT_EQ(MixChunks(m, 1), std::vector<int16_t>(10, 0));

    // Played on: from where the stop held it, frame 20 of the file, even
    // when nothing is left to mix again.
    m.play(1, false);
    EXPECT_EQ(m.rewindTo(35), 30);
    EXPECT_EQ(Mix(m, 1), std::vector<int16_t>{RampAt(20)});

    // A voice added after a chunk starts there fresh, with its play; a
    // rewind of the first one is replayed there too, a level change after it.
    MixChunks(m, 3);   // to frame 61
    m.add(2, Samples(std::vector<float>(100, 0.5f)));
    m.play(2, false);
    m.rewind(1);
    m.setGain(1, 0.5f);
    EXPECT_EQ(m.rewindTo(41), 41);
    const auto again = Mix(m, 2);
    EXPECT_EQ(again[0], int16_t(std::lround((float(1) / 1000 * 0.5f + 0.5f) * 32767.0f)));
    EXPECT_EQ(again[1], int16_t(std::lround((float(2) / 1000 * 0.5f + 0.5f) * 32767.0f)));
}

TEST(SoundMixer, ARewindGoesNoFurtherBackThanWhatIsKept)
{
    SoundDeviceMixer m(1);
    m.add(1, Ramp(400));
    m.play(1, true);
    MixChunks(m, 2);
    // Without a history nothing goes back.
    m.stop(1);
    EXPECT_EQ(m.rewindTo(0), 20);
    EXPECT_EQ(Mix(m, 1), std::vector<int16_t>{0});

    m.keepHistory(1000);
    m.play(1, true);
    MixChunks(m, 5);   // chunks from 21 to 61, the voice from sample 20 on
    m.forgetBefore(40);
    m.rewind(1);
    // Played up to 40: the earliest chunk left begins at 41.
    EXPECT_EQ(m.rewindTo(0), 41);
    EXPECT_EQ(Mix(m, 1), std::vector<int16_t>{RampAt(0)});
    // Removing a sounding voice is a change too, and leaves nothing of it
    // to mix again.
    m.remove(1);
    EXPECT_TRUE(m.changedSinceRewind());
    m.add(2, Ramp(10));
    m.play(2, false);
    EXPECT_EQ(m.rewindTo(0), 41);
    EXPECT_EQ(Mix(m, 1), std::vector<int16_t>{RampAt(0)});
}
