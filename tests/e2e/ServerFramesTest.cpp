// Frames no game of ours sends by itself, sent by the server's control
// commands and options to a seated client: the wealth multiplier and its
// updates, the settlement's claims (tax, pigeon task, cap, levels, a
// gold-bar room), the end of a hand with no next seat, coin shortages, a
// system text and a notice that fills its field.
#include "OneHand.h"
#include "Utf8.h"

#include "chat/ChatLog.h"
#include "chat/ScoreBoard.h"
#include "shell/MainForm.h"

#include <QApplication>
#include <QRegularExpression>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace testsupport;

namespace {

bool Has(const QStringList& lines, const QString& line) { return lines.contains(line); }

// Some of these also with random bytes wherever the client reads nothing.
const QStringList Clean{}, Noisy{"--noise"};

} // namespace

TEST(ServerFrames, WealthValuesAndUpdatesShowInTheWealthLabel)
{
    for (const QStringList& noise : {Clean, Noisy}) {
        SCOPED_TRACE(noise.join(' ').toStdString());
        OneHand h;
        ASSERT_TRUE(h.seat(QStringList{"--wealth", "5"} + noise));
        EXPECT_EQ(h.rig.fl().WealthMultiplier, 5);
        EXPECT_TRUE(h.view().lbwealth.Visible());
        EXPECT_EQ(h.view().lbwealth.Caption(), "5");

        h.server.command("wealth * 120");
        ASSERT_TRUE(h.rig.tickUntil([&] { return h.view().lbwealth.Caption() == "120"; }));
        EXPECT_EQ(h.rig.fl().WealthMultiplier, 120);
        EXPECT_TRUE(h.view().lbwealth.Visible());
        EXPECT_EQ(h.rig.fl().dispatched[16], 1);

        // Without a wealth value in the records an update is dropped.
        OneHand none;
        ASSERT_TRUE(none.seat(noise));
        none.server.command("wealth * 120");
        ASSERT_TRUE(none.rig.tickUntil([&] { return none.rig.fl().dispatched[16] == 1; }));
        EXPECT_EQ(none.rig.fl().WealthMultiplier, 0);
        EXPECT_FALSE(none.view().lbwealth.Visible());
    }
}

TEST(ServerFrames, TheSettlementsClaimsShowOnTheSheetAndTheLevelLabels)
{
    OneHand h;
    ASSERT_TRUE(h.seat({"--wealth", "4", "--settle", "tax=5", "--settle", "pigeon=2", "--settle", "cap=1"}));
    // The records' level title, until a settlement names a level.
    EXPECT_EQ(h.view().Level[0].Caption(), u("新手"));
    EXPECT_EQ(h.view().Level[1].Caption(), u("电脑"));
    h.server.command("settle level=3");
    ASSERT_TRUE(h.play());
    const int winner = h.winnerSeat();   // own seat 0 (bit 1): table seats are relative seats
    ASSERT_GE(winner, 0);
    const auto& sheet = h.rig.fl().Sheet.State;
    for (int s = 0; s < 3; ++s) {
        const QStringList& col = sheet[static_cast<size_t>(s)];
        EXPECT_TRUE(Has(col, u("飞鸽任务：×2"))) << s;
        EXPECT_TRUE(Has(col, u("财富加倍 ×4"))) << s;
        EXPECT_EQ(h.view().Level[s].Caption(), u("第三级")) << s;
        // The tax line and the cap for the winner only, whose change is positive.
        EXPECT_EQ(Has(col, u("   扣税：5%")), s == winner) << s;
        EXPECT_EQ(Has(col, u("封顶")), s == winner) << s;
        EXPECT_TRUE(sheet[static_cast<size_t>(s + 4)].value(0).endsWith(u("金币"))) << s;
    }
    EXPECT_EQ(h.rig.fl().TaxPercent, 5);
    EXPECT_EQ(h.rig.fl().PigeonTaskMult, 2);
    EXPECT_EQ(h.rig.fl().droppedFrames, 0);
}

// With the wealth factor and the cap every line of a column is in view on
// the board, the final score last, without scrolling.
TEST(ServerFrames, AWealthSheetsColumnsShowEveryLineOnTheBoard)
{
    OneHand h;
    ASSERT_TRUE(h.seat({"--wealth", "4", "--settle", "tax=5", "--settle", "cap=1"}));
    ASSERT_TRUE(h.play());
    chat::Score& score = h.rig.client->chat().score();
    ASSERT_TRUE(score.Visible());
    QApplication::processEvents();
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        auto* list = qobject_cast<QListWidget*>(score.State(s)->widget());
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->count(), 0);
        EXPECT_TRUE(list->item(list->count() - 1)->text().startsWith(u("最终分：")));
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        EXPECT_LE(last.bottom(), list->viewport()->height()) << list->count() << " rows";
    }
}

