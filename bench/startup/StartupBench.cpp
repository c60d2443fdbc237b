// How long the client takes from its launch to the login frame arriving at
// the game server, measured from outside: this program plays the hall (a
// window the client restores at the end of its start-up) and a loopback
// server that timestamps the first whole frame, launches the built client
// offscreen with a 13-field launch line, and repeats.
//
//   bench_startup [--client PATH] [--runs N] [--trace] [--sound none|silent]
//
// --sound points the client's sound device at a socket nobody listens on
// (none), or at one that takes the connection and never answers (silent),
// in place of the machine's sound server.
// --trace sets TC_STARTUP_TRACE in the client, which prints its own marks;
// the bench shows them, in ms after the launch, for the median run.
// "cpu" is the client's own CPU time (all threads) up to the login frame,
// which a busy machine disturbs less than the wall time.
#include "../common/BenchHall.h"
#include "../common/ProcStatus.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFrameBytes = 272;
constexpr int kCmdLogin = 18;

struct Run {
    double connectMs = -1;   // launch to the server accepting the connection
    double loginMs = -1;     // launch to the login frame read by the server
    double restoreMs = -1;   // launch to the hall's restore command
    double cpuMs = -1;       // the client's CPU time up to the login frame
    double rssMb = -1;       // its resident memory then
    QString trace;           // the client's marks, in ms after the launch
};

int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Time on a CPU of every thread of a live process, from the scheduler.
double CpuMs(qint64 pid)
{
    double ns = 0;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& t : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(base + "/" + t + "/schedstat");
        if (f.open(QIODevice::ReadOnly))
            ns += QString::fromLatin1(f.readAll()).section(' ', 0, 0).toDouble();
    }
    return ns / 1e6;
}

double ResidentMb(qint64 pid)
{
    const long kb = bench::StatusNumber(QString::number(pid), "VmRSS:");
    return kb < 0 ? -1 : kb / 1024.0;
}

