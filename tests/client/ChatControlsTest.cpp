// The table's controls that chat answers, as the assembled client hooks
// them: the toolbar and the opponents' portraits exist only after the
// start-up's layout, which runs after chat is built.
#include "ClientRig.h"
#include "Utf8.h"
#include "TestSupport.h"
#include "Click.h"
#include "ToolbarPicture.h"

#include "chat/Chat.h"
#include "chat/ChatLog.h"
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
#include <QTcpSocket>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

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

// Lines typed while the hall takes 3 s over its minimise at the table's
// restore: the input is held and handed on in one burst, and the flood
// guard counts from when each line was typed, so lines 1.4 s apart all go
// out, in order, and lines 0.3 s apart are still refused. A line sent
// 0.5 s before the restore guards the first held one, though the guard's
// timer runs out before the held lines are handed on.
TEST_F(ChatControls, LinesTypedDuringAHeldRestoreMeetTheGuardAsTyped)
{
    const struct {
        int gapMs;
        QList<QByteArray> sent;
        int refused;
        int zeroBeforeMs = -1;   // "zero" typed this long before the restore
    } cases[] = {{1400, {"one", "two", "three"}, 0},
                 {300, {"one"}, 2},
                 {1400, {"zero", "two", "three"}, 1, 500}};
    QTcpSocket* link = nullptr;
    QByteArray got;
    qsizetype sentSoFar = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gapMs);
        chat::Chat& ch = rig.client->chat();
        rig.ticks(20);   // the guard of the case before is over
        ch.talk().Text1.Clear();
        QWidget* box = view().Chat.widget();
        auto line = [&](const QString& text) {
            for (QChar k : text) {
                QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(k));
                QApplication::sendEvent(box, &e);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &enter);
        };
        const qsizetype before = sentSoFar;
        bool held = false;
        rig.hall->window.OnShow = [&](platform::ShowCommand cmd) {
            rig.hall->shows.push_back(cmd);
            if (cmd != platform::SW_MINIMIZE || std::exchange(held, true))
                return;
            line("one");
            rig.clock.advance(c.gapMs);
            line("two");
            rig.clock.advance(c.gapMs);
            line("three");
            rig.clock.advance(3000 - 2 * c.gapMs);
            EXPECT_TRUE(view().Chat.Text().isEmpty());   // nothing has reached the line yet
        };
        rig.form().setMinimized(true);
        QApplication::processEvents();
        if (c.zeroBeforeMs >= 0) {
            line("zero");
            rig.clock.advance(c.zeroBeforeMs);
        }
        rig.form().setMinimized(false);
        rig.hall->window.OnShow = nullptr;
        ASSERT_TRUE(held);

        // What the server takes from the link: the texts of this case's chat frames.
        QList<QByteArray> texts;
        auto read = [&] {
            if (!link)
                link = peer.nextPendingConnection();
            if (link)
                got += link->readAll();
            texts.clear();
            for (qsizetype at = 0; at + 272 <= got.size(); at += 272)
                if (uint8_t(got[at + 3]) == 19)
                    texts << got.mid(at + 16, 200).split('\0').value(0);
            texts = texts.mid(before);
            return texts.size() >= c.sent.size();
        };
        read();
        ASSERT_TRUE(rig.tickUntil(read, 200));
        rig.ticks(10);
        read();
        ASSERT_EQ(texts.size(), c.sent.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(texts[i].endsWith(c.sent[i])) << texts[i].toHex().toStdString();
        int notices = 0;
        for (int i = 0; i < ch.talk().Text1.ListCount(); ++i)
            notices += ch.talk().Text1.List(i) == chat::TooFastNotice;
        EXPECT_EQ(notices, c.refused);
        sentSoFar += texts.size();
    }
}
