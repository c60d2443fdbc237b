// Sound that really comes out: a private sound server with one null sink,
// the device playing into it through the five channels, and the sink's
// monitor recorded. Every play must be heard whole, at its channel's level,
// soon after its call. Each case runs on a PulseAudio daemon and on
// PipeWire's PulseAudio server.
#include "SoundRig.h"
#include "SoundServer.h"

#include "platform/SoundDevicePulse.h"
#include "sound/SoundChannels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace testsupport;

namespace {

constexpr int kMain = -1;
constexpr double kLengthSlackMs = 20;
constexpr double kStartWithinMs = 80;
constexpr double kLevelSlackDb = 1;
// A silence shorter than this between two sounds is not heard as a break.
constexpr double kNoticedGapMs = 20;
// Spoken lines fade in and out through long stretches right at the level
// of the loud measure, where the smallest change of level (the conversion
// to the output's rate smears every window a little into its neighbours)
// moves the first or last loud window by a syllable. So the heard length
// may lie anywhere the file's own lies for a level within this factor.
constexpr double kLevelBand = 1.1;

double GainOf(int channel)
{
    if (channel == kMain)
        return 1.0;
    return platform::SoundDevice::Gain(channel == 3 ? sound::SoundChannels::AnnouncementLevel
                                                    : sound::SoundChannels::SeatVoiceLevel);
}

double Db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-9)); }

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Heard {
    QString file;
    int channel;
    double callMs;
    Loud own;                     // the file's loud stretch at the channel's level
    double shortestMs, longestMs; // its length for a level kLevelBand lower or higher
    double ownRms;                // over that stretch, at the channel's level
    std::optional<Placed> rec;
    double recRms = 0;
};

struct RealSound : ::testing::TestWithParam<SoundServerKind> {
    PrivateSoundServer server{GetParam()};
    std::unique_ptr<sound::SoundChannels> ch;
    QTemporaryDir dir;

    void SetUp() override
    {
        const QString why = server.start();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(server.record()) << "no recording from the monitor";
        ASSERT_NO_FATAL_FAILURE(open());
        // The monitor runs on the sink's clock: silence comes first.
        server.listen(200);
        ASSERT_FALSE(LoudStretch(server.recorded())) << "the sink was not quiet before any play";
    }

    // The channels on a device of their own, as at the program's start.
    void open()
    {
        ch = std::make_unique<sound::SoundChannels>([] { return std::make_unique<platform::PulseSoundDevice>(); });
        ch->InitDirectSound();
        auto* dev = static_cast<platform::PulseSoundDevice*>(ch->device());
        // The device reaches the server on its own thread.
        ASSERT_TRUE(dev && pumpUntil([dev] { return dev->HasDevice(); })) << "no output on the server";
    }

    void play(const QString& file, int channel)
    {
        if (channel == kMain) {
            ch->PlayMainSound(file, 0);
            ch->SetMainVolume(3000);
        } else {
            ch->PlayVoice(file, channel);
        }
    }

    std::size_t at(double ms) const { return server.sampleAt(ms); }
    const Pcm& rec() const { return server.recorded(); }

