// The server's frames over a started client: each input is a run of
// 272-byte frames handed to the dispatcher one by one, with a tick of the
// virtual clock after each. Headless, nothing leaves the machine.
//
// One client serves many inputs: between two inputs it takes the way back
// to the hall, which resets the session, the players and the table. A new
// client is built after one that ended and every RunsPerClient inputs, so
// that what no reset clears cannot pile up for long.
//
// Bytes past the last whole frame choose where the input starts: the low
// two bits of the first of them 0 a fresh table (no trailing byte: the
// same), 1 a login accepted, 2 then a seated table, 3 then a dealt hand;
// bit 2 makes the table one of two seats.
#include "app/Client.h"
#include "flow/Flow.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"
#include "protocol/Frame.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "rules/CardCode.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t MaxFrames = 8;
constexpr int RunsPerClient = 500;

// Proxy type 3: neither direct nor SOCKS5, so the start-up connects nowhere.
const char* const LaunchLine = "user01$key01$127.0.0.1$6000$loc$3$$0$$$1$大厅$牌桌$";

// The run's own runtime folder: window-message sockets live there, so runs
// side by side never meet. Removed when the process exits.
struct RuntimeFolder {
    std::string path = (QDir::tempPath() + QStringLiteral("/dispatch_fuzz-XXXXXX")).toStdString();
    bool made = mkdtemp(path.data()) != nullptr;
    ~RuntimeFolder()
    {
        std::error_code ignored;
        if (made)
            std::filesystem::remove_all(path, ignored);
    }
};

// The client with its clock and program folder.
struct Rig {
    explicit Rig(const QString& folderTemplate) : folder(folderTemplate)
    {
        // No wait gives real time to I/O: the web panes' requests to the
        // closed loopback port would hold every wait of a run otherwise.
        clock.setRealPatienceMs(0);
    }
    QTemporaryDir folder;
    platform::TestClock clock;
    std::unique_ptr<app::Client> client;
    int runs = 0;
};

// The application, the hall's window that the client restores and
// minimises, and the client in use. Never destroyed: at exit Qt's own
// statics are gone before ours.
struct Process {
    RuntimeFolder runtime;
    QApplication* app = nullptr;
    platform::TestClock* hallClock = nullptr;
    platform::WindowMessages* hallHub = nullptr;
    platform::MessageWindow* hall = nullptr;
    Rig* rig = nullptr;   // owned; left alone at exit like the rest
};

Process& process()
{
    static Process p;
    return p;
}

void buildClient()
{
    Process& p = process();
    delete p.rig;
    p.rig = nullptr;
    QCoreApplication::processEvents();
    auto rig = std::make_unique<Rig>(QString::fromStdString(p.runtime.path) + QStringLiteral("/program-XXXXXX"));
    app::ClientOptions opt;
    opt.programFolder = rig->folder.path();
    opt.platformWebSite = QStringLiteral("http://127.0.0.1:9");   // the panes fetch nothing real
    rig->client = std::make_unique<app::Client>(rig->clock, opt);
    if (!rig->client->shell().FormLoad(LaunchLine)) {
        std::fprintf(stderr, "dispatch_fuzz: start-up ended: %s\n", rig->client->endReason().c_str());
        std::abort();   // the rig itself is broken, not the input
    }
    // Nothing is looked at: the windows need not paint.
    rig->client->mainForm().view.form.widget()->setUpdatesEnabled(false);
    p.rig = rig.release();
}

// The way back to the hall: the session, the players and the table reset.
void resetClient()
{
    Rig& r = *process().rig;
    r.client->entry([&] { r.client->shell().frmOtherExit_OK(); });
    QCoreApplication::processEvents();
}

// A client ready for the next input, built afresh when it has to be.
app::Client& clientForInput()
{
    Process& p = process();
    if (!p.rig || p.rig->client->ended() || p.rig->runs >= RunsPerClient)
        buildClient();
    else
        resetClient();
    if (p.rig->client->ended())
        buildClient();   // the reset itself ended it (the hall gone)
    ++p.rig->runs;
    return *p.rig->client;
}

void dispatch(const protocol::Frame& f)
{
    Rig& r = *process().rig;
    if (r.client->ended())
        return;
    r.client->entry([&] { r.client->flow().DispatchServerCommand(f); });
    if (!r.client->ended())
        r.clock.advance(50);
}

protocol::Frame Record(uint8_t seatBit, const char* account, bool twoSeats)
{
    protocol::PlayerRecord r;
    r.ReceiverSeatByte = 1;
    r.TwoSeats = twoSeats;
    r.Value226 = seatBit;
    r.AccountId = account;
    r.Nickname = account;
    r.PortraitCode = "m2";
    r.Coins = 20000;
    r.Wealth = 5;
    return protocol::EncodePlayerRecord(r);
}

protocol::Frame DealtHand()
{
    protocol::Deal d;
    for (int i = 0; i < protocol::HandCards; ++i) {
        const int rank = 3 + i % 13;
        d.Cards[static_cast<size_t>(i)] = static_cast<int32_t>(rules::MakeCard(rank, 1 << (i % 4), i == 7, i + 1));
    }
    d.BonusTask = 1;
    return protocol::EncodeDeal(d);
}

// The frames that bring a reset client to the chosen start.
void startAt(int preset, bool twoSeats)
{
    if (preset >= 1)
        dispatch(protocol::MakeFrame(protocol::CmdLogin, 1, 1));
    if (preset >= 2) {
        dispatch(Record(1, "user01", twoSeats));
        dispatch(Record(2, "left02", twoSeats));
        if (!twoSeats)
            dispatch(Record(4, "right04", twoSeats));
    }
    if (preset >= 3)
        dispatch(DealtHand());
}

} // namespace

// Fontconfig keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// A client is built with its full-size pictures now and then; a smaller
// quarantine keeps the big blocks from being mapped afresh each time.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Process& p = process();
    if (!p.runtime.made)
        std::abort();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", p.runtime.path.c_str(), 1);
    p.app = new QApplication(*argc, *argv);
    p.hallClock = new platform::TestClock;
    p.hallHub = new platform::WindowMessages(*p.hallClock);
    p.hall = new platform::MessageWindow(*p.hallHub, QString::fromUtf8("大厅"));
    // A dealt hand first, so that Qt's caches (fonts, pictures) are filled
    // before the runs: a run that leaves memory behind is checked for
    // leaks, which is slow.
    clientForInput();
    startAt(3, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t frames = std::min(size / protocol::FrameSize, MaxFrames);
    const size_t rest = size % protocol::FrameSize;
    const uint8_t choice = rest > 0 ? data[size - rest] : 0;
    if (frames == 0 && rest == 0)
        return 0;
    clientForInput();
    startAt(choice & 3, (choice & 4) != 0);
    for (size_t i = 0; i < frames; ++i) {
        protocol::Frame f;
        std::memcpy(f.bytes.data(), data + i * protocol::FrameSize, protocol::FrameSize);
        dispatch(f);
    }
    QCoreApplication::processEvents();
    return 0;
}
