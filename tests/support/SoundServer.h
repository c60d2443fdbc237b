#pragma once
// The measure used on both sides of a recording from the private sound
// server: the loud stretch of a recording and of a WAV file, by the same
// windows and level.

#include "PrivateSoundServer.h"
#include "TestSupport.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

namespace testsupport {

// The server's name in a test's parameter.
inline void PrintTo(SoundServerKind kind, std::ostream* os) { *os << KindName(kind); }

// The loud stretch of a sound: from the first window whose root mean square
// reaches the level to the end of the last one, in ms from the sound's start.
struct Loud {
    double startMs = 0;
    double endMs = 0;
    double lengthMs() const { return endMs - startMs; }
};

constexpr double kLoudWindowMs = 5;
constexpr double kLoudLevel = 0.01;   // RMS, of full scale

// Looks from sample `from` up to (not including) `to`.
inline std::optional<Loud> LoudStretch(const Pcm& p, double gain = 1.0, std::size_t from = 0,
                                       std::size_t to = std::numeric_limits<std::size_t>::max())
{
    to = std::min(to, p.samples.size());
    const auto win = std::size_t(std::lround(p.rate * kLoudWindowMs / 1000));
    std::optional<Loud> out;
    for (std::size_t at = from; win > 0 && at + win <= to; at += win) {
        double sum = 0;
        for (std::size_t i = at; i < at + win; ++i)
            sum += double(p.samples[i]) * p.samples[i];
        if (gain * std::sqrt(sum / double(win)) < kLoudLevel)
            continue;
        if (!out)
            out = Loud{p.ms(at), 0};
        out->endMs = p.ms(at + win);
    }
    return out;
}

// Where a file sounds in a recording: the recorded sample at which the
// file's first sample came out, and the file's loud stretch as heard, in ms
// from there. The recording is measured on windows laid exactly where the
// file's own windows fall, so both sides use the same windows and level.
struct Placed {
    std::size_t at = 0;
    Loud loud;
};

// Looks between recorded samples from and to. The sound's onset places it
// roughly (within a syllable: a spoken line's first loud window at the
// recording's level may be another one than the file's); the best match of
// the file's loud stretch (its first 2 s) within 50 ms of that places it to
// the sample. A short stretch would do for effects, but voiced speech
// repeats itself every few ms, and its first syllable matches itself one
// pitch period away nearly as well.
// `level` measures recorded samples [from, to): a recording that carries
// reference tones beside the sound is measured without them, or a window
// just below the loud level in the file passes for loud on the recording,
// and a fading-in line is guessed a syllable early, out of the match's reach.
using RecordedLevel = std::function<double(std::size_t, std::size_t)>;
inline std::optional<Placed> PlaceInRecording(const Pcm& rec, const Pcm& file, double gain, std::size_t from,
                                              std::size_t to, const RecordedLevel& level = {})
{
    to = std::min(to, rec.samples.size());
    const auto levelOf = [&](std::size_t a, std::size_t b) {
        if (level)
            return level(a, b);
        double sum = 0;
        for (std::size_t i = a; i < b; ++i)
            sum += double(rec.samples[i]) * rec.samples[i];
        return std::sqrt(sum / double(b - a));
    };
    const auto own = LoudStretch(file, gain);
    std::optional<double> coarseMs;
    const auto win = std::size_t(std::lround(rec.rate * kLoudWindowMs / 1000));
    for (std::size_t a = from; win > 0 && a + win <= to && !coarseMs; a += win)
        if (levelOf(a, a + win) >= kLoudLevel)
            coarseMs = rec.ms(a);
    if (!own || !coarseMs || file.rate <= 0)
        return std::nullopt;
    const double perMs = rec.rate / 1000.0;
    auto recAt = [&](double ms) { return std::ptrdiff_t(std::llround(ms * perMs)); };
    const std::ptrdiff_t guess = recAt(*coarseMs) - recAt(own->startMs);
    const std::ptrdiff_t first = recAt(own->startMs), span = recAt(std::min(own->lengthMs(), 2000.0));
    // The file at the recording's rate, held sample by sample.
    std::vector<float> ref(static_cast<std::size_t>(span));
    for (std::ptrdiff_t n = 0; n < span; ++n) {
        const auto i = std::size_t(double(first + n) * file.rate / rec.rate);
        ref[std::size_t(n)] = i < file.samples.size() ? file.samples[i] * float(gain) : 0.0f;
    }
    const auto score = [&](std::ptrdiff_t lag) {
        double sum = 0;
        for (std::ptrdiff_t n = 0; n < span; ++n) {
            const std::ptrdiff_t r = lag + first + n;
            if (r >= 0 && std::size_t(r) < to)
                sum += double(rec.samples[std::size_t(r)]) * ref[std::size_t(n)];
        }
        return sum;
    };
    // Every fourth lag (the file's sounds lie far below a quarter of the
    // recording's rate), then the samples around the best of them.
    std::ptrdiff_t best = guess;
    double bestScore = -1e300;
    const auto look = [&](std::ptrdiff_t fromLag, std::ptrdiff_t toLag, std::ptrdiff_t step) {
        for (std::ptrdiff_t lag = fromLag; lag <= toLag; lag += step)
            if (const double sc = score(lag); sc > bestScore) {
                bestScore = sc;
                best = lag;
            }
    };
    look(guess - recAt(50), guess + recAt(50), 4);
    const std::ptrdiff_t around = best;
    look(around - 3, around + 3, 1);
    if (best < 0)
        return std::nullopt;
    // The file's windows, 100 ms either side of the file included.
    const auto fileWin = std::size_t(std::lround(file.rate * kLoudWindowMs / 1000));
    const double winMs = 1000.0 * double(fileWin) / file.rate;
    const auto recWin = std::size_t(std::lround(winMs * perMs));
    const auto count = std::ptrdiff_t(file.samples.size() / fileWin);
    const auto extra = std::ptrdiff_t(100 / winMs);
    std::optional<Placed> out;
    for (std::ptrdiff_t m = -extra; m < count + extra; ++m) {
        const std::ptrdiff_t at = best + recAt(double(m) * winMs);
        if (at < std::ptrdiff_t(from) || std::size_t(at) + recWin > to)
            continue;
        if (levelOf(std::size_t(at), std::size_t(at) + recWin) < kLoudLevel)
            continue;
        if (!out)
            out = Placed{std::size_t(best), Loud{double(m) * winMs, 0}};
        out->loud.endMs = double(m + 1) * winMs;
    }
    return out;
}

// A PCM WAV file of 8 or 16 bits, its channels averaged; empty when the
// file is not one.
inline Pcm ReadWavPcm(const QString& path)
{
    Pcm p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return p;
    const QByteArray b = f.readAll();
    auto u16 = [&](qsizetype at) { return int(quint8(b[at]) | quint8(b[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return p;
    int channels = 0, bits = 0, rate = 0;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = qsizetype(u32(at + 4));
        const qsizetype body = at + 8;
        if (size > b.size() - body)
            return Pcm{};
        if (id == "fmt " && size >= 16) {
            channels = u16(body + 2);
            rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data" && channels > 0 && (bits == 8 || bits == 16)) {
            const int frame = channels * bits / 8;
            p.rate = rate;
            for (qsizetype f0 = body; f0 + frame <= body + size; f0 += frame) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    if (bits == 16)
                        sum += float(qint16(u16(f0 + 2 * c))) / 32768.0f;
                    else
                        sum += (float(quint8(b[f0 + c])) - 128.0f) / 128.0f;
                }
                p.samples.push_back(sum / float(channels));
            }
            return p;
        }
        at = body + size + (size & 1);
    }
    return Pcm{};
}

} // namespace testsupport
