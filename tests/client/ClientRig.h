#pragma once
// A fresh client on the virtual clock with an in-process hall window, a
// temporary program folder, and helpers to run ticks around real I/O.

#include "TestSupport.h"

#include <QPoint>

#include <gtest/gtest.h>

#include "app/Client.h"
#include "chat/Chat.h"
#include "flow/Flow.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The hall's window: records what the client posts and the show commands.
struct HallPeer {
    HallPeer(platform::Clock& clock, const QString& caption) : hub(clock), window(hub, caption)
    {
        window.OnMessage = [this](uint32_t msg, uint32_t, uint32_t) { posts.push_back(msg); };
        window.OnShow = [this](platform::ShowCommand c) { shows.push_back(c); };
    }
    // Posts to the client's window found by its caption.
    bool post(const QString& tableCaption, uint32_t msg)
    {
        return hub.PostMessage(hub.FindWindow(tableCaption), msg);
    }
    platform::WindowMessages hub;
    platform::MessageWindow window;
    std::vector<uint32_t> posts;
    std::vector<platform::ShowCommand> shows;
};

struct ClientRig {
    // programSub: a folder inside the temporary one to use as the program's
    // folder, for tests that need its siblings (the sound folders).
    // realBoxes: the program's own modal boxes instead of recording ones.
    // screenAt: where the table's screen (the primary monitor) lies on the desktop.
    explicit ClientRig(int screenW = 1280, int screenH = 1024, const QString& hallCaption = QString::fromUtf8("大厅"),
                       const QString& programSub = QString(), bool realBoxes = false, QPoint screenAt = QPoint())
    {
        clock.setRealPatienceMs(3000);
        hall = std::make_unique<HallPeer>(clock, hallCaption);
        app::ClientOptions opt;
        opt.programFolder = dir.path();
        if (!programSub.isEmpty()) {
            QDir(dir.path()).mkpath(programSub);
            opt.programFolder = dir.filePath(programSub);
        }
        opt.screenWidthPx = screenW;
        opt.screenHeightPx = screenH;
        opt.screenLeftPx = screenAt.x();
        opt.screenTopPx = screenAt.y();
        opt.platformWebSite = "http://127.0.0.1:9";   // loopback: the panes fetch nothing real
        if (realBoxes) {
            boxes = std::make_unique<platform::QtMessageBoxes>(clock);
            opt.messageBoxes = boxes.get();
        }
        client = std::make_unique<app::Client>(clock, opt);
    }
    ~ClientRig()
    {
        client.reset();
        QCoreApplication::processEvents();
    }

    shell::Shell& sh() { return client->shell(); }
    flow::Flow& fl() { return client->flow(); }
    shell::MainForm& form() { return client->mainForm(); }

    // Runs n ticks of 50 ms, letting real I/O in between.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            QCoreApplication::processEvents();
            clock.advance(50);
        }
    }

    // Ticks until cond holds; real I/O gets a little real time per tick.
    bool tickUntil(const std::function<bool()>& cond, int maxTicks = 400, int realMsPerTick = 10)
    {
        for (int i = 0; i < maxTicks; ++i) {
            if (cond())
                return true;
            pumpUntil(cond, realMsPerTick);
            if (cond())
                return true;
            clock.advance(50);
        }
        return cond();
    }

    int hallCount(uint32_t msg) const
    {
        int n = 0;
        for (auto m : hall->posts)
            n += m == msg;
        return n;
    }
    // Posted messages travel through the event loop: waits for the n-th.
    bool hallGets(uint32_t msg, int n = 1)
    {
        return pumpUntil([&] { return hallCount(msg) >= n; }, 3000);
    }

    // The frame queued last, or a zero frame when none waits.
    protocol::Frame lastQueued() const
    {
        protocol::FrameRing copy = client->shell().SendRing;
        protocol::Frame f;
        while (copy.hasFrame())
            f = copy.takeFrame();
        return f;
    }

    bool start(const std::string& line)
    {
        markTable();
        const bool ok = sh().FormLoad(line);
        if (!ok)
            ADD_FAILURE() << "start-up ended: " << client->endReason();
        return ok;
    }

    // A card count on the table that only the players' reset clears: tells
    // whether a way back to the hall has run its resets since.
    void markTable() { fl().Seats[2].CardCount = 7; }
    bool tableReset() { return fl().Seats[2].CardCount == 0; }

    QTemporaryDir dir;
    platform::TestClock clock;
    std::unique_ptr<HallPeer> hall;
    std::unique_ptr<platform::QtMessageBoxes> boxes;
    std::unique_ptr<app::Client> client;
};

// The table's caption in the launch line: the hall posts to the window of that name.
inline const QString TableCaption = QString::fromUtf8("牌桌");

// A launch line of 13 fields.
inline std::string LaunchLine(int port, int proxyType = 0, int proxyPort = 0, const std::string& user = "",
                              const std::string& pass = "", const std::string& account = "user01",
                              const std::string& key = "key01", const std::string& host = "127.0.0.1")
{
    return account + "$" + key + "$" + host + "$" + std::to_string(port) + "$北京$" + std::to_string(proxyType)
        + "$127.0.0.1$" + std::to_string(proxyPort) + "$" + user + "$" + pass + "$1$大厅$" + TableCaption.toStdString() + "$";
}

} // namespace testsupport
