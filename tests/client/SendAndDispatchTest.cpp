// SendCommand's packing and the dispatcher's session bytes and connection
// answers, fed frames directly.
#include "ClientRig.h"
#include "Utf8.h"

#include "platform/core/Gbk.h"
#include "table/TableView.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Runs frames in both directions without a server: the client starts on a launch line that opens
// no connection, then is either handed a frame through DispatchServerCommand or asked to queue one
// with SendCommand, which lastQueued reads back. The two directions meet in SessionBytes, taken
// from bytes 260 and 261 of a dispatched frame and written to the same places in an outgoing one.
// The small-screen test builds its own rig, because the fixture's has the default size.
struct Dispatch : ::testing::Test {
    ClientRig rig;
    void SetUp() override
    {
        ASSERT_TRUE(rig.start(NoServerLine()));
    }
    protocol::Frame lastQueued() { return rig.lastQueued(); }
    void dispatch(protocol::Frame f)
    {
        rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    }
    static protocol::Frame answer(uint8_t cmd, uint8_t sub, const std::string& text = "")
    {
        protocol::Frame f = protocol::MakeFrame(cmd, 1, sub);
        for (size_t i = 0; i < text.size() && 16 + i < 272; ++i)
            f[16 + static_cast<int>(i)] = static_cast<uint8_t>(text[i]);
        // Written after the text so that these two values win: the text may run to byte 271 and
        // would otherwise overwrite them.
        f[260] = 0x21;
        f[261] = 0x43;
        return f;
    }
};

} // namespace

TEST_F(Dispatch, ChatTextIsPackedCutAndFollowedByZeros)
{
    rig.sh().SessionBytes[0] = 7;
    rig.sh().SessionBytes[1] = 8;
    protocol::Frame f = protocol::MakeFrame(protocol::CmdChat, 1);
    f[250] = 0xEE;   // cleared: it is not a voice-code notice
    // SendCommand takes the text from this field, not from the frame. The 120 characters are cut
    // to 100, bytes 16 to 115, and the field is emptied.
    rig.client->chat().ChatOutText = QString(120, 'x');
    ASSERT_TRUE(rig.sh().SendCommand(f));
    protocol::Frame q = lastQueued();
    EXPECT_EQ(q.text(16, 300), std::string(100, 'x'));
    EXPECT_EQ(q[250], 0);
    EXPECT_EQ(q[260], 7);
    EXPECT_EQ(q[261], 8);
    EXPECT_TRUE(rig.client->chat().ChatOutText.isEmpty());
    EXPECT_TRUE(rig.sh().SendPending());

    // The limit counts characters, not bytes: 100 of these take two GBK bytes each, so they fill
    // 16 to 215 and 216 is the first zero.
    QString wide;
    for (int i = 0; i < 100; ++i)
        wide += u("牌");
    rig.client->chat().ChatOutText = wide;
    protocol::Frame g = protocol::MakeFrame(protocol::CmdChat, 1);
    ASSERT_TRUE(rig.sh().SendCommand(g));
    q = lastQueued();
    const QByteArray gbk = platform::ToGbk(wide);
    ASSERT_EQ(gbk.size(), 200);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(q[16 + i], static_cast<uint8_t>(gbk[i]));
    EXPECT_EQ(q[216], 0);
}

TEST_F(Dispatch, EmptyChatQueuesNothingButAVoiceNoticeGoesUnchanged)
{
    protocol::Frame f = protocol::MakeFrame(protocol::CmdChat, 1);
    rig.sh().SendPending() = false;
    EXPECT_FALSE(rig.sh().SendCommand(f));
    EXPECT_FALSE(rig.sh().SendPending());
    EXPECT_EQ(rig.sh().SendRing.framesWaiting(), 0);

    // The chat text is still empty, but with this flag set the same command is queued with its
    // payload as given, and the flag returns to 0.
    rig.sh().DialectChanged = -1;
    f[16] = 0x30;
    f[20] = 0x31;
    f[236] = 0x41;
    f[239] = 0x42;
    ASSERT_TRUE(rig.sh().SendCommand(f));
    protocol::Frame q = lastQueued();
    EXPECT_EQ(q[16], 0x30);
    EXPECT_EQ(q[20], 0x31);
    EXPECT_EQ(q[236], 0x41);
    EXPECT_EQ(q[239], 0x42);
    EXPECT_EQ(rig.sh().DialectChanged, 0);
}

TEST_F(Dispatch, SessionBytesFromEveryFrameButTheReconnectAnswer)
{
    protocol::Frame unknown = protocol::MakeFrame(7, 1);
    unknown[260] = 0x01;
    unknown[261] = 0x02;
    dispatch(unknown);
    EXPECT_EQ(rig.sh().SessionBytes[0], 0x01);
    EXPECT_EQ(rig.sh().SessionBytes[1], 0x02);
    // This answer carries 0x21 and 0x43, yet the 0x01 from the frame before must survive it. The
    // login below carries the same two bytes and does replace them.
    dispatch(answer(protocol::CmdReconnectResult, 1));
    EXPECT_EQ(rig.sh().SessionBytes[0], 0x01);
    EXPECT_EQ(rig.sh().LoggedIn, -1);
    EXPECT_EQ(rig.sh().ReconnectAccepted, -1);
    EXPECT_FALSE(rig.sh().TimerKeepAlive.Enabled());   // the reconnect answer leaves it
    dispatch(answer(protocol::CmdLogin, 1));
    EXPECT_EQ(rig.sh().SessionBytes[0], 0x21);
    EXPECT_EQ(rig.sh().SessionBytes[1], 0x43);
}

