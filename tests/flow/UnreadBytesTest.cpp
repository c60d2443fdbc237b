// The assembled client fed each server command twice: once as a clean frame,
// once with every byte the client does not read filled with seeded noise.
// What it holds, shows, plays and sends must be the same, right after the
// frame and after 20 seconds of ticks (countdowns, automatic moves).
#include "BytesRead.h"
#include "ClientSnapshot.h"
#include "WireFrames.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace testsupport;
using protocol::Frame;
namespace br = bytesread;

namespace {

// One command to test. The setup brings a fresh table to the state the frame arrives in and may be
// empty, for a frame that meets a table without players. The mask marks the bytes the client reads
// in that state, so the same frame can need a different mask after another setup.
struct Scenario {
    const char* what;
    std::function<void(AssembledTable&)> setup;
    Frame frame;
    br::Mask read;
};

constexpr int Trials = 4;
// Long enough for the restart after a settlement, whose 15 second countdown sends the automatic
// ready at second 16.
constexpr int AfterMs = 20000;

struct Outcome {
    Snapshot now, later;
};

// Plays the scenario on a table of its own and takes two snapshots, right after the frame and
// AfterMs later. The table lives only in the inner block: it must be gone before the deferred
// deletes are flushed, or deletions posted on its way out would be left for the next run.
Outcome Run(const Scenario& sc, const Frame& f)
{
    Outcome o;
    {
        AssembledTable t;
        if (sc.setup)
            sc.setup(t);
        t.dispatch(f);
        o.now = t.take();
        t.run(AfterMs);
        o.later = t.take();
    }
    // The client's windows go for good before the next client shows its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return o;
}

// Takes a clean run as the reference and requires every noisy run to match it in both snapshots.
// An ASSERT failure returns from this function only, so the scenarios after it still run.
void ExpectNoiseChangesNothing(const Scenario& sc, uint32_t seed)
{
    SCOPED_TRACE(sc.what);
    const Outcome clean = Run(sc, sc.frame);
    // The same clean frame twice: the snapshot itself must be steady.
    const Outcome again = Run(sc, sc.frame);
    ASSERT_EQ(Snapshot::FirstDifference(clean.now, again.now), "");
    ASSERT_EQ(Snapshot::FirstDifference(clean.later, again.later), "");
    // One generator serves all the trials, so each trial draws new noise, while the fixed seed
    // repeats the same series on the next test run.
    std::mt19937 gen(seed);
    for (int t = 0; t < Trials; ++t) {
        const Frame noisy = br::Noisy(sc.frame, sc.read, gen);
        const Outcome got = Run(sc, noisy);
        EXPECT_EQ(Snapshot::FirstDifference(clean.now, got.now), "") << "trial " << t << ", right after the frame";
        EXPECT_EQ(Snapshot::FirstDifference(clean.later, got.later), "") << "trial " << t << ", 20 seconds later";
    }
}

// Each scenario gets the next seed, so the seven play reports use 200 to 206. The tests start 100
// apart, which keeps their seeds from meeting; inserting a scenario shifts the seeds of those
// behind it.
void RunAll(const std::vector<Scenario>& scenarios, uint32_t seed)
{
    for (const Scenario& sc : scenarios)
        ExpectNoiseChangesNothing(sc, seed++);
}

// Three seats, the own bit 1, left 2, right 4.
void SeatThree(AssembledTable& t)
{
    t.dispatch(wire::Record(1, 1, "user01"));
    t.dispatch(wire::Record(1, 2, "left02"));
    t.dispatch(wire::Record(1, 4, "right04"));
}

// Seated and dealt; the opening report hands the first move to `first`.
void Dealt(AssembledTable& t, uint8_t first = 2)
{
    SeatThree(t);
    t.dispatch(wire::Deal(wire::SixteenCards(), 1));
    t.dispatch(wire::Report(1, first, 1));
}

} // namespace

