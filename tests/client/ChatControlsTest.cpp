// The table's controls that chat answers, as the assembled client hooks
// them: the toolbar and the opponents' portraits exist only after the
// start-up's layout, which runs after chat is built.
#include "ClientRig.h"
#include "Utf8.h"
#include "TestSupport.h"
#include "Click.h"
#include "ToolbarPicture.h"

#include "chat/InfoCard.h"
#include "platform/Image.h"
#include "platform/TextBox.h"
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"
#include "protocol/ConnectionFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "table/TableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTcpServer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

void moveOver(QWidget* w)
{
    const QPoint at(3, 3);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &move);
}

struct ChatControls : ::testing::Test {
    QTcpServer peer;   // takes the link, so that the tick runs; it answers nothing
    ClientRig rig;
    table::TableView& view() { return rig.client->table().view(); }

    void dispatch(const protocol::Frame& f)
    {
        rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    }
    // Logged in at bit 1 of a three-seat table with 甲, 乙 at bit 2 and 丙 at bit 4.
    void SetUp() override
    {
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, static_cast<quint16>(FreeLowPort())));
        ASSERT_TRUE(rig.start(LaunchLine(peer.serverPort())));
        ASSERT_TRUE(rig.sh().TimerBong.Enabled());
        dispatch(protocol::EncodeLoginAnswer({protocol::LoginAccepted, ""}));
        const char* names[] = {"甲", "乙", "丙"};
        for (int i = 0; i < 3; ++i) {
            protocol::PlayerRecord r;
            r.ReceiverSeatByte = 1;
            r.Nickname = platform::ToGbk(u(names[i])).toStdString();
            r.AccountId = "acc" + std::to_string(i);
            r.Value226 = 1u << i;
            dispatch(protocol::EncodePlayerRecord(r));
        }
        ASSERT_EQ(rig.fl().PlayersPresent, 3);
    }
    bool chatButtonShows(int entry) { return ShowsToolbarPicture(view(), *view().AnNiu.find(1), entry); }
};

} // namespace

TEST_F(ChatControls, OpponentsPortraitsChooseThePrivateTarget)
{
    view().Chat.setText("hi");
    Click(view().Tou.find(0)->widget());   // the own portrait chooses nobody
    EXPECT_EQ(view().Chat.Text(), "hi");
    Click(view().Tou.find(1)->widget());
    EXPECT_EQ(view().Chat.Text(), u("你对乙说 ：hi"));
    Click(view().Tou.find(2)->widget());
    EXPECT_EQ(view().Chat.Text(), u("你对丙说 ：hi"));
    EXPECT_EQ(rig.client->chat().ChatTargetSeat, 4);
}

// A full line, then a portrait click: the prefix comes in front of all the
// player typed, the line takes no more typing, and the private line goes
// out whole.
TEST_F(ChatControls, APortraitClickOnAFullLineKeepsAllThatWasTyped)
{
    QWidget* box = view().Chat.widget();
    auto type = [&](const QString& text) {
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &e);
        }
    };
    const QString typed = QString(92, 'a') + "12345678";
    type(typed + "9");   // the 101st character is refused
    ASSERT_EQ(view().Chat.Text(), typed);
    Click(view().Tou.find(1)->widget());
    EXPECT_EQ(view().Chat.Text(), u("你对乙说 ：") + typed);
    type("z");
    EXPECT_EQ(view().Chat.Text(), u("你对乙说 ：") + typed);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(box, &enter);
    const protocol::Frame f = rig.lastQueued();
    ASSERT_EQ(f[3], 19);
    EXPECT_EQ(f[11], 2);   // to 乙's seat bit
    QByteArray text;
    for (int i = 16; i < 216 && f[i] != 0; ++i)
        text.append(char(f[i]));
    EXPECT_EQ(text, typed.toLatin1());
    // The line is the player's again, to its usual length.
    EXPECT_TRUE(view().Chat.Text().isEmpty());
    type(typed + "9");
    EXPECT_EQ(view().Chat.Text(), typed);
}

TEST_F(ChatControls, ALineFromAnotherSeatBlinksTheChatLogButton)
{
    protocol::ChatMessage m;
    m.Seat = 2;
    m.Text = platform::ToGbk(u("乙说道： 你好")).toStdString();
    dispatch(protocol::EncodeChatMessage(m));
    ASSERT_TRUE(chatButtonShows(2));
    rig.ticks(8);
    EXPECT_TRUE(chatButtonShows(3));
    rig.ticks(8);
    EXPECT_TRUE(chatButtonShows(2));
}

TEST_F(ChatControls, ThePointerOverAPortraitShowsTheCardAndOverTheTableHidesIt)
{
    moveOver(view().Tou.find(2)->widget());
    ASSERT_TRUE(rig.client->chat().informationMade());
    chat::Information& card = rig.client->chat().information();
    EXPECT_TRUE(card.Visible());
    EXPECT_EQ(card.Inf[0]->Caption(), u("丙"));
    card.form.widget()->grab().save(ArtifactPath("chat_card.png"));
    moveOver(rig.client->table().Pic1.widget());
    EXPECT_FALSE(card.Visible());
}
