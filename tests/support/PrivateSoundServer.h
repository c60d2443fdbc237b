#pragma once
// A private sound server for the tests and benchmarks that need a real one:
// a PulseAudio daemon, or PipeWire with its session manager and its
// PulseAudio server on a session bus of their own. It lives in a temporary
// folder, has one null sink `t`, and this process is pointed at it. The
// sink's monitor can be recorded with a real-time stamp on every sample
// (SoundRecording.h).

#include "Pump.h"
#include "SoundRecording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <signal.h>

namespace testsupport {

enum class SoundServerKind { PulseAudio, PipeWire };

inline const char* KindName(SoundServerKind kind)
{
    return kind == SoundServerKind::PipeWire ? "PipeWire" : "PulseAudio";
}

class PrivateSoundServer : public SoundRecording {
public:
    explicit PrivateSoundServer(SoundServerKind kind = SoundServerKind::PulseAudio) : kind_(kind) {}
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
        recordFrom(env_, programs_.back(), dir_.path());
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
    // What `meanwhile` asks of it waits, as for a daemon held by a slow
    // device that it wakes.
    void stall(int realMs, const std::function<void()>& meanwhile = {})
    {
        QElapsedTimer held;
        for (const auto& p : server_)
            ::kill(pid_t(p->processId()), SIGSTOP);
        held.start();
        if (meanwhile)
            meanwhile();
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, realMs - held.elapsed())));
        for (auto p = server_.rbegin(); p != server_.rend(); ++p)
            ::kill(pid_t((*p)->processId()), SIGCONT);
    }

    // Ends the server, as when the machine's sound server goes away.
    void stopServer()
    {
        stopRecording();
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
        if (!resumeRecording())
            return "no recording from the monitor after the restart";
        return {};
    }

    // The server's streams as pactl lists them, but for what tells of their
    // timing: their names, their latencies at the server and in its sink,
    // and the latency each asked the graph for (PipeWire: its quantum).
    QString streamTimings() const
    {
        QProcess pactl;
        pactl.setProcessEnvironment(env_);
        pactl.start(programs_[programs_.size() - 2], {"list", "sink-inputs"});
        if (!pactl.waitForFinished(3000)) {
            pactl.kill();
            pactl.waitForFinished(1000);
            return "pactl did not answer";
        }
        QStringList keep;
        for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split('\n')) {
            const QString t = line.trimmed();
            if (t.startsWith("Sink Input #") || t.contains("Latency") || t.startsWith("node.latency")
                || t.startsWith("media.name") || t.startsWith("Corked"))
                keep << t;
        }
        return keep.join("; ");
    }

    // When the server last came back (its socket there), on the recording's clock.
    double returnedMs() const { return returnedMs_; }

private:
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
        QFile::remove(socket());   // a stale one would look like the server's return
        if (kind_ == SoundServerKind::PulseAudio) {
            // The null sink plays what it is given once, as a device that
            // cannot rewind and as PipeWire's graph does: when a rewinding
            // null sink mixes a new stream in again, its monitor keeps the
            // first mix and drops the stream's first milliseconds. The
            // device and stream restore of a desktop's configuration keep
            // what a program or the mixer set a stream to for the program's
            // next streams (PipeWire's session manager restores streams too,
            // by default). A sink idle for 5 s is suspended, as a desktop's
            // configuration has it (and PipeWire's session manager does).
            server_.push_back(launch(
                programs_[0],
                {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                 "--log-target=stderr", "--log-level=error", "-L", "module-device-restore", "-L",
                 "module-stream-restore", "-L", "module-suspend-on-idle timeout=5", "-L",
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
        // Back for a client once its socket is there.
        if (!pumpUntil([&] { return !running() || QFile::exists(socket()); }, 10000) || !running())
            return "the sound server does not start here";
        returnedMs_ = now();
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
    std::vector<std::optional<QByteArray>> was_;
    double returnedMs_ = 0;
};

} // namespace testsupport