TEST(UnreadBytes, Deal)
{
    std::vector<wire::CardBytes> cards = wire::SixteenCards();
    cards[5] = wire::Wild(9, 4, 6);
    const Frame deal = wire::Deal(cards, 4);
    RunAll({{"a deal with a wild nine", SeatThree, deal, br::Deal()}}, 100);
}

TEST(UnreadBytes, PlayReports)
{
    // The wild card of rank 11 carries 7 as its last value, the rank of the card beside it, so the
    // two make a pair.
    const Frame pair = wire::Report(2, 4, 0, 2, {wire::Plain(7, 4, 40), wire::Wild(11, 2, 41, 7)});
    const Frame toOwn = wire::Report(2, 1, 0, 1, {wire::Plain(9, 1, 42)});
    const Frame own = wire::Report(1, 2, 0, 1, {wire::Plain(3, 1, 1)});
    const Frame pass = wire::Report(4, 1, 1);
    const Frame bomb = wire::Report(4, 2, 0, 9, {wire::Plain(6, 1, 50), wire::Plain(6, 2, 51), wire::Plain(6, 4, 52),
                                                  wire::Plain(6, 8, 53)});
    const Frame last = wire::Report(2, 0, 0, 1, {wire::Plain(14, 8, 60)});
    // Three reports of five cards take the left seat from sixteen to one, so the next single is
    // its last card. The start values 70, 75 and 80 keep the card numbers of the runs apart.
    auto nearlyOut = [](AssembledTable& t) {
        Dealt(t);
        for (uint8_t i = 0; i < 3; ++i)
            t.dispatch(wire::Report(2, 2, 0, 3, wire::PlainRun(5, 2, static_cast<uint8_t>(70 + 5 * i))));
    };
    // This table has no link, so no move of its own goes out: the turn is
    // left as the own move leaves it.
    auto ownMoved = [](AssembledTable& t) {
        Dealt(t, 1);
        t.rig.fl().CanPlay = 0;
    };
    // The own seat's frame appears twice with different masks: which bytes count depends on
    // whether the client has already made the move itself, with CanPlay at 0, or the server plays
    // for a seat that has not moved.
    RunAll({
        {"the left seat's pair, the right seat next", [](AssembledTable& t) { Dealt(t); }, pair, br::PlayReport(pair, br::Mover::OtherSeat)},
        {"a single, the own seat next", [](AssembledTable& t) { Dealt(t); }, toOwn, br::PlayReport(toOwn, br::Mover::OtherSeat)},
        {"the own seat's play after its own move, filed as shown", ownMoved, own,
         br::PlayReport(own, br::Mover::OwnMove)},
        {"the server's play for the own seat", [](AssembledTable& t) { Dealt(t, 1); }, own,
         br::PlayReport(own, br::Mover::ServerForOwnSeat)},
        {"a pass that gives the own seat a new trick", [](AssembledTable& t) { Dealt(t); }, pass, br::PlayReport(pass, br::Mover::OtherSeat)},
        {"a bomb", [](AssembledTable& t) { Dealt(t, 4); }, bomb, br::PlayReport(bomb, br::Mover::OtherSeat)},
        {"the last card, next seat 0", nearlyOut, last, br::PlayReport(last, br::Mover::OtherSeat)},
    }, 200);
}

