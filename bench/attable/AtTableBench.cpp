// What the client costs while it sits at a table with a hand in play: the
// real client code on the real clock, offscreen, logged in to the table
// server on loopback (slow bots, so the hand stays open), the window
// restored, the turn clock, both warning lights and a looping bomb
// animation running. Prints the CPU time per second of wall time
// (getrusage, all threads of this process), the wake-ups per second, the
// threads and the resident memory.
//
//   bench_attable [--seconds N] [--bot-delay MS] [--no-lights] [--no-bomb]
//                 [--sound pulseaudio|pipewire|none] [--music] [--drop-sink | --refuse-streams]
//
// The two --no options leave out the warning lights or the bomb, to tell
// their share of the CPU time. --sound gives the client the real sound
// device on a private server of that kind (none: no device, as on a silent
// machine); with the effects and voices switched off nothing sounds during
// the measure, or only the looping background music with --music.
// --drop-sink unloads the PulseAudio server's only sink before the measure,
// --refuse-streams puts a sink in its place that takes no stream of the
// device's format: the device has no stream to be had all through.
//
// CPU time moves with the machine's load. Under
//   valgrind --tool=callgrind --collect-atstart=no bench_attable ...
// only the measured window is counted, in instructions, which repeat from
// run to run (the window runs on the real clock, so under valgrind it must
// stay below one core for every event to run).
#include "../common/BenchHall.h"
#include "../common/ProcStatus.h"
#include "PrivateSoundServer.h"
#include "app/Client.h"
#include "flow/Flow.h"
#include "flow/PictureIds.h"
#include "platform/Clock.h"
#include "platform/sound/SoundDevicePulse.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <cstdio>
#include <functional>
#include <optional>

namespace {

// CPU time and context switches of every thread of this process, ended
// ones included.
struct Usage {
    double cpuS = 0;
    long voluntary = 0, involuntary = 0;
};

Usage Now()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6, u.ru_nvcsw,
            u.ru_nivcsw};
}

