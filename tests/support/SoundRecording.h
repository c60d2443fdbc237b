#pragma once
// The recording of a private sound server's sink monitor (PrivateSoundServer.h):
// every sample placed in real time by its arrival, and a faint reference
// tone from the server's own player that tells where the server itself
// missed its time.

#include "Pump.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

// Samples as -1..1 floats, mono, at a known rate.
struct Pcm {
    int rate = 0;
    std::vector<float> samples;
    double ms(std::size_t i) const { return 1000.0 * double(i) / rate; }
};

// The strength of one frequency in samples [from, to), as the amplitude of
// a sine of that frequency (Goertzel).
inline double ToneLevel(const Pcm& p, double hz, std::size_t from, std::size_t to)
{
    to = std::min(to, p.samples.size());
    if (from >= to)
        return 0;
    const double w = 2 * M_PI * hz / p.rate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = p.samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(to - from);
}

// Root mean square of samples [from, to).
inline double Rms(const Pcm& p, std::size_t from, std::size_t to)
{
    to = std::min(to, p.samples.size());
    if (from >= to)
        return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(p.samples[i]) * p.samples[i];
    return std::sqrt(sum / double(to - from));
}

class SoundRecording {
public:
    static constexpr int kRate = 48000;

    SoundRecording()
    {
        clock_.start();
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { take(); });
    }
    SoundRecording(const SoundRecording&) = delete;
    SoundRecording& operator=(const SoundRecording&) = delete;
    ~SoundRecording() { stopRecording(); }

    // Records the monitor; true once the first stretch of silence arrived.
    // A passive recording, as a desktop's level meter makes, leaves the sink
    // free to suspend when nothing else plays (nothing arrives meanwhile).
    bool record(bool passive = false)
    {
        recording_ = true;
        passive_ = passive;
        pcm_.samples.clear();
        pending_.clear();
        arrivals_.clear();
        recorder_.setProcessEnvironment(env_);
        // Both channels: servers mix stereo down to mono at different levels.
        if (passive)
            recorder_.start(QStringLiteral(TC_SOUND_PEER), {"record", "t.monitor", QString::number(kRate)});
        else
            recorder_.start(parec_, {"-d", "t.monitor", "--raw", "--format=s16le", QString("--rate=%1").arg(kRate),
                                     "--channels=2", "--latency-msec=10"});
        if (!recorder_.waitForStarted(5000))
            return false;
        return pumpUntil([&] { return recorded().samples.size() >= kRate / 5; }, 10000);
    }

    // Two faint steady tones above nearly every sound of the program's, each
    // from a player of its own, mixed in for `seconds`: one with the
    // server's own buffering, one buffered and fed as the program's sound
    // device is (SoundPeer.cpp). Where either drops out, the server itself
    // missed its time for such a stream (a busy machine), whatever the
    // program did; where the device's stream breaks and both play on, the
    // program is at fault.
    static constexpr double kReferenceHz = 20000, kNearReferenceHz = 18000, kReferenceLevel = 0.005;
    bool playReference(int seconds)
    {
        QByteArray raw(qsizetype(kRate) * seconds * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < raw.size() / 2; ++i) {
            const auto v = qint16(std::lround(32767 * kReferenceLevel * std::sin(2 * M_PI * kReferenceHz * double(i) / kRate)));
            raw[2 * i] = char(v & 0xff);
            raw[2 * i + 1] = char((v >> 8) & 0xff);
        }
        QFile f(folder_ + "/reference.raw");
        if (!f.open(QIODevice::WriteOnly) || f.write(raw) != raw.size())
            return false;
        f.close();
        const auto start = [&](std::unique_ptr<QProcess>& p, const QString& program, const QStringList& args) {
            stop(p);
            p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env_);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->setStandardOutputFile(QProcess::nullDevice());
            p->start(program, args);
            return p->waitForStarted(5000);
        };
        if (!start(reference_, parec_, {"--playback", "-d", "t", "--raw", "--format=s16le", QString("--rate=%1").arg(kRate),
                                        "--channels=1", f.fileName()})
            || !start(nearReference_, QStringLiteral(TC_SOUND_PEER),
                      {"play", "t", QString::number(kNearReferenceHz), QString::number(kReferenceLevel),
                       QString::number(seconds)}))
            return false;
        const std::size_t from = pcm_.samples.size();
        // Under way once the last 50 ms of both are heard.
        return pumpUntil([&] {
            const std::size_t n = pcm_.samples.size();
            return n > from + kRate / 10 && referenceHeld(n - kRate / 20, n);
        }, 5000);
    }
    // Whether both references, if they play, sounded in every 5 ms window of
    // recorded samples [from, to).
    bool referenceHeld(std::size_t from, std::size_t to) const
    {
        for (std::size_t a = from; reference_ && a + kReferenceWindow <= std::min(to, pcm_.samples.size());
             a += kReferenceWindow)
            if (referenceDroppedAt(a))
                return false;
        return true;
    }
    // The 5 ms windows of recorded samples [from, to) in which the reference
    // with the server's buffering, and the one with the device's, dropped out.
    std::pair<int, int> referenceDrops(std::size_t from, std::size_t to) const
    {
        std::pair<int, int> out{0, 0};
        for (std::size_t a = from; reference_ && a + kReferenceWindow <= std::min(to, pcm_.samples.size());
             a += kReferenceWindow) {
            out.first += droppedAt(kReferenceHz, a);
            out.second += droppedAt(kNearReferenceHz, a);
        }
        return out;
    }
    // The share of the references' 5 ms windows from recorded sample `from`
    // on in which either dropped out.
    double referenceMissed(std::size_t from) const
    {
        int windows = 0, dropped = 0;
        for (std::size_t a = from; reference_ && a + kReferenceWindow <= pcm_.samples.size(); a += kReferenceWindow) {
            ++windows;
            dropped += referenceDroppedAt(a);
        }
        return windows ? double(dropped) / windows : 0;
    }
    // A reference's amplitude in samples [from, to), through a Hann window,
    // so that the program's loud sounds far below it leak little into it.
    double referenceLevel(std::size_t from, std::size_t to, double hz = kReferenceHz) const
    {
        to = std::min(to, pcm_.samples.size());
        if (from + 1 >= to)
            return 0;
        const double n = double(to - from - 1);
        double re = 0, im = 0, weight = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - from) / n);
            const double phase = 2 * M_PI * hz * double(i) / kRate;
            re += w * pcm_.samples[i] * std::cos(phase);
            im += w * pcm_.samples[i] * std::sin(phase);
            weight += w;
        }
        return 2 * std::hypot(re, im) / weight;
    }
    // Root mean square of recorded samples [from, to), the references taken out.
    double rmsBesideReference(std::size_t from, std::size_t to) const
    {
        const double rms = Rms(pcm_, from, to);
        const double ref = reference_ ? referenceLevel(from, to) : 0;
        const double near = reference_ ? referenceLevel(from, to, kNearReferenceHz) : 0;
        return std::sqrt(std::max(0.0, rms * rms - ref * ref / 2 - near * near / 2));
    }

    // Real ms since this recording was made, on the clock of the recording's stamps.
    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }
    // Lets the recording run for realMs.
    void listen(int realMs) { pumpUntil([] { return false; }, realMs); }

    const Pcm& recorded() const { return pcm_; }
    // The real time at which a recorded sample was made. A sample was made at
    // most at the moment it arrived, so the most prompt arrival pins the
    // clock; it is taken among the arrivals of the next second only, because
    // a server that misses its cycles (a busy machine) makes fewer samples
    // than real time passes, and a recording kept on one clock would place
    // every later sound too late.
    double msOf(std::size_t sample) const
    {
        if (arrivals_.empty())
            return pcm_.ms(sample);
        auto j = std::lower_bound(arrivals_.begin(), arrivals_.end(), sample,
                                  [](const Arrival& a, std::size_t s) { return a.samples < s; });
        if (j == arrivals_.end())
            --j;
        double lead = std::numeric_limits<double>::max();
        for (auto k = j; k != arrivals_.end() && k->ms <= j->ms + kAnchorMs; ++k)
            lead = std::min(lead, k->ms - pcm_.ms(k->samples));
        return lead + pcm_.ms(sample);
    }
    // The sample recorded at that real time (past the end: where it will be).
    std::size_t sampleAt(double ms) const
    {
        const std::size_t n = pcm_.samples.size();
        if (n == 0)
            return 0;
        if (const double end = msOf(n); ms >= end)
            return n + std::size_t((ms - end) * kRate / 1000.0);
        std::size_t lo = 0, hi = n;   // the first sample made at ms or later
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (msOf(mid) < ms)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

protected:
    // Where the recorder and the reference's player run: the server's
    // environment, its parec, a folder for the reference's samples.
    void recordFrom(const QProcessEnvironment& env, const QString& parec, const QString& folder)
    {
        env_ = env;
        parec_ = parec;
        folder_ = folder;
    }
    void stopRecording()
    {
        stop(reference_);
        reference_.reset();
        stop(nearReference_);
        nearReference_.reset();
        stop(recorder_);
    }
    // After the server came back: a recording made before starts anew, on
    // the same clock.
    bool resumeRecording() { return !recording_ || record(passive_); }

    static void stop(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(3000))
            p.kill();
        p.waitForFinished(3000);
    }
    static void stop(const std::unique_ptr<QProcess>& p)
    {
        if (p)
            stop(*p);
    }

