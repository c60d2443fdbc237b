// The client dispatching a whole hand's frames on the virtual clock: the
// frames a person's client gets for a bot hand (made by the table server's
// own code), fed to one started client a tick apart, hand after hand. Run
// with the table painted (offscreen) and without.
#include "HandRecording.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"
#include "protocol/Frame.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Proxy type 3: the start-up connects nowhere; the frames come from here.
const char* const LaunchLine = "user01$key01$127.0.0.1$6000$loc$3$$0$$$1$大厅$牌桌$";

struct Table {
    explicit Table(bool paint)
    {
        clock.setRealPatienceMs(0);   // the web panes' requests hold no wait
        app::ClientOptions opt;
        opt.programFolder = folder.path();
        opt.platformWebSite = QStringLiteral("http://127.0.0.1:9");
        client = std::make_unique<app::Client>(clock, opt);
        ok = client->shell().FormLoad(LaunchLine);
        if (!paint)
            client->mainForm().view.form.widget()->setUpdatesEnabled(false);
    }
    // One frame, then the tick that follows it.
    void dispatch(const protocol::Frame& f)
    {
        client->entry([&] { client->flow().DispatchServerCommand(f); });
        clock.advance(50);
    }

    QTemporaryDir folder;
    platform::TestClock clock;
    std::unique_ptr<app::Client> client;
    bool ok = false;
};

void DispatchHand(benchmark::State& state)
{
    const bool paint = state.range(0) != 0;
    const int seats = static_cast<int>(state.range(1));
    const std::vector<protocol::Frame> frames = tableserver::RecordHand(seats, 21);
    size_t deal = 0;
    while (deal < frames.size() && frames[deal].command() != protocol::CmdDeal)
        ++deal;
    if (frames.empty() || deal == frames.size()) {
        state.SkipWithError("no hand recorded");
        return;
    }
    Table t(paint);
    if (!t.ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    // Logged in and seated once; every iteration is one hand: Continue, then the
    // deal to the settlement.
    protocol::Frame login = protocol::MakeFrame(protocol::CmdLogin, 1, 1);
    login[protocol::FrameSessionAt] = frames[0][protocol::FrameSessionAt];
    login[protocol::FrameSessionAt + 1] = frames[0][protocol::FrameSessionAt + 1];
    t.dispatch(login);
    for (size_t i = 0; i < deal; ++i)
        t.dispatch(frames[i]);
    const int64_t start = t.clock.nowMs();
    for (auto _ : state) {
        // Continue, as the player or the restart countdown does between hands.
        t.client->entry([&] { t.client->table().view().AnNiu_Click(2); });
        for (size_t i = deal; i < frames.size(); ++i)
            t.dispatch(frames[i]);
        if (t.client->ended() || t.client->flow().droppedFrames != 0) {
            state.SkipWithError("the client ended or dropped a frame");
            return;
        }
    }
    const double hands = static_cast<double>(state.iterations());
    const double handFrames = static_cast<double>(frames.size() - deal);
    state.counters["frames/hand"] = handFrames;
    state.counters["virtual s/hand"] = static_cast<double>(t.clock.nowMs() - start) / 1000.0 / hands;
    state.counters["frames/s"] = benchmark::Counter(handFrames * hands, benchmark::Counter::kIsRate);
    state.counters["hands settled"] = t.client->flow().RoundsPlayed;
}
BENCHMARK(DispatchHand)->ArgNames({"paint", "seats"})->Args({1, 3})->Args({0, 3})->Args({0, 2})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Window-message sockets in a folder of this run's own.
    std::string runtime = (QDir::tempPath() + "/dispatch_bench-XXXXXX").toStdString();
    const bool ownRuntime = mkdtemp(runtime.data()) != nullptr;
    if (ownRuntime)
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    int rc = 0;
    {
        QApplication app(argc, argv);
        platform::TestClock hallClock;
        platform::WindowMessages hallHub(hallClock);
        platform::MessageWindow hall(hallHub, QString::fromUtf8("大厅"));
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            rc = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    if (ownRuntime)
        QDir(QString::fromStdString(runtime)).removeRecursively();
    return rc;
}
