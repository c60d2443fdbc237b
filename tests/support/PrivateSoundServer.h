#pragma once
// A private sound server for the tests and benchmarks that need a real one:
// a PulseAudio daemon, or PipeWire with its session manager and its
// PulseAudio server on a session bus of their own. It lives in a temporary
// folder, has one null sink `t`, and this process is pointed at it. The
// sink's monitor can be recorded with a real-time stamp on every sample.

#include "Pump.h"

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
#include <memory>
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

enum class SoundServerKind { PulseAudio, PipeWire };

inline const char* KindName(SoundServerKind kind)
{
    return kind == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
}

class PrivateSoundServer {
public:
    static constexpr int kRate = 48000;

    explicit PrivateSoundServer(SoundServerKind kind = SoundServerKind::PulseAudio) : kind_(kind)
    {
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput, [this] { take(); });
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    ~PrivateSoundServer()
    {
        stopServer();
        stop(bus_);
        restoreEnvironment();
    }

    SoundServerKind kind() const { return kind_; }

    // Starts the server and points this process at it; empty on success, or
    // why the machine cannot run it (the caller skips).
    QString start()
    {
        const bool pw = kind_ == SoundServerKind::PipeWire;
        const QStringList names = pw ? QStringList{"pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon", "pactl", "parec"}
                                     : QStringList{"pulseaudio", "pactl", "parec"};
        for (const QString& n : names) {
            programs_.push_back(QStandardPaths::findExecutable(n));
            if (programs_.back().isEmpty())
                return n + " is not installed (scripts/install-deps installs it)";
        }
        if (!dir_.isValid())
            return "no temporary folder";
        for (const char* sub : {"home", "run", "state", "config/pipewire/pipewire.conf.d",
                                "config/pipewire/pipewire-pulse.conf.d", "config/wireplumber/main.lua.d",
                                "config/wireplumber/bluetooth.lua.d"})
            QDir(dir_.path()).mkpath(sub);
        QFile::setPermissions(dir_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        // The user's own server settings would lead elsewhere.
        for (const char* k : {"DBUS_SESSION_BUS_ADDRESS", "PIPEWIRE_REMOTE", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH",
                              "PULSE_CONFIG_PATH"})
            env_.remove(k);
        env_.insert("HOME", dir_.filePath("home"));
        env_.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env_.insert("PIPEWIRE_RUNTIME_DIR", dir_.filePath("run"));
        env_.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
        env_.insert("XDG_STATE_HOME", dir_.filePath("state"));
        env_.insert("PULSE_COOKIE", dir_.filePath("cookie"));
        env_.insert("PULSE_SERVER", "unix:" + socket());
        env_.insert("WIREPLUMBER_DEBUG", "W");
        if (pw) {
            if (!writePipeWireConfig())
                return "cannot write the server's configuration";
            const QString bus = dir_.filePath("bus");
            env_.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus);
            // Quiet: it warns of limits it may not raise.
            bus_ = launch(programs_[3], {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus}, false);
            if (!pumpUntil([&] { return QFile::exists(bus) || bus_->state() == QProcess::NotRunning; }, 5000)
                || !QFile::exists(bus))
                return "the session bus did not start";
        }
        if (const QString why = startServer(); !why.isEmpty())
            return why;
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
        for (const auto& p : server_)
            ::kill(pid_t(p->processId()), SIGSTOP);
        QThread::msleep(static_cast<unsigned long>(realMs));
        for (auto p = server_.rbegin(); p != server_.rend(); ++p)
            ::kill(pid_t((*p)->processId()), SIGCONT);
    }

    // Ends the server, as when the machine's sound server goes away.
    void stopServer()
    {
        stop(reference_);
        reference_.reset();
        stop(recorder_);
        while (!server_.empty()) {
            stop(*server_.back());
            server_.pop_back();
        }
    }

    // Starts the server again in the same place, as when the machine's
    // sound server comes back; a recording made before starts anew, on the
    // same clock. Empty on success, or why not.
    QString restartServer()
    {
        stopServer();
        if (const QString why = startServer(); !why.isEmpty())
            return why;
        if (recording_ && !record())
            return "no recording from the monitor after the restart";
        return {};
    }

