// The flow on the client's own table: the toolbar's Ready, send and boss
// key, the deal's intro and Continue picture, the pass and the previous
// trick, each through the links and ports the client wires.
#include "FlowRig.h"
#include "ToolbarPicture.h"

#include "app/FlowPorts.h"
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Wired : ::testing::Test {
    FlowRig f;
    std::unique_ptr<app::FlowTable> port;
    void SetUp() override
    {
        port = std::make_unique<app::FlowTable>(f.rig.client->table());
        f.fl().setTablePort(port.get());
    }
    void TearDown() override { f.fl().setTablePort(nullptr); }

    table::TableView& view() { return f.rig.client->table().view(); }
    // The image shows the toolbar picture of that entry.
    bool shows(const platform::Image& img, int entry) { return ShowsToolbarPicture(view(), img, entry); }
    int queuedOf(uint8_t command) const
    {
        int n = 0;
        for (const auto& fr : f.queued())
            n += fr[3] == command;
        return n;
    }
    static protocol::Deal Hand()
    {
        protocol::Deal d;
        for (int i = 0; i < 16; ++i)
            d.Cards[static_cast<size_t>(i)] = Card(3 + (i * 7) % 13, 1 << (i % 4), i + 1);
        d.BonusTask = 2;
        return d;
    }
};

} // namespace

TEST_F(Wired, TwoReadyClicksQueueOneFrameAndShowContinue)
{
    f.seatThree();
    table::TableView& v = view();
    ASSERT_EQ(v.ToolbarLatched[2], 0);   // freed by the own record
    ASSERT_TRUE(shows(v.AnNiu[2], 4));   // Start before the first hand
    v.AnNiu.Click(2);
    v.AnNiu.Click(2);
    EXPECT_EQ(queuedOf(16), 1);
    const protocol::Frame ready = f.queued().back();
    EXPECT_EQ(ready[6], 1);
    EXPECT_EQ(ready[15], 1);
    EXPECT_EQ(f.fl().NotYetReady, 0);
    EXPECT_EQ(f.fl().TableReset, -1);
    EXPECT_TRUE(v.OK[0].Visible());
    EXPECT_TRUE(shows(v.AnNiu[2], 6));
}

TEST_F(Wired, TheDealTypesItsCaptionAndTheReadyButtonSaysContinue)
{
    f.seatThree();
    table::TableView& v = view();
    f.dispatch(protocol::EncodeDeal(Hand()));
    ASSERT_EQ(f.fl().GameInProgress, -1);
    EXPECT_TRUE(shows(v.AnNiu[2], 6));
    v.AnNiu_MouseMove(2);
    EXPECT_TRUE(shows(v.AnNiu[2], 7));   // the Continue hover picture
    EXPECT_EQ(v.IntroTickerText(), f.fl().BonusTaskCaption);
    EXPECT_TRUE(v.ImgFont.Visible());
    EXPECT_TRUE(v.GifPlayer.Visible());
    EXPECT_FALSE(v.imgAd2.Visible() || f.rig.client->table().WebBrowser2.Visible());
    EXPECT_EQ(v.SortMode, -1);
    EXPECT_EQ(v.PrevTrickAvailable, -1);
    // A click during the hand is latched: nothing more is queued.
    const int before = queuedOf(16);
    v.AnNiu.Click(2);
    EXPECT_EQ(queuedOf(16), before);
}