// "trace <ns> <what>" lines to "<ms after launch>  <what>".
QString PlaceMarks(const QByteArray& err, int64_t launchNs)
{
    QString out;
    for (const QByteArray& l : err.split('\n')) {
        if (!l.startsWith("trace "))
            continue;
        const QByteArray rest = l.mid(6);
        const qsizetype sp = rest.indexOf(' ');
        const double ms = (rest.left(sp).toLongLong() - launchNs) / 1e6;
        out += QStringLiteral("  %1  %2\n").arg(ms, 7, 'f', 1).arg(QString::fromUtf8(rest.mid(sp + 1)));
    }
    return out;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString client = QStringLiteral(TC_TABLECLIENT);
    int runs = 15;
    bool trace = false;
    QString sound;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--client" && i + 1 < args.size())
            client = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == "--trace")
            trace = true;
        else if (args[i] == "--sound" && i + 1 < args.size() && (args[i + 1] == "none" || args[i + 1] == "silent"))
            sound = args[++i];
        else {
            std::fprintf(stderr, "usage: bench_startup [--client PATH] [--runs N] [--trace] [--sound none|silent]\n");
            return 2;
        }
    }

    platform::RealClock clock;
    platform::WindowMessages hub(clock);
    bench::Hall hallWindow(hub);
    platform::MessageWindow& hall = hallWindow.window;
    if (!hall.isListening()) {
        std::fprintf(stderr, "the hall window could not listen\n");
        return 1;
    }
    QTcpServer server;
    if (!bench::ListenLow(server)) {
        std::fprintf(stderr, "no loopback port\n");
        return 1;
    }
    const QString line = hallWindow.launchLine(server.serverPort());

    QTemporaryDir soundDir;
    QLocalServer silent;
    std::vector<QLocalSocket*> held;   // taken, never answered
    const QString soundSocket = soundDir.filePath(QStringLiteral("native"));
    if (sound == "silent") {
        silent.setSocketOptions(QLocalServer::UserAccessOption);
        if (!silent.listen(soundSocket)) {
            std::fprintf(stderr, "the silent sound server could not listen\n");
            return 1;
        }
        QObject::connect(&silent, &QLocalServer::newConnection, &silent, [&] {
            while (QLocalSocket* s = silent.nextPendingConnection())
                held.push_back(s);
        });
    }

    std::vector<Run> results;
    for (int r = 0; r < runs; ++r) {
        Run run;
        QProcess proc;
        QElapsedTimer since;
        QByteArray got;
        QTcpSocket* peer = nullptr;
        hall.OnShow = [&](platform::ShowCommand cmd) {
            if (cmd == platform::SW_RESTORE && run.restoreMs < 0)
                run.restoreMs = since.nsecsElapsed() / 1e6;
        };
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                if (run.connectMs < 0)
                    run.connectMs = since.nsecsElapsed() / 1e6;
                peer = s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
                    got += s->readAll();
                    if (got.size() >= kFrameBytes && run.loginMs < 0) {
                        run.loginMs = since.nsecsElapsed() / 1e6;
                        run.cpuMs = CpuMs(proc.processId());
                        run.rssMb = ResidentMb(proc.processId());
                        if (static_cast<uint8_t>(got[3]) != kCmdLogin)
                            std::fprintf(stderr, "run %d: the first frame is not a login\n", r);
                    }
                });
            }
        });

        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (trace)
            env.insert("TC_STARTUP_TRACE", "1");
        if (!sound.isEmpty())
            env.insert("PULSE_SERVER", "unix:" + soundSocket);
        proc.setProcessEnvironment(env);
        proc.setStandardOutputFile(QProcess::nullDevice());
        since.start();
        const int64_t launchNs = MonotonicNs();
        proc.start(client, {line});
        if (!proc.waitForStarted(5000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(client));
            return 1;
        }
        QElapsedTimer limit;
        limit.start();
        while (run.loginMs < 0 && proc.state() == QProcess::Running && limit.elapsed() < 120000)
            clock.pumpOnce(clock.nowMs() + 5);
        QObject::disconnect(&server, &QTcpServer::newConnection, nullptr, nullptr);
        // One copy per user: the next run starts only after this one is gone.
        proc.terminate();
        if (!proc.waitForFinished(3000)) {
            proc.kill();
            proc.waitForFinished(1000);
        }
        if (trace)
            run.trace = PlaceMarks(proc.readAllStandardError(), launchNs);
        delete peer;
        if (run.loginMs < 0) {
            std::fprintf(stderr, "run %d: no login frame (client exit %d)\n", r, proc.exitCode());
            return 1;
        }
        results.push_back(run);
    }

    std::vector<double> connect, login, restore, cpu, rss;
    for (const Run& r : results) {
        rss.push_back(r.rssMb);
        connect.push_back(r.connectMs);
        login.push_back(r.loginMs);
        cpu.push_back(r.cpuMs);
        if (r.restoreMs >= 0)
            restore.push_back(r.restoreMs);
    }
    std::printf("runs %zu%s\n", results.size(),
                sound == "silent" ? ", a sound server that never answers" : sound == "none" ? ", no sound server" : "");
    // The login frame goes out on the fourth 50 ms tick after the connect.
    std::printf("launch to connection accepted: median %.1f ms, min %.1f ms\n", Median(connect),
                *std::min_element(connect.begin(), connect.end()));
    std::printf("launch to login frame: median %.1f ms, min %.1f ms, max %.1f ms\n", Median(login),
                *std::min_element(login.begin(), login.end()), *std::max_element(login.begin(), login.end()));
    if (!restore.empty())
        std::printf("launch to hall restore: median %.1f ms, min %.1f ms\n", Median(restore),
                    *std::min_element(restore.begin(), restore.end()));
    std::printf("client CPU time to login frame: median %.1f ms, min %.1f ms\n", Median(cpu),
                *std::min_element(cpu.begin(), cpu.end()));
    std::printf("client resident at the login frame: median %.1f MB\n", Median(rss));
    if (trace) {
        std::vector<Run> byTime = results;
        std::sort(byTime.begin(), byTime.end(), [](const Run& a, const Run& b) { return a.loginMs < b.loginMs; });
        const Run& mid = byTime[byTime.size() / 2];
        std::printf("client marks of the median run (%.1f ms):\n%s", mid.loginMs, qPrintable(mid.trace));
    }
    return 0;
}
