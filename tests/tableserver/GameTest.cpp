// The table model with people and bots on the virtual clock: readiness,
// the deal, the turn limit, seats held for a reconnect, departures,
// illegal moves and spectators.
#include "ModelSupport.h"

#include "game/Bot.h"

#include <gtest/gtest.h>

using namespace tablegame;
using tabletest::Journal;
using tabletest::Person;
using tabletest::Recorder;

namespace {

constexpr int BotDelay = 900;

struct Table : ::testing::Test {
    ManualScheduler clock;
    std::vector<std::string> lines;
    std::unique_ptr<Game> game;
    Journal a, b, watcher;

    void make(int seats = 3, bool moveAtLimit = false)
    {
        GameOptions o;
        o.seats = seats;
        o.moveAtLimit = moveAtLimit;
        o.seed = 5;
        o.botDelayMs = BotDelay;
        game = std::make_unique<Game>(o, clock, [this](const std::string& l) { lines.push_back(l); });
    }
    int sit(Journal& j, const std::string& account) { return game->sit(Person(account), std::make_unique<Recorder>(j)); }
    bool logged(const std::string& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // Lets the bots act until a person is to move or the hand is over.
    void untilPersonMoves()
    {
        for (int i = 0; i < 200 && game->hand() && !game->isHuman(game->hand()->toMove()); ++i)
            clock.advance(BotDelay);
    }
    // Lets `ms` pass, the people whose links are up moving at once as the
    // bots would: the turn limit never runs out for them.
    void passWithPeopleMoving(int ms)
    {
        while (ms > 0) {
            if (game->hand()) {
                const int s = game->hand()->toMove();
                if (game->isHuman(s) && game->isLinked(s)) {
                    ASSERT_EQ(game->move(s, ChooseBotMove(*game->hand(), s)), MoveResult::Accepted);
                    continue;
                }
            }
            const int step = std::min(ms, BotDelay);
            clock.advance(step);
            ms -= step;
        }
    }
    // The people play as the bots would, the bots after their delay.
    void playOut()
    {
        for (int i = 0; i < 1000 && game->hand(); ++i) {
            const int s = game->hand()->toMove();
            if (game->isHuman(s))
                ASSERT_EQ(game->move(s, ChooseBotMove(*game->hand(), s)), MoveResult::Accepted);
            else
                clock.advance(BotDelay);
        }
        ASSERT_EQ(game->hand(), nullptr);
    }
    void dealWithTwoPeople()
    {
        make();
        ASSERT_EQ(sit(a, "p1"), 0);
        ASSERT_EQ(sit(b, "p2"), 1);
        clock.advance(BotDelay);
        game->ready(0);
        game->ready(1);
        ASSERT_NE(game->hand(), nullptr);
    }
    void dealWithOnePerson()
    {
        make();
        ASSERT_EQ(sit(a, "p1"), 0);
        clock.advance(BotDelay);
        game->ready(0);
        ASSERT_NE(game->hand(), nullptr);
    }
};

} // namespace

TEST_F(Table, APersonAndTwoBotsPlayAHandToTheSettlementAndTheNextDeal)
{
    make();
    ASSERT_EQ(sit(a, "p1"), 0);
    EXPECT_TRUE(a.heard("welcomed"));
    EXPECT_FALSE(game->isHuman(1));
    clock.advance(BotDelay);
    EXPECT_TRUE(a.heard("ready 1"));
    EXPECT_TRUE(a.heard("ready 2"));
    EXPECT_EQ(game->hand(), nullptr);   // the person has not readied yet

    game->ready(0);
    ASSERT_NE(game->hand(), nullptr);
    EXPECT_EQ(a.cards.size(), 16u);
    ASSERT_EQ(a.reports.size(), 1u);
    EXPECT_TRUE(a.reports[0].newTrick);
    EXPECT_EQ(a.reports[0].next, game->hand()->toMove());

    playOut();
    ASSERT_EQ(a.settlements.size(), 1u);
    const Settlement& st = a.settlements[0];
    EXPECT_EQ(a.reports.back().next, -1);
    EXPECT_EQ(a.reports.back().seat, st.winner);
    EXPECT_EQ(game->profile(0).coins, 10000 + st.rows[0].coins);

    // Logging in again between hands keeps the seat and the numbers.
    Journal again;
    ASSERT_EQ(sit(again, "p1"), 0);
    EXPECT_TRUE(again.heard("welcomed"));
    EXPECT_EQ(game->profile(0).coins, 10000 + st.rows[0].coins);
    EXPECT_EQ(game->profile(0).wins + game->profile(0).losses, 1);

    // The next hand waits for the person again; the winner leads it.
    EXPECT_GE(a.readyAsks, 1);
    clock.advance(BotDelay);
    EXPECT_EQ(game->hand(), nullptr);
    game->ready(0);
    ASSERT_NE(game->hand(), nullptr);
    EXPECT_EQ(game->handNumber(), 2);
    EXPECT_EQ(game->hand()->toMove(), st.winner);
}

// The server never moves for a player: one who lets the limit run out,
// leading or following, is taken for gone and the others' table ends.
TEST_F(Table, TheTurnLimitTakesASilentPersonForGoneAndNeverMovesForHim)
{
    for (const bool lead : {true, false}) {
        SCOPED_TRACE(lead ? "leading" : "following");
        a = {};
        b = {};
        lines.clear();
        dealWithTwoPeople();
        // To a person's turn of the kind wanted, both people playing as bots would.
        for (int i = 0; i < 400 && game->hand(); ++i) {
            untilPersonMoves();
            if (!game->hand() || game->hand()->leading() == lead)
                break;
            const int s = game->hand()->toMove();
            ASSERT_EQ(game->move(s, ChooseBotMove(*game->hand(), s)), MoveResult::Accepted);
        }
        ASSERT_NE(game->hand(), nullptr);
        ASSERT_EQ(game->hand()->leading(), lead);
        const int silent = game->hand()->toMove();
        Journal& other = silent == 0 ? b : a;
        const size_t before = other.reports.size();
        clock.advance(game->options().turnLimitMs - 1);
        ASSERT_NE(game->hand(), nullptr);
        clock.advance(1);
        EXPECT_TRUE(logged("turn limit " + std::to_string(silent)));
        EXPECT_EQ(other.reports.size(), before);   // no move reported for him
        EXPECT_TRUE(other.heard("left in play " + std::to_string(silent)));
        EXPECT_EQ(game->hand(), nullptr);
        EXPECT_FALSE(game->isHuman(silent));
    }
}

// Told to, the server moves for a person at the limit instead, as the
// client's own time-out would, and reports that move to the person too.
TEST_F(Table, AtTheLimitTheServerCanMoveForThePerson)
{
    make(3, true);
    ASSERT_EQ(sit(a, "p1"), 0);
    clock.advance(BotDelay);
    game->ready(0);
    ASSERT_NE(game->hand(), nullptr);
    for (int turn = 0; turn < 3 && game->hand(); ++turn) {
        untilPersonMoves();
        if (!game->hand())
            break;
        ASSERT_EQ(game->hand()->toMove(), 0);
        const Move expected = TimeoutMove(*game->hand(), 0);
        const size_t before = a.reports.size();
        clock.advance(game->options().turnLimitMs - 1);
        ASSERT_EQ(a.reports.size(), before);
        clock.advance(1);
        ASSERT_EQ(a.reports.size(), before + 1) << turn;
        const Report& r = a.reports.back();
        EXPECT_EQ(r.seat, 0);
        EXPECT_EQ(r.move.pass, expected.pass);
        EXPECT_EQ(r.move.cards, expected.cards);
        EXPECT_TRUE(game->isHuman(0));
    }
    EXPECT_FALSE(a.heard("left in play 0"));
}

TEST_F(Table, ALostLinkHoldsTheHandUntilTheReconnect)
{
    dealWithOnePerson();
    untilPersonMoves();
    ASSERT_EQ(game->hand()->toMove(), 0);
    const size_t before = a.reports.size();
    game->linkLost(0);
    clock.advance(60000);   // longer than the turn limit: the turn waits for the link
    ASSERT_NE(game->hand(), nullptr);
    EXPECT_TRUE(game->isHuman(0));
    EXPECT_EQ(a.reports.size(), before);

    game->linkBack(0);
    EXPECT_EQ(game->move(0, ChooseBotMove(*game->hand(), 0)), MoveResult::Accepted);
    EXPECT_EQ(a.reports.size(), before + 1);
    passWithPeopleMoving(game->options().holdInHandMs);   // the old hold is gone
    EXPECT_TRUE(game->isHuman(0));
}

// Back from a lost link at its own turn, a client that does not move (its
// move went with the old link) is taken for gone at the turn limit.
TEST_F(Table, TheTurnLimitRunsAgainOnceTheLinkIsBack)
{
    dealWithOnePerson();
    untilPersonMoves();
    ASSERT_EQ(game->hand()->toMove(), 0);
    game->linkLost(0);
    clock.advance(1000);
    game->linkBack(0);
    clock.advance(game->options().turnLimitMs - 1);
    ASSERT_NE(game->hand(), nullptr);
    clock.advance(1);
    EXPECT_TRUE(logged("turn limit 0"));
    EXPECT_EQ(game->hand(), nullptr);
}

TEST_F(Table, NoReconnectInTimeEndsTheTableForTheOthers)
{
    dealWithTwoPeople();
    game->linkLost(1);
    passWithPeopleMoving(game->options().holdInHandMs - 1);
    EXPECT_NE(game->hand(), nullptr);
    clock.advance(1);
    EXPECT_EQ(game->hand(), nullptr);
    EXPECT_TRUE(a.heard("left in play 1"));
    EXPECT_FALSE(b.heard("left in play 1"));
    EXPECT_EQ(game->humans(), 0);
}

TEST_F(Table, DeparturesBetweenHandsHandTheSeatBackToABot)
{
    make();
    ASSERT_EQ(sit(a, "p1"), 0);
    ASSERT_EQ(sit(b, "p2"), 1);
    EXPECT_TRUE(a.heard("left 1 *bot2"));   // the bot made room
    EXPECT_TRUE(a.heard("seated 1"));
    a.events.clear();
    game->leave(1);
    EXPECT_EQ(a.events, (std::vector<std::string>{"left 1 p2", "seated 1"}));
    EXPECT_FALSE(game->isHuman(1));
    clock.advance(BotDelay);
    EXPECT_TRUE(a.heard("ready 1"));

    // A lost link between hands is held briefly, then the seat goes.
    ASSERT_EQ(sit(b, "p2"), 1);
    game->linkLost(1);
    clock.advance(game->options().holdBetweenHandsMs);
    EXPECT_TRUE(a.heard("left 1 p2"));
    EXPECT_FALSE(game->isHuman(1));
}

TEST_F(Table, LeavingDuringAHandEndsTheTable)
{
    dealWithTwoPeople();
    game->leave(1);
    EXPECT_TRUE(a.heard("left in play 1"));
    EXPECT_EQ(game->hand(), nullptr);
    EXPECT_EQ(game->humans(), 0);
}

TEST_F(Table, IllegalMovesEndTheTableOutOfTurnMovesAreIgnored)
{
    dealWithOnePerson();
    untilPersonMoves();
    const Hand& h = *game->hand();
    const CardCode theirs = h.held(1).front();
    EXPECT_EQ(game->move(1, Move::Pass()), MoveResult::Ignored);
    EXPECT_EQ(game->move(0, Move::Play(rules::Single, {theirs})), MoveResult::Illegal);
    EXPECT_TRUE(a.heard("ended 非法出牌，游戏结束！"));
    EXPECT_TRUE(logged("move 0 illegal"));
    EXPECT_EQ(game->hand(), nullptr);
    EXPECT_EQ(game->humans(), 0);
}

TEST_F(Table, AFreshLoginDuringAHandEndsTheOthersTable)
{
    dealWithTwoPeople();
    Journal again;
    EXPECT_EQ(sit(again, "p2"), 0);   // seated afresh at the emptied table
    EXPECT_TRUE(a.heard("left in play 1"));
    EXPECT_TRUE(again.heard("welcomed"));
    EXPECT_EQ(game->humans(), 1);
}

TEST_F(Table, SpectatorsWatchTheViewSeatAndEndOnADeparture)
{
    make(2);
    EXPECT_FALSE(game->canWatch());
    make(3);
    ASSERT_TRUE(game->canWatch());
    ASSERT_NE(game->watch(std::make_unique<Recorder>(watcher)), nullptr);
    EXPECT_TRUE(watcher.heard("welcomed"));
    sit(a, "p1");   // a bot gives up its seat: a departure
    EXPECT_TRUE(watcher.heard("left 0 *bot1"));
    EXPECT_TRUE(game->watchers().empty());

    Journal late;
    game->watch(std::make_unique<Recorder>(watcher));
    clock.advance(BotDelay);
    game->ready(0);
    ASSERT_NE(game->hand(), nullptr);
    EXPECT_EQ(watcher.cards, game->hand()->dealt(Game::ViewSeat));
    EXPECT_EQ(watcher.reports.size(), 1u);
    // One who comes during a hand sees nothing of it.
    game->watch(std::make_unique<Recorder>(late));
    untilPersonMoves();
    game->move(0, ChooseBotMove(*game->hand(), 0));
    EXPECT_GT(watcher.reports.size(), 1u);
    EXPECT_TRUE(late.reports.empty());
    EXPECT_TRUE(late.cards.empty());
}