    // Records the monitor; true once the first stretch of silence arrived.
    bool record()
    {
        if (!clock_.isValid())
            clock_.start();
        recording_ = true;
        pcm_.samples.clear();
        pending_.clear();
        arrivals_.clear();
        recorder_.setProcessEnvironment(env_);
        // Both channels: servers mix stereo down to mono at different levels.
        recorder_.start(programs_.back(), {"-d", "t.monitor", "--raw", "--format=s16le",
                                           QString("--rate=%1").arg(kRate), "--channels=2", "--latency-msec=10"});
        if (!recorder_.waitForStarted(5000))
            return false;
        return pumpUntil([&] { return recorded().samples.size() >= kRate / 5; }, 10000);
    }

    // A faint steady tone above nearly every sound of the program's, from a player
    // of its own, mixed in for `seconds`: where it drops out, the server
    // itself missed its time (a busy machine), whatever the program did.
    static constexpr double kReferenceHz = 20000, kReferenceLevel = 0.005;
    bool playReference(int seconds)
    {
        QByteArray raw(qsizetype(kRate) * seconds * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < raw.size() / 2; ++i) {
            const auto v = qint16(std::lround(32767 * kReferenceLevel * std::sin(2 * M_PI * kReferenceHz * double(i) / kRate)));
            raw[2 * i] = char(v & 0xff);
            raw[2 * i + 1] = char((v >> 8) & 0xff);
        }
        QFile f(dir_.filePath("reference.raw"));
        if (!f.open(QIODevice::WriteOnly) || f.write(raw) != raw.size())
            return false;
        f.close();
        stop(reference_);
        reference_ = launch(programs_.back(), {"--playback", "-d", "t", "--raw", "--format=s16le",
                                               QString("--rate=%1").arg(kRate), "--channels=1", f.fileName()});
        if (!reference_->waitForStarted(5000))
            return false;
        const std::size_t from = pcm_.samples.size();
        // Under way once its last 50 ms are heard.
        return pumpUntil([&] {
            const std::size_t n = pcm_.samples.size();
            return n > from + kRate / 10 && referenceHeld(n - kRate / 20, n);
        }, 5000);
    }
    // Whether the reference, if one plays, sounded in every 5 ms window of
    // recorded samples [from, to).
    bool referenceHeld(std::size_t from, std::size_t to) const
    {
        for (std::size_t a = from; reference_ && a + kReferenceWindow <= std::min(to, pcm_.samples.size());
             a += kReferenceWindow)
            if (referenceDroppedAt(a))
                return false;
        return true;
    }
    // The share of the reference's 5 ms windows from recorded sample `from`
    // on in which it dropped out.
    double referenceMissed(std::size_t from) const
    {
        int windows = 0, dropped = 0;
        for (std::size_t a = from; reference_ && a + kReferenceWindow <= pcm_.samples.size(); a += kReferenceWindow) {
            ++windows;
            dropped += referenceDroppedAt(a);
        }
        return windows ? double(dropped) / windows : 0;
    }
    // The reference's amplitude in samples [from, to), through a Hann window,
    // so that the program's loud sounds far below it leak little into it.
    double referenceLevel(std::size_t from, std::size_t to) const
    {
        to = std::min(to, pcm_.samples.size());
        if (from + 1 >= to)
            return 0;
        const double n = double(to - from - 1);
        double re = 0, im = 0, weight = 0;
        for (std::size_t i = from; i < to; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i - from) / n);
            const double phase = 2 * M_PI * kReferenceHz * double(i) / kRate;
            re += w * pcm_.samples[i] * std::cos(phase);
            im += w * pcm_.samples[i] * std::sin(phase);
            weight += w;
        }
        return 2 * std::hypot(re, im) / weight;
    }
    // Root mean square of recorded samples [from, to), the reference taken out.
    double rmsBesideReference(std::size_t from, std::size_t to) const
    {
        const double rms = Rms(pcm_, from, to), ref = reference_ ? referenceLevel(from, to) : 0;
        return std::sqrt(std::max(0.0, rms * rms - ref * ref / 2));
    }

    // Real ms since record() first began, on the clock of the recording's stamps.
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