TEST(UnreadBytes, Settlements)
{
    // Three seats: the left seat played five cards and holds eleven.
    wire::SettlementFields s;
    s.room = 3;
    s.seatA = 2;
    s.seatB = 4;
    // The block sizes must agree with the setup, where the left seat plays five of its sixteen
    // cards, leaving eleven, and the right seat none. The mask is given the same 11 and 16.
    s.blockA = wire::PlainRun(11, 1, 100);
    s.blockB = wire::PlainRun(16, 4, 120);
    s.tax = 5;
    s.rows = {{1, true, 30, 25, 12, true}, {2, false, 10, 10, 0, false, true}, {4, false, 20, 15, 41}};
    s.pigeon = 2;
    s.cap = 1;
    const Frame three = wire::Settlement(s);
    auto leftPlayed = [](AssembledTable& t) {
        Dealt(t);
        t.dispatch(wire::Report(2, 4, 0, 3, wire::PlainRun(5, 2, 70)));
    };

    // Two seats: the left seat holds all sixteen.
    wire::SettlementFields two;
    two.room = 2;
    two.roomType = 0;   // a gold-bar room
    two.seatA = 2;
    two.blockA = wire::PlainRun(16, 2, 100);
    two.rows = {{1, true, 40, 40}, {2, false, 40, 40}};
    const Frame twoSeats = wire::Settlement(two);
    auto seatTwo = [](AssembledTable& t) {
        wire::RecordFields r;
        r.twoSeats = true;
        r.account = "user01";
        t.dispatch(wire::Record(r));
        r.account = "left02";
        r.seat = 2;
        t.dispatch(wire::Record(r));
        t.dispatch(wire::Deal(wire::SixteenCards(), 2));
        t.dispatch(wire::Report(1, 2, 1));
    };
    RunAll({
        {"three seats, eleven and sixteen cards revealed", leftPlayed, three, br::Settlement(3, 11, 16)},
        {"two seats, a gold-bar room", seatTwo, twoSeats, br::Settlement(2, 16, 0)},
    }, 300);
}

TEST(UnreadBytes, SeatStates)
{
    // Every record of a wealth room carries its multiplier; a record without
    // one would hide it again.
    auto withWealth = [](AssembledTable& t) {
        for (auto [seat, account] : {std::pair<uint8_t, const char*>{1, "user01"}, {2, "left02"}, {4, "right04"}}) {
            wire::RecordFields r;
            r.seat = seat;
            r.account = account;
            r.wealth = 5;
            t.dispatch(wire::Record(r));
        }
        // Without a multiplier on show this would be the same case as the next scenario. A failure
        // here leaves only the lambda; the scenario still runs on.
        ASSERT_EQ(t.rig.fl().WealthMultiplier, 5);
    };
    const Frame wealth = wire::SeatState(0, 0, 0, 8);
    const Frame left = wire::SeatState(1, 2);
    const Frame ignored = wire::SeatState(1, 15);
    const Frame two = wire::SeatState(2, 4);
    const Frame ownShort = wire::SeatState(3, 1, 1);
    const Frame otherShort = wire::SeatState(9, 4, 4);
    // The first flag of the mask says that a multiplier is showing, the second that the own seat
    // is the one short of coins; they change which bytes count for the same kind of frame.
    RunAll({
        {"a wealth update while a multiplier shows", withWealth, wealth, br::SeatState(0, true, false)},
        {"a wealth update with none shown", SeatThree, wealth, br::SeatState(0, false, false)},
        {"the left seat left during the hand", [](AssembledTable& t) { Dealt(t); }, left, br::SeatState(1, false, false)},
        {"a departure of seat byte 15", [](AssembledTable& t) { Dealt(t); }, ignored, br::SeatState(1, false, false)},
        {"sub-code 2", [](AssembledTable& t) { Dealt(t); }, two, br::SeatState(2, false, false)},
        {"the own seat short of coins", SeatThree, ownShort, br::SeatState(3, false, true)},
        {"the right seat short of coins", SeatThree, otherShort, br::SeatState(9, false, false)},
    }, 400);
}

TEST(UnreadBytes, ConnectionAnswers)
{
    const Frame accepted = wire::LoginAnswer(1);
    const Frame withAddress = wire::LoginAnswer(1, "http://127.0.0.1:9/first");
    const Frame refused = wire::LoginAnswer(2);
    const Frame rejected = wire::LoginAnswer(0);
    const Frame granted = wire::ReconnectAnswer(1);
    const Frame notGranted = wire::ReconnectAnswer(5);
    // The login masks are built from the frame, since an address may or may not be there, while
    // the reconnect mask is the same for a granted and a refused answer.
    RunAll({
        {"an accepted login without an address", nullptr, accepted, br::LoginAnswer(accepted)},
        {"an accepted login with an address", SeatThree, withAddress, br::LoginAnswer(withAddress)},
        {"a refused login", nullptr, refused, br::LoginAnswer(refused)},
        {"a rejected login", nullptr, rejected, br::LoginAnswer(rejected)},
        {"a granted reconnect", [](AssembledTable& t) { Dealt(t); }, granted, br::ReconnectAnswer()},
        {"a refused reconnect", [](AssembledTable& t) { Dealt(t); }, notGranted, br::ReconnectAnswer()},
    }, 500);
}

