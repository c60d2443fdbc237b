// Every way back to the hall leaves nothing of the last table on view.
#include "TableRig.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Fills a table from player records, goes back to the hall by one of three routes and checks that
// the table view shows nothing of the session. Leave drives the route and waits until the client
// has answered the hall or its exit window is gone; ExpectSeatsEmpty then goes through the three
// seats. The first test tries each route on a fresh client, the second leaves in the middle of a
// hand.
enum class Way { HallLeave, HallSession, ExitDialog };

// A failed ASSERT in here ends only this helper, so the calling test still goes on to its own
// checks.
void Leave(TableRig& t, Way way)
{
    switch (way) {
    case Way::HallLeave:
    case Way::HallSession:
        ASSERT_TRUE(t.rig.hall->post(QString::fromUtf8("牌桌"), way == Way::HallLeave ? 1024 : 771));
        // The client answers a leave with 1024 once it has reset.
        ASSERT_TRUE(t.rig.hallGets(1024));
        break;
    case Way::ExitDialog:
        t.rig.form().ToggleExit();
        ASSERT_NE(t.rig.form().dialogs.exitWindow(), nullptr);
        t.rig.form().dialogs.exitWindow()->pbCloseMe.Click();
        ASSERT_TRUE(pumpUntil([&] { return t.rig.form().dialogs.exitWindow() == nullptr; }));
        break;
    }
}

void ExpectSeatsEmpty(table::TableView& v, const std::string& why)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(v.Tou[i].Picture().isNull()) << "Tou " << i << why;
        EXPECT_TRUE(v.Nid[i].Caption().isEmpty()) << "Nid " << i << why;
        EXPECT_TRUE(v.Cash[i].Caption().isEmpty()) << "Cash " << i << why;
        EXPECT_TRUE(v.Level[i].Caption().isEmpty()) << "Level " << i << why;
        EXPECT_FALSE(v.OK[i].Visible()) << "OK " << i << why;
        EXPECT_FALSE(v.Speak[i].Visible()) << "Speak " << i << why;
    }
}

} // namespace

TEST(SessionReset, EveryWayBackClearsTheSeatsReadySignsAndWealth)
{
    for (Way way : {Way::HallLeave, Way::HallSession, Way::ExitDialog}) {
        const std::string why = " after way " + std::to_string(int(way));
        TableRig t;
        table::TableView& v = t.view();
        t.dispatch(PlayerRecordFrame(1, 1, "user01", false, 3));
        t.dispatch(PlayerRecordFrame(1, 2, "left02", false, 3));
        t.dispatch(PlayerRecordFrame(1, 4, "right04", false, 3));
        v.AnNiu.Click(2);   // own Ready
        t.dispatch(PlayerReadyFrame("left02"));
        // Proves that there is something to clear: on a table never filled, the checks after Leave
        // would pass by themselves. The right seat sent no ready frame, so only the first two
        // signs are expected.
        ASSERT_TRUE(v.OK[0].Visible() && v.OK[1].Visible());
        ASSERT_FALSE(v.Nid[2].Caption().isEmpty());
        ASSERT_FALSE(v.Tou[2].Picture().isNull());
        ASSERT_TRUE(v.lbwealth.Visible());

        Leave(t, way);
        ExpectSeatsEmpty(v, why);
        EXPECT_FALSE(v.lbwealth.Visible()) << why;
        EXPECT_TRUE(v.lbwealth.Caption().isEmpty()) << why;
        EXPECT_FALSE(v.Imgwealth.Visible()) << why;

        // The next table has two seats: its right-hand seat stays empty.
        t.dispatch(PlayerRecordFrame(1, 1, "user01", true));
        t.dispatch(PlayerRecordFrame(1, 2, "other02", true));
        EXPECT_EQ(v.Nid[1].Caption(), QStringLiteral("[] nother02")) << why;
        EXPECT_TRUE(v.Nid[2].Caption().isEmpty()) << why;
        EXPECT_TRUE(v.Tou[2].Picture().isNull()) << why;
        // Filling the seats again must not bring back the ready signs of the players before.
        EXPECT_FALSE(v.OK[0].Visible() || v.OK[1].Visible()) << why;
    }
}

TEST(SessionReset, TheHallsLeaveDuringAHandClearsBubblesAndTheIntro)
{
    TableRig t;
    table::TableView& v = t.view();
    t.seat();
    t.deal();
    ASSERT_FALSE(v.IntroTickerText().isEmpty());
    t.dispatch(PlayReportFrame(1, 2, true));   // the hand's opening: the left seat leads
    // The left seat plays one card of rank 5 and the move goes to seat 4. Its report without cards
    // is the pass that leaves the bubble at index 2 on view.
    t.dispatch(PlayReportFrame(2, 4, true, 1, {CardCodeOf(5, 1, 30)}));
    t.dispatch(PlayReportFrame(4, 1, false));   // the right seat passes
    ASSERT_TRUE(v.Speak[2].Visible());
    ASSERT_TRUE(v.ImgFont.Visible());

    Leave(t, Way::HallLeave);
    ExpectSeatsEmpty(v, " after the hall's leave");
    EXPECT_TRUE(v.IntroTickerText().isEmpty());
    EXPECT_FALSE(v.ImgFont.Visible());
}
