// What the client costs while it sits at a table with a hand in play: the
// real client code on the real clock, offscreen, logged in to the table
// server on loopback (slow bots, so the hand stays open), the window
// restored, the turn clock, both warning lights and a looping bomb
// animation running. Prints the CPU time per second of wall time
// (getrusage, all threads of this process) and the resident memory.
//
//   bench_attable [--seconds N] [--bot-delay MS] [--no-lights] [--no-bomb]
//
// The two options leave out the warning lights or the bomb, to tell their
// share of the CPU time.
//
// CPU time moves with the machine's load. Under
//   valgrind --tool=callgrind --collect-atstart=no bench_attable ...
// only the measured window is counted, in instructions, which repeat from
// run to run (the window runs on the real clock, so under valgrind it must
// stay below one core for every event to run).
#include "../common/BenchHall.h"
#include "../common/ProcStatus.h"
#include "app/Client.h"
#include "flow/Flow.h"
#include "flow/PictureIds.h"
#include "platform/Clock.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <functional>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long StatusKb(const char* key) { return bench::StatusKb(QStringLiteral("self"), key); }

bool PumpUntil(platform::Clock& clock, const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        clock.pumpOnce(clock.nowMs() + 10);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    int seconds = 10, botDelay = 4000;
    bool lights = true, bomb = true;
    const QStringList args = qapp.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = std::max(1, args[++i].toInt());
        else if (args[i] == "--bot-delay" && i + 1 < args.size())
            botDelay = std::max(0, args[++i].toInt());
        else if (args[i] == "--no-lights")
            lights = false;
        else if (args[i] == "--no-bomb")
            bomb = false;
        else {
            std::fprintf(stderr, "usage: bench_attable [--seconds N] [--bot-delay MS] [--no-lights] [--no-bomb]\n");
            return 2;
        }
    }

    // The launch line holds the port as a signed 16-bit number.
    const int port = 20000 + QRandomGenerator::global()->bounded(12000);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(TC_TABLESERVER, {"--port", QString::number(port), "--account", "bench01:key01", "--bot-delay",
                                  QString::number(botDelay), "--quit-on-eof"});
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(5000)) {
        std::fprintf(stderr, "the table server did not start\n");
        return 1;
    }

    platform::RealClock clock;
    platform::WindowMessages hub(clock);
    const bench::Hall hall(hub);
    app::ClientOptions opt;
    opt.screenWidthPx = 1280;
    opt.screenHeightPx = 1024;
    opt.onEnd = [](shell::EndCode code, const std::string& why) {
        std::fprintf(stderr, "the client ended (%d): %s\n", static_cast<int>(code), why.c_str());
    };
    app::Client client(clock, opt);
    const QString line = hall.launchLine(port);
    if (!client.shell().FormLoad(line.toStdString()))
        return 1;
    if (!PumpUntil(clock, [&] { return client.ended() || client.shell().LoggedIn == -1; }, 10000)
        || client.ended()) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    client.mainForm().setMinimized(false);
    table::TableView& view = client.table().view();
    // The Start button takes clicks once the table's records are in.
    PumpUntil(clock, [&] { return view.ToolbarLatched[2] == 0; }, 5000);
    PumpUntil(clock, [] { return false; }, 300);
    view.AnNiu_Click(2);   // ready; the bots follow after their delay
    if (!PumpUntil(clock, [&] { return client.ended() || client.flow().GameInProgress != 0; }, botDelay + 10000)
        || client.ended()) {
        std::fprintf(stderr, "no deal\n");
        return 1;
    }
    // What a hand near its end shows besides the clock.
    for (int i = 0; i < 2 && lights; ++i) {
        if (auto& w = view.Waring[static_cast<size_t>(i)]) {
            w->setVisible(true);
            view.LoadAnimation(**w, flow::WarningLightGif(i + 1, true, false));
        }
    }
    view.bombPlayer.Move(260, 80, 225, 225);   // where a bomb plays at this scale
    view.LoadAnimation(*view.bombPlayer, flow::BombAnimationGif);
    view.bombPlayer->setLoops(0);
    view.bombPlayer.setVisible(bomb);
    // Let the deal's flights and first paints settle before measuring.
    PumpUntil(clock, [] { return false; }, 2000);

    const long rssBefore = StatusKb("VmRSS:");
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The program's own event loop, as the client runs it.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    CALLGRIND_TOGGLE_COLLECT;
    loop.exec();
    CALLGRIND_TOGGLE_COLLECT;
    const double wallS = wall.nsecsElapsed() / 1e9;
    const double cpuS = CpuSeconds() - cpu0;
    std::printf("at the table for %.1f s (hand in play: %s, own turn: %s, bomb visible: %s)\n", wallS,
                client.flow().GameInProgress ? "yes" : "no", client.flow().MyTurn ? "yes" : "no",
                view.bombPlayer.Visible() ? "yes" : "no");
    std::printf("CPU: %.2f%% of one core (%.3f s)\n", 100.0 * cpuS / wallS, cpuS);
    std::printf("resident: VmRSS %.1f MB (%.1f MB before), VmHWM %.1f MB\n", StatusKb("VmRSS:") / 1024.0,
                rssBefore / 1024.0, StatusKb("VmHWM:") / 1024.0);
    server.closeWriteChannel();
    server.waitForFinished(3000);
    return 0;
}
