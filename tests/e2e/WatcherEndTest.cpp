// A player leaves the watched table (the bot that makes room for a second
// person): the watcher's table ends with its message box, which holds the
// watcher's program while it is open, and then the end.
#include "ModalBox.h"
#include "ServerProcess.h"
#include "TwoClients.h"

#include "flow/Flow.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(WatcherEnd, APlayerWhoLeavesEndsTheWatchAfterTheBox)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--account", "user02:key02", "--spectator",
                              "watch01:key01", "--bot-delay", "0"}));
    ClientRig player;
    ASSERT_TRUE(player.start(LaunchLine(server.port())));
    ASSERT_TRUE(player.tickUntil([&] { return player.fl().PlayersPresent == 3; }, 400, 5));
    ClientRig watcher(1280, 1024, QString::fromUtf8("Quillon山庄"), QString(), true);
    ASSERT_TRUE(watcher.start(WatcherLine(server.port(), "watch01", "key01")));
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return watcher.fl().PlayersPresent == 3; }));
    // No deal yet: the watcher's keep-alives flow every 5 s.
    const int aliveBefore = server.count("recv 2 24 ");
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return server.count("recv 2 24 ") > aliveBefore; }, 400));

    // The frames in one of the watcher's rings.
    auto frames = [](protocol::FrameRing ring) {
        int n = 0;
        for (; ring.hasFrame(); ++n)
            ring.takeFrame();
        return n;
    };
    struct Seen {
        bool held = false, arrived = false;
        int queued = -1, queuedLater = -1;
        int received = -1, receivedLater = -1;
    } seen;
    BoxAnswerer answer([&](QMessageBox&) {
        seen.held = watcher.clock.held();
        seen.queued = frames(watcher.sh().SendRing);
        seen.received = frames(watcher.sh().RecvRing);
        // Twelve seconds of the watcher's time and a frame from the server
        // (a keep-alive's echo), while the box is open. The frame is waited
        // for at the watcher's socket, however long it takes to come.
        const int64_t waiting = watcher.sh().Winsock1.BytesReceived();
        server.command("frame 2 24 0");
        watcher.clock.advance(12000);
        seen.arrived = pumpUntil(
            [&] { return watcher.sh().Winsock1.BytesReceived() >= waiting + protocol::FrameSize; }, 10000);
        seen.queuedLater = frames(watcher.sh().SendRing);
        seen.receivedLater = frames(watcher.sh().RecvRing);
    });
    const size_t shows = watcher.hall->shows.size();
    const QString leaver = watcher.fl().PlayerInfo[1].Nickname;
    ClientRig second(1280, 1024, QString::fromUtf8("大厅2"));
    ASSERT_TRUE(second.start(PlayerLine(server.port(), "user02", "key02", "大厅2", "牌桌2")));
    ASSERT_TRUE(TickBoth(second, watcher, [&] {
        player.clock.advance(50);
        return watcher.client->ended();
    }, 400));
    EXPECT_TRUE(server.waitLine("game seat 1 taken by user02"));

    EXPECT_EQ(answer.answered(), 1);
    EXPECT_EQ(answer.text(), QString::fromUtf8("有用户退出，旁观结束！"));
    EXPECT_EQ(watcher.client->messageBoxes(), QStringList{QString::fromUtf8("|有用户退出，旁观结束！")});
    EXPECT_EQ(watcher.fl().dispatched[21], 1);
    // While the box was open the watcher's keep-alive timer queued nothing
    // and its socket took in nothing.
    EXPECT_TRUE(seen.held);
    EXPECT_TRUE(seen.arrived) << "the echo reached the watcher's socket while the box was open";
    EXPECT_EQ(seen.queuedLater, seen.queued);
    EXPECT_EQ(seen.receivedLater, seen.received);
    // The end: the hall is not given the screen back.
    EXPECT_EQ(watcher.client->endReason(), "watched table lost a player");
    EXPECT_EQ(watcher.hall->shows.size(), shows);
    EXPECT_FALSE(player.client->ended());
    // The ticker names the bot that left.
    ASSERT_FALSE(leaver.isEmpty());
    EXPECT_TRUE(watcher.sh().Sysmsg[0].first().startsWith(leaver + QString::fromUtf8("退出了游戏 ")));
}