private:
    static constexpr std::size_t kReferenceWindow = kRate / 200;   // 5 ms
    bool droppedAt(double hz, std::size_t a) const
    {
        return referenceLevel(a, a + kReferenceWindow, hz) < kReferenceLevel * 0.6;
    }
    bool referenceDroppedAt(std::size_t a) const
    {
        return droppedAt(kReferenceHz, a) || droppedAt(kNearReferenceHz, a);
    }

    void take()
    {
        const double t = now();
        pending_ += recorder_.readAllStandardOutput();
        const qsizetype n = pending_.size() / 4;
        const auto sample = [&](qsizetype at) {
            return float(qint16(quint8(pending_[at]) | quint8(pending_[at + 1]) << 8)) / 32768.0f;
        };
        for (qsizetype i = 0; i < n; ++i)
            pcm_.samples.push_back((sample(4 * i) + sample(4 * i + 2)) / 2);
        pending_.remove(0, n * 4);
        if (n > 0)
            arrivals_.push_back({pcm_.samples.size(), t});
    }

    QProcessEnvironment env_;
    QString parec_, folder_;
    QProcess recorder_;
    bool recording_ = false;
    bool passive_ = false;
    std::unique_ptr<QProcess> reference_, nearReference_;
    QElapsedTimer clock_;
    QByteArray pending_;
    Pcm pcm_{kRate, {}};
    struct Arrival {
        std::size_t samples;   // recorded so far
        double ms;             // when they had arrived
    };
    static constexpr double kAnchorMs = 1000;
    std::vector<Arrival> arrivals_;
};

} // namespace testsupport
