// Frames a server may lawfully send that the client once refused or misread,
// each written byte by byte, and what the client then does.
#include "ClientSnapshot.h"
#include "FlowRig.h"
#include "WireFrames.h"

#include "table/TableView.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <random>

using namespace testsupport;
using protocol::Frame;

namespace {

// The warnings the client logs while the catcher lives.
struct Warnings {
    // One list for the whole program: Qt takes a plain function pointer as its handler, so the
    // lambda cannot capture the catcher it belongs to.
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    // The handler in place before, put back by the destructor. While the catcher lives nothing is
    // passed on to it, so messages below or above warning level are dropped.
    QtMessageHandler previous;
    Warnings() : previous(qInstallMessageHandler([](QtMsgType t, const QMessageLogContext&, const QString& m) {
        if (t == QtWarningMsg)
            lines().push_back(m.toStdString());
    }))
    {
        // The list outlives a catcher, so lines from an earlier test are cleared here.
        lines().clear();
    }
    ~Warnings() { qInstallMessageHandler(previous); }
    // Looks for the part anywhere in a warning, so a test can name the command without the full
    // text.
    bool any(const std::string& part) const
    {
        for (const auto& l : lines())
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

// Runs frames from the wire helpers, which do not go through the protocol encoders, against a
// fresh rig. A mistake shared by encoder and decoder would not show with encoded frames. The tests
// look at droppedFrames to tell a refused frame from an accepted one.
struct Lawful : ::testing::Test {
    FlowRig f;
    void seat()
    {
        f.dispatch(wire::Record(1, 1, "user01"));
        f.dispatch(wire::Record(1, 2, "left02"));
        f.dispatch(wire::Record(1, 4, "right04"));
    }
    // Seated and dealt, the left seat to open.
    void deal()
    {
        // The three records must come first: the deal and the reports are read against the seated
        // players and the own bit.
        seat();
        f.dispatch(wire::Deal(wire::SixteenCards(), 1));
        f.dispatch(wire::Report(1, 2, 1));
    }
    table::TableView& view() { return f.rig.client->table().view(); }
    // A record with 16 in byte 6, as the first records of a link come.
    static wire::RecordFields bySixteen(uint8_t seat, const std::string& account, uint32_t wealth)
    {
        // The low nibble of 16 is 0, so such a record does not tell the client its own seat.
        wire::RecordFields r;
        r.receiver = 16;
        r.seat = seat;
        r.account = account;
        r.wealth = wealth;
        return r;
    }
};

} // namespace

TEST_F(Lawful, ASettlementWithBytesAfterTheRevealedCardsEndsTheHand)
{
    deal();
    f.dispatch(wire::Report(2, 4, 0, 3, wire::PlainRun(5, 2, 70)));   // the left seat holds eleven
    ASSERT_EQ(f.fl().Seats[1].CardCount, 11);
    wire::SettlementFields s;
    s.seatA = 2;
    s.seatB = 4;
    // Eleven codes, the number the left seat still holds after playing five of sixteen.
    s.blockA = wire::PlainRun(11, 1, 100);
    s.blockB = wire::PlainRun(16, 4, 120);
    s.rows = {{1, true, 30, 25}, {2, false, 10, 10}, {4, false, 20, 15}};
    Frame frame = wire::Settlement(s);
    // After block A's eleven codes (16..59) the server left other bytes.
    std::mt19937 gen(7);
    // Bytes 60 to 79 are the room for five more codes of a full hand. The values run from 1 to
    // 255, so no zero marks the end of block A, and reading on would take the filler for cards.
    for (int i = 60; i < 80; ++i)
        frame[i] = static_cast<uint8_t>(1 + gen() % 255);
    f.dispatch(frame);

    EXPECT_EQ(f.fl().droppedFrames, 0);
    EXPECT_EQ(f.fl().GameInProgress, 0);
    EXPECT_EQ(f.fl().RoundsPlayed, 1);
    EXPECT_EQ(f.boards.scoreShown, 1);
    EXPECT_EQ(view().ToolbarLatched[2], 0);   // Continue takes a click again
    // The five played cards keep slots 0 to 4, so the revealed eleven fill 5 to 15. The run
    // ascends: its last code goes to slot 5 and its first to slot 15.
    EXPECT_EQ(f.fl().Seats[1].Slot[5].Card, s.blockA[10].code());   // sorted, highest first
    EXPECT_EQ(f.fl().Seats[1].Slot[15].Card, s.blockA[0].code());
    EXPECT_TRUE(f.sh().RestartCountdownOn());
    // The automatic ready follows 16 seconds later.
    f.seconds(16);
    const auto sent = f.queued();
    ASSERT_FALSE(sent.empty());
    // Compared as one list, so a failure prints the three bytes together.
    EXPECT_EQ(std::vector<int>({sent.back()[3], sent.back()[6], sent.back()[15]}), std::vector<int>({16, 1, 1}));
}

TEST_F(Lawful, PlayReportSeatsThroughTheirMaskAndTheNextSeatAsAWholeByte)
{
    deal();
    // The cases share one table and build on each other: the left seat plays one card in each, so
    // its count runs 15, 14, 13, 12. Reordering or inserting a case changes the counts after it.
    struct Case {
        const char* what;
        uint8_t seat, next;
        int leftCards;        // the left seat's count afterwards
        const char* clock;    // the clock's place, or nullptr where it stays
        int16_t myTurn;
    } cases[] = {
        {"seat byte 0x12 is the left seat; next 0x14 the right", 0x12, 0x14, 15, "Clock 925 200 951 226", 0},
        {"next 0x11 is not the own bit 1: its nibble names the own seat, the clock stays", 2, 0x11, 14, nullptr, 0},
        {"next 8 is not the own bit; its index maps onto the own place, so the clock stays", 2, 8, 13, nullptr, 0},
        {"next 1 is the own turn", 2, 1, 12, "Clock 800 550 826 576", -1},
    };
    // Raised for each card, so no two played cards share an id.
    uint8_t id = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log's length before the report; clock lines from earlier cases lie below it and are
        // not looked at.
        const size_t before = f.table.log.size();
        f.dispatch(wire::Report(c.seat, c.next, 0, 1, {wire::Plain(9, 2, id++)}));
        EXPECT_EQ(f.fl().droppedFrames, 0);
        EXPECT_EQ(f.fl().Seats[1].CardCount, c.leftCards);
        EXPECT_EQ(f.fl().MyTurn, c.myTurn);
        // The countdown runs on in each case, even where the clock keeps its place and MyTurn is
        // 0.
        EXPECT_TRUE(f.sh().TurnCountdownOn());
        std::vector<std::string> clocks;
        for (size_t i = before; i < f.table.log.size(); ++i)
            if (f.table.log[i].rfind("Clock", 0) == 0)
                clocks.push_back(f.table.log[i]);
        if (c.clock)
            EXPECT_EQ(clocks, std::vector<std::string>({c.clock}));
        else
            EXPECT_TRUE(clocks.empty());
    }
}

TEST_F(Lawful, TheLastCardWithNoNextSeatIsStillShownAndCounted)
{
    deal();
    // Three runs of five leave one of sixteen cards. The left seat is also named as next, so it
    // keeps playing, and the ids 70 to 84 do not repeat.
    for (uint8_t i = 0; i < 3; ++i)
        f.dispatch(wire::Report(2, 2, 0, 3, wire::PlainRun(5, 2, static_cast<uint8_t>(70 + 5 * i))));
    ASSERT_EQ(f.fl().Seats[1].CardCount, 1);
    // A next seat of 0 names nobody. The play itself must still be handled before the turn is.
    f.dispatch(wire::Report(2, 0, 0, 1, {wire::Plain(14, 8, 90)}));
    EXPECT_EQ(f.fl().droppedFrames, 0);
    EXPECT_EQ(f.fl().Seats[1].CardCount, 0);
    // Index 0 here is the left seat, which is Seats[1]: the own seat has no entry in front. The
    // count is 5 + 5 + 5 + 1 = 16.
    EXPECT_EQ(f.fl().PlayedCount[0], 16);
    EXPECT_EQ(f.fl().ShownPlay.count(1), 1);
    const int image = f.fl().ShownPlay.at(1, 0);
    // Fifteen images went with the earlier plays, so the last card uses image 15.
    EXPECT_EQ(image, 15);
    EXPECT_TRUE(f.table.card(1, image).visible);
    // The face is the rank plus 16 times the suit's bit index: suit 8 is bit 3, so 14 + 48 = 62.
    EXPECT_EQ(f.table.card(1, image).face, 14 + 16 * 3);
    EXPECT_EQ(f.fl().Beat.LastPlayRanks[0], 14);
    EXPECT_EQ(f.table.log.back(), "HideFan 0");   // the seat's hand picture goes
    EXPECT_EQ(f.fl().MyTurn, 0);   // 0 is not the own bit 1
}

TEST_F(Lawful, ACoinShortageReadsItsSeatSetThroughTheOwnBit)
{
    // For the own seat the text depends on whether the set contains the own bit 1: 0xF9 has it and
    // 0xF8 does not. A shortage at another seat names that player instead.
    struct Case { uint8_t seat, set; const char* text; } cases[] = {
        {1, 0xF9, "您的金币不够，请更换房间或充值后继续游戏！"},
        {1, 0xF8, "您的金币不够，请领取低保或充值后继续游戏！"},
        {4, 0xFF, "玩家nright04金币不够，退出游戏！游戏结束！"},
    };
    for (const Case& c : cases) {
        // A new rig for each case, because the shortage ends the table and empties its seats.
        FlowRig g;
        ASSERT_TRUE(g.connect());
        g.dispatch(wire::Record(1, 1, "user01"));
        g.dispatch(wire::Record(1, 2, "left02"));
        g.dispatch(wire::Record(1, 4, "right04"));
        g.rig.form().setMinimized(false);
        g.dispatch(wire::SeatState(3, c.seat, c.set));
        // The cast matters: a uint8_t would be printed as a character.
        EXPECT_EQ(g.fl().droppedFrames, 0) << int(c.set);
        EXPECT_EQ(g.rig.form().dialogs.otherExitText(), u(c.text)) << int(c.set);
        EXPECT_EQ(g.fl().LeaveAfterGame, -1) << int(c.set);   // the table ended
        EXPECT_EQ(g.fl().PlayersPresent, 0) << int(c.set);
    }
}

TEST_F(Lawful, APlayerRecordWithByteSixOfSixteenFillsItsSeat)
{
    // The first record of the link: no own bit in 16's low nibble.
    f.dispatch(wire::Record(bySixteen(2, "left02", 7)));
    EXPECT_EQ(f.fl().droppedFrames, 0);
    // The own seat stays unknown until a record names it, yet the left player is already placed.
    EXPECT_EQ(f.fl().Seats[0].SeatBit, 0);
    EXPECT_EQ(f.fl().Seats[1].AccountId, "left02");
    EXPECT_EQ(f.fl().WealthMultiplier, 7);   // 16 or less: the wealth counts
    // The next record brings the own bit; the left player stays where it sits.
    f.dispatch(wire::Record(1, 1, "user01"));
    EXPECT_EQ(f.fl().Seats[0].SeatBit, 1);
    f.dispatch(wire::Record(bySixteen(4, "right04", 3)));
    EXPECT_EQ(f.fl().Seats[2].AccountId, "right04");
    EXPECT_EQ(f.fl().PlayersPresent, 3);
    // The smaller wealth wins: 7 from the left seat, then 3 from the right.
    EXPECT_EQ(f.fl().WealthMultiplier, 3);
    EXPECT_TRUE(f.table.logged("Wealth 3 18"));   // the smallest of 7 and 3
    EXPECT_FALSE(f.rig.form().minimized());       // the table is complete
}

TEST_F(Lawful, ARefusalIsLoggedWithItsCommandAndReason)
{
    Warnings w;
    // An own bit of 8 at two seats: bit 1 gives a negative remainder.
    wire::RecordFields r;
    // The own bit comes from receiver; together with twoSeats it makes seat 1 impossible to place.
    r.receiver = 8;
    r.seat = 1;
    r.twoSeats = true;
    r.account = "user01";
    f.dispatch(wire::Record(r));
    EXPECT_EQ(f.fl().droppedFrames, 1);
    // On failure the last warning is printed; the check for an empty list keeps back() from being
    // called on nothing.
    EXPECT_TRUE(w.any("command 20 refused")) << (Warnings::lines().empty() ? "" : Warnings::lines().back());
    f.dispatch(wire::Report(1, 2, 0));
    EXPECT_TRUE(w.any("command 6 refused"));
    // A wealth update past 2^31 while a multiplier shows.
    FlowRig g;
    wire::RecordFields own;
    own.account = "user01";
    own.wealth = 5;
    g.dispatch(wire::Record(own));
    // 0x80000000 is 2147483648, one more than a signed 32-bit number can hold.
    g.dispatch(wire::SeatState(0, 0, 0, 0x80000000u));
    // The refused update changes nothing: the 5 from the record stands.
    EXPECT_EQ(g.fl().WealthMultiplier, 5);
    EXPECT_TRUE(w.any("command 16 refused: wealth multiplier past 2^31"));
}

TEST_F(Lawful, ANoticeKeepsAPairThatStraddlesItsLastBytes)
{
    ASSERT_TRUE(f.connect());
    seat();
    f.rig.form().setMinimized(false);
    // The single byte shifts the pairs to odd places. The text starts at byte 16, so the 99 pairs
    // take 17 to 214 and the last pair ends at 216.
    std::string text = "a";
    QString shown = "a";
    for (int i = 0; i < 99; ++i) {
        text += "\xD6\xD0";
        shown += u("中");
    }
    text += "\xCE\xC4";   // at 215 and 216
    shown += u("文");
    // Byte 217 lies just behind the text. If the notice read one byte too far, a z would appear at
    // its end.
    f.dispatch(wire::Put(wire::Notice(text), {{217, 'z'}}));
    EXPECT_EQ(f.rig.form().dialogs.otherExitText(), shown);
}

TEST_F(Lawful, TheWelcomeLineNamesTheSitesHost)
{
    f.dispatch(wire::LoginAnswer(1));
    // Scheme and port are cut off; the host alone is shown.
    EXPECT_EQ(f.sh().Sysmsg[1], QStringList{u("欢迎进入127.0.0.1")});   // the setting is http://127.0.0.1:9
}

TEST_F(Lawful, TheWayBackToTheHallAndADepartureKeepTheRecordsLastFields)
{
    wire::RecordFields left;
    left.seat = 2;
    left.account = "left02";
    // Expected back as the four-digit code "0027".
    left.dialect = 27;
    Frame leftFrame = wire::Record(left);
    wire::PutText(leftFrame, 184, "\xCD\xE6");   // the tag
    // Copied from the left record, so both players have the same dialect and differ in seat,
    // account and tag.
    wire::RecordFields right = left;
    right.seat = 4;
    right.account = "right04";
    Frame rightFrame = wire::Record(right);
    wire::PutText(rightFrame, 184, "\xB6\xA1");
    f.dispatch(wire::Record(1, 1, "user01"));
    f.dispatch(leftFrame);
    f.dispatch(rightFrame);
    const QString rightSet = f.fl().PlayerInfo[2].VoiceSet;
    // An empty set would make the later comparison pass without showing that anything was kept.
    ASSERT_FALSE(rightSet.isEmpty());

    // Checks one place after its player has gone: name, portrait, coins and sex are cleared, while
    // account, tag, voice fields and Value226 stay. The last equals the seat bit, 4 for the right
    // player and 2 for the left.
    auto kept = [&](int s, const char* account, const char* tag, const QString& set, double v226) {
        const flow::PlayerInfoRecord& p = f.fl().PlayerInfo[static_cast<size_t>(s)];
        EXPECT_TRUE(p.Nickname.isEmpty()) << s;
        EXPECT_TRUE(p.PortraitCode.isEmpty()) << s;
        EXPECT_EQ(p.Coins, 0) << s;
        EXPECT_EQ(p.Sex, 0) << s;
        EXPECT_EQ(p.AccountId, account) << s;
        EXPECT_EQ(p.Tag, u(tag)) << s;
        EXPECT_EQ(p.VoiceCode, "0027") << s;
        EXPECT_EQ(p.VoiceSet, set) << s;
        EXPECT_EQ(p.Value226, v226) << s;
    };
    f.dispatch(wire::PlayerLeft("right04"));   // a departure between hands
    kept(2, "right04", "丁", rightSet, 4);

    // Read before the return to the hall, so it is the value that must survive it.
    const QString leftSet = f.fl().PlayerInfo[1].VoiceSet;
    f.rig.client->entry([&] { f.sh().ReturnToHall(); });
    kept(1, "left02", "玩", leftSet, 2);
    // The seat forgets the account although PlayerInfo still holds it, so the two must not be
    // treated as one.
    EXPECT_TRUE(f.fl().Seats[1].AccountId.isEmpty());
    EXPECT_EQ(f.fl().VoiceSetUsed, (std::array<int16_t, 3>{0, 0, 0}));
}

TEST(LawfulChat, APrivateTargetIsReadAsAWholeByte)
{
    AssembledTable t;
    t.dispatch(wire::Record(1, 1, "user01"));
    t.dispatch(wire::Record(1, 2, "left02"));
    t.dispatch(wire::Record(1, 4, "right04"));
    chat::Chat& chat = t.rig.client->chat();
    // Reads the newest line of the talk list; it needs at least one line there.
    auto lastLine = [&] { return chat.talk().Text1.List(chat.talk().Text1.ListCount() - 1); };
    // 0x14: bit index 4, the left seat; its low nibble alone would name the right.
    t.dispatch(wire::Chat(4, "hi", 0x14));
    EXPECT_EQ(lastLine(), u("nright04对nleft02说道： hi"));
    // The own bit as target is shown as "you" in place of a nickname.
    t.dispatch(wire::Chat(4, "yo", 1));
    EXPECT_EQ(lastLine(), u("nright04对你说道： yo"));
}