private:
    static constexpr std::size_t kReferenceWindow = kRate / 200;   // 5 ms
    bool referenceDroppedAt(std::size_t a) const
    {
        return referenceLevel(a, a + kReferenceWindow) < kReferenceLevel * 0.6;
    }

    QString socket() const { return dir_.filePath("native"); }

    bool writePipeWireConfig() const
    {
        const auto write = [&](const QString& rel, const QByteArray& text) {
            QFile f(dir_.filePath(rel));
            return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
        };
        return write("config/pipewire/pipewire.conf.d/private.conf",
                     QString("context.properties = { default.clock.rate = %1 }\n"
                             "context.objects = [\n"
                             "  { factory = adapter\n"
                             "    args = { factory.name = support.null-audio-sink node.name = t node.description = t\n"
                             "             media.class = Audio/Sink audio.rate = %1 audio.channels = 2\n"
                             "             audio.position = [ FL FR ] object.linger = true\n"
                             "             monitor.channel-volumes = true } }\n"
                             "]\n")
                         .arg(kRate)
                         .toUtf8())
               && write("config/pipewire/pipewire-pulse.conf.d/private.conf",
                        ("pulse.properties = { server.address = [ \"unix:" + socket() + "\" ] }\n").toUtf8())
               // The machine's own sound cards and cameras stay out of it.
               && write("config/wireplumber/main.lua.d/60-private.lua",
                        "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\n"
                        "libcamera_monitor.enabled = false\n")
               && write("config/wireplumber/bluetooth.lua.d/60-private.lua", "bluez_monitor.enabled = false\n");
    }

    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& args, bool errors = true) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        if (errors)
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            p->setStandardErrorFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(program, args);
        return p;
    }

    QString startServer()
    {
        if (kind_ == SoundServerKind::PulseAudio) {
            // The null sink plays what it is given once, as a device that
            // cannot rewind and as PipeWire's graph does: when a rewinding
            // null sink mixes a new stream in again, its monitor keeps the
            // first mix and drops the stream's first milliseconds.
            server_.push_back(launch(
                programs_[0],
                {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                 "--log-target=stderr", "--log-level=error", "-L",
                 QString("module-null-sink sink_name=t rate=%1 channels=2 format=s16le norewinds=1").arg(kRate), "-L",
                 "module-native-protocol-unix socket=" + socket() + " auth-anonymous=1"}));
        } else {
            // Its session manager and its PulseAudio server give up if its
            // socket is not there yet, as on a busy machine it may not be.
            server_.push_back(launch(programs_[0], {}));
            const QString socket = dir_.filePath("run/pipewire-0");
            if (!pumpUntil([&] { return QFile::exists(socket) || server_[0]->state() == QProcess::NotRunning; }, 10000)
                || !QFile::exists(socket))
                return "the sound server does not start here";
            for (int i = 1; i < 3; ++i)
                server_.push_back(launch(programs_[std::size_t(i)], {}));
        }
        for (const auto& p : server_)
            if (!p->waitForStarted(5000))
                return "the sound server does not start here";
        const auto running = [&] {
            return std::all_of(server_.begin(), server_.end(),
                               [](const auto& p) { return p->state() == QProcess::Running; });
        };
        // Ready once a client is placed on the sink: PipeWire's session
        // manager makes it the default a while after the socket opens.
        if (!pumpUntil([&] { return !running() || sinkIsDefault(); }, 10000) || !running())
            return "the sound server did not come up with its sink";
        return {};
    }

    bool sinkIsDefault() const
    {
        if (!QFile::exists(socket()))
            return false;
        QProcess pactl;
        pactl.setProcessEnvironment(env_);
        pactl.start(programs_[programs_.size() - 2], {"get-default-sink"});
        if (!pactl.waitForFinished(2000)) {
            pactl.kill();
            pactl.waitForFinished(1000);
            return false;
        }
        return pactl.exitCode() == 0 && pactl.readAllStandardOutput().trimmed() == "t";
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
    SoundServerKind kind_;
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QStringList programs_;   // the server's own, then pactl and parec
    std::vector<std::unique_ptr<QProcess>> server_;
    std::unique_ptr<QProcess> bus_;
    QProcess recorder_;
    bool recording_ = false;
    std::unique_ptr<QProcess> reference_;
    std::vector<std::optional<QByteArray>> was_;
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
