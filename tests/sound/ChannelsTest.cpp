// The main channel and the four voice channels over a recording device.
#include "SoundRig.h"

#include "sound/SoundChannels.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testsupport;
using platform::RecordingSoundDevice;

namespace {

// The factory passes ownership of the device to the channels and keeps only a raw pointer in rec,
// so a test drives ch and then reads from the recorder what reached the device. SetUp asserts rec
// before any test body dereferences it.
struct Channels : ::testing::Test {
    QTemporaryDir dir;
    RecordingSoundDevice* rec = nullptr;
    sound::SoundChannels ch{[this] {
        auto d = std::make_unique<RecordingSoundDevice>();
        rec = d.get();
        return d;
    }};
    QString music, raise, lower, voice;

    void SetUp() override
    {
        ch.InitDirectSound();
        ASSERT_NE(rec, nullptr);
        music = file("majiang.wav");
        raise = file("sys020.wav");
        lower = file("sys030.wav");
        voice = file("v2010203.wav");
    }
    // Writes a real WAV file from the spec and returns its full path. The default spec is one the
    // device accepts, so a test that wants a refusal has to change a field.
    QString file(const char* name, const WaveSpec& w = {})
    {
        const QString p = dir.filePath(QLatin1String(name));
        WriteFile(p, WaveBytes(w));
        return p;
    }
    std::optional<RecordingSoundDevice::ChannelState> mainState() { return state(ch.mainChannel()); }
    std::optional<RecordingSoundDevice::ChannelState> voiceState(int v) { return state(ch.voiceChannel(v)); }
    // Empty in two cases: the channels hold no handle, or the device no longer knows the handle
    // they hold.
    std::optional<RecordingSoundDevice::ChannelState> state(std::optional<platform::SoundChannel> c)
    {
        return c ? rec->Channel(*c) : std::nullopt;
    }
};

} // namespace

TEST_F(Channels, AnEffectEndsTheMusicForGood)
{
    // The second argument picks looping: -1 repeats the sound, 0 plays it once.
    ch.PlayMainSound(music, -1);
    ch.SetMainVolume(3000);
    ASSERT_TRUE(mainState());
    EXPECT_TRUE(mainState()->looping);
    EXPECT_EQ(mainState()->volume, 0);

    ch.PlayMainSound(raise, 0);
    ch.SetMainVolume(3000);
    EXPECT_EQ(mainState()->file, raise);
    EXPECT_FALSE(mainState()->looping);
    EXPECT_EQ(rec->LiveChannels(), 1u);   // the music's buffer is gone
    ch.StopMainSound();
    ch.StopMainSound();   // twice: nothing more happens
    EXPECT_FALSE(mainState()->playing);
    EXPECT_TRUE(mainState()->rewound);
    EXPECT_EQ(mainState()->file, raise);   // stopped, not emptied
    // Plays() is a history of starts, so the music stays listed after its channel is gone, and
    // stopping adds no entry.
    ASSERT_EQ(rec->Plays().size(), 2u);
    EXPECT_EQ(rec->Plays()[0].file, music);
    EXPECT_TRUE(rec->Plays()[0].looping);
    EXPECT_FALSE(rec->Plays()[1].looping);
}

TEST_F(Channels, TheSecondEffectCutsTheFirst)
{
    ch.PlayMainSound(raise, 0);
    // The handle has to be taken before the second play; afterwards mainChannel() names the new
    // sound.
    const auto first = ch.mainChannel();
    ch.PlayMainSound(lower, 0);
    EXPECT_FALSE(rec->Channel(*first));
    EXPECT_EQ(mainState()->file, lower);
    EXPECT_TRUE(mainState()->playing);
}

TEST_F(Channels, VoiceChannelsMixAndASecondLineCutsTheFirst)
{
    ch.PlayMainSound(raise, 0);
    ch.PlayVoice(voice, 1);
    ch.PlayVoice(voice, 2);
    ch.PlayVoice(voice, 3);
    EXPECT_TRUE(mainState()->playing);
    for (int v : {1, 2, 3}) {
        ASSERT_TRUE(voiceState(v)) << v;
        EXPECT_TRUE(voiceState(v)->playing) << v;
        EXPECT_FALSE(voiceState(v)->looping) << v;
    }
    // The test sets no voice volume: each voice channel brings its own level, and channel 3 is
    // quieter than 1 and 2.
    EXPECT_EQ(voiceState(1)->volume, -800);
    EXPECT_EQ(voiceState(2)->volume, -800);
    EXPECT_EQ(voiceState(3)->volume, -1200);
    // Voice channel 0 is separate from the main channel, so the main sound playing does not fill
    // it.
    EXPECT_FALSE(voiceState(0));

    const auto left = ch.voiceChannel(1);
    ch.PlayVoice(voice, 1);
    EXPECT_FALSE(rec->Channel(*left));       // the first line is gone
    EXPECT_TRUE(voiceState(1)->playing);
    EXPECT_TRUE(voiceState(2)->playing);     // the other seat goes on

    // A missing file: the line that was playing has stopped, the channel is empty.
    ch.PlayVoice(dir.filePath("missing.wav"), 2);
    EXPECT_FALSE(ch.voiceChannel(2));
    // The main sound and voices 1 and 3 are left; the replaced line on 1 and the emptied channel 2
    // no longer count.
    EXPECT_EQ(rec->LiveChannels(), 3u);
}