TEST_F(Dispatch, LoginAcceptedWebPanesAndTurnTime)
{
    rig.sh().Sysmsg[0].set(QStringList{u("旧的")});
    rig.fl().BossKeyActive = -1;
    rig.fl().PlayerInfo[1].VoiceSet = "2";
    rig.fl().VoiceSetUsed[1] = -1;
    const std::string url = "http://127.0.0.1:9/" + std::string(81, 'a');   // exactly 100 bytes
    ASSERT_EQ(url.size(), 100u);
    // The address takes bytes 16 to 115, so ZZ lands on 116 and 117, where a read up to the next
    // zero would pick it up.
    protocol::Frame f = answer(protocol::CmdLogin, 1, url + "ZZ");
    dispatch(f);
    EXPECT_EQ(rig.sh().Sysmsg[0], QStringList{u("旧的")});
    EXPECT_EQ(rig.fl().TurnSeconds, 1);
    EXPECT_EQ(rig.fl().AdUrl.toStdString(), url);   // byte 116 on is not read
    EXPECT_EQ(rig.client->table().WebBrowser1.LocationURL().toStdString(), url);
    EXPECT_EQ(rig.client->table().WebBrowser1.Top(), 1024 * 15.0);
    EXPECT_TRUE(rig.fl().PlayerInfo[1].VoiceSet.isEmpty());
    EXPECT_EQ(rig.fl().VoiceSetUsed[1], 0);
    EXPECT_TRUE(rig.sh().TimerKeepAlive.Enabled());
}

TEST_F(Dispatch, OnlyWebAddressesOpenInTheFirstPane)
{
    // The second pane has a page each time, so an empty first pane means that the address was
    // passed over, not that the login was ignored.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        dispatch(answer(protocol::CmdLogin, 1, bad));
        EXPECT_TRUE(rig.client->table().WebBrowser1.LocationURL().isEmpty()) << bad;
        EXPECT_FALSE(rig.client->table().WebBrowser2.LocationURL().isEmpty());
    }
}

TEST(DispatchSmall, SecondPaneOpensTheSmallTablePage)
{
    ClientRig rig(800, 600);
    ASSERT_TRUE(rig.start(NoServerLine()));
    protocol::Frame f = protocol::MakeFrame(protocol::CmdLogin, 1, 1);
    rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    EXPECT_TRUE(rig.client->table().WebBrowser2.LocationURL().endsWith("/ad/adpelk_86.php"));
    EXPECT_EQ(rig.fl().TurnSeconds, 15);
}

// A finished load puts the pane on the image and shows it. After a failed one a further completion
// does neither: the image has moved to 1, 2 by then, but Left is still 300.
TEST_F(Dispatch, WebPaneEvents)
{
    auto& pane = rig.client->table().WebBrowser2;
    // The image's place is read at the event: wherever it stands now.
    rig.client->table().view().imgAd2.Move(300, 400);
    pane.pane.DocumentComplete(QString());
    EXPECT_EQ(pane.Left(), 300);
    EXPECT_EQ(pane.Top(), 400);
    EXPECT_TRUE(pane.Visible());
    EXPECT_FALSE(table::TablePane::oncontextmenu());
    pane.pane.NavigateError(QString(), 0);
    EXPECT_FALSE(pane.Visible());
    rig.client->table().view().imgAd2.Move(1, 2);
    pane.pane.DocumentComplete(QString());   // after a failure the pane stays hidden
    EXPECT_FALSE(pane.Visible());
    EXPECT_EQ(pane.Left(), 300);
}

TEST_F(Dispatch, ReconnectRefusedWhileMinimisedShowsNoDialog)
{
    dispatch(answer(protocol::CmdReconnectResult, 0));
    EXPECT_TRUE(rig.client->ended());
    EXPECT_FALSE(rig.form().dialogs.otherExitShown());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
}

TEST_F(Dispatch, IdleLimitDuringAHandReturnsToTheHall)
{
    rig.fl().GameInProgress = -1;
    // A start without a connection leaves this timer off, so the test has to switch it on.
    rig.sh().TimerBong.setEnabled(true);
    rig.sh().start(1);
    // 4999 passes of 100 ms make 499,900 ms, and the table still stands. The next 100 ms reach
    // 500,000 and bring the reset, which also ends the hand and zeroes the pass count.
    rig.clock.advance(2 * 4999 * 50);
    EXPECT_FALSE(rig.tableReset());
    rig.clock.advance(2 * 50);
    EXPECT_TRUE(rig.tableReset());
    EXPECT_EQ(rig.fl().GameInProgress, 0);
    EXPECT_EQ(rig.sh().IdlePasses, 0);
}
