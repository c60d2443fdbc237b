// The sound device as a desktop's sound server sees it: a private server of
// each kind, changed at run time as a desktop changes (its sink removed and
// back, stream restore loaded, a stream killed from the mixer), with the
// streams read back through pactl and the sink's monitor recorded.
#include "SoundRig.h"
#include "SoundServer.h"

#include "platform/sound/SoundDevicePulse.h"
#include "sound/SoundChannels.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace testsupport;

namespace {

constexpr double kLevelSlackDb = 1;
constexpr double kToneAmplitude = 0.5;   // WaveBytes' tones
constexpr int kMain = -1;

double Db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-9)); }

// One sink input as pactl lists it.
struct SinkInput {
    int index = -1;
    QStringList volumes;   // every channel's percentage, "100%"
    std::map<QString, QString> props;
};

struct DeviceOnServer : ::testing::TestWithParam<SoundServerKind> {
    PrivateSoundServer server{GetParam()};
    std::unique_ptr<sound::SoundChannels> ch;
    QTemporaryDir dir;

    void SetUp() override
    {
        if (const QString why = server.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.record()) << "no recording from the monitor";
    }

    // The channels on a device of their own, as at the program's start.
    void open()
    {
        ch = std::make_unique<sound::SoundChannels>([] { return std::make_unique<platform::PulseSoundDevice>(); });
        ch->InitDirectSound();
        ASSERT_TRUE(device() && pumpUntil([this] { return device()->HasDevice(); })) << "no output on the server";
    }
    platform::PulseSoundDevice* device() const { return static_cast<platform::PulseSoundDevice*>(ch->device()); }

    QString tone(double hz, int ms)
    {
        const QString path = dir.filePath(QString("tone%1-%2.wav").arg(hz).arg(ms));
        WaveSpec w;
        w.rate = 48000;
        w.samples = 48 * ms;
        w.tone = hz;
        WriteFile(path, WaveBytes(w));
        return path;
    }

    // pactl against the private server (this process points at it).
    QString pactl(const QStringList& args)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable("pactl"), args);
        const bool done = p.waitForFinished(5000);
        EXPECT_TRUE(done && p.exitCode() == 0) << "pactl " << args.join(' ').toStdString() << ": "
                                               << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::vector<SinkInput> sinkInputs()
    {
        std::vector<SinkInput> out;
        const QString text = pactl({"list", "sink-inputs"});
        static const QRegularExpression head("^Sink Input #(\\d+)", QRegularExpression::MultilineOption);
        static const QRegularExpression prop("^\\s*([a-z0-9_.]+) = \"([^\"]*)\"$", QRegularExpression::MultilineOption);
        static const QRegularExpression volume("^\\s*Volume: (.*)$", QRegularExpression::MultilineOption);
        static const QRegularExpression percent("(\\d+)%");
        auto heads = head.globalMatch(text);
        std::vector<std::pair<int, qsizetype>> starts;
        while (heads.hasNext()) {
            const auto m = heads.next();
            starts.emplace_back(m.captured(1).toInt(), m.capturedStart());
        }
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const qsizetype end = i + 1 < starts.size() ? starts[i + 1].second : text.size();
            const QString block = text.mid(starts[i].second, end - starts[i].second);
            SinkInput in;
            in.index = starts[i].first;
            for (auto it = prop.globalMatch(block); it.hasNext();) {
                const auto m = it.next();
                in.props[m.captured(1)] = m.captured(2);
            }
            if (const auto v = volume.match(block); v.hasMatch())
                for (auto it = percent.globalMatch(v.captured(1)); it.hasNext();)
                    in.volumes << it.next().captured(0);
            out.push_back(std::move(in));
        }
        return out;
    }

    QString sinkModule()
    {
        static const QRegularExpression line("^(\\d+)\\s+module-null-sink\\b", QRegularExpression::MultilineOption);
        return line.match(pactl({"list", "short", "modules"})).captured(1);
    }
    static QStringList sinkArgs(const QString& extra = {}, const QString& name = "t")
    {
        QStringList args{"load-module", "module-null-sink", "sink_name=" + name, "rate=48000", "channels=2",
                         "format=s16le", "norewinds=1"};
        if (!extra.isEmpty())
            args << extra;
        return args;
    }

    const Pcm& rec() const { return server.recorded(); }
    // The tone's amplitude over 50 ms from that real time, in dB of a
    // full-level tone file.
    double toneDb(double hz, double ms) const
    {
        const std::size_t at = server.sampleAt(ms);
        return Db(ToneLevel(rec(), hz, at, at + 2400) / kToneAmplitude);
    }
    // Real ms in which the tone sounded at about that level or louder, in 5 ms
    // windows from that real time on.
    double heardMs(double hz, double db, double fromMs) const
    {
        const std::size_t win = 240;
        double ms = 0;
        for (std::size_t a = server.sampleAt(fromMs); a + win <= rec().samples.size(); a += win)
            ms += Db(ToneLevel(rec(), hz, a, a + win) / kToneAmplitude) > db - 6 ? 5 : 0;
        return ms;
    }
    bool soundingNow(double hz, double db) const
    {
        const std::size_t n = rec().samples.size();
        return n > 2400 && Db(ToneLevel(rec(), hz, n - 2400, n) / kToneAmplitude) > db - 6;
    }
};

