#pragma once
// A private sound server for tests that must hear what comes out: one
// PulseAudio daemon with a null sink, in its own runtime folder, this
// process pointed at it, and the sink's monitor recorded with a real-time
// stamp on every sample. Plus the measure used on both sides: the loud
// stretch of a recording and of a WAV file, by the same windows and level.

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include <signal.h>

namespace testsupport {

// Samples as -1..1 floats, mono, at a known rate.
struct Pcm {
    int rate = 0;
    std::vector<float> samples;
    double ms(std::size_t i) const { return 1000.0 * double(i) / rate; }
};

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

// Where a file sounds in a recording: the recorded sample at which the
// file's first sample came out, and the file's loud stretch as heard, in ms
// from there. The recording is measured on windows laid exactly where the
// file's own windows fall, so both sides use the same windows and level.
struct Placed {
    std::size_t at = 0;
    Loud loud;
};

// Looks between recorded samples from and to. The sound's onset places it
// roughly; the best match of the file's first loud 100 ms within 10 ms of
// that places it to the sample.
inline std::optional<Placed> PlaceInRecording(const Pcm& rec, const Pcm& file, double gain, std::size_t from,
                                              std::size_t to)
{
    to = std::min(to, rec.samples.size());
    const auto own = LoudStretch(file, gain);
    const auto coarse = LoudStretch(rec, 1.0, from, to);
    if (!own || !coarse || file.rate <= 0)
        return std::nullopt;
    const double perMs = rec.rate / 1000.0;
    auto recAt = [&](double ms) { return std::ptrdiff_t(std::llround(ms * perMs)); };
    // The file at the recording's rate, held sample by sample.
    auto ref = [&](std::ptrdiff_t n) {
        const auto i = std::size_t(double(n) * file.rate / rec.rate);
        return i < file.samples.size() ? file.samples[i] * float(gain) : 0.0f;
    };
    const std::ptrdiff_t guess = recAt(coarse->startMs) - recAt(own->startMs);
    const std::ptrdiff_t first = recAt(own->startMs), span = recAt(100);
    std::ptrdiff_t best = guess;
    double bestScore = -1e300;
    for (std::ptrdiff_t lag = guess - recAt(10); lag <= guess + recAt(10); ++lag) {
        double score = 0;
        for (std::ptrdiff_t n = first; n < first + span; ++n) {
            const std::ptrdiff_t r = lag + n;
            if (r >= 0 && std::size_t(r) < to)
                score += double(rec.samples[std::size_t(r)]) * ref(n);
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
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
        double sum = 0;
        for (std::size_t i = std::size_t(at); i < std::size_t(at) + recWin; ++i)
            sum += double(rec.samples[i]) * rec.samples[i];
        if (std::sqrt(sum / double(recWin)) < kLoudLevel)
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

class PrivateSoundServer {
public:
    static constexpr int kRate = 48000;

    ~PrivateSoundServer()
    {
        stop(recorder_);
        stop(server_);
        restoreEnvironment();
    }

    // Starts the server and points this process at it; empty on success, or
    // why the machine cannot run it (the caller skips).
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable("pulseaudio");
        parec_ = QStandardPaths::findExecutable("parec");
        if (daemon.isEmpty() || parec_.isEmpty())
            return "pulseaudio or parec is not installed (scripts/install-deps installs them)";
        if (!dir_.isValid())
            return "no temporary folder";
        QDir(dir_.path()).mkpath("home");
        QDir(dir_.path()).mkpath("run");
        QFile::setPermissions(dir_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = dir_.filePath("native");
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("HOME", dir_.filePath("home"));
        env_.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env_.insert("PULSE_COOKIE", dir_.filePath("cookie"));
        env_.insert("PULSE_SERVER", "unix:" + socket);
        env_.remove("DBUS_SESSION_BUS_ADDRESS");
        server_.setProcessEnvironment(env_);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(daemon, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                               "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
                               "-L", QString("module-null-sink sink_name=t rate=%1 channels=2 format=s16le norewinds=1").arg(kRate),
                               "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
        if (!server_.waitForStarted(5000))
            return "the sound server does not start here";
        if (!pumpUntil([&] { return QFile::exists(socket) || server_.state() == QProcess::NotRunning; }, 10000)
            || !QFile::exists(socket))
            return "the sound server did not open its socket";
        for (const char* k : kNames) {
            was_.push_back(qEnvironmentVariableIsSet(k) ? std::optional<QByteArray>(qgetenv(k)) : std::nullopt);
            qputenv(k, env_.value(k).toUtf8());
        }
        return {};
    }

    // Stops the server dead for realMs, as a machine too busy to run it
    // would: its sink, its reading of our stream and the recorder's source.
    void stall(int realMs)
    {
        const auto pid = pid_t(server_.processId());
        ::kill(pid, SIGSTOP);
        QThread::msleep(static_cast<unsigned long>(realMs));
        ::kill(pid, SIGCONT);
    }

    // Ends the server, as when the machine's sound server goes away.
    void stopServer()
    {
        stop(recorder_);
        stop(server_);
    }

    // Records the monitor; true once the first stretch of silence arrived.
    bool record()
    {
        clock_.start();
        recorder_.setProcessEnvironment(env_);
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { take(); });
        recorder_.start(parec_, {"-d", "t.monitor", "--raw", "--format=s16le", QString("--rate=%1").arg(kRate),
                                 "--channels=1", "--latency-msec=10"});
        if (!recorder_.waitForStarted(5000))
            return false;
        return pumpUntil([&] { return recorded().samples.size() >= kRate / 5; }, 10000);
    }

    // Real ms since record() began, on the clock of the recording's stamps.
    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }
    // Lets the recording run for realMs.
    void listen(int realMs) { pumpUntil([] { return false; }, realMs); }

    const Pcm& recorded() const { return pcm_; }
    // The sample recorded at that real time; sample i was made at most at
    // the moment it arrived, so the earliest arrival pins the clock.
    std::size_t sampleAt(double ms) const
    {
        if (ms <= zeroMs_)
            return 0;
        return std::size_t((ms - zeroMs_) * kRate / 1000.0);
    }
    double msOf(std::size_t sample) const { return zeroMs_ + pcm_.ms(sample); }

private:
    void take()
    {
        const double t = now();
        pending_ += recorder_.readAllStandardOutput();
        const qsizetype n = pending_.size() / 2;
        for (qsizetype i = 0; i < n; ++i)
            pcm_.samples.push_back(float(qint16(quint8(pending_[2 * i]) | quint8(pending_[2 * i + 1]) << 8)) / 32768.0f);
        pending_.remove(0, n * 2);
        zeroMs_ = std::min(zeroMs_, t - pcm_.ms(pcm_.samples.size()));
    }
    static void stop(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(3000))
            p.kill();
        p.waitForFinished(3000);
    }
    void restoreEnvironment()
    {
        for (std::size_t i = 0; i < was_.size(); ++i) {
            if (was_[i])
                qputenv(kNames[i], *was_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

    static constexpr const char* kNames[] = {"HOME", "XDG_RUNTIME_DIR", "PULSE_COOKIE", "PULSE_SERVER"};
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QString parec_;
    QProcess server_;
    QProcess recorder_;
    std::vector<std::optional<QByteArray>> was_;
    QElapsedTimer clock_;
    QByteArray pending_;
    Pcm pcm_{kRate, {}};
    double zeroMs_ = std::numeric_limits<double>::max();
};

} // namespace testsupport