TEST(ServerFrames, AGoldBarRoomCountsInGoldBars)
{
    OneHand h;
    ASSERT_TRUE(h.seat({"--settle", "room=gold"}));
    ASSERT_TRUE(h.play());
    const auto& sheet = h.rig.fl().Sheet.State;
    for (int s = 0; s < 3; ++s) {
        const QStringList& col = sheet[static_cast<size_t>(s)];
        EXPECT_TRUE(std::any_of(col.begin(), col.end(), [](const QString& l) { return l.startsWith(u("总分：")); }))
            << s;
        EXPECT_TRUE(col.last().startsWith(u("最终分：")) && col.last().endsWith(u("金条"))) << s;
        EXPECT_TRUE(h.view().Cash[s].Caption().endsWith(u("金条"))) << s;
        EXPECT_TRUE(Has(col, u("房间番数：10金币"))) << s;
    }
}

// The last card's report names no seat, one that is not at the table, or
// the own seat: its play shows, and the settlement leaves no turn open.
TEST(ServerFrames, AfterTheLastCardThePlayShowsTheCountReachesZeroAndNoTurnStaysOpen)
{
    for (const char* last : {"0", "8", "1"}) {
        OneHand h;
        ASSERT_TRUE(h.seat({"--last-next", last}));
        ASSERT_TRUE(h.play()) << last;
        const int winner = h.winnerSeat();
        ASSERT_GT(winner, 0) << "this seed's hand is won by a bot";
        flow::Flow& fl = h.rig.fl();
        EXPECT_EQ(fl.droppedFrames, 0) << last;
        // The winner's last play is on the table, and its cards are counted out.
        EXPECT_EQ(fl.Seats[static_cast<size_t>(winner)].CardCount, 0) << last;
        const int shown = fl.ShownPlay.usable(winner);
        ASSERT_GT(shown, 0) << last;
        auto& images = winner == 1 ? h.view().cardImage1 : h.view().cardImage2;
        for (int k = 0; k < shown; ++k)
            EXPECT_TRUE(images[fl.ShownPlay.at(winner, k)].Visible()) << last << " card " << k;
        EXPECT_EQ(fl.MyTurn, 0) << last;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(h.view().Operation[i].Visible()) << last << " button " << i;
        const int from = static_cast<int>(h.server.lines().size());
        h.rig.client->entry([&] {
            h.view().Operation_Click(0);
            h.view().Operation_Click(2);
        });
        h.rig.ticks(3 * 20);
        EXPECT_TRUE(h.server.framesSince(from, 7).isEmpty()) << last;
        EXPECT_FALSE(h.rig.client->ended());
    }
}

TEST(ServerFrames, ACoinShortageEndsTheTableWithItsText)
{
    struct Case {
        const char* command;   // out-of-coins <seat byte> <set byte> [sub]
        const char* text;      // the departure dialog's; %1 the short seat's nickname
    };
    const Case cases[] = {
        {"1 1", "您的金币不够，请更换房间或充值后继续游戏！"},
        {"1 6", "您的金币不够，请领取低保或充值后继续游戏！"},
        {"1 0xF1", "您的金币不够，请更换房间或充值后继续游戏！"},
        {"1 0xF6 200", "您的金币不够，请领取低保或充值后继续游戏！"},
        {"2 2", "玩家%1金币不够，退出游戏！游戏结束！"},
        {"4 0x81 9", "玩家%1金币不够，退出游戏！游戏结束！"},
    };
    for (const QStringList& noise : {Clean, Noisy}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(noise.join(' ').toStdString());
            OneHand h;
            ASSERT_TRUE(h.seat(noise));
            const int seatBit = QString(c.command).section(' ', 0, 0).toInt();
            const QString nick = h.rig.fl().PlayerInfo[static_cast<size_t>(h.rig.fl().RelativeSeat(seatBit))].Nickname;
            h.server.command(QString("out-of-coins * ") + c.command);
            ASSERT_TRUE(h.rig.tickUntil([&] { return h.rig.form().dialogs.otherExitShown(); }, 400, 5)) << c.command;
            const QString want = u(c.text).contains("%1") ? u(c.text).arg(nick) : u(c.text);
            EXPECT_EQ(h.rig.form().dialogs.otherExitText(), want) << c.command;
            // The table ended: the link closed, the other seats emptied.
            ASSERT_TRUE(h.rig.tickUntil([&] { return h.rig.fl().PlayersPresent == 0; }, 200, 5)) << c.command;
            EXPECT_EQ(h.rig.sh().Winsock1.State(), platform::Socket::StateClosed) << c.command;
            EXPECT_TRUE(h.server.waitLine("closed 1")) << c.command;
            EXPECT_TRUE(h.rig.fl().Seats[1].AccountId.isEmpty()) << c.command;
            EXPECT_EQ(h.rig.fl().droppedFrames, 0) << c.command;
            EXPECT_FALSE(h.rig.client->ended()) << c.command;
        }
    }
}

