// Synthetic tones heard through a private sound server (RealSound.h), on a
// PulseAudio daemon and on PipeWire's PulseAudio server: sounds mixed and
// cut, a stalled server and a stalled program, many short plays, a play
// after the end and a server that goes away and comes back.
#include "RealSound.h"

#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

using namespace testsupport;

namespace {

struct RealSound : RealSoundRig {};

// A device that lost its server keeps trying: found again within this of
// the server's return.
constexpr double kFoundAgainWithinMs = 5000;

} // namespace

INSTANTIATE_TEST_SUITE_P(RealSound, RealSound, ::testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire),
                         ServerName);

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

    // Tones of amplitude 0.5, whole cycles in every window so that neither
    // leaks into the other's measure; the announcement at -12 dB.
    const auto main = toneStretch(400, 0.25, at(t0));
    const auto over = toneStretch(1200, 0.25 * GainOf(3), at(t0));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(main, 400, 0.25, "the effect"));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(over, 1200, 0.25 * GainOf(3), "the announcement"));
    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;
    if (const std::string why = missedDuring(main->from, std::max(main->to, over->to)); !why.empty())
        GTEST_SKIP() << why;
    expectToneLength(main, 600, "the effect");
    expectToneLength(over, 300, "the announcement");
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

    const auto a = toneStretch(400, 0.25, at(t0));
    const auto b = toneStretch(1200, 0.25, at(t0));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(a, 400, 0.25, "the first"));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(b, 1200, 0.25, "the second"));
    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;
    if (const std::string why = missedDuring(a->from, b->to); !why.empty())
        GTEST_SKIP() << why;
    // The first is heard from its play up to the second and no further; the
    // second whole.
    EXPECT_GT(a->startMs, t0 - kLoudWindowMs);
    EXPECT_LT(a->startMs - t0done, kStartWithinMs);
    // No overlap, and no break a listener hears: whatever silence lies
    // between them is within the second call or shorter than a noticed gap.
    const double gap = rec().ms(b->from) - rec().ms(a->to);
    EXPECT_GE(gap, -10);
    EXPECT_LE(gap, (t1done - t1) + kNoticedGapMs) << "the second call took " << t1done - t1 << " ms";
    expectToneLength(b, 300, "the second");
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

    expectToneWhole(toneStretch(400, 0.25, at(t0)), 400, 0.25, 1000, "the tone");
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

    const auto heard = toneStretch(400, 0.25, at(t0));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(heard, 400, 0.25, "the tone"));
    EXPECT_EQ(dev->Underruns(), 0);
    if (const std::string why = tooBusy(t0); !why.empty())
        GTEST_SKIP() << why;
    if (const std::string why = missedDuring(heard->from, heard->to); !why.empty())
        GTEST_SKIP() << why;
    expectToneLength(heard, 2000, "the tone");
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
    // A tone broken where the server itself missed its time is one play:
    // the recording lost samples there, which moves the tone's phase within
    // a window but leaves its strength. So is one with a hole of a single
    // window. A hole is any 5 ms inside a play, wherever it falls, heard at
    // less than half the tone's strength: the program's fault on a
    // PulseAudio daemon, even where the reference is lost too (a hole's
    // clicks reach its band). PipeWire's graph now and then loses one cycle
    // (256 frames) of a stream that has just joined it while every other
    // stream, the reference too, plays on: there such holes are allowed in
    // one play in fifty. A gap of two windows is never joined.
    std::vector<bool> missedIn(runs.size(), false);
    for (std::size_t i = 1; i < runs.size();) {
        const Run& was = runs[i - 1];
        const bool missed = !held(was.to - std::min(was.to, win), runs[i].from);
        if (runs[i].tone == was.tone && (missed || runs[i].from - was.to <= win)) {
            runs[i - 1].to = runs[i].to;
            missedIn[i - 1] = missedIn[i - 1] || missed || missedIn[i];
            runs.erase(runs.begin() + std::ptrdiff_t(i));
            missedIn.erase(missedIn.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    ASSERT_EQ(runs.size(), std::size_t(kPlays)) << "plays not heard, or broken where the server kept its time";
    const bool pipeWire = GetParam() == SoundServerKind::PipeWire;
    const double toneRms = 0.5 / std::sqrt(2.0);
    std::vector<bool> holed;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        bool hole = false;
        for (std::size_t a = runs[i].from + win; !hole && a + 2 * win <= runs[i].to; a += win / 8) {
            if (server.rmsBesideReference(a, a + win) >= kBrokenBelow * toneRms)
                continue;
            // A cycle PipeWire's graph missed is lost for every stream alike.
            if (pipeWire && !held(a, a + win))
                missedIn[i] = true;
            else
                hole = true;
        }
        holed.push_back(hole);
    }
    int broken = 0;
    for (std::size_t i = 0; i < runs.size(); ++i)
        broken += missedIn[i] && !holed[i];
    const int holes = int(std::count(holed.begin(), holed.end(), true));
    EXPECT_LE(holes, pipeWire ? kPlays / 50 : 0) << "plays with a hole";
    if (const std::string why = tooBusy(calls.front()); !why.empty())
        GTEST_SKIP() << why;
    // A play is judged but where the server itself missed its time between
    // its call and its end.
    std::vector<bool> excused;
    for (int k = 0; k < kPlays; ++k)
        excused.push_back(!held(at(calls[std::size_t(k)]), runs[std::size_t(k)].to));
    const int excuses = int(std::count(excused.begin(), excused.end(), true));
    if (const std::string why = tooManyExcused(std::max(excuses, broken), kPlays); !why.empty())
        GTEST_SKIP() << why;
    int whole = 0;
    std::vector<double> starts;
    std::vector<Stretch> heard;
    for (const Run& r : runs)
        heard.push_back(stretchOf(hz[r.tone], r.from, r.to));
    for (int k = 0; k < kPlays; ++k) {
        const auto i = std::size_t(k);
        EXPECT_EQ(runs[i].tone, k % 2) << "play " << k << " heard out of turn";
        if (excused[i])
            continue;
        // A play that started late is cut where the next one starts.
        double want = 60;
        if (k + 1 < kPlays)
            want = std::min(want, heard[i + 1].sampleMs - heard[i].sampleMs);
        const double after = heard[i].startMs - calls[i];
        // A play with a hole was counted above.
        if (!holed[i] && std::abs(heard[i].lengthMs() - want) <= kToneSlackMs)
            ++whole;
        else if (!holed[i])
            ADD_FAILURE() << "play " << k << ": " << heard[i].lengthMs() << " ms of " << want << ", from " << after
                          << " ms after the call";
        EXPECT_LE(after, kLatestStartMs) << "play " << k << " sounded late";
        starts.push_back(after);
    }
    EXPECT_LT(Median(starts), kStartWithinMs);
    std::printf("%d of %d plays whole, %d with a hole; the server missed its time in %d, and broke "
                "%d; sounding after the call: median %.1f ms, worst %.1f ms\n",
                whole, kPlays, holes, excuses, broken, Median(starts), Worst(starts));
}

TEST_P(RealSound, APlayAfterTheEndStartsAgainFromTheTop)
{
    // A one-shot counts as playing until the server has read its end; a
    // play after that sounds it whole once more.
    const QString once = tone("once.wav", 400, 300);
    auto* dev = ch->device();
    ASSERT_TRUE(server.playReference(3));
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
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(first, 400, 0.25, "the first play"));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(second, 400, 0.25, "the play after the end"));
    if (const std::string why = missedDuring(first->from, second->to); !why.empty())
        GTEST_SKIP() << why;
    expectToneLength(first, 300, "the first play");
    expectToneLength(second, 300, "the play after the end");
    EXPECT_GT(again, first->endMs - 50) << "IsPlaying ended long before the sound";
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

    // Back in the same place: the same device finds it within seconds of
    // the server's return (while the restart waits for the server's sink)
    // and the loop sounds again; a new play is heard whole and on time.
    double found = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (found < 0 && dev->HasDevice())
            found = server.now();
    });
    watch.start(1);
    const QString why = server.restartServer();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    ASSERT_TRUE(pumpUntil([&] { return found >= 0; }, 10000)) << "not found again";
    watch.stop();
    const double after = found - server.returnedMs();
    std::printf("found again %.0f ms after the server's return\n", after);
    EXPECT_GE(after, 0);
    EXPECT_LT(after, kFoundAgainWithinMs);
    server.listen(1000);
    // It comes back from wherever the loop had come to, and goes on.
    const auto loud = LoudStretch(rec(), 1.0, at(found));
    ASSERT_TRUE(loud) << "the music did not come back";
    const std::size_t back = std::size_t(loud->startMs * rec().rate / 1000), win = window();
    int windows = 0, sounding = 0;
    for (std::size_t a = back; a + win <= std::min(rec().samples.size(), back + std::size_t(rec().rate / 2)); a += win) {
        ++windows;
        sounding += server.rmsBesideReference(a, a + win) >= kLoudLevel;
    }
    EXPECT_GE(sounding, windows * 9 / 10) << "the music came back in " << sounding << " of " << windows << " windows";
    ch->StopMainSound();
    server.listen(100);
    ASSERT_TRUE(server.playReference(2));
    const double t0 = server.now();
    play(effect, kMain);
    const double t0done = server.now();
    server.listen(500);
    const auto heard = toneStretch(400, 0.25, at(t0));
    ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(heard, 400, 0.25, "a play after the return"));
    if (const std::string why = missedDuring(at(t0), heard->to); !why.empty())
        GTEST_SKIP() << why;
    expectToneLength(heard, 300, "a play after the return");
    EXPECT_LT(heard->startMs - t0done, kStartWithinMs);
}

