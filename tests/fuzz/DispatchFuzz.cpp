// The server's frames over a fresh, started client: each input is a run of
// 272-byte frames handed to the dispatcher one by one, with a tick of the
// virtual clock after each. Headless, nothing leaves the machine.
#include "app/Client.h"
#include "flow/Flow.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"
#include "protocol/Frame.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr size_t MaxFrames = 8;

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

// The application and the hall's window that the client restores and
// minimises. Never destroyed: at exit Qt's own statics are gone before ours.
struct Process {
    RuntimeFolder runtime;
    QApplication* app = nullptr;
    platform::TestClock* hallClock = nullptr;
    platform::WindowMessages* hallHub = nullptr;
    platform::MessageWindow* hall = nullptr;
};

Process& process()
{
    static Process p;
    return p;
}

void runFrames(const uint8_t* data, size_t frames)
{
    QTemporaryDir folder(QString::fromStdString(process().runtime.path) + QStringLiteral("/program-XXXXXX"));
    platform::TestClock clock;
    app::ClientOptions opt;
    opt.programFolder = folder.path();
    opt.platformWebSite = QStringLiteral("http://127.0.0.1:9");   // the panes fetch nothing real
    {
        app::Client client(clock, opt);
        if (!client.shell().FormLoad(LaunchLine)) {
            std::fprintf(stderr, "dispatch_fuzz: start-up ended: %s\n", client.endReason().c_str());
            std::abort();   // the rig itself is broken, not the input
        }
        for (size_t i = 0; i < frames && !client.ended(); ++i) {
            protocol::Frame f;
            std::memcpy(f.bytes.data(), data + i * protocol::FrameSize, protocol::FrameSize);
            client.entry([&] { client.flow().DispatchServerCommand(f); });
            if (!client.ended())
                clock.advance(50);
        }
    }
    QCoreApplication::processEvents();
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

// Each run builds a client with its full-size pictures; a smaller quarantine
// keeps the big blocks from being mapped afresh every time.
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
    // One accepted login first, so that Qt's caches (fonts, pictures) are
    // filled before the runs: a run that leaves memory behind is checked
    // for leaks, which is slow.
    protocol::Frame login = protocol::MakeFrame(protocol::CmdLogin, 1, 1);
    runFrames(login.bytes.data(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t frames = std::min(size / protocol::FrameSize, MaxFrames);
    if (frames > 0)
        runFrames(data, frames);
    return 0;
}
