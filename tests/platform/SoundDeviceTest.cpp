/*
 * Exercises the sound layer from its pure volume arithmetic up to a device talking to a running
 * sound server. The fixture writes one 100 ms silent WAV into a temporary folder, and the channel
 * tests open channels on it and drive them by number through play, volume, rewind, stop and
 * release. The recording device is judged by the list of plays it keeps. The Pulse device is run
 * once with no server behind its socket and once on a private server, so no test depends on the
 * machine's own sound setup.
 */
#include "PrivateSoundServer.h"
#include "TestSupport.h"
#include "platform/sound/SoundDevicePulse.h"
#include "platform/sound/SoundRecorder.h"
#include "platform/sound/WaveFile.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace platform;

namespace {

// A short mono 16-bit PCM WAV file of silence.
void writeWave(const QString& path, int samples = 800)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // Two bytes a sample: the default 800 samples make 1600 data bytes, a RIFF size of 36 + 1600 =
    // 1636 and a file of 1644 bytes.
    const quint32 dataBytes = static_cast<quint32>(samples) * 2;
    s.writeRawData("RIFF", 4);
    s << quint32(36 + dataBytes);
    s.writeRawData("WAVEfmt ", 8);
    // In order: format length 16, PCM tag 1, one channel, 8000 frames a second, 16000 bytes a
    // second, 2 bytes a frame, 16 bits. The quint casts fix the width of each field, so changing
    // one shifts the rest of the header.
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << dataBytes;
    // Appended past the stream, which works because nothing is streamed after it.
    b.append(QByteArray(static_cast<qsizetype>(dataBytes), '\0'));
    testsupport::WriteFile(path, b);
}

// An environment variable set for a scope, as it was after.
class ScopedEnv {
public:
    // The old value is read in the initialiser list, before the body overwrites it. An empty
    // optional means the variable was unset, which differs from set but empty.
    ScopedEnv(const char* name, const QString& value)
        : name_(name), was_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        // A variable that was unset is removed again, not left behind as an empty string.
        if (was_)
            qputenv(name_, *was_);
        else
            qunsetenv(name_);
    }

private:
    // Holds the pointer, not a copy, so the name must outlive the scope; a string literal does.
    const char* name_;
    std::optional<QByteArray> was_;
};

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without its file.
        ASSERT_TRUE(dir.isValid());
        wav = dir.path() + QStringLiteral("/sys020.wav");
        writeWave(wav);
    }
    QTemporaryDir dir;
    QString wav;
};

} // namespace

TEST(SoundGain, HundredthsOfDecibelToLinear)
{
    EXPECT_DOUBLE_EQ(SoundDevice::Gain(0), 1.0);
    // Hundredths of a decibel: -2000 is -20 dB, and 10^(-20/20) = 0.1. Likewise -800 is -8 dB,
    // 10^(-0.4), about 0.398.
    EXPECT_NEAR(SoundDevice::Gain(-2000), 0.1, 1e-12);
    EXPECT_NEAR(SoundDevice::Gain(-800), std::pow(10.0, -0.4), 1e-12);
    // The lowest level is exact silence, where the formula alone would give 0.00001.
    EXPECT_DOUBLE_EQ(SoundDevice::Gain(-10000), 0.0);
    EXPECT_TRUE(SoundDevice::ValidVolume(0));
    EXPECT_TRUE(SoundDevice::ValidVolume(-10000));
    EXPECT_FALSE(SoundDevice::ValidVolume(1));
    EXPECT_FALSE(SoundDevice::ValidVolume(-10001));
}

TEST_F(Sound, RecorderRemembersFileChannelLoopingAndLevel)
{
    RecordingSoundDevice dev;
    auto music = dev.CreateChannel(wav);
    // A backslash before the file name must still find the file. The second channel on the same
    // sound gets a number of its own.
    auto voice = dev.CreateChannel(dir.path() + QStringLiteral("\\sys020.wav"));
    ASSERT_TRUE(music && voice);
    EXPECT_NE(*music, *voice);

    EXPECT_TRUE(dev.Play(*music, true));
    EXPECT_TRUE(dev.SetVolume(*music, 0));
    EXPECT_TRUE(dev.Play(*voice, false));
    EXPECT_TRUE(dev.SetVolume(*voice, -1200));   // set after the play, as the voices do
    EXPECT_FALSE(dev.SetVolume(*voice, 100));    // refused, level unchanged

    // One entry a play, in play order. The level of an entry follows a later SetVolume on its
    // channel, so the voice shows -1200 although it was played before that was set.
    ASSERT_EQ(dev.Plays().size(), 2u);
    EXPECT_EQ(dev.Plays()[0].channel, *music);
    EXPECT_EQ(dev.Plays()[0].file, wav);
    EXPECT_TRUE(dev.Plays()[0].looping);
    EXPECT_EQ(dev.Plays()[0].volume, 0);
    EXPECT_EQ(dev.Plays()[1].channel, *voice);
    EXPECT_FALSE(dev.Plays()[1].looping);
    EXPECT_EQ(dev.Plays()[1].volume, -1200);
    EXPECT_TRUE(dev.IsPlaying(*music));

    EXPECT_TRUE(dev.Stop(*music));
    EXPECT_TRUE(dev.Rewind(*music));
    EXPECT_FALSE(dev.IsPlaying(*music));
    EXPECT_TRUE(dev.Channel(*music)->rewound);
    EXPECT_TRUE(dev.IsPlaying(*voice));

    dev.ReleaseChannel(*voice);
    EXPECT_FALSE(dev.Channel(*voice).has_value());
    // A released number is dead: it can't be played again, and only the music channel still counts
    // as live.
    EXPECT_FALSE(dev.Play(*voice, false));
    EXPECT_EQ(dev.LiveChannels(), 1u);
}