    // Each file alone on its channel, one after another with a quiet gap,
    // then where each one sounds between its call and the next.
    std::vector<Heard> playEach(const std::vector<std::pair<QString, int>>& files)
    {
        std::vector<Heard> out;
        std::vector<Pcm> pcms;
        for (const auto& [file, channel] : files) {
            Pcm pcm = ReadWavPcm(file);
            const auto own = LoudStretch(pcm, GainOf(channel));
            EXPECT_TRUE(own) << file.toStdString() << " is silent at its channel's level";
            if (!own)
                continue;
            const std::size_t a = std::size_t(own->startMs * pcm.rate / 1000), b = std::size_t(own->endMs * pcm.rate / 1000);
            const double shortest = LoudStretch(pcm, GainOf(channel) / kLevelBand).value_or(Loud{}).lengthMs();
            const double longest = LoudStretch(pcm, GainOf(channel) * kLevelBand)->lengthMs();
            out.push_back({file, channel, server.now(), *own, shortest, longest, Rms(pcm, a, b) * GainOf(channel), {}});
            play(file, channel);
            server.listen(int(pcm.ms(pcm.samples.size()) + 150));
            pcms.push_back(std::move(pcm));
        }
        server.listen(100);
        for (std::size_t k = 0; k < out.size(); ++k) {
            Heard& h = out[k];
            const std::size_t to = k + 1 < out.size() ? at(out[k + 1].callMs) : rec().samples.size();
            h.rec = PlaceInRecording(rec(), pcms[k], GainOf(h.channel), at(h.callMs), to);
            if (h.rec) {
                const double perMs = rec().rate / 1000.0;
                h.recRms = Rms(rec(), h.rec->at + std::size_t(h.own.startMs * perMs), h.rec->at + std::size_t(h.own.endMs * perMs));
            }
        }
        return out;
    }

    void expectWhole(const std::vector<Heard>& heard)
    {
        std::vector<double> starts, offs;
        for (const Heard& h : heard) {
            const std::string name = QDir(QStringLiteral(TC_SOUND_TREE)).relativeFilePath(h.file).toStdString();
            EXPECT_TRUE(h.rec) << name << " was not heard";
            if (!h.rec)
                continue;
            const double heardMs = h.rec->loud.lengthMs();
            const double off = heardMs - h.own.lengthMs();
            EXPECT_GE(heardMs, h.shortestMs - kLengthSlackMs) << name << ": heard " << heardMs << " ms of " << h.own.lengthMs();
            EXPECT_LE(heardMs, h.longestMs + kLengthSlackMs) << name << ": heard " << heardMs << " ms of " << h.own.lengthMs();
            EXPECT_NEAR(Db(h.recRms / h.ownRms), 0, kLevelSlackDb) << name << " on channel " << h.channel;
            starts.push_back(server.msOf(h.rec->at) - h.callMs);
            offs.push_back(std::abs(off));
        }
        const double median = Median(starts);
        EXPECT_LT(median, kStartWithinMs);
        const auto beyond = std::count_if(offs.begin(), offs.end(), [](double o) { return o > kLengthSlackMs; });
        std::printf("%zu plays: length off by at most %.1f ms (median %.1f, %td beyond %.0f ms); sounding after "
                    "the call: median %.1f ms, worst %.1f ms\n",
                    heard.size(), offs.empty() ? 0 : *std::max_element(offs.begin(), offs.end()), Median(offs), beyond,
                    kLengthSlackMs, median, starts.empty() ? 0 : *std::max_element(starts.begin(), starts.end()));
    }

    QString tone(const QString& name, double hz, int ms)
    {
        WaveSpec w;
        w.tone = hz;
        w.rate = 22050;
        w.samples = int(w.rate) * ms / 1000;
        const QString path = dir.filePath(name);
        WriteFile(path, WaveBytes(w));
        return path;
    }
    // The stretch in which the tone is at least level (of full scale) loud,
    // in ms since the first recorded sample, from sample `from` on.
    // Windows inside the stretch where the tone is below the level.
    int quietWindows(double hz, double level, const Loud& stretch) const
    {
        const std::size_t win = std::size_t(rec().rate * kLoudWindowMs / 1000);
        int quiet = 0;
        for (std::size_t a = at(stretch.startMs); a + win <= at(stretch.endMs); a += win)
            quiet += ToneLevel(rec(), hz, a, a + win) < level;
        return quiet;
    }

    std::optional<Loud> toneStretch(double hz, double level, std::size_t from,
                                    std::size_t to = std::numeric_limits<std::size_t>::max())
    {
        const std::size_t win = std::size_t(rec().rate * kLoudWindowMs / 1000);
        std::optional<Loud> out;
        for (std::size_t a = from; a + win <= std::min(to, rec().samples.size()); a += win) {
            if (ToneLevel(rec(), hz, a, a + win) < level)
                continue;
            if (!out)
                out = Loud{server.msOf(a), 0};
            out->endMs = server.msOf(a + win);
        }
        return out;
    }
};

