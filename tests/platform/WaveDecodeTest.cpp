// A played file as the sound device decodes it, read sample by sample.
#include "platform/sound/WaveDecode.h"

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

} // namespace

TEST(WaveDecode, DecodingKeepsEverySampleAtTheOutputRate)
{
    // 16-bit mono at 8000 Hz, to 48000 Hz stereo: six frames for each, the
    // file's own samples where they fall on an output frame, mono on both sides.
    const Wave w = Make(1, 16, 8000, {0, 16384, -16384, 32767});
    const WaveSamples s = DecodeWave(w.bytes, w.format, 48000, 2);
    ASSERT_EQ(s.size(), 4u * 6 * 2);
    EXPECT_NEAR(s[0], 0.0f, 1e-6);
    EXPECT_NEAR(s[6 * 2], 0.5f, 1e-6);
    EXPECT_NEAR(s[6 * 2 + 1], 0.5f, 1e-6);
    EXPECT_NEAR(s[12 * 2], -0.5f, 1e-6);
    EXPECT_NEAR(s[18 * 2], 32767.0f / 32768, 1e-6);

    // 8-bit stereo to mono averages the sides; 44100 to 22050 halves the count.
    const Wave st = Make(2, 8, 44100, {192, 64, 192, 64, 255, 1, 255, 1});
    const WaveSamples m = DecodeWave(st.bytes, st.format, 22050, 1);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m[1], 0.0f, 1e-6);

    // Rates that do not divide: the output still covers the whole file, and
    // a steady level stays steady to the last sample.
    const Wave odd = Make(1, 16, 22050, std::vector<int>(2205, 1000));
    const WaveSamples o = DecodeWave(odd.bytes, odd.format, 48000, 1);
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

TEST(WaveDecode, DecodingKeepsTheLevelOfHighTones)
{
    // Tones up to near the file's upper limit keep their loudness (within
    // 0.5 dB): the quiet tails of short effects must not drop below what
    // the file holds.
    for (int hz : {300, 1000, 2500, 3200}) {
        std::vector<int> v;
        for (int i = 0; i < 8000; ++i)
            v.push_back(int(std::lround(10000 * std::sin(2 * M_PI * hz * i / 8000.0))));
        const Wave w = Make(1, 16, 8000, v);
        const WaveSamples s = DecodeWave(w.bytes, w.format, 48000, 1);
        double sum = 0;
        for (std::size_t i = 48000 / 4; i < 48000 * 3 / 4; ++i)
            sum += double(s[i]) * s[i];
        const double rms = std::sqrt(sum / (48000 / 2)) * 32768;
        EXPECT_NEAR(20 * std::log10(rms / (10000 / std::sqrt(2.0))), 0, 0.5) << hz << " Hz";
    }
}
