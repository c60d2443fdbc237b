// A watcher beside the player at seat bit 1: it follows a whole hand from the
// deal to the settlement and never moves, passes or gets ready for that player.
#include "ServerProcess.h"
#include "TwoClients.h"

#include "flow/Flow.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Watcher, WatchesAHandToItsEndAndSendsNothingForThePlayer)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"--account", "user01:key01", "--spectator", "watch01:key01", "--bot-delay", "0",
                              "--seed", "3"}));
    ClientRig player;
    ASSERT_TRUE(player.start(LaunchLine(server.port())));
    ASSERT_TRUE(player.tickUntil([&] { return player.fl().PlayersPresent == 3; }, 400, 5));
    ClientRig watcher(1280, 1024, QString::fromUtf8("Quillon山庄"));
    ASSERT_TRUE(watcher.start(WatcherLine(server.port(), "watch01", "key01")));
    flow::Flow& w = watcher.fl();
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return w.PlayersPresent == 3; }));
    ASSERT_EQ(watcher.sh().SpectatorMode, -1);
    EXPECT_EQ(w.Seats[0].SeatBit, 1);

    // One-second turns on both clients, so the watcher's turn clock, which
    // follows the watched player's turns, runs out as fast as the player's.
    player.fl().TurnSeconds = 1;
    player.fl().TimeoutsBeforeAutoPlay = 0;
    w.TurnSeconds = 1;
    player.client->entry([&] { player.client->table().view().AnNiu_Click(2); });   // Ready
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return w.GameInProgress == -1; }, 2000));
    EXPECT_EQ(w.Seats[0].CardCount, 16);

    // The watcher's own Play and Pass, tried while the watched player is to
    // move, go nowhere.
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return w.MyTurn == -1; }, 20000, 1));
    ASSERT_EQ(w.RoundsPlayed, 0);
    watcher.client->entry([&] { w.PlaySelectedCards(); });
    watcher.client->entry([&] { w.PlaySelectedCards(true); });   // a right click passes when following
    watcher.client->entry([&] { w.PassTurn(); });
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return w.RoundsPlayed == 1 && player.fl().RoundsPlayed == 1; },
                         30000, 1));
    EXPECT_EQ(w.droppedFrames, 0);
    EXPECT_EQ(w.GameInProgress, 0);
    EXPECT_EQ(w.Sheet.State[4].size(), 1);   // one hand on the lower lists
    // Both clients see the table from seat bit 1, so their lower score lists agree.
    for (size_t list : {4, 5, 6})
        EXPECT_EQ(w.Sheet.State[list], player.fl().Sheet.State[list]) << list;
    EXPECT_EQ(w.SessionTotals, player.fl().SessionTotals);
    EXPECT_EQ(w.dispatched[9], 1);
    // A watcher is never asked to get ready again.
    EXPECT_FALSE(watcher.sh().RestartCountdownOn());

    // Up to the player's next deal the server's log shows no move (7) and no
    // ready (16) from the watcher's connection, its second, and at least one
    // move from the player's, its first.
    ASSERT_TRUE(TickBoth(player, watcher, [&] { return player.fl().GameInProgress == -1; }, 3000));
    EXPECT_EQ(server.count("recv 2 7 "), 0);
    EXPECT_EQ(server.count("recv 2 16 "), 0);
    EXPECT_EQ(server.count("game move from spectator"), 0);
    EXPECT_GE(server.count("recv 1 7 "), 1);
    EXPECT_FALSE(watcher.client->ended());
}
