// Sound that really comes out: a private sound server with one null sink,
// the device playing into it through the five channels, and the sink's
// monitor recorded. Every play must be heard whole, at its channel's level,
// soon after its call. Each case runs on a PulseAudio daemon and on
// PipeWire's PulseAudio server. A faint reference tone from the server's
// own player tells where the server itself missed its time.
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
// A server that misses its time more often than this (a machine too busy to
// run it on time) cannot tell what the program did.
constexpr double kMostMissed = 0.01;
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
    // Why the recording since that real time cannot tell, if it cannot.
    std::string tooBusy(double sinceMs) const
    {
        const double missed = server.referenceMissed(at(sinceMs));
        if (missed <= kMostMissed)
            return {};
        return "the sound server missed its time in " + std::to_string(int(std::lround(missed * 100))) +
               "% of the case: the machine is too busy to measure on";
    }

    // Each file alone on its channel, one after another with a quiet gap,
    // then where each one sounds between its call and the next.
    std::vector<Heard> playEach(const std::vector<std::pair<QString, int>>& files)
    {
        std::vector<Heard> out;
        std::vector<Pcm> pcms;
        for (const auto& [file, channel] : files)
            pcms.push_back(ReadWavPcm(file));
        double totalMs = 100;
        for (const Pcm& pcm : pcms)
            totalMs += pcm.ms(pcm.samples.size()) + 150;
        EXPECT_TRUE(server.playReference(int(totalMs / 1000) + 3));
        std::vector<Pcm> placedPcms;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& [file, channel] = files[i];
            Pcm pcm = std::move(pcms[i]);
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
            placedPcms.push_back(std::move(pcm));
        }
        server.listen(100);
        for (std::size_t k = 0; k < out.size(); ++k) {
            Heard& h = out[k];
            const std::size_t to = k + 1 < out.size() ? at(out[k + 1].callMs) : rec().samples.size();
            h.rec = PlaceInRecording(rec(), placedPcms[k], GainOf(h.channel), at(h.callMs), to);
            if (h.rec) {
                const double perMs = rec().rate / 1000.0;
                h.recRms = server.rmsBesideReference(h.rec->at + std::size_t(h.own.startMs * perMs),
                                                     h.rec->at + std::size_t(h.own.endMs * perMs));
            }
        }
        return out;
    }

    // Plays each file and expects it whole, unless the server could not
    // keep its time meanwhile.
    void expectEachWhole(const std::vector<std::pair<QString, int>>& files)
    {
        const double t0 = server.now();
        const auto heard = playEach(files);
        if (const std::string why = tooBusy(t0); !why.empty())
            GTEST_SKIP() << why;
        expectWhole(heard);
    }

    void expectWhole(const std::vector<Heard>& heard)
    {
        std::vector<double> starts, offs;
        int missed = 0;
        const double perMs = rec().rate / 1000.0;
        for (const Heard& h : heard) {
            const std::string name = QDir(QStringLiteral(TC_SOUND_TREE)).relativeFilePath(h.file).toStdString();
            EXPECT_TRUE(h.rec) << name << " was not heard";
            if (!h.rec)
                continue;
            const double heardMs = h.rec->loud.lengthMs();
            const double off = heardMs - h.own.lengthMs();
            // Where the server itself missed its time, the sound is broken
            // whatever the program did.
            const std::size_t from = h.rec->at, to = from + std::size_t((h.own.endMs + 20) * perMs);
            if (!server.referenceHeld(from, to)) {
                ++missed;
                continue;
            }
            EXPECT_GE(heardMs, h.shortestMs - kLengthSlackMs) << name << ": heard " << heardMs << " ms of " << h.own.lengthMs();
            EXPECT_LE(heardMs, h.longestMs + kLengthSlackMs) << name << ": heard " << heardMs << " ms of " << h.own.lengthMs();
            EXPECT_NEAR(Db(h.recRms / h.ownRms), 0, kLevelSlackDb) << name << " on channel " << h.channel;
            starts.push_back(server.msOf(h.rec->at) - h.callMs);
            offs.push_back(std::abs(off));
        }
        const double median = Median(starts);
        EXPECT_LT(median, kStartWithinMs);
        EXPECT_LE(missed, int(heard.size()) / 4) << "the server missed its time too often to tell";
        const auto beyond = std::count_if(offs.begin(), offs.end(), [](double o) { return o > kLengthSlackMs; });
        std::printf("%zu plays, %d where the server missed its time: length off by at most %.1f ms (median %.1f, %td "
                    "beyond %.0f ms); sounding after the call: median %.1f ms, worst %.1f ms\n",
                    heard.size(), missed, offs.empty() ? 0 : *std::max_element(offs.begin(), offs.end()), Median(offs), beyond,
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
    // A stretch of the recording: recorded samples [from, to), starting at
    // a real time and as long as its samples (a server that misses cycles
    // between them does not stretch a sound).
    struct Stretch {
        std::size_t from = 0, to = 0;
        double startMs = 0, endMs = 0;
        double lengthMs() const { return endMs - startMs; }
    };
    Stretch stretchOf(std::size_t from, std::size_t to) const
    {
        const double start = server.msOf(from);
        return {from, to, start, start + rec().ms(to) - rec().ms(from)};
    }
    // Windows inside the stretch where the tone is below the level, but for
    // those the reference also dropped out in or next to.
    int quietWindows(double hz, double level, const Stretch& stretch) const
    {
        const std::size_t win = std::size_t(rec().rate * kLoudWindowMs / 1000);
        int quiet = 0;
        for (std::size_t a = stretch.from; a + win <= stretch.to; a += win)
            quiet += ToneLevel(rec(), hz, a, a + win) < level && server.referenceHeld(a - std::min(a, 2 * win), a + 3 * win);
        return quiet;
    }

    // The stretch in which the tone is at least level (of full scale) loud,
    // between recorded samples from and to.
    std::optional<Stretch> toneStretch(double hz, double level, std::size_t from,
                                       std::size_t to = std::numeric_limits<std::size_t>::max()) const
    {
        const std::size_t win = std::size_t(rec().rate * kLoudWindowMs / 1000);
        std::optional<std::size_t> first;
        std::size_t end = 0;
        for (std::size_t a = from; a + win <= std::min(to, rec().samples.size()); a += win) {
            if (ToneLevel(rec(), hz, a, a + win) < level)
                continue;
            if (!first)
                first = a;
            end = a + win;
        }
        if (!first)
            return std::nullopt;
        return stretchOf(*first, end);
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
    expectEachWhole(files);
}

TEST_P(RealSound, SpokenLinesAreHeardWhole)
{
    const auto files = TreeFiles({"qnpelk", "pk", "0027", "0031"}, true);
    ASSERT_GE(files.size(), 8u) << "the sound tree is not generated";
    expectEachWhole(files);
}

TEST_P(RealSound, AnAnnouncementSoundsOverAnEffect)
{
    const QString effect = tone("effect.wav", 400, 600);
    const QString speech = tone("speech.wav", 1200, 300);
    // A play's moment is known to within its call (which reads and converts
    // the file): a sound may not sound before the call began, and must
    // sound soon after it returned.
    ASSERT_TRUE(server.playReference(3));
    const double t0 = server.now();
    play(effect, kMain);
    const double t0done = server.now();
    server.listen(150);
    const double t1 = server.now();
    play(speech, 3);
    const double t1done = server.now();
    server.listen(750);

    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;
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
    ASSERT_TRUE(server.playReference(3));
    const double t0 = server.now();
    play(first, kMain);
    const double t0done = server.now();
    server.listen(250);
    const double t1 = server.now();
    play(second, kMain);
    const double t1done = server.now();
    server.listen(500);

    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;

    const auto a = toneStretch(400, 0.25, at(t0));
    const auto b = toneStretch(1200, 0.25, at(t0));
    ASSERT_TRUE(a && b);
    // The first is heard from its play up to the second and no further; the
    // second whole.
    EXPECT_GT(a->startMs, t0 - kLoudWindowMs);
    EXPECT_LT(a->startMs - t0done, kStartWithinMs);
    // No overlap, and no break a listener hears: whatever silence lies
    // between them is within the second call or shorter than a noticed gap.
    const double gap = rec().ms(b->from) - rec().ms(a->to);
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
    ASSERT_TRUE(server.playReference(5));
    const double t0 = server.now();
    play(steady, kMain);
    server.listen(800);
    std::thread hold([dev] { dev->StallFeeding(std::chrono::milliseconds(300)); });
    server.listen(1500);
    hold.join();
    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;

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
    // from its first window to its last, or to where the next one starts.
    const QString tones[2] = {tone("low.wav", 400, 60), tone("high.wav", 1200, 60)};
    const double hz[2] = {400, 1200};
    constexpr int kPlays = 200;
    ASSERT_TRUE(server.playReference(33));
    std::vector<double> calls;
    for (int k = 0; k < kPlays; ++k) {
        calls.push_back(server.now());
        play(tones[k % 2], kMain);
        server.listen(150);
    }
    server.listen(200);
    if (const std::string why = tooBusy(calls.front()); !why.empty())
        GTEST_SKIP() << why;

    // The tones as heard, in their order: runs of windows of one tone.
    struct Run {
        int tone;
        std::size_t from, to;
    };
    std::vector<Run> runs;
    const std::size_t win = std::size_t(rec().rate * kLoudWindowMs / 1000);
    for (std::size_t a = at(calls.front()); a + win <= rec().samples.size(); a += win) {
        for (int t = 0; t < 2; ++t) {
            if (ToneLevel(rec(), hz[t], a, a + win) < 0.25)
                continue;
            if (!runs.empty() && runs.back().tone == t && runs.back().to == a)
                runs.back().to = a + win;
            else
                runs.push_back({t, a, a + win});
        }
    }
    // A tone broken where the server itself missed its time is one play.
    int broken = 0;
    for (std::size_t i = 1; i < runs.size();) {
        const Run& was = runs[i - 1];
        if (runs[i].tone == was.tone && !server.referenceHeld(was.to - std::min(was.to, win), runs[i].from + win)) {
            runs[i - 1].to = runs[i].to;
            runs.erase(runs.begin() + std::ptrdiff_t(i));
            ++broken;
        } else {
            ++i;
        }
    }
    ASSERT_EQ(runs.size(), std::size_t(kPlays)) << "plays not heard, or broken where the server kept its time";
    int whole = 0, excused = 0;
    std::vector<double> starts;
    for (int k = 0; k < kPlays; ++k) {
        const Run& r = runs[std::size_t(k)];
        EXPECT_EQ(r.tone, k % 2) << "play " << k << " heard out of turn";
        // A play that started late is cut where the next one starts.
        double want = 60;
        if (k + 1 < kPlays)
            want = std::min(want, rec().ms(runs[std::size_t(k) + 1].from) - rec().ms(r.from));
        const double heard = rec().ms(r.to) - rec().ms(r.from), after = server.msOf(r.from) - calls[std::size_t(k)];
        if (std::abs(heard - want) <= kLengthSlackMs / 2)
            ++whole;
        else if (!server.referenceHeld(r.from - std::min(r.from, win), r.to + win))
            ++excused;   // the server itself missed its time in this play
        else
            ADD_FAILURE() << "play " << k << ": " << heard << " ms of " << want << ", from " << after << " ms after the call";
        starts.push_back(after);
    }
    EXPECT_EQ(whole + excused, kPlays);
    EXPECT_LE(broken + excused, kPlays / 4) << "the server missed its time too often to tell";
    EXPECT_LT(Median(starts), kStartWithinMs);
    std::printf("%d of %d plays whole; the server missed its time in %d, and broke %d; sounding after the call: "
                "median %.1f ms, worst %.1f ms\n",
                whole, kPlays, excused, broken, Median(starts), *std::max_element(starts.begin(), starts.end()));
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

// The file sample (at the file's rate, looped) that recorded sample r
// follows best, looked for within maxMs of the guess over the next 200 ms.
static double FollowedAt(const Pcm& rec, std::size_t r, const Pcm& file, double guess, double maxMs)
{
    const double step = double(file.rate) / rec.rate;
    const auto len = std::ptrdiff_t(file.samples.size());
    const auto span = std::size_t(rec.rate / 5);
    const auto reach = std::ptrdiff_t(maxMs * file.rate / 1000);
    double best = guess, bestScore = -1e300;
    for (std::ptrdiff_t d = -reach; d <= reach; ++d) {
        double dot = 0, energy = 0;
        for (std::size_t n = 0; n < span && r + n < rec.samples.size(); ++n) {
            const auto f = std::ptrdiff_t(std::floor(guess + double(d) + double(n) * step));
            const double v = file.samples[std::size_t(((f % len) + len) % len)];
            dot += double(rec.samples[r + n]) * v;
            energy += v * v;
        }
        const double score = energy > 0 ? dot / std::sqrt(energy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = guess + double(d);
        }
    }
    return best;
}

TEST_P(RealSound, TheMusicLoopsUntilStoppedAtItsLevel)
{
    const QString music = QDir(QStringLiteral(TC_SOUND_TREE)).filePath("music/majiang.wav");
    const Pcm file = ReadWavPcm(music);
    ASSERT_FALSE(file.samples.empty());
    const double period = file.ms(file.samples.size());
    ASSERT_TRUE(server.playReference(int(period / 1000) + 4));
    const double t0 = server.now();
    ch->PlayMainSound(music, -1);
    ch->SetMainVolume(3000);
    const double t0done = server.now();
    server.listen(int(period + 700));
    const double quieter = server.now();
    ch->SetMainVolume(1500);   // -15 dB
    server.listen(500);
    const double stopped = server.now();
    ch->StopMainSound();
    server.listen(300);
    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;

    const auto placed = PlaceInRecording(rec(), file, 1.0, at(t0), at(t0 + 500));
    ASSERT_TRUE(placed);
    EXPECT_LT(server.msOf(placed->at) - t0done, kStartWithinMs);
    // Window by window, the recording follows the file over and over again,
    // the wrap included, up to the change of level; after it, 15 dB lower.
    // Where the server itself missed its time the music goes on from a
    // little later in the recording: it is found again there.
    const auto rw = std::size_t(rec().rate * kLoudWindowMs / 1000);
    const double step = double(file.rate) / rec().rate;
    const auto fileRms = [&](double from, std::size_t n) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float v = file.samples[std::size_t(from + double(i) * step) % file.samples.size()];
            sum += double(v) * v;
        }
        return std::sqrt(sum / double(n));
    };
    const std::size_t change = at(quieter + 50), resumed = at(quieter + 100), end = at(stopped - 50);
    int windows = 0, alike = 0, missed = 0;
    std::vector<double> softer;
    std::size_t anchor = placed->at;
    double anchorFile = 0;
    bool lost = false;
    for (std::size_t r = placed->at; r + rw < end; r += rw) {
        if (!server.referenceHeld(r - std::min(r, rw), r + 2 * rw)) {
            ++missed;
            lost = true;
            continue;
        }
        if (lost) {
            anchorFile = FollowedAt(rec(), r, file, anchorFile + double(r - anchor) * step, 120);
            anchor = r;
            lost = false;
        }
        const double want = fileRms(anchorFile + double(r - anchor) * step, rw);
        const double got = server.rmsBesideReference(r, r + rw);
        if (r + rw < change) {
            ++windows;
            alike += std::abs(got - want) <= 0.1 * want + 0.002;
        } else if (r >= resumed && want > 0.02) {
            softer.push_back(Db(got / want));
        }
    }
    EXPECT_GT(windows * kLoudWindowMs, period + 300);
    EXPECT_GE(alike, windows * 97 / 100) << alike << " of " << windows << " windows alike, " << missed
                                         << " where the server missed its time";
    ASSERT_GT(softer.size(), 20u);
    EXPECT_NEAR(Median(softer), -15, kLevelSlackDb);
    // Silence after the stop.
    EXPECT_LT(server.rmsBesideReference(at(stopped + 100), rec().samples.size()), 0.002);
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
    ch->StopMainSound();
    server.listen(100);
    const double t0 = server.now();
    play(effect, kMain);
    const double t0done = server.now();
    server.listen(500);
    const auto heard = toneStretch(400, 0.25, at(t0));
    ASSERT_TRUE(heard);
    EXPECT_NEAR(heard->lengthMs(), 300, kLengthSlackMs);
    EXPECT_LT(heard->startMs - t0done, kStartWithinMs);
}