long Status(const char* key) { return bench::StatusNumber(QStringLiteral("self"), key); }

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
    bool lights = true, bomb = true, music = false;
    QString sinkChange;   // empty, "drop" or "refuse"
    QString soundKind = QStringLiteral("none");
    const QStringList args = qapp.arguments();
    const auto usage = [] {
        std::fprintf(stderr, "usage: bench_attable [--seconds N] [--bot-delay MS] [--no-lights] [--no-bomb]\n"
                             "                     [--sound pulseaudio|pipewire|none] [--music]\n"
                             "                     [--drop-sink | --refuse-streams]\n");
        return 2;
    };
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = std::max(1, args[++i].toInt());
        else if (args[i] == "--bot-delay" && i + 1 < args.size())
            botDelay = std::max(0, args[++i].toInt());
        else if (args[i] == "--no-lights")
            lights = false;
        else if (args[i] == "--no-bomb")
            bomb = false;
        else if (args[i] == "--music")
            music = true;
        else if (args[i] == "--drop-sink")
            sinkChange = QStringLiteral("drop");
        else if (args[i] == "--refuse-streams")
            sinkChange = QStringLiteral("refuse");
        else if (args[i] == "--sound" && i + 1 < args.size()
                 && QStringList{"pulseaudio", "pipewire", "none"}.contains(args[i + 1]))
            soundKind = args[++i];
        else
            return usage();
    }
    if (music && soundKind == "none") {
        std::fprintf(stderr, "--music needs a sound server (--sound pulseaudio|pipewire)\n");
        return 2;
    }
    if (!sinkChange.isEmpty() && soundKind != "pulseaudio") {
        std::fprintf(stderr, "--drop-sink and --refuse-streams need --sound pulseaudio\n");
        return 2;
    }
    std::optional<testsupport::PrivateSoundServer> soundServer;
    if (soundKind != "none") {
        soundServer.emplace(soundKind == "pipewire" ? testsupport::SoundServerKind::PipeWire
                                                    : testsupport::SoundServerKind::PulseAudio);
        if (const QString why = soundServer->start(); !why.isEmpty()) {
            std::fprintf(stderr, "no %s server: %s\n", testsupport::KindName(soundServer->kind()), qPrintable(why));
            return 1;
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
    // The sound tree beside the program folder, as installed.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("prog"));
    QFile::link(QStringLiteral(TC_SOUND_TREE), folder.filePath(QStringLiteral("common")));
    app::ClientOptions opt;
    opt.programFolder = folder.filePath(QStringLiteral("prog"));
    opt.screenWidthPx = 1280;
    opt.screenHeightPx = 1024;
    opt.onEnd = [](shell::EndCode code, const std::string& why) {
        std::fprintf(stderr, "the client ended (%d): %s\n", static_cast<int>(code), why.c_str());
    };
    app::Client client(clock, opt);
    if (soundServer)
        client.sound().MakeDevice = [] { return std::make_unique<platform::PulseSoundDevice>(); };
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
    // Only the music, or nothing, sounds from here on: the effects and voices
    // switched off, the start-up music stopped as a minimise stops it.
    sound::Sound& snd = client.sound();
    snd.EffectsOn = snd.VoiceOn = 0;
    snd.StopMainSound();
    if (music) {
        snd.PlayMainSound(snd.BackgroundMusic(), -1);
        snd.SetMainVolume(3000);
    }
    if (!sinkChange.isEmpty()) {
        // pactl against the private server, which this process points at.
        const auto pactl = [](const QStringList& a) -> std::optional<QString> {
            QProcess p;
            p.start(QStringLiteral("pactl"), a);
            if (!p.waitForFinished(5000) || p.exitCode() != 0)
                return std::nullopt;
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        static const QRegularExpression sink(QStringLiteral("^(\\d+)\\s+module-null-sink\\b"),
                                             QRegularExpression::MultilineOption);
        const QString module = sink.match(pactl({"list", "short", "modules"}).value_or(QString())).captured(1);
        if (module.isEmpty() || !pactl({"unload-module", module})
            || (sinkChange == "refuse" && !pactl({"load-module", "module-null-sink", "sink_name=t", "formats=ac3-iec61937"}))) {
            std::fprintf(stderr, "could not change the server's sink\n");
            return 1;
        }
    }
    const auto* pulse = dynamic_cast<const platform::PulseSoundDevice*>(client.sound().channels().device());
    // Let the deal's flights and first paints settle before measuring.
    PumpUntil(clock, [] { return false; }, 2000);
    const int attempts0 = pulse ? pulse->StreamAttempts() : 0;

    const long rssBefore = Status("VmRSS:");
    const Usage use0 = Now();
    QElapsedTimer wall;
    wall.start();
    // The program's own event loop, as the client runs it.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    CALLGRIND_TOGGLE_COLLECT;
    loop.exec();
    CALLGRIND_TOGGLE_COLLECT;
    const double wallS = wall.nsecsElapsed() / 1e9;
    const Usage use1 = Now();
    const double cpuS = use1.cpuS - use0.cpuS;
    const long voluntary = use1.voluntary - use0.voluntary, involuntary = use1.involuntary - use0.involuntary;
    std::printf("at the table for %.1f s (hand in play: %s, own turn: %s, bomb visible: %s)\n", wallS,
                client.flow().GameInProgress ? "yes" : "no", client.flow().MyTurn ? "yes" : "no",
                view.bombPlayer.Visible() ? "yes" : "no");
    const auto* device = snd.channels().device();
    const auto main = snd.channels().mainChannel();
    std::printf("sound: %s, %s (main channel playing at the end: %s)\n",
                soundServer ? testsupport::KindName(soundServer->kind()) : "no device",
                music ? "the background music looping" : "nothing sounding",
                device && main && device->IsPlaying(*main) ? "yes" : "no");
    if (!sinkChange.isEmpty())
        std::printf("sink: %s; streams asked for during the measure: %d\n",
                    sinkChange == "drop" ? "none" : "one that takes no stream of the device's format",
                    pulse ? pulse->StreamAttempts() - attempts0 : 0);
    std::printf("CPU: %.2f%% of one core (%.3f s)\n", 100.0 * cpuS / wallS, cpuS);
    std::printf("wake-ups: %.1f per second (context switches of all threads, getrusage: %ld voluntary + %ld "
                "involuntary)\n",
                double(voluntary + involuntary) / wallS, voluntary, involuntary);
    std::printf("threads: %ld\n", Status("Threads:"));
    std::printf("resident: VmRSS %.1f MB (%.1f MB before), VmHWM %.1f MB\n", Status("VmRSS:") / 1024.0,
                rssBefore / 1024.0, Status("VmHWM:") / 1024.0);
    server.closeWriteChannel();
    server.waitForFinished(3000);
    return 0;
}