TEST_F(Wired, PassThenThePreviousTrickForThreeSeconds)
{
    f.seatThree();
    table::TableView& v = view();
    f.dispatch(protocol::EncodeDeal(Hand()));
    f.dispatch(Report(2, 4, true, 1, {Card(5, 1, 30)}));    // the left seat leads
    f.dispatch(Report(4, 1, false, 1, {Card(6, 1, 31)}));   // the right seat beats it; the own turn
    ASSERT_EQ(f.fl().MyTurn, -1);
    EXPECT_EQ(v.SelectedCount, 1);

    const int raised = f.fl().Seats[0].Slot[3].Image;
    v.cardImage0_MouseDown(raised, 1, 0, 0, 0);
    ASSERT_TRUE(v.IsRaised(raised));
    v.Operation.Click(2);   // Pass
    EXPECT_FALSE(v.IsRaised(raised));
    ASSERT_EQ(queuedOf(7), 1);
    const protocol::Frame pass = f.queued().back();
    EXPECT_EQ(pass[3], 7);
    EXPECT_EQ(pass[6], 1);
    EXPECT_EQ(pass[15], 1);
    EXPECT_EQ(f.fl().CanPlay, 0);
    EXPECT_FALSE(v.Operation[2].Visible() || v.Number.Visible() || v.Time_Img.Visible());
    EXPECT_EQ(v.SelectedCount, 0);

    f.dispatch(Report(2, 4, false, 1, {Card(7, 1, 32)}));   // the left seat again
    ASSERT_TRUE(v.cardImage1[1].Visible());
    ASSERT_FALSE(v.cardImage1[0].Visible());
    v.Operation.Click(4);
    EXPECT_TRUE(v.cardImage1[0].Visible());   // its play before
    EXPECT_FALSE(v.cardImage1[1].Visible() || v.cardImage2[0].Visible());
    f.rig.clock.advance(2999);
    EXPECT_TRUE(v.cardImage1[0].Visible());
    f.rig.clock.advance(1);
    EXPECT_FALSE(v.cardImage1[0].Visible());
    EXPECT_TRUE(v.cardImage1[1].Visible() && v.cardImage2[0].Visible());
    EXPECT_EQ(v.PrevTrickAvailable, -1);
}

TEST_F(Wired, BossKeyOnTheTableHidesTheNoticeAndTheExitDialog)
{
    f.seatThree();
    f.fl().ShowNotice();
    f.rig.form().ToggleExit();
    ASSERT_TRUE(f.fl().NoticeShown() && f.rig.form().dialogs.exitShown());
    f.rig.client->table().Pic1.KeyDown(112, 0);
    EXPECT_FALSE(f.fl().NoticeShown());
    EXPECT_FALSE(f.rig.form().dialogs.exitShown());
    EXPECT_TRUE(f.rig.form().minimized());
    EXPECT_EQ(f.fl().BossKeyActive, -1);
    EXPECT_EQ(f.fl().BossRestorePending, -1);
    EXPECT_EQ(f.fl().AutoPlayMode, -1);
    EXPECT_EQ(f.fl().TurnSeconds, 1);
}

TEST_F(Wired, TheSendButtonSendsChatsLine)
{
    f.seatThree();
    table::TableView& v = view();
    v.Chat.setText(u("大家好"));
    v.AnNiu.Click(0);
    ASSERT_EQ(queuedOf(19), 1);
    const std::string gbk = protocol::DecodeChatText(f.queued().back());
    EXPECT_EQ(platform::FromGbk(gbk.data(), gbk.size()), f.fl().PlayerInfo[0].Nickname + u("说道： 大家好"));
    EXPECT_TRUE(v.Chat.Text().isEmpty());
}

TEST_F(Wired, AfterTheSettlementTheAutomaticReadyShowsContinueOnce)
{
    f.seatThree();
    table::TableView& v = view();
    f.dispatch(protocol::EncodeDeal(Hand()));
    f.dispatch(protocol::EncodeSettlement(SettlementSheet(true)));
    ASSERT_EQ(f.fl().GameInProgress, 0);
    EXPECT_EQ(v.ToolbarLatched[2], 0);   // one click would be taken now
    v.ShowStartPicture();   // so the countdown has to put Continue up itself
    const int before = queuedOf(16);
    f.seconds(16);   // nobody clicks: the restart countdown runs out
    EXPECT_EQ(queuedOf(16), before + 1);
    EXPECT_TRUE(shows(v.AnNiu[2], 6));
    EXPECT_EQ(v.ToolbarLatched[2], -1);
    EXPECT_EQ(f.fl().TableReset, -1);
    v.AnNiu.Click(2);   // too late for this hand
    EXPECT_EQ(queuedOf(16), before + 1);
}
