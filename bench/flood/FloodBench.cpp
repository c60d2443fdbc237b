// What a server that floods the link costs the client in memory: the built
// client launched offscreen as the hall launches it, a loopback server that
// takes its login frame and then writes N MB of frames in one write. Prints
// the client's resident memory before the flood and at its highest while
// the flood waits, and how much of the flood the client has taken. The
// client takes a frame a tick, so nearly all of it stays with TCP; the
// resident memory may grow by at most 20 MB (the exit status is 1 if not).
//
//   bench_flood [--client PATH] [--megabytes N] [--seconds S]
#include "../common/BenchHall.h"
#include "../common/ProcStatus.h"

#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFrameBytes = 272;
constexpr long kAllowedGrowthKb = 20 * 1024;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString client = QStringLiteral(TC_TABLECLIENT);
    int megabytes = 300, seconds = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--client" && i + 1 < args.size())
            client = args[++i];
        else if (args[i] == "--megabytes" && i + 1 < args.size())
            megabytes = std::clamp(args[++i].toInt(), 1, 2000);
        else if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = std::clamp(args[++i].toInt(), 1, 600);
        else {
            std::fprintf(stderr, "usage: bench_flood [--client PATH] [--megabytes N] [--seconds S]\n");
            return 2;
        }
    }

    platform::RealClock clock;
    platform::WindowMessages hub(clock);
    bench::Hall hallWindow(hub);
    QTcpServer server;
    if (!hallWindow.window.isListening() || !bench::ListenLow(server)) {
        std::fprintf(stderr, "no hall window or no loopback port\n");
        return 1;
    }
    QTcpSocket* link = nullptr;
    QByteArray got;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            link = s;
            QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] { got += s->readAll(); });
        }
    });

    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    proc.setProcessEnvironment(env);
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.start(client, {hallWindow.launchLine(server.serverPort())});
    if (!proc.waitForStarted(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(client));
        return 1;
    }
    const QString pid = QString::number(proc.processId());
    auto pumpFor = [&](int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && proc.state() == QProcess::Running)
            clock.pumpOnce(clock.nowMs() + 5);
    };
    QElapsedTimer limit;
    limit.start();
    while (got.size() < kFrameBytes && proc.state() == QProcess::Running && limit.elapsed() < 30000)
        clock.pumpOnce(clock.nowMs() + 5);
    if (got.size() < kFrameBytes) {
        std::fprintf(stderr, "no login frame\n");
        return 1;
    }
    pumpFor(1000);   // the start-up's last work settles
    const long beforeKb = bench::StatusNumber(pid, "VmRSS:");

    // Frames without a handler in the client.
    const qsizetype frames = qsizetype(megabytes) * 1024 * 1024 / kFrameBytes;
    QByteArray flood(frames * kFrameBytes, '\0');
    for (qsizetype i = 0; i < frames; ++i)
        flood[i * kFrameBytes + 3] = 50;
    link->write(flood);
    long peakKb = beforeKb;
    for (int i = 0; i < seconds * 10 && proc.state() == QProcess::Running; ++i) {
        pumpFor(100);
        peakKb = std::max(peakKb, bench::StatusNumber(pid, "VmRSS:"));
    }
    const double takenMb = double(flood.size() - link->bytesToWrite()) / (1024 * 1024);
    const bool running = proc.state() == QProcess::Running;
    proc.terminate();
    if (!proc.waitForFinished(3000))
        proc.kill();

    std::printf("flood of %d MB in one write, watched %d s%s\n", megabytes, seconds, running ? "" : " (the client ended)");
    std::printf("client resident before: %.1f MB, highest during: %.1f MB, growth %.1f MB\n", beforeKb / 1024.0,
                peakKb / 1024.0, (peakKb - beforeKb) / 1024.0);
    std::printf("left the server: %.1f MB (the rest waits at the server's side)\n", takenMb);
    return running && peakKb - beforeKb <= kAllowedGrowthKb ? 0 : 1;
}