// The channel the client plays a file of the sound tree on.
int ChannelOf(const QString& rel)
{
    const QString name = rel.section('/', -1);
    if (rel.startsWith("music/") || name.startsWith("sys") || name == "baojing.wav")
        return kMain;
    if (rel.startsWith("qnpelk/"))
        return name.mid(9, 2) == "05" ? kMain : 3;   // v3pelk, set, 0, sex, kind, variant
    if (rel.startsWith("npelk/"))
        return name.contains("dizhu") ? 0 : 3;
    return 1;   // a quick phrase from the left seat
}

// Every file of the folders, but of the many spoken lines (seat lines and
// phrase voices: hundreds of seconds, all alike to the device) only the
// shortest and the longest of each folder, unless TC_SOUND_EVERY_FILE asks
// for all of them.
std::vector<std::pair<QString, int>> TreeFiles(const QStringList& folders, bool spoken)
{
    const bool all = qEnvironmentVariableIsSet("TC_SOUND_EVERY_FILE");
    const QDir root(QStringLiteral(TC_SOUND_TREE));
    std::vector<std::pair<QString, int>> out;
    for (const QString& folder : folders) {
        std::vector<std::pair<qint64, QString>> sized;
        for (const QString& n : QDir(root.filePath(folder)).entryList({"*.wav"}, QDir::Files, QDir::Name)) {
            const bool isSpoken = n.startsWith('v');
            if (isSpoken == spoken)
                sized.push_back({QFileInfo(root.filePath(folder + "/" + n)).size(), folder + "/" + n});
        }
        std::sort(sized.begin(), sized.end());
        if (spoken && !all && sized.size() > 2)
            sized = {sized.front(), sized.back()};
        for (const auto& [size, rel] : sized)
            out.push_back({root.filePath(rel), ChannelOf(rel)});
    }
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(RealSound, RealSound, ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST_P(RealSound, EveryEffectMusicAndAnnouncementIsHeardWhole)
{
    const auto files = TreeFiles({"music", "pk", "npelk"}, false);
    ASSERT_GE(files.size(), 28u) << "the sound tree is not generated";
    expectWhole(playEach(files));
}

TEST_P(RealSound, SpokenLinesAreHeardWhole)
{
    const auto files = TreeFiles({"qnpelk", "pk", "0027", "0031"}, true);
    ASSERT_GE(files.size(), 8u) << "the sound tree is not generated";
    expectWhole(playEach(files));
}

TEST_P(RealSound, AnAnnouncementSoundsOverAnEffect)
{
    const QString effect = tone("effect.wav", 400, 600);
    const QString speech = tone("speech.wav", 1200, 300);
    // A play's moment is known to within its call (which reads and converts
    // the file): a sound may not sound before the call began, and must
    // sound soon after it returned.
    const double t0 = server.now();
    play(effect, kMain);
    const double t0done = server.now();
    server.listen(150);
    const double t1 = server.now();
    play(speech, 3);
    const double t1done = server.now();
    server.listen(750);

    // Tones of amplitude 0.5, whole cycles in every window so that neither
    // leaks into the other's measure; the announcement at -12 dB.
    const auto main = toneStretch(400, 0.25, at(t0));
    const auto over = toneStretch(1200, 0.25 * GainOf(3), at(t0));
    ASSERT_TRUE(main && over);
    EXPECT_NEAR(main->lengthMs(), 600, kLengthSlackMs);
    EXPECT_NEAR(over->lengthMs(), 300, kLengthSlackMs);
    EXPECT_GT(main->startMs, t0 - kLoudWindowMs);
    EXPECT_LT(main->startMs - t0done, kStartWithinMs);
    EXPECT_GT(over->startMs, t1 - kLoudWindowMs);
    EXPECT_LT(over->startMs - t1done, kStartWithinMs);
    // Mixed, each at its own level.
    const std::size_t mid = at(over->startMs + 150);
    EXPECT_NEAR(Db(ToneLevel(rec(), 400, mid, mid + 2400) / 0.5), 0, kLevelSlackDb);
    EXPECT_NEAR(Db(ToneLevel(rec(), 1200, mid, mid + 2400) / 0.5), -12, kLevelSlackDb);
    // The announcement started and ended while the effect went on.
    EXPECT_GT(over->startMs, main->startMs + 100);
    EXPECT_LT(over->endMs, main->endMs - 100);
}

TEST_P(RealSound, ASecondEffectCutsTheFirst)
{
    const QString first = tone("first.wav", 400, 800);
    const QString second = tone("second.wav", 1200, 300);
    const double t0 = server.now();
    play(first, kMain);
    const double t0done = server.now();
    server.listen(250);
    const double t1 = server.now();
    play(second, kMain);
    const double t1done = server.now();
    server.listen(500);

    const auto a = toneStretch(400, 0.25, at(t0));
    const auto b = toneStretch(1200, 0.25, at(t0));
    ASSERT_TRUE(a && b);
    // The first is heard from its play up to the second and no further (each
    // play's moment known to within its call); the second whole.
    EXPECT_GE(a->lengthMs(), t1 - t0done - kLengthSlackMs);
    EXPECT_LE(a->lengthMs(), t1done - t0 + kLengthSlackMs);
    // No overlap, and no break a listener hears: whatever silence lies
    // between them is within the second call or shorter than a noticed gap.
    const double gap = b->startMs - a->endMs;
    EXPECT_GE(gap, -10);
    EXPECT_LE(gap, (t1done - t1) + kNoticedGapMs) << "the second call took " << t1done - t1 << " ms";
    EXPECT_NEAR(b->lengthMs(), 300, kLengthSlackMs);
    EXPECT_GT(b->startMs, t1 - kLoudWindowMs);
    EXPECT_LT(b->startMs - t1done, kStartWithinMs);
}

TEST_P(RealSound, AStalledSoundServerLosesNothing)
{
    // The server stops for 200 ms in the middle of a tone: what was queued
    // ahead carries the sink through, so the tone is heard whole and at once.
    if (GetParam() == SoundServerKind::PipeWire)
        GTEST_SKIP() << "a frozen PipeWire graph drops the cycles it missed for every client alike";
    const QString steady = tone("steady.wav", 400, 1000);
    const double t0 = server.now();
    play(steady, kMain);
    server.listen(300);
    server.stall(200);
    server.listen(900);

    const auto heard = toneStretch(400, 0.25, at(t0));
    ASSERT_TRUE(heard);
    EXPECT_NEAR(heard->lengthMs(), 1000, kLengthSlackMs);
    EXPECT_EQ(quietWindows(400, 0.25, *heard), 0) << "windows without the tone inside it";
}

TEST_P(RealSound, AStalledProgramLosesNothing)
{
    // The device's own thread held for 300 ms in the middle of a tone longer
    // than what a start writes: what the server holds carries it through.
    const QString steady = tone("steady.wav", 400, 2000);
    auto* dev = static_cast<platform::PulseSoundDevice*>(ch->device());
    const double t0 = server.now();
    play(steady, kMain);
    server.listen(800);
    std::thread hold([dev] { dev->StallFeeding(std::chrono::milliseconds(300)); });
    server.listen(1500);
    hold.join();

    const auto heard = toneStretch(400, 0.25, at(t0));
    ASSERT_TRUE(heard);
    EXPECT_NEAR(heard->lengthMs(), 2000, kLengthSlackMs);
    EXPECT_EQ(quietWindows(400, 0.25, *heard), 0) << "windows without the tone inside it";
    EXPECT_EQ(dev->Underruns(), 0);
}

TEST_P(RealSound, ManyShortEffectsEachStartWhole)
{
    // Short effects one after another on the main channel, two tones in
    // turn so that each is told from the one before: every one is heard
    // from its first window to its last.
    const QString tones[2] = {tone("low.wav", 400, 60), tone("high.wav", 1200, 60)};
    constexpr int kPlays = 200;
    std::vector<double> calls;
    for (int k = 0; k < kPlays; ++k) {
        calls.push_back(server.now());
        play(tones[k % 2], kMain);
        server.listen(110);
    }
    server.listen(200);
    int whole = 0;
    std::vector<double> starts;
    for (int k = 0; k < kPlays; ++k) {
        const double hz = k % 2 ? 1200 : 400;
        const std::size_t from = at(calls[std::size_t(k)]);
        const std::size_t to = k + 1 < kPlays ? at(calls[std::size_t(k) + 1] + 60) : rec().samples.size();
        std::optional<Loud> got;
        const std::size_t win = std::size_t(rec().rate * kLoudWindowMs / 1000);
        for (std::size_t a = from; a + win <= to; a += win) {
            if (ToneLevel(rec(), hz, a, a + win) < 0.25)
                continue;
            if (!got)
                got = Loud{server.msOf(a), 0};
            got->endMs = server.msOf(a + win);
        }
        if (got && std::abs(got->lengthMs() - 60) <= kLengthSlackMs / 2)
            ++whole;
        else
            ADD_FAILURE() << "play " << k << ": " << (got ? got->lengthMs() : 0) << " ms of 60";
        if (got)
            starts.push_back(got->startMs - calls[std::size_t(k)]);
    }
    EXPECT_EQ(whole, kPlays);
    EXPECT_LT(Median(starts), kStartWithinMs);
    std::printf("%d of %d plays whole; sounding after the call: median %.1f ms, worst %.1f ms\n", whole, kPlays,
                Median(starts), starts.empty() ? 0 : *std::max_element(starts.begin(), starts.end()));
}

TEST_P(RealSound, APlayAfterTheEndStartsAgainFromTheTop)
{
    // A one-shot counts as playing until the server has read its end; a
    // play after that sounds it whole once more.
    const QString once = tone("once.wav", 400, 300);
    auto* dev = ch->device();
    play(once, kMain);
    const auto channel = ch->mainChannel();
    ASSERT_TRUE(channel);
    EXPECT_TRUE(dev->IsPlaying(*channel));
    server.listen(150);
    EXPECT_TRUE(dev->IsPlaying(*channel)) << "ended halfway";
    ASSERT_TRUE(pumpUntil([&] { return !dev->IsPlaying(*channel); }, 2000));
    const double again = server.now();
    EXPECT_TRUE(dev->Play(*channel, false));
    EXPECT_TRUE(dev->IsPlaying(*channel));
    server.listen(600);
    EXPECT_FALSE(dev->IsPlaying(*channel));

    // IsPlaying answers where the server reads, which the sink's own
    // latency (tens of ms) puts ahead of what the monitor hears.
    const auto first = toneStretch(400, 0.25, 0, at(again));
    const auto second = toneStretch(400, 0.25, at(again));
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->lengthMs(), 300, kLengthSlackMs);
    EXPECT_NEAR(second->lengthMs(), 300, kLengthSlackMs);
    EXPECT_GT(again, first->endMs - 50) << "IsPlaying ended long before the sound";
}

TEST_P(RealSound, TheMusicLoopsUntilStoppedAtItsLevel)
{
    const QString music = QDir(QStringLiteral(TC_SOUND_TREE)).filePath("music/majiang.wav");
    const Pcm file = ReadWavPcm(music);
    ASSERT_FALSE(file.samples.empty());
    const double period = file.ms(file.samples.size());
    const double t0 = server.now();
    ch->PlayMainSound(music, -1);
    ch->SetMainVolume(3000);
    server.listen(int(period + 700));
    const double quieter = server.now();
    ch->SetMainVolume(1500);   // -15 dB
    server.listen(500);
    const double stopped = server.now();
    ch->StopMainSound();
    server.listen(300);

    const auto placed = PlaceInRecording(rec(), file, 1.0, at(t0), at(t0 + 500));
    ASSERT_TRUE(placed);
    EXPECT_LT(server.msOf(placed->at) - t0, kStartWithinMs);
    // Window by window, the recording follows the file over and over again,
    // the wrap included, up to the change of level; after it, 15 dB lower.
    const auto fw = std::size_t(file.rate * kLoudWindowMs / 1000);
    const auto rw = std::size_t(rec().rate * kLoudWindowMs / 1000);
    const std::size_t wrap = file.samples.size() / fw * fw;
    const std::size_t change = at(quieter + 50), resumed = at(quieter + 100), end = at(stopped - 50);
    int windows = 0, alike = 0;
    std::vector<double> softer;
    for (std::size_t m = 0; placed->at + (m + 1) * rw < end; ++m) {
        const std::size_t f = (m * fw) % wrap, r = placed->at + m * rw;
        const double want = Rms(file, f, f + fw), got = Rms(rec(), r, r + rw);
        if (r + rw < change) {
            ++windows;
            alike += std::abs(got - want) <= 0.1 * want + 0.002;
        } else if (r >= resumed && want > 0.02) {
            softer.push_back(Db(got / want));
        }
    }
    EXPECT_GT(windows * kLoudWindowMs, period + 300);
    EXPECT_GE(alike, windows * 97 / 100) << alike << " of " << windows << " windows alike";
    ASSERT_GT(softer.size(), 20u);
    EXPECT_NEAR(Median(softer), -15, kLevelSlackDb);
    // Silence after the stop.
    EXPECT_LT(Rms(rec(), at(stopped + 100), rec().samples.size()), 0.002);
}

TEST_P(RealSound, ALostSoundServerIsFoundAgainWhenItComesBack)
{
    const QString effect = tone("effect.wav", 400, 300);
    auto* dev = static_cast<platform::PulseSoundDevice*>(ch->device());
    play(effect, kMain);
    server.listen(100);
    server.stopServer();
    ASSERT_TRUE(pumpUntil([dev] { return !dev->HasDevice(); }, 3000));
    // Meanwhile the channels go on as before, only nothing is heard.
    for (int i = 0; i < 3; ++i) {
        play(effect, kMain);
        EXPECT_TRUE(ch->mainChannel());
        ch->PlayVoice(effect, i);
        EXPECT_TRUE(ch->voiceChannel(i));
        ch->StopMainSound();
        EXPECT_FALSE(ch->device()->IsPlaying(*ch->mainChannel()));
        server.listen(50);
    }
    // The music set going while the server is away waits for it.
    const QString music = QDir(QStringLiteral(TC_SOUND_TREE)).filePath("music/majiang.wav");
    ch->PlayMainSound(music, -1);
    ch->SetMainVolume(3000);
    server.listen(1000);

    // Back in the same place: the same device finds it within seconds and
    // the loop sounds again; a new play is heard whole and on time.
    const QString why = server.restartServer();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(pumpUntil([dev] { return dev->HasDevice(); }, 5000)) << "not back within 5 s";
    const double found = server.now();
    std::printf("found again %lld ms after the server's return\n", static_cast<long long>(back.elapsed()));
    server.listen(1000);
    const Pcm file = ReadWavPcm(music);
    EXPECT_TRUE(PlaceInRecording(rec(), file, 1.0, at(found), rec().samples.size())) << "the music did not come back";
    const double t0 = server.now();
    play(effect, kMain);
    const double t0done = server.now();
    server.listen(500);
    const auto heard = toneStretch(400, 0.25, at(t0));
    ASSERT_TRUE(heard);
    EXPECT_NEAR(heard->lengthMs(), 300, kLengthSlackMs);
    EXPECT_LT(heard->startMs - t0done, kStartWithinMs);
}