TEST(ServerFrames, ASystemTextGoesToTheTickerAndTheLogAndANoticeFillsItsField)
{
    for (const QStringList& noise : {Clean, Noisy}) {
        SCOPED_TRACE(noise.join(' ').toStdString());
        OneHand h;
        ASSERT_TRUE(h.seat(noise));
        const QString text = u("系统通知：今晚十点维护");
        h.server.command("system * " + text);
        ASSERT_TRUE(h.rig.tickUntil([&] { return h.ticker(0) == text || h.ticker(1) == text; }));
        platform::ListBox& log = h.rig.client->chat().talk().Text1;
        ASSERT_GT(log.ListCount(), 0);
        EXPECT_EQ(log.List(log.ListCount() - 1), text);

        // 199 single bytes and a character whose second byte is 216: read whole.
        const QString notice = QString(199, 'a') + u("中");
        h.server.command("notice * " + notice);
        ASSERT_TRUE(h.rig.tickUntil([&] { return h.rig.form().dialogs.otherExitShown(); }, 400, 5));
        EXPECT_EQ(h.rig.form().dialogs.otherExitText(), notice);
        EXPECT_EQ(h.rig.fl().droppedFrames, 0);
    }
}

// A server that moves for a person at its own turn limit, before the
// client's own time-out (this seed's first lead is the own seat's): each
// card it plays for the own seat leaves the hand, the count follows, and
// the client sends no move of its own.
TEST(ServerFrames, TheServersMovesForTheOwnSeatLeaveTheHand)
{
    OneHand h;
    ASSERT_TRUE(h.seat({"--move-at-limit", "1200", "--seed", "1"}));
    flow::Flow& fl = h.rig.fl();
    fl.TimeoutsBeforeAutoPlay = 0;
    ASSERT_EQ(fl.TurnSeconds, 15);
    h.rig.client->entry([&] { h.view().AnNiu_Click(2); });   // Ready
    ASSERT_TRUE(h.rig.tickUntil([&] { return fl.GameInProgress == -1; }, 2000, 5));
    const QString seat = h.server.lineStarting("game seat ").section(' ', 2, 2);
    const QString own = "game move " + seat + " ";
    int moves = 0, played = 0;
    auto count = [&] {
        moves = played = 0;
        for (const QString& l : h.server.lines()) {
            if (!l.startsWith(own))
                continue;
            ++moves;
            if (l.contains(" play "))
                played += l.section(' ', 4, 4).section('x', 1, 1).toInt();
        }
    };
    // The ticks keep to about the real clock: the client's own 16 s stay
    // far off while the server moves after 1.2 s.
    ASSERT_TRUE(h.rig.tickUntil([&] {
        count();
        return moves >= 3 && played >= 1 && fl.Seats[0].CardCount == 16 - played && h.rig.sh().RecvRing.waiting() == 0;
    }, 800, 50)) << moves << " moves, " << played << " cards played, " << fl.Seats[0].CardCount << " held\n"
                 << h.server.lines().filter(QRegularExpression("^game")).join('\n').toStdString();
    EXPECT_GE(h.server.count("game turn limit " + seat), 3);
    EXPECT_EQ(h.server.count(own + "ignored"), 0);
    EXPECT_EQ(fl.droppedFrames, 0);
    EXPECT_EQ(fl.RoundsPlayed, 0);
    // The hand left: distinct cards, each shown down in its place.
    std::set<uint32_t> ids;
    for (int j = 0; j < fl.Seats[0].CardCount; ++j) {
        const auto& slot = fl.Seats[0].Slot[size_t(j)];
        ids.insert(static_cast<uint32_t>(slot.Card) >> 24);
        EXPECT_TRUE(h.view().cardImage0[slot.Image].Visible()) << j;
        EXPECT_FALSE(h.view().IsRaised(slot.Image)) << j;
    }
    EXPECT_EQ(static_cast<int>(ids.size()), fl.Seats[0].CardCount);
}
