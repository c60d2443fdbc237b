#pragma once
// The rig of the cases that hear sound really come out: a private sound
// server with one null sink, the device playing into it through the five
// channels, and the sink's monitor recorded. Every play must be heard
// whole, at its channel's level, soon after its call: no 5 ms stretch of a
// sound that is loud in its file may come out at less than half of it, and
// no single start may come late. A faint reference tone from the server's
// own player tells where the server itself missed its time; only the
// stretch of a play from there on is not held against the program, and a
// case in which that happens to more than one play in twenty skips as too
// busy to tell, once what was heard before is found whole.
#include "SoundRig.h"
#include "SoundServer.h"

#include "platform/sound/SoundDevicePulse.h"
#include "sound/SoundChannels.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport {

constexpr int kMain = -1;
// The heard length of a file of the sound tree, judged by its first and
// last loud window (see kLevelBand).
constexpr double kLengthSlackMs = 20;
// A synthetic tone's length, judged to the fraction of a window.
constexpr double kToneSlackMs = 3;
// The median start after the call, and the latest single start.
constexpr double kStartWithinMs = 80;
constexpr double kLatestStartMs = 120;
constexpr double kLevelSlackDb = 1;
// A window of a sound heard at less than this share of its file's level is
// a break in it.
constexpr double kBrokenBelow = 0.5;
// A silence shorter than this between two sounds is not heard as a break.
constexpr double kNoticedGapMs = 20;
// A server that misses its time more often than this (a machine too busy to
// run it on time) cannot tell what the program did.
constexpr double kMostMissed = 0.01;
// Nor when it missed its time in more plays than this share of a case's.
constexpr int kPlaysPerExcuse = 20;
// Spoken lines fade in and out through long stretches right at the level
// of the loud measure, where the smallest change of level (the conversion
// to the output's rate smears every window a little into its neighbours)
// moves the first or last loud window by a syllable. So the heard length
// may lie anywhere the file's own lies for a level within this factor.
constexpr double kLevelBand = 1.1;

inline double GainOf(int channel)
{
    if (channel == kMain)
        return 1.0;
    return platform::SoundDevice::Gain(channel == 3 ? sound::SoundChannels::AnnouncementLevel
                                                    : sound::SoundChannels::SeatVoiceLevel);
}

inline double Db(double ratio) { return 20 * std::log10(std::max(ratio, 1e-9)); }