// The streams as a desktop's mixer lists them: the program's name and a
// role on every one, and the server's volume of each left at 100 % while
// the program changes its levels; levels are heard as the program set them,
// in the same run and in the next one, with the server's stream restore on
// (PipeWire's session manager has its own).
TEST_P(DeviceOnServer, StreamsCarryTheirNamesAndTheServersVolumeIsLeftAlone)
{
    if (GetParam() == SoundServerKind::PulseAudio) {   // the rig loads it, as a desktop's server has it
        ASSERT_TRUE(pactl({"list", "short", "modules"}).contains("module-stream-restore"));
    }
    ASSERT_NO_FATAL_FAILURE(open());
    const QString music = tone(400, 4000), seat = tone(800, 400), announce = tone(1200, 400);
    ch->PlayMainSound(music, 1);
    ch->SetMainVolume(3000);
    server.listen(500);
    EXPECT_NEAR(toneDb(400, server.now() - 100), 0, kLevelSlackDb);
    // Down by 15 dB while the music sounds: heard on the music soon after.
    ch->SetMainVolume(1500);
    const double changed = server.now();
    server.listen(600);
    EXPECT_NEAR(toneDb(400, changed + 300), -15, kLevelSlackDb) << "the level change was not heard on the music";
    const auto level = [&](double hz, double fromMs) {
        // The loudest 50 ms of the tone after the call: its level once started.
        double best = -200;
        for (double ms = fromMs; ms < fromMs + 500; ms += 25)
            best = std::max(best, toneDb(hz, ms));
        return best;
    };
    const double seatCall = server.now();
    ch->PlayVoice(seat, 0);
    server.listen(600);
    const double announceCall = server.now();
    ch->PlayVoice(announce, 3);
    server.listen(600);
    EXPECT_NEAR(level(800, seatCall), -8, kLevelSlackDb);
    EXPECT_NEAR(level(1200, announceCall), -12, kLevelSlackDb);

    const auto inputs = sinkInputs();
    ASSERT_FALSE(inputs.empty());
    for (const SinkInput& in : inputs) {
        SCOPED_TRACE("sink input " + std::to_string(in.index));
        const auto prop = [&](const char* key) {
            const auto it = in.props.find(key);
            return it == in.props.end() ? std::string() : it->second.toStdString();
        };
        EXPECT_EQ(prop("application.name"), QCoreApplication::applicationName().toStdString());
        EXPECT_NE(prop("application.id"), "");
        EXPECT_NE(prop("application.icon_name"), "");
        EXPECT_EQ(prop("media.role"), "game");
        ASSERT_FALSE(in.volumes.isEmpty());
        for (const QString& v : in.volumes)
            EXPECT_EQ(v.toStdString(), "100%");
    }

    // The program again, as started the next day: the server's memory of
    // the streams changes nothing.
    ch.reset();
    server.listen(300);
    ASSERT_NO_FATAL_FAILURE(open());
    const double start = server.now();
    ch->PlayVoice(seat, 0);
    server.listen(200);
    ch->PlayVoice(announce, 3);
    server.listen(600);
    EXPECT_NEAR(level(800, start), -8, kLevelSlackDb);
    EXPECT_NEAR(level(1200, start + 200), -12, kLevelSlackDb);
}

