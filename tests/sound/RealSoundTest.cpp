// A sound that really comes out: a private sound server with one null sink,
// the Qt device playing into it, and the sink's monitor recorded.
#include "SoundRig.h"

#include "platform/SoundDeviceQt.h"
#include "sound/SoundChannels.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace {

// Root mean square of 16-bit little-endian samples.
double Rms(const QByteArray& pcm)
{
    const qsizetype n = pcm.size() / 2;
    if (n == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qint16 v = qint16(quint8(pcm[2 * i]) | quint8(pcm[2 * i + 1]) << 8);
        sum += double(v) * v;
    }
    return std::sqrt(sum / double(n));
}

// The variables that point libpulse at a server, set for the test's span.
class ServerEnvironment {
public:
    explicit ServerEnvironment(const QProcessEnvironment& to)
    {
        for (const char* k : kNames) {
            was_.push_back(qEnvironmentVariableIsSet(k) ? std::optional<QByteArray>(qgetenv(k)) : std::nullopt);
            qputenv(k, to.value(k).toUtf8());
        }
    }
    ~ServerEnvironment()
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (was_[i])
                qputenv(kNames[i], *was_[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"HOME", "XDG_RUNTIME_DIR", "PULSE_COOKIE", "PULSE_SERVER"};
    std::vector<std::optional<QByteArray>> was_;
};

struct Stop {
    QProcess& p;
    ~Stop()
    {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(3000))
                p.kill();
            p.waitForFinished(3000);
        }
    }
};

} // namespace

TEST(RealSound, AToneOnTheMainChannelReachesTheSoundServer)
{
    const QString daemon = QStandardPaths::findExecutable("pulseaudio");
    const QString parec = QStandardPaths::findExecutable("parec");
    if (daemon.isEmpty() || parec.isEmpty())
        GTEST_SKIP() << "pulseaudio or parec is not installed (scripts/install-deps installs them)";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("home");
    QDir(dir.path()).mkpath("run");
    QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = dir.filePath("native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    env.insert("PULSE_COOKIE", dir.filePath("cookie"));
    env.insert("PULSE_SERVER", "unix:" + socket);
    env.remove("DBUS_SESSION_BUS_ADDRESS");

    QProcess server;
    Stop stopServer{server};
    server.setProcessEnvironment(env);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(daemon, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                          "--log-target=stderr", "--log-level=error",
                          "-L", "module-null-sink sink_name=t norewinds=1",
                          "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
    if (!server.waitForStarted(5000))
        GTEST_SKIP() << "the sound server does not start here";
    if (!pumpUntil([&] { return QFile::exists(socket) || server.state() == QProcess::NotRunning; }, 10000)
        || !QFile::exists(socket))
        GTEST_SKIP() << "the sound server did not open its socket";

    // While the test runs, this process's sound goes to that server.
    const ServerEnvironment useServer(env);

    QProcess rec;
    Stop stopRec{rec};
    rec.setProcessEnvironment(env);
    QByteArray pcm;
    QObject::connect(&rec, &QProcess::readyReadStandardOutput, [&] { pcm += rec.readAllStandardOutput(); });
    rec.start(parec, {"-d", "t.monitor", "--raw", "--format=s16le", "--rate=8000", "--channels=1", "--latency-msec=20"});
    ASSERT_TRUE(rec.waitForStarted(5000));
    // The monitor runs on the sink's clock: silence arrives before any sound.
    ASSERT_TRUE(pumpUntil([&] { return pcm.size() >= 1600; }, 10000)) << "no recording from the monitor";
    const double quiet = Rms(pcm);

    WaveSpec tone;
    tone.tone = 440;
    tone.samples = 8000 * 6 / 10;
    const QString file = dir.filePath("tone.wav");
    WriteFile(file, WaveBytes(tone));
    sound::SoundChannels ch{[] { return std::make_unique<platform::QtSoundDevice>(); }};
    ch.InitDirectSound();
    auto* dev = static_cast<platform::QtSoundDevice*>(ch.device());
    ASSERT_TRUE(dev && dev->HasDevice()) << "Qt finds no output on the server";
    const qsizetype before = pcm.size();
    ch.PlayMainSound(file, 0);
    ch.SetMainVolume(3000);
    ASSERT_TRUE(ch.mainChannel());

    // The tone lasts 0.6 s; wait for the recording to hold a loud stretch.
    auto loud = [&] {
        for (qsizetype at = before; at + 1600 <= pcm.size(); at += 800)
            if (Rms(pcm.mid(at, 1600)) > 3000)
                return true;
        return false;
    };
    EXPECT_TRUE(pumpUntil(loud, 10000)) << "recorded " << pcm.size() - before << " bytes, quiet level " << quiet;
    EXPECT_LT(quiet, 50);
}