inline double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The file sample (at the file's rate, looped) that recorded sample r
// follows best, looked for within maxMs of the guess over the next 200 ms.
inline double FollowedAt(const Pcm& rec, std::size_t r, const Pcm& file, double guess, double maxMs)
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

struct Heard {
    QString file;
    int channel;
    double callMs, doneMs;   // when the play was called, and when the call returned
    Pcm pcm;
    Loud own;                     // the file's loud stretch at the channel's level
    double shortestMs, longestMs; // its length for a level kLevelBand lower or higher
    double ownRms;                // over that stretch, at the channel's level
    std::optional<Placed> rec;
    double recRms = 0;
};

// A placed play against its file, window by window.
struct Judged {
    std::optional<double> brokenMs;    // the file's first loud window heard too quietly
    double lastBrokenMs = 0;           // and the last
    int brokenWindows = 0;
    std::optional<double> excusedMs;   // where the reference first dropped out, if it did
    double weakest = std::numeric_limits<double>::max();   // the lowest share of a window's level heard
};

struct RealSoundRig : ::testing::TestWithParam<SoundServerKind> {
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
    // The recording's level with the references taken out, as every play is judged.
    RecordedLevel besideReference() const
    {
        return [this](std::size_t from, std::size_t to) { return server.rmsBesideReference(from, to); };
    }
    std::size_t window() const { return std::size_t(rec().rate * kLoudWindowMs / 1000); }
    // Whether the reference held in and next to recorded samples [from, to).
    bool held(std::size_t from, std::size_t to) const
    {
        return server.referenceHeld(from - std::min(from, window()), to + window());
    }
    // Why the recording since that real time cannot tell, if it cannot.
    std::string tooBusy(double sinceMs) const
    {
        const double missed = server.referenceMissed(at(sinceMs));
        if (missed <= kMostMissed)
            return {};
        return "the sound server missed its time in " + std::to_string(int(std::lround(missed * 100))) +
               "% of the case: the machine is too busy to measure on";
    }
    // Why a case of one or two sounds cannot tell, if the server missed its
    // time in or next to recorded samples [from, to).
    std::string missedDuring(std::size_t from, std::size_t to) const
    {
        if (held(from, to))
            return {};
        return "the sound server missed its time during the sound: the machine is too busy to measure on";
    }
    static std::string tooManyExcused(int excused, int plays)
    {
        if (excused <= plays / kPlaysPerExcuse)
            return {};
        return "the sound server missed its time in " + std::to_string(excused) + " of " + std::to_string(plays) +
               " plays: the machine is too busy to measure on";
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
            const double rms = Rms(pcm, a, b) * GainOf(channel), lengthMs = pcm.ms(pcm.samples.size());
            out.push_back({file, channel, server.now(), 0, std::move(pcm), *own, shortest, longest, rms, {}});
            play(file, channel);
            out.back().doneMs = server.now();
            server.listen(int(lengthMs + 150));
        }
        server.listen(100);
        for (std::size_t k = 0; k < out.size(); ++k) {
            Heard& h = out[k];
            const std::size_t to = k + 1 < out.size() ? at(out[k + 1].callMs) : rec().samples.size();
            h.rec = PlaceInRecording(rec(), h.pcm, GainOf(h.channel), at(h.callMs), to, besideReference());
            if (h.rec) {
                const double perMs = rec().rate / 1000.0;
                h.recRms = server.rmsBesideReference(h.rec->at + std::size_t(h.own.startMs * perMs),
                                                     h.rec->at + std::size_t(h.own.endMs * perMs));
            }
        }
        return out;
    }

    // Every 5 ms window of the file that is loud at the gain, against the
    // recording from the sample where the file's first one came out, up to
    // where the reference first dropped out near it: from there the server
    // itself lost samples and the rest is not where the file puts it.
    Judged judge(const Pcm& file, double gain, std::size_t at) const
    {
        Judged out;
        const auto fileWin = std::size_t(std::lround(file.rate * kLoudWindowMs / 1000));
        const double winMs = 1000.0 * double(fileWin) / file.rate, perMs = rec().rate / 1000.0;
        const auto recWin = std::size_t(std::lround(winMs * perMs));
        for (std::size_t m = 0; fileWin > 0 && (m + 1) * fileWin <= file.samples.size(); ++m) {
            const double want = Rms(file, m * fileWin, (m + 1) * fileWin) * gain;
            if (want < kLoudLevel)
                continue;
            const std::size_t r = at + std::size_t(std::llround(double(m) * winMs * perMs));
            // Past the recording's end counts as silence.
            const double got = r + recWin <= rec().samples.size() ? server.rmsBesideReference(r, r + recWin) : 0;
            const bool broken = got < kBrokenBelow * want;
            // Samples the server lost move the sound within the window but
            // leave its strength; on a PulseAudio daemon a window that went
            // quiet where a reference dropped out is the program's (a
            // break's clicks reach the references' band). PipeWire's graph
            // drops the cycles it missed for every stream alike, as the
            // references show: the short-effects case excuses them so too.
            if (!held(r, r + recWin) && (!broken || GetParam() == SoundServerKind::PipeWire)) {
                out.excusedMs = double(m) * winMs;
                break;
            }
            out.weakest = std::min(out.weakest, got / want);
            if (broken && !out.brokenMs)
                out.brokenMs = double(m) * winMs;
            if (broken) {
                out.lastBrokenMs = double(m) * winMs;
                ++out.brokenWindows;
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
        expectWhole(heard, t0);
    }

    // Breaks are judged first, wherever the server kept its time: only then
    // may the case skip as too busy to tell the rest.
    void expectWhole(const std::vector<Heard>& heard, double sinceMs)
    {
        std::vector<Judged> judged;
        int excused = 0;
        for (const Heard& h : heard) {
            judged.push_back(h.rec ? judge(h.pcm, GainOf(h.channel), h.rec->at) : Judged{});
            // A start the server itself delayed is excused too.
            if (h.rec && !held(at(h.callMs), h.rec->at + window()))
                judged.back().excusedMs = 0;
            excused += judged.back().excusedMs.has_value();
        }
        const auto name = [](const Heard& h) {
            return QDir(QStringLiteral(TC_SOUND_TREE)).relativeFilePath(h.file).toStdString();
        };
        // What was heard up to where the server missed its time is judged
        // however often it did: a break there fails the case, which only
        // then skips as too busy to tell the rest.
        for (std::size_t k = 0; k < heard.size(); ++k) {
            EXPECT_TRUE(heard[k].rec) << name(heard[k]) << " was not heard";
            EXPECT_FALSE(judged[k].brokenMs) << name(heard[k]) << ": heard at less than half its level from "
                                             << judged[k].brokenMs.value_or(0) << " ms into the file ("
                                             << judged[k].brokenWindows << " windows of 5 ms, the last from "
                                             << judged[k].lastBrokenMs << " ms"
                                             << (heard[k].rec && judged[k].brokenMs ? shiftAfter(heard[k], judged[k]) : "")
                                             << ")"
                                             << (heard[k].rec ? atBreak(heard[k].rec->at, judged[k].brokenMs.value_or(0)) : "");
        }
        const auto [drops, nearDrops] = server.referenceDrops(at(sinceMs), rec().samples.size());
        const std::string dropped = " (the reference dropped out in " + std::to_string(drops) +
                                    " windows of 5 ms, the one at the device's buffering in " +
                                    std::to_string(nearDrops) + ")";
        if (const std::string why = tooBusy(sinceMs); !why.empty())
            GTEST_SKIP() << why << dropped;
        if (const std::string why = tooManyExcused(excused, int(heard.size())); !why.empty())
            GTEST_SKIP() << why << dropped;
        std::vector<double> starts, offs, weakest;
        for (std::size_t k = 0; k < heard.size(); ++k) {
            const Heard& h = heard[k];
            const Judged& j = judged[k];
            if (!h.rec)
                continue;
            weakest.push_back(j.weakest);
            if (j.excusedMs)
                continue;
            const double heardMs = h.rec->loud.lengthMs();
            EXPECT_GE(heardMs, h.shortestMs - kLengthSlackMs) << name(h) << ": heard " << heardMs << " ms of " << h.own.lengthMs();
            EXPECT_LE(heardMs, h.longestMs + kLengthSlackMs) << name(h) << ": heard " << heardMs << " ms of " << h.own.lengthMs();
            EXPECT_NEAR(Db(h.recRms / h.ownRms), 0, kLevelSlackDb) << name(h) << " on channel " << h.channel;
            starts.push_back(server.msOf(h.rec->at) - h.callMs);
            // The call reads and converts the file: the device's part comes after it.
            EXPECT_LE(server.msOf(h.rec->at) - h.doneMs, kLatestStartMs) << name(h) << " sounded late";
            offs.push_back(std::abs(heardMs - h.own.lengthMs()));
        }
        EXPECT_LT(Median(starts), kStartWithinMs);
        std::printf("%zu plays, %d where the server missed its time: the weakest window at %.2f of its level; length "
                    "off by at most %.1f ms (median %.1f); sounding after the call: median %.1f ms, worst %.1f ms%s\n",
                    heard.size(), excused, weakest.empty() ? 0 : *std::min_element(weakest.begin(), weakest.end()),
                    Worst(offs), Median(offs), Median(starts), Worst(starts), dropped.c_str());
    }

    // How much later than before it the file is heard after its break (a
    // stream the server stopped reading for a while plays on late; one
    // whose samples were dropped plays on in place).
    std::string shiftAfter(const Heard& h, const Judged& j) const
    {
        const auto shiftAt = [&](double ms) {
            const std::size_t r = h.rec->at + std::size_t(ms * rec().rate / 1000);
            const double guess = ms * h.pcm.rate / 1000;
            return (guess - FollowedAt(rec(), r, h.pcm, guess, 60)) * 1000 / h.pcm.rate;
        };
        const double before = shiftAt(std::max(h.own.startMs, j.brokenMs.value_or(0) - 200));
        const double after = shiftAt(j.lastBrokenMs + 10);
        char text[96];
        std::snprintf(text, sizeof text, "; heard %.1f ms later after it than before", after - before);
        // Against the placement, every 100 ms: a step, a drift, or a play
        // heard whole but placed off where it sounds (the same lag throughout).
        std::string out = std::string(text) + " (off its placement by, every 100 ms:";
        for (double ms = h.own.startMs; ms + 200 < h.own.endMs; ms += 100) {
            std::snprintf(text, sizeof text, " %.1f", shiftAt(ms));
            out += text;
        }
        return out + ")";
    }

    // What the rig knows of a break at ms into a play placed at recorded
    // sample `at`: the references there and the device's count of underruns.
    std::string atBreak(std::size_t placed, double ms) const
    {
        const std::size_t r = placed + std::size_t(ms * rec().rate / 1000);
        const auto levels = [&](double hz) {
            std::string out;
            for (std::size_t a = r - std::min(r, 4 * window()); a < r + 4 * window(); a += window())
                out += " " + std::to_string(int(std::lround(server.referenceLevel(a, a + window(), hz) * 10000)));
            return out;
        };
        const auto* dev = static_cast<const platform::PulseSoundDevice*>(ch->device());
        return "; around it, in 5 ms windows (1/10000 of full scale, 50 whole): the reference" +
               levels(PrivateSoundServer::kReferenceHz) + ", the one at the device's buffering" +
               levels(PrivateSoundServer::kNearReferenceHz) + "; the device's underruns: " +
               std::to_string(dev ? dev->Underruns() : -1) + "; the server's streams now: " +
               server.streamTimings().toStdString();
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
    // A stretch of the recording: the whole windows of recorded samples
    // [from, to), and where the tone in them began and ended in real time,
    // to the fraction of a window (a server that misses cycles between them
    // does not stretch a sound).
    struct Stretch {
        std::size_t from = 0, to = 0;
        double startMs = 0, endMs = 0;
        double sampleMs = 0;   // its start on the recording's own clock
        double lengthMs() const { return endMs - startMs; }
    };
    // The tone's windows [from, to) at least half its full level, with the
    // partial windows at either edge: the share of the full level each edge
    // window holds is the share of it the tone covers.
    Stretch stretchOf(double hz, std::size_t from, std::size_t to) const
    {
        const std::size_t win = window();
        std::vector<double> levels;
        for (std::size_t a = from; a + win <= to; a += win)
            levels.push_back(ToneLevel(rec(), hz, a, a + win));
        const double full = Median(levels);
        const auto share = [&](std::size_t a) { return std::min(1.0, ToneLevel(rec(), hz, a, a + win) / full); };
        const double winMs = rec().ms(win);
        const double head = (1 - share(from)) * winMs - (from >= win ? share(from - win) : 0) * winMs;
        const double tail = (1 - share(to - win)) * winMs - share(to) * winMs;
        const double start = server.msOf(from) + head;
        return {from, to, start, start + rec().ms(to) - rec().ms(from) - head - tail, rec().ms(from) + head};
    }
    // Windows inside the stretch where the tone is below the level, but for
    // those the reference also dropped out in or next to.
    int quietWindows(double hz, double level, const Stretch& stretch) const
    {
        const std::size_t win = window();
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
        const std::size_t win = window();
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
        return stretchOf(hz, *first, end);
    }
    // A tone heard unbroken: no window inside it below the level, but where
    // the server itself missed its time. Judged before a case skips as too
    // busy.
    void expectToneUnbroken(const std::optional<Stretch>& heard, double hz, double level, const char* what) const
    {
        ASSERT_TRUE(heard) << what << " was not heard";
        EXPECT_EQ(quietWindows(hz, level, *heard), 0) << what << ": windows without the tone inside it";
    }
    // One judged unbroken is as long as its file.
    void expectToneLength(const std::optional<Stretch>& heard, double lengthMs, const char* what) const
    {
        ASSERT_TRUE(heard) << what << " was not heard";
        EXPECT_NEAR(heard->lengthMs(), lengthMs, kToneSlackMs) << what;
    }
    // Both.
    void expectToneWhole(const std::optional<Stretch>& heard, double hz, double level, double lengthMs,
                         const char* what) const
    {
        ASSERT_NO_FATAL_FAILURE(expectToneUnbroken(heard, hz, level, what));
        expectToneLength(heard, lengthMs, what);
    }
};

inline std::string ServerName(const ::testing::TestParamInfo<SoundServerKind>& info)
{
    return KindName(info.param);
}

} // namespace testsupport