TEST(UnreadBytes, Chat)
{
    const Frame line = wire::Chat(2, "nleft02\xCB\xB5\xB5\xC0\xA3\xBA hi");
    const Frame secret = wire::Chat(4, "psst", 1);
    const Frame phrase = wire::Chat(2, "x", 0, 1, 2);
    const Frame system = wire::Chat(0, "\xCF\xB5\xCD\xB3 text");
    const Frame notice = wire::VoiceNotice(2, 27);
    // All five run with three players seated, so that seats 2 and 4 have someone behind them.
    RunAll({
        {"a public line", SeatThree, line, br::Chat(line)},
        {"a private line to the own seat", SeatThree, secret, br::Chat(secret)},
        {"a quick phrase", SeatThree, phrase, br::Chat(phrase)},
        {"a system text", SeatThree, system, br::Chat(system)},
        {"a voice-code notice", SeatThree, notice, br::Chat(notice)},
    }, 600);
}

TEST(UnreadBytes, PlayerRecords)
{
    wire::RecordFields r;
    r.receiver = 1;
    r.seat = 4;
    r.account = "right04";
    // The literal is split because a hex escape takes all the hex digits that follow, and b is
    // one: unsplit, the last escape would read D2B.
    r.nickname = "\xD2\xD2" "b";
    r.portrait = "w3";
    r.coins = 25000;
    r.ready = true;
    r.dialect = 27;
    r.wealth = 6;
    Frame full = wire::Record(r);
    wire::PutText(full, 72, "\xB1\xB1\xBE\xA9");
    wire::PutText(full, 112, "\xB5\xDA\xD2\xBB");
    wire::PutText(full, 184, "\xCD\xE6");
    wire::PutLe(full, 152, 4, 3);
    // Byte 6 at 16 is the highest value at which the wealth still counts; 17 is the first at which
    // it is ignored.
    const Frame sixteen = wire::Put(full, {{6, 16}});
    const Frame seventeen = wire::Put(full, {{6, 17}});
    // The first record of a link gives the own bit from its byte 6, so 16 and 17 are tried only
    // after an earlier record has set it to 1.
    auto twoSeated = [](AssembledTable& t) {
        t.dispatch(wire::Record(1, 1, "user01"));
        t.dispatch(wire::Record(1, 2, "left02"));
    };
    RunAll({
        {"the first record of the link", nullptr, full, br::PlayerRecord(full)},
        {"the record that completes the table", twoSeated, full, br::PlayerRecord(full)},
        {"byte 6 = 16", twoSeated, sixteen, br::PlayerRecord(sixteen)},
        {"byte 6 = 17: the wealth unread", twoSeated, seventeen, br::PlayerRecord(seventeen)},
    }, 700);
}

TEST(UnreadBytes, DeparturesNoticeAndReady)
{
    const Frame left = wire::PlayerLeft("left02");
    const Frame notice = wire::Notice("\xB7\xFE\xCE\xF1\xC6\xF7 closed");
    const Frame ready = wire::PlayerReady("left02");
    // With the right player ready beforehand, the same frame makes both others ready and clears
    // the table; without it, only the left player's sign shows.
    auto rightReady = [](AssembledTable& t) {
        SeatThree(t);
        t.dispatch(wire::PlayerReady("right04"));
    };
    RunAll({
        {"a player leaves between hands", SeatThree, left, br::PlayerLeft(left)},
        {"a closing notice", SeatThree, notice, br::Notice(notice)},
        {"the left player is ready", SeatThree, ready, br::PlayerReady(ready)},
        {"both others ready: the table clears", rightReady, ready, br::PlayerReady(ready)},
    }, 800);
}
