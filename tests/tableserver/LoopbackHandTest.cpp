// Whole hands over real loopback connections: the login, the records, the
// deal after the ready, plays from the hints, the settlement, the next deal;
// an illegal move; a two-seat table.
#include "LoopbackSupport.h"


using namespace tabletest;
using protocol::Frame;

namespace {

// Cards each seat bit has played, from the reports.
std::map<uint8_t, int> PlayedBySeat(const TestClient& c)
{
    std::map<uint8_t, int> played;
    for (const Frame& f : c.got)
        if (f.command() == protocol::CmdPlayReport)
            played[f.seat()] += static_cast<int>(protocol::DecodePlayReport(f)->Cards.size());
    return played;
}

} // namespace

TEST_F(Loopback, APlayerLogsInPlaysFromTheHintsAndSeesTheSettlementAndTheNextDeal)
{
    start();
    auto c = join("p1", "k1");
    ASSERT_GE(c->got.size(), 4u);
    // The login answer first, then the records: nothing seat-addressed before them.
    const auto answer = protocol::DecodeLoginAnswer(c->got[0]);
    ASSERT_TRUE(answer && answer->accepted());
    const std::array<uint8_t, 2> session{c->got[0][260], c->got[0][261]};
    EXPECT_NE(session[0], 0);
    std::vector<uint8_t> described;
    for (size_t i = 1; i <= 3; ++i) {
        const auto r = protocol::DecodePlayerRecord(c->got[i]);
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->ReceiverSeatByte, 1);   // the receiver's own bit in every record
        EXPECT_FALSE(r->TwoSeats);
        described.push_back(r->seatBit());
    }
    EXPECT_EQ(described, (std::vector<uint8_t>{1, 2, 4}));
    EXPECT_EQ(protocol::DecodePlayerRecord(c->got[1])->AccountId, "p1");
    // The bots are ready, told with 23s.
    ASSERT_TRUE(c->waitFor([&] { return c->all(protocol::CmdPlayerReady).size() == 2; }));

    // A move outside a hand is ignored.
    protocol::Move stray;
    stray.Seat = c->ownBit;
    c->sendQueued(protocol::EncodeMove(stray));
    c->ready();
    const auto deal = c->waitCommand(protocol::CmdDeal);
    ASSERT_TRUE(deal);
    const auto settlement = c->playUntilSettled();
    ASSERT_TRUE(settlement);
    EXPECT_TRUE(c->all(protocol::CmdServerNotice).empty());
    for (const Frame& f : c->got)
        EXPECT_EQ((std::array<uint8_t, 2>{f[260], f[261]}), session) << int(f.command());

    // The opening report, then turns in seat order; the last card's report names no seat (0).
    const auto reports = c->all(protocol::CmdPlayReport);
    const auto opening = protocol::DecodePlayReport(reports.front());
    EXPECT_TRUE(opening->NewTrick);
    EXPECT_TRUE(opening->passed());
    EXPECT_EQ(reports.back()[11], 0);
    for (size_t i = 1; i + 1 < reports.size(); ++i) {
        const auto r = protocol::DecodePlayReport(reports[i]);
        EXPECT_FALSE(r->NewTrick && !r->passed());   // only passes hand over a trick
        EXPECT_NE(r->NextSeat, 0);
    }

    // The settlement reveals exactly the cards the losers still hold.
    const auto st = protocol::DecodeSettlement(*settlement);
    ASSERT_TRUE(st);
    ASSERT_EQ(st->Rows.size(), 3u);
    const auto played = PlayedBySeat(*c);
    int64_t sum = 0;
    uint8_t winner = 0;
    for (const auto& row : st->Rows) {
        sum += row.Positive ? int64_t(row.Score) : -int64_t(row.Score);
        EXPECT_EQ(row.CoinChange, row.Score * 10);
        if (row.Positive)
            winner = row.Seat;
    }
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(played.at(winner), 16);
    EXPECT_EQ(st->RevealA.size(), size_t(16 - played.at(st->RevealSeatA)));
    EXPECT_EQ(st->RevealB.size(), size_t(16 - played.at(st->RevealSeatB)));
    EXPECT_NE(st->RevealSeatA, winner);
    EXPECT_NE(st->RevealSeatB, winner);

    // The next deal comes after the ready, and the winner opens it.
    const size_t before = c->got.size();
    c->ready();
    ASSERT_TRUE(c->waitCommand(protocol::CmdDeal, before));
    const auto open2 = c->waitCommand(protocol::CmdPlayReport, before);
    ASSERT_TRUE(open2);
    EXPECT_EQ(protocol::DecodePlayReport(*open2)->NextSeat, winner);
}

TEST_F(Loopback, AnIllegalMoveEndsTheTableWithANotice)
{
    start();
    auto c = join("p1", "k1");
    c->ready();
    ASSERT_TRUE(c->waitCommand(protocol::CmdDeal));
    const auto d = protocol::DecodeDeal(*c->waitCommand(protocol::CmdDeal));
    // Wait for the own turn, then play a card nobody holds.
    ASSERT_TRUE(c->waitFor([&] {
        for (const Frame& f : c->all(protocol::CmdPlayReport))
            if (f[11] == c->ownBit)
                return true;
        return false;
    }));
    uint8_t unheld = 0;
    while (std::any_of(d->Cards.begin(), d->Cards.end(), [&](int32_t x) { return protocol::CardIdOf(x) == unheld; }))
        ++unheld;
    protocol::Move m;
    m.Seat = c->ownBit;
    m.Pass = false;
    m.Type = rules::Single;
    m.Ids = {unheld};
    c->sendQueued(protocol::EncodeMove(m));
    const auto notice = c->waitCommand(protocol::CmdServerNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(protocol::DecodeServerNotice(*notice)->Text, Text("非法出牌，游戏结束！"));
    EXPECT_EQ(server->game().humans(), 0);
}

TEST_F(Loopback, ATwoSeatTableUsesBitsOneAndTwo)
{
    start({"--seats", "2"});
    auto c = join("p1", "k1", 2);
    const auto records = c->all(protocol::CmdPlayerInfo);
    ASSERT_EQ(records.size(), 2u);
    for (const Frame& f : records) {
        const auto r = protocol::DecodePlayerRecord(f);
        EXPECT_TRUE(r->TwoSeats);
        EXPECT_TRUE(r->seatBit() == 1 || r->seatBit() == 2);
    }
    c->ready();
    const auto settlement = c->playUntilSettled();
    ASSERT_TRUE(settlement);
    const auto st = protocol::DecodeSettlement(*settlement);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->Rows.size(), 2u);
    EXPECT_EQ(st->RevealSeatB, 0);
    for (const Frame& f : c->all(protocol::CmdPlayReport)) {
        EXPECT_TRUE(f.seat() == 1 || f.seat() == 2);
        EXPECT_TRUE(f[11] == 1 || f[11] == 2 || f[11] == 0);
    }
}