TEST_F(Sound, RecorderFailsLikeASilentMachine)
{
    RecordingSoundDevice dev;
    EXPECT_FALSE(dev.CreateChannel(dir.path() + QStringLiteral("/missing.wav")));
    EXPECT_FALSE(dev.CreateChannel(dir.path()));   // a folder is no sound
    // Built with false, the recorder refuses even a file that exists.
    RecordingSoundDevice none(false);
    EXPECT_FALSE(none.CreateChannel(wav));
    EXPECT_EQ(dev.LiveChannels() + none.LiveChannels(), 0u);   // nothing half-made stays
    // Numbers no channel was given, zero and negative included, must be refused without leaving a
    // play in the list. Releasing one is harmless.
    for (SoundChannel unknown : {0, -1, 99}) {
        EXPECT_FALSE(dev.Play(unknown, false));
        EXPECT_FALSE(dev.Stop(unknown));
        EXPECT_FALSE(dev.Rewind(unknown));
        EXPECT_FALSE(dev.SetVolume(unknown, 0));
        EXPECT_FALSE(dev.IsPlaying(unknown));
        dev.ReleaseChannel(unknown);
    }
    EXPECT_TRUE(dev.Plays().empty());
}

TEST_F(Sound, DeviceWithoutServerTakesPlaysAndNeverWaits)
{
    // A socket nobody listens on: never the machine's own server.
    const ScopedEnv server("PULSE_SERVER", "unix:" + dir.path() + QStringLiteral("/nobody"));
    {
        // The inner block destroys the device before ScopedEnv puts the variable back, so the
        // device spends its whole life pointed at the dead socket.
        QElapsedTimer made;
        made.start();
        PulseSoundDevice dev;
        EXPECT_LT(made.elapsed(), 500) << "the device waited on a missing server";
        EXPECT_FALSE(dev.CreateChannel(dir.path() + QStringLiteral("/missing.wav")));
        const QString junk = dir.path() + QStringLiteral("/junk.wav");
        testsupport::WriteFile(junk, "not a wave file at all");
        EXPECT_FALSE(dev.CreateChannel(junk));
        EXPECT_FALSE(dev.CreateChannel(dir.path()));   // a folder is no sound
        EXPECT_FALSE(dev.Play(42, true));
        EXPECT_FALSE(dev.IsPlaying(42));

        // The channel is made and takes every request; it would sound once
        // a server came. A one-shot counts as playing for its own length.
        auto ch = dev.CreateChannel(wav);
        ASSERT_TRUE(ch);
        EXPECT_TRUE(dev.SetVolume(*ch, -800));
        EXPECT_FALSE(dev.SetVolume(*ch, 1));
        EXPECT_TRUE(dev.Play(*ch, false));
        EXPECT_TRUE(dev.IsPlaying(*ch));
        // 800 samples at 8000 Hz last 100 ms; the 2000 ms limit only leaves room for a slow
        // machine.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return !dev.IsPlaying(*ch); }, 2000));   // 100 ms of sound
        EXPECT_TRUE(dev.Play(*ch, true));
        EXPECT_TRUE(dev.Rewind(*ch));
        // The condition is never true, so this runs the event loop for the full 300 ms, three
        // lengths of the file. A one-shot would have ended by then.
        testsupport::pumpUntil([] { return false; }, 300);
        EXPECT_TRUE(dev.IsPlaying(*ch));   // a loop goes on until stopped
        EXPECT_TRUE(dev.Stop(*ch));
        EXPECT_FALSE(dev.IsPlaying(*ch));
        // Everything above was accepted although no server was ever reached.
        EXPECT_FALSE(dev.HasDevice());
        dev.ReleaseChannel(*ch);
        EXPECT_FALSE(dev.Stop(*ch));
    }
}

TEST_F(Sound, DeviceTakesRequestsAtOnceOnAServer)
{
    testsupport::PrivateSoundServer server;
    // An empty string means the server is up; otherwise it is the reason, and the test is skipped
    // instead of failed. Declared before the device, the server also outlives it.
    if (const QString why = server.start(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    PulseSoundDevice dev;
    // The connection comes up through the event loop, so the device must be waited for before the
    // requests are tried on a live server.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dev.HasDevice(); }));
    auto ch = dev.CreateChannel(wav);
    ASSERT_TRUE(ch);
    EXPECT_TRUE(dev.SetVolume(*ch, -800));
    EXPECT_FALSE(dev.SetVolume(*ch, 1));
    EXPECT_TRUE(dev.Play(*ch, true));
    EXPECT_TRUE(dev.Rewind(*ch));
    EXPECT_TRUE(dev.Stop(*ch));
    dev.ReleaseChannel(*ch);
    EXPECT_FALSE(dev.Stop(*ch));
}

TEST_F(Sound, WaveFileCheck)
{
    EXPECT_TRUE(IsWaveFile(wav));
    EXPECT_FALSE(IsWaveFile(dir.path() + QStringLiteral("/missing.wav")));
    const QString shortFile = dir.path() + QStringLiteral("/short.wav");
    // Only the four-byte tag, with no size or chunks after it.
    testsupport::WriteFile(shortFile, "RIFF");
    EXPECT_FALSE(IsWaveFile(shortFile));
}