// The server's sink suspended at run time, on PulseAudio: PipeWire's
// PulseAudio server leaves a sink that a stream plays on running under a
// suspend, and nothing of its monitor is heard after one, not even a play
// made later.
struct SinkSuspended : DeviceOnServer {};

// A quick phrase asked for while the sink is suspended for 10 s (as a
// desktop suspends a device another program holds; the server's
// suspend-on-idle tries to wake it for the stream, in vain): it ends unheard
// at its time, not seconds late when the sink resumes, and the next play is
// heard.
TEST_P(SinkSuspended, AOneShotAskedForWhileTheSinkIsSuspendedIsNotHeardLate)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const QString phrase = tone(600, 500), next = tone(900, 300);
    server.listen(200);
    const double suspended = server.now();
    pactl({"suspend-sink", "t", "1"});
    server.listen(300);
    ch->PlayVoice(phrase, 1);
    const auto channel = ch->voiceChannel(1);
    ASSERT_TRUE(channel);
    EXPECT_TRUE(device()->IsPlaying(*channel));
    server.listen(1500);
    EXPECT_FALSE(device()->IsPlaying(*channel)) << "still playing after its time";
    server.listen(int(suspended + 10000 - server.now()));
    pactl({"suspend-sink", "t", "0"});
    server.listen(1000);
    EXPECT_EQ(heardMs(600, -8, 0), 0) << "the phrase was heard after the sink resumed";
    const double call = server.now();
    ch->PlayVoice(next, 1);
    server.listen(800);
    EXPECT_GT(heardMs(900, -8, call), 250) << "a play after the sink resumed was not heard";
}

// The sink suspended by the server for being idle, as a desktop's server
// suspends it after 5 s of silence, recorded as a level meter records it,
// which lets it suspend. The program's own stream wakes it. On PulseAudio:
// PipeWire's PulseAudio server keeps a sink running while a program holds
// corked streams on it, so there the sink never idles under the program.
struct SinkIdle : DeviceOnServer {
    void SetUp() override
    {
        if (const QString why = server.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.record(true)) << "no recording from the monitor";
    }

    bool sinkSuspended()
    {
        static const QRegularExpression line("^\\d+\\s+t\\s.*\\bSUSPENDED\\b", QRegularExpression::MultilineOption);
        return line.match(pactl({"list", "short", "sinks"})).hasMatch();
    }
};

// The first card click after a pause, on a sink whose wake holds the server
// 150 ms (a real device takes tens to hundreds of ms to open, and the server
// answers nothing meanwhile): heard whole, late by the wake, not dropped
// for the sink that was suspended at its time.
TEST_P(SinkIdle, TheFirstClickAfterAPauseWakesTheSinkAndIsHeard)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const QString click = QDir(QStringLiteral(TC_SOUND_TREE)).filePath("pk/sys020.wav");
    const Pcm file = ReadWavPcm(click);
    const auto own = LoudStretch(file);
    ASSERT_TRUE(own) << "the sound tree is not generated";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("after pause " + std::to_string(round + 1));
        // A sink that ran goes idle, and suspends 5 s later.
        ch->PlayMainSound(click, 0);
        ch->SetMainVolume(3000);
        server.listen(300);
        ASSERT_TRUE(pumpUntil([&] { return sinkSuspended(); }, 9000))
            << "the sink was not suspended when idle:\n" << pactl({"list", "short", "sinks"}).toStdString()
            << pactl({"list", "short", "source-outputs"}).toStdString()
            << pactl({"list", "short", "sink-inputs"}).toStdString();
        server.listen(200);
        const double call = server.now();
        server.stall(150, [&] {
            ch->PlayMainSound(click, 0);
            ch->SetMainVolume(3000);
        });
        server.listen(600);
        const auto heard = PlaceInRecording(rec(), file, 1.0, server.sampleAt(call), rec().samples.size());
        ASSERT_TRUE(heard) << "the click was not heard";
        EXPECT_NEAR(heard->loud.lengthMs(), own->lengthMs(), 10) << "the click was not heard whole";
        const double after = server.msOf(heard->at) - call;
        std::printf("the click sounded %.0f ms after its call, through the sink's wake\n", after);
        EXPECT_LT(after, 150 + 120) << "the click sounded late past the wake";
        EXPECT_FALSE(device()->IsPlaying(*ch->mainChannel()));
    }
}