TEST_F(Channels, ChannelsOutsideZeroToThreeTouchNothing)
{
    ch.PlayVoice(voice, 1);
    const auto plays = rec->Plays().size();
    // The low 32 bits of 1LL << 40 are all zero, so narrowing the number before the range check
    // would turn it into channel 0 and play.
    for (long long bad : {4LL, -1LL, 1LL << 40})
        ch.PlayVoice(voice, bad);
    EXPECT_EQ(rec->Plays().size(), plays);
    EXPECT_EQ(rec->LiveChannels(), 1u);
    EXPECT_TRUE(voiceState(1)->playing);
}

TEST_F(Channels, MainVolumeFromZeroTo3000Only)
{
    ch.SetMainVolume(1500);   // no sound yet: nothing to set
    ch.PlayMainSound(music, -1);
    // A level from 0 to 3000 becomes level - 3000, so 1500 gives -1500. Other levels keep the
    // former volume, which makes the order of rows matter: 3001 and -1 still show the -1500 of the
    // first row, and 2147483647 shows the -3000 left by level 0.
    const struct { int level; int expect; } cases[] = {
        {1500, -1500}, {3001, -1500}, {-1, -1500}, {3000, 0}, {0, -3000}, {2147483647, -3000},
    };
    for (const auto& c : cases) {
        ch.SetMainVolume(c.level);
        EXPECT_EQ(mainState()->volume, c.expect) << c.level;
    }
}

TEST_F(Channels, FilesTheDeviceRefusesLeaveTheChannelSilent)
{
    WaveSpec stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    const QString ok8 = file("stereo8.wav", stereo8);
    WaveSpec wide;
    wide.bits = 24;
    WaveSpec floaty;
    floaty.tag = 3;
    WaveSpec five;
    five.channels = 5;
    QByteArray cut = WaveBytes({});
    cut.chop(10);   // shorter than its RIFF size says
    WriteFile(dir.filePath("cut.wav"), cut);
    // Three unsupported formats, a truncated file, a path that does not exist and a folder in
    // place of a file.
    const QString bad[] = {file("wide.wav", wide), file("float.wav", floaty), file("five.wav", five),
                           dir.filePath("cut.wav"), dir.filePath("missing.wav"), dir.path()};
    for (const QString& path : bad) {
        // The music is started anew on each pass, so an empty channel afterwards is the work of
        // the refused file and not left from the pass before. The voice below is handled the same
        // way.
        ch.PlayMainSound(music, -1);
        ch.PlayMainSound(path, 0);
        EXPECT_FALSE(ch.mainChannel()) << path.toStdString();   // the music went too
        ch.PlayVoice(voice, 0);
        ch.PlayVoice(path, 0);
        EXPECT_FALSE(ch.voiceChannel(0)) << path.toStdString();
    }
    EXPECT_EQ(rec->LiveChannels(), 0u);
    // Two channels at 8 bits are accepted, and the earlier refusals do not keep the main channel
    // from playing again.
    ch.PlayMainSound(ok8, 0);
    EXPECT_TRUE(mainState() && mainState()->playing);
}

TEST(ChannelsWithoutDevice, EverythingIsQuiet)
{
    sound::SoundChannels none{[] { return std::unique_ptr<platform::SoundDevice>(); }};
    none.InitDirectSound();
    QTemporaryDir dir;
    const QString p = dir.filePath("a.wav");
    // The file itself is playable, so the silence comes from the missing device alone.
    WriteFile(p, WaveBytes({}));
    none.PlayMainSound(p, -1);
    none.SetMainVolume(3000);
    none.StopMainSound();
    none.PlayVoice(p, 0);
    none.StopMidi();
    EXPECT_FALSE(none.mainChannel());
    EXPECT_FALSE(none.voiceChannel(0));
    EXPECT_EQ(none.device(), nullptr);
}

TEST(SoundFolders, SiblingsOfTheProgramFolder)
{
    const auto f = sound::SoundFolders::For("/opt/game/prog");
    // The paths are joined as text: the ".." stays unresolved, and the folder entries end in a
    // slash.
    EXPECT_EQ(f.SoundFiles[1], "/opt/game/prog/../common/music/majiang.wav");
    EXPECT_EQ(f.SoundFiles[6], "/opt/game/prog/../common/music/tishi.wav");
    EXPECT_EQ(f.EffectsDir, "/opt/game/prog/../common/pk/");
    EXPECT_EQ(f.CardSoundDir, "/opt/game/prog/../common/npelk/");
    EXPECT_EQ(f.VoiceDir, "/opt/game/prog/../common/qnpelk/");
    EXPECT_EQ(f.CommonSoundDir, "/opt/game/prog/../common/");
}