// The server's sink taken away at run time. These run on PulseAudio:
// PipeWire's sink is no module of its PulseAudio server, and a stream node
// destroyed there is stopped, not failed.
struct SinkTakenAway : DeviceOnServer {};

// A stream lost near the end of its one-shot (its sink taken away, with no
// other sink to move it to, and back soon after): the rest plays on another
// stream, or nothing; the sound is never heard again from its start.
TEST_P(SinkTakenAway, AOneShotWhoseStreamIsLostNearItsEndIsNotHeardTwice)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const QString line = tone(600, 1000);
    server.listen(200);
    const double call = server.now();
    ch->PlayVoice(line, 0);
    server.listen(750);
    double heard = heardMs(600, -8, call);
    const QString module = sinkModule();
    ASSERT_FALSE(module.isEmpty());
    pactl({"unload-module", module});
    // The recorder of the old sink's monitor ends first.
    server.listen(500);
    pactl(sinkArgs());
    ASSERT_TRUE(server.record()) << "no recording from the sink's new monitor";
    server.listen(2500);
    heard += heardMs(600, -8, 0);
    EXPECT_GT(heard, 600) << "the sound was not heard before its stream was lost";
    EXPECT_LT(heard, 1000 + 60) << "the sound was heard again from its start";
    EXPECT_FALSE(device()->IsPlaying(*ch->voiceChannel(0)));
}

// The only sink removed while the music loops, or one in its place that
// takes no stream of the program's format: the device asks for a stream now
// and then, not over and over, and the music is heard again within seconds
// of a sink that takes it.
TEST_P(SinkTakenAway, TheDeviceWaitsForASinkAndPlaysOnItsReturn)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const QString music = tone(400, 2000);
    ch->PlayMainSound(music, 1);
    ch->SetMainVolume(3000);
    ASSERT_TRUE(pumpUntil([&] { return soundingNow(400, 0); }, 3000)) << "the music did not start";

    for (const char* how : {"removed", "refusing"}) {
        SCOPED_TRACE(how);
        const QString module = sinkModule();
        ASSERT_FALSE(module.isEmpty());
        pactl({"unload-module", module});
        // Under a name of its own: the server's device restore would give
        // a sink named as the one before that one's formats.
        if (QString(how) == "refusing")
            pactl(sinkArgs("formats=ac3-iec61937", "refusing"));
        server.listen(300);
        const int before = device()->StreamAttempts();
        server.listen(2000);
        const int early = device()->StreamAttempts() - before;
        server.listen(2000);
        const int late = device()->StreamAttempts() - before - early;
        // At the back-off's pace, 0.25 s after the loss and then 0.5, 1, 2 s
        // and every 2 s after: at 0.75, 1.75 and 3.75 s of the loss, so one
        // or two in each half (a wait stuck at 0.5 s asks 8 times).
        EXPECT_GE(early, 1) << "no stream asked for in the first 2 s without a sink";
        EXPECT_GE(late, 1) << "the device stopped asking for a stream";
        EXPECT_LE(early + late, 4) << "streams asked for in 4 s without a sink to take them";
        std::printf("%s: streams asked for %d and %d times in two 2 s\n", how, early, late);
        EXPECT_TRUE(device()->IsPlaying(*ch->mainChannel()));

        if (QString(how) == "refusing")
            pactl({"unload-module", sinkModule()});
        pactl(sinkArgs());
        QElapsedTimer back;
        back.start();
        ASSERT_TRUE(server.record()) << "no recording from the sink's new monitor";
        EXPECT_TRUE(pumpUntil([&] { return soundingNow(400, 0); }, 5000 - int(back.elapsed())))
            << "the music was not heard within 5 s of the sink's return";
    }
}

std::string Name(const ::testing::TestParamInfo<SoundServerKind>& info) { return KindName(info.param); }

INSTANTIATE_TEST_SUITE_P(Servers, DeviceOnServer,
                         ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire), Name);
INSTANTIATE_TEST_SUITE_P(Servers, SinkTakenAway, ::testing::Values(SoundServerKind::PulseAudio), Name);
INSTANTIATE_TEST_SUITE_P(Servers, SinkSuspended, ::testing::Values(SoundServerKind::PulseAudio), Name);
INSTANTIATE_TEST_SUITE_P(Servers, SinkIdle, ::testing::Values(SoundServerKind::PulseAudio), Name);

} // namespace
