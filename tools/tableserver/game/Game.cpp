/*
 * Runs one table from seating through deal, moves and settlement to the next hand. Every seat
 * holds a participant, a bot where no person sits, and hand_ is set only while a hand is played.
 * Readiness leads through maybeDeal to the deal, then turn and move alternate until finishHand
 * asks for readiness again. A departure during a hand ends it and turns all persons' seats over to
 * bots. Timers for turns and lost links call back into the same methods, so their slots must be
 * cancelled whenever the state they watch goes away.
 */
#include "Game.h"

#include "Bot.h"
#include "BotSeat.h"

#include <algorithm>
#include <utility>

namespace tablegame {

namespace {

const char* const BotNames[] = {"电脑甲", "电脑乙", "电脑丙"};
const char* const BotPortraits[] = {"m3", "w2", "m7"};

// The first hand opens with the seat holding the lowest card dealt.
int LowestCardHolder(const Deal& deal)
{
    int best = 0;
    std::optional<CardCode> lowest;
    for (size_t s = 0; s < deal.hands.size(); ++s)
        for (CardCode c : deal.hands[s])
            if (!lowest || LowerCard(c, *lowest)) {
                lowest = c;
                best = static_cast<int>(s);
            }
    return best;
}

} // namespace

Game::Game(GameOptions options, Scheduler& scheduler, Log log)
    : options_(options), scheduler_(scheduler), log_(std::move(log)), dealer_(options.seed)
{
    options_.seats = std::clamp(options_.seats, 2, MaxSeats);
    seats_.resize(static_cast<size_t>(options_.seats));
    // Every seat gets its participant before the first readyWanted, because forOthers calls each
    // seat's `who` without a null test.
    for (int s = 0; s < seatCount(); ++s)
        seatBot(s);
    for (int s = 0; s < seatCount(); ++s)
        seat_(s).who->readyWanted(s);
}

Game::~Game()
{
    // The timer callbacks hold `this`, so they are cancelled before the members go.
    cancelTimer(turnLimit_);
    for (Seat& s : seats_)
        cancelTimer(s.hold);
    // Bots cancel their own calls as they go.
    seats_.clear();
    watchers_.clear();
}

int Game::seatOfBit(int bit) const
{
    for (int s = 0; s < seatCount(); ++s)
        if (bit == SeatBit(s))
            return s;
    return -1;
}

int Game::seatOf(const std::string& account) const
{
    for (int s = 0; s < seatCount(); ++s)
        if (!seat_(s).profile.bot && seat_(s).profile.account == account)
            return s;
    return -1;
}

int Game::humans() const
{
    return static_cast<int>(std::count_if(seats_.begin(), seats_.end(), [](const Seat& s) { return !s.profile.bot; }));
}

// Replacing `who` destroys the former participant, and the new bot starts unready. The caller has
// to follow up with readyWanted, or the seat holds up the next deal.
void Game::seatBot(int s)
{
    Seat& seat = seat_(s);
    cancelTimer(seat.hold);
    // Names go round by bots made, not by seat: the fourth bot has 3 % 3 = 0 and takes the first
    // name again.
    const int n = botsMade_++ % MaxSeats;
    seat.profile = PlayerProfile{};
    seat.profile.account = "*bot" + std::to_string(s + 1);
    seat.profile.nickname = BotNames[n];
    seat.profile.portrait = BotPortraits[n];
    seat.profile.sex = seat.profile.portrait[0] == 'w' ? 0 : 1;
    seat.profile.bot = true;
    seat.who = std::make_unique<BotSeat>(*this, scheduler_, options_.botDelayMs);
    seat.ready = false;
    seat.linked = true;
}

// A person already seated may always come back; a new one needs a bot's seat and no hand in play.
bool Game::canSit(const std::string& account) const
{
    if (seatOf(account) >= 0)
        return true;
    return !hand_ && humans() < seatCount();
}

void Game::installHuman(int s, PlayerProfile who, std::unique_ptr<Participant> link)
{
    Seat& seat = seat_(s);
    // A hold still running from the former link would otherwise remove the new arrival.
    cancelTimer(seat.hold);
    seat.profile = std::move(who);
    seat.profile.bot = false;
    seat.who = std::move(link);
    seat.ready = false;
    seat.linked = true;
}

int Game::sit(PlayerProfile who, std::unique_ptr<Participant> link)
{
    // The seat request is used up by this login, whether or not it can be met.
    int wanted = std::exchange(nextSeat_, -1);
    int s = seatOf(who.account);
    if (s >= 0 && hand_) {
        // A fresh login knows nothing of the hand: the others' table ends.
        log("seat " + std::to_string(s) + " logged in afresh during a hand");
        // leave() ends the hand and files the profile in known_, where the lookup below finds it
        // again.
        leave(s);
        s = -1;
    }
    // A request counts only for another seat that a bot holds, and only between hands.
    if (wanted == s || wanted < 0 || wanted >= seatCount() || hand_ || !seat_(wanted).profile.bot) {
        wanted = -1;
    } else if (s >= 0) {
        log("seat " + std::to_string(s) + " given up for seat " + std::to_string(wanted));
        leave(s);
        s = -1;
    }
    // The player's numbers carry over from the seat or from an earlier visit.
    const PlayerProfile* before = s >= 0 ? &profile(s) : nullptr;
    // A seated profile is preferred to the known_ entry, which is written only when the person
    // leaves and so lacks later results.
    if (const auto k = known_.find(who.account); !before && k != known_.end())
        before = &k->second;
    // The numbers are copied now because `before` may point into the seat that installHuman
    // overwrites.
    if (before) {
        who.coins = before->coins;
        who.wins = before->wins;
        who.losses = before->losses;
        who.logins = before->logins + 1;
    }
    if (s >= 0) {
        installHuman(s, std::move(who), std::move(link));
        log("seat " + std::to_string(s) + " taken again by " + profile(s).account);
        participant(s)->welcomed(s);
        maybeDeal();
        return s;
    }
    if (!canSit(who.account))
        return -1;
    s = wanted >= 0 ? wanted : 0;
    while (!seat_(s).profile.bot)
        ++s;   // canSit saw a bot's seat
    // The bot gives up its seat as any player leaves between hands.
    const PlayerProfile bot = profile(s);
    // The others hear of the bot's departure while its profile is still in place, and of the
    // arrival once the new one is. Spectators are dropped in between and hear only the first.
    forOthers(s, [&](Participant& p) { p.playerLeft(s, bot); });
    dropWatchers();
    installHuman(s, std::move(who), std::move(link));
    log("seat " + std::to_string(s) + " taken by " + profile(s).account);
    forOthers(s, [&](Participant& p) { p.playerSeated(s); });
    participant(s)->welcomed(s);
    return s;
}

Participant* Game::watch(std::unique_ptr<Participant> link)
{
    if (!canWatch())
        return nullptr;
    // A new spectator joins watchingHand_ at the next deal and gets no hand events until then.
    watchers_.push_back(std::move(link));
    Participant* p = watchers_.back().get();
    p->welcomed(ViewSeat);
    return p;
}

void Game::unwatch(Participant* link)
{
    // watchingHand_ holds plain pointers to what watchers_ owns, so it is cleared of the link
    // first.
    std::erase(watchingHand_, link);
    std::erase_if(watchers_, [&](const auto& w) { return w.get() == link; });
}

void Game::dropWatchers()
{
    // A spectator's table ends on any departure.
    watchingHand_.clear();
    watchers_.clear();
}

// An `except` of -1 reaches everyone. The callback must not add or remove spectators, since the
// loop runs over watchers_ itself.
void Game::forOthers(int except, const std::function<void(Participant&)>& fn)
{
    for (int s = 0; s < seatCount(); ++s)
        if (s != except)
            fn(*seat_(s).who);
    for (const auto& w : watchers_)
        fn(*w);
}

void Game::forEveryoneInHand(const std::function<void(Participant&)>& fn)
{
    for (Seat& s : seats_)
        fn(*s.who);
    for (Participant* w : watchingHand_)
        fn(*w);
}

void Game::ready(int s)
{
    // A repeated ready is dropped here, so the others are told once per hand.
    if (s < 0 || s >= seatCount() || hand_ || seat_(s).ready)
        return;
    seat_(s).ready = true;
    log("ready " + std::to_string(s));
    forOthers(s, [&](Participant& p) { p.playerReady(s); });
    maybeDeal();
}

void Game::maybeDeal()
{
    // Bots alone never start a hand; at least one person must be seated.
    if (hand_ || humans() == 0)
        return;
    for (const Seat& s : seats_)
        if (!s.ready || !s.linked)
            return;

    Deal deal = dealer_.deal(seatCount());
    // Both the task and the first seat are read before the deal is moved into the hand.
    const int task = deal.bonusTask;
    const int first = previousWinner_ >= 0 ? previousWinner_ : LowestCardHolder(deal);
    hand_.emplace(std::move(deal), first);
    ++handNumber_;
    for (Seat& s : seats_)
        s.ready = false;
    watchingHand_.clear();
    for (const auto& w : watchers_)
        watchingHand_.push_back(w.get());
    log("deal " + std::to_string(handNumber_) + " task " + std::to_string(task) + " first " + std::to_string(first));

    // All hands are given out before the opening report, so everybody holds cards when the first
    // event arrives. Each seat gets its own view, spectators that of ViewSeat.
    for (int s = 0; s < seatCount(); ++s)
        seat_(s).who->dealt(hand_->dealt(s), task);
    for (Participant* w : watchingHand_)
        w->dealt(hand_->dealt(ViewSeat), task);
    const Report opening = hand_->opening();
    forEveryoneInHand([&](Participant& p) { p.reported(opening); });
    turn();
}

void Game::turn()
{
    if (hand_ && !hand_->over())
        seat_(hand_->toMove()).who->yourTurn(hand_->toMove());
    armTurnLimit();
}

void Game::armTurnLimit()
{
    // At most one turn limit runs; arming it always replaces the last.
    cancelTimer(turnLimit_);
    if (!hand_ || hand_->over())
        return;
    const int s = hand_->toMove();
    // A bot answers by itself; a seat whose link is down waits for the
    // reconnect, after which its client moves by itself.
    if (seat_(s).profile.bot || !seat_(s).linked)
        return;
    // The same seat may be to move in a later hand, so the hand number is compared as well.
    const int number = handNumber_;
    turnLimit_ = scheduler_.after(options_.turnLimitMs, [this, s, number] {
        // The timer has fired, so its id is forgotten before move() or leave() would cancel it.
        turnLimit_.reset();
        if (!hand_ || handNumber_ != number || hand_->toMove() != s)
            return;
        log("turn limit " + std::to_string(s));
        if (options_.moveAtLimit) {
            // The move a client's own time-out makes, reported to the client too.
            move(s, TimeoutMove(*hand_, s));
            return;
        }
        // By default the server never moves for a client: one that does not
        // move by itself is taken for gone.
        leave(s);
    });
}

void Game::cancelTimer(std::optional<Scheduler::TimerId>& t)
{
    if (t)
        scheduler_.cancel(*t);
    t.reset();
}

// A move out of turn changes nothing, an illegal one ends the table for everyone, and an accepted
// one is reported to all before the next turn or the settlement.
MoveResult Game::move(int s, const Move& m)
{
    if (!hand_ || s < 0 || s >= seatCount() || hand_->toMove() != s) {
        log("move " + std::to_string(s) + " ignored: out of turn");
        return MoveResult::Ignored;
    }
    const std::string why = hand_->check(s, m);
    if (!why.empty()) {
        log("move " + std::to_string(s) + " illegal: " + why);
        endTable("非法出牌，游戏结束！");
        return MoveResult::Illegal;
    }
    cancelTimer(turnLimit_);
    const Report r = hand_->apply(s, m);
    log("move " + std::to_string(s) + (m.pass ? " pass" : " play " + std::to_string(m.type) + "x" + std::to_string(m.cards.size()))
        + " next " + std::to_string(r.next) + (r.newTrick ? " leads" : ""));
    forEveryoneInHand([&](Participant& p) { p.reported(r); });
    if (hand_->over())
        finishHand();
    else
        turn();
    return MoveResult::Accepted;
}

void Game::finishHand()
{
    const Settlement st = Settle(*hand_, options_.roomMultiplier);
    // Profiles are updated before settled() goes out, so a participant that reads them there sees
    // the new totals.
    for (const SeatResult& r : st.rows) {
        PlayerProfile& p = seat_(r.seat).profile;
        p.coins += r.coins;
        (r.seat == st.winner ? p.wins : p.losses) += 1;
    }
    std::string line = "settle " + std::to_string(handNumber_) + " winner " + std::to_string(st.winner);
    for (const SeatResult& r : st.rows)
        line += " " + std::to_string(r.score);
    log(line);
    previousWinner_ = st.winner;
    forEveryoneInHand([&](Participant& p) { p.settled(st); });
    // The hand must be gone before readiness is asked for, because ready() ignores calls while one
    // exists.
    hand_.reset();
    watchingHand_.clear();
    for (int s = 0; s < seatCount(); ++s)
        seat_(s).who->readyWanted(s);
}

void Game::leave(int s)
{
    if (s < 0 || s >= seatCount() || seat_(s).profile.bot)
        return;
    // A copy, since seatBot overwrites the seat's profile and playerLeft still needs the person's.
    const PlayerProfile who = profile(s);
    known_[who.account] = who;
    log("leave " + std::to_string(s) + " " + who.account + (hand_ ? " during a hand" : ""));
    if (hand_) {
        cancelTimer(turnLimit_);
        hand_.reset();
        seatBot(s);   // the leaver hears nothing more
        forOthers(s, [&](Participant& p) { p.leftInPlay(s); });
        removeHumans();
        return;
    }
    // Between hands the other persons stay. previousWinner_ stays too, and as it names a seat, a
    // bot taking over the winner's seat leads the next hand.
    seatBot(s);
    forOthers(s, [&](Participant& p) { p.playerLeft(s, who); });
    dropWatchers();
    forOthers(s, [&](Participant& p) { p.playerSeated(s); });
    participant(s)->readyWanted(s);
}

void Game::removeHumans()
{
    for (int s = 0; s < seatCount(); ++s)
        if (!seat_(s).profile.bot) {
            known_[profile(s).account] = profile(s);
            seatBot(s);
        }
    dropWatchers();
    // With the table broken up, the next first hand goes by the lowest card again.
    previousWinner_ = -1;
    for (int s = 0; s < seatCount(); ++s)
        seat_(s).who->readyWanted(s);
}

void Game::endTable(const std::string& notice)
{
    log("table ended: " + notice);
    cancelTimer(turnLimit_);
    hand_.reset();
    // The notice goes out before removeHumans, which destroys the participants that have to pass
    // it on.
    forOthers(-1, [&](Participant& p) { p.tableEnded(notice); });
    removeHumans();
}

void Game::linkLost(int s)
{
    if (s < 0 || s >= seatCount() || seat_(s).profile.bot || !seat_(s).linked)
        return;
    Seat& seat = seat_(s);
    seat.linked = false;
    // The wait is chosen by the state at the moment of loss and is not adjusted if that changes
    // later.
    const int wait = hand_ ? options_.holdInHandMs : options_.holdBetweenHandsMs;
    log("hold " + std::to_string(s) + " " + std::to_string(wait) + " ms");
    if (hand_ && hand_->toMove() == s)
        cancelTimer(turnLimit_);
    // No check of who sits there is needed: seatBot and installHuman both cancel the hold when the
    // occupant changes.
    seat.hold = scheduler_.after(wait, [this, s] {
        seat_(s).hold.reset();
        if (!seat_(s).linked)
            leave(s);
    });
}

void Game::linkBack(int s)
{
    if (s < 0 || s >= seatCount() || seat_(s).profile.bot || seat_(s).linked)
        return;
    seat_(s).linked = true;
    cancelTimer(seat_(s).hold);
    log("link back " + std::to_string(s));
    // The returning player gets a full turn limit, not the rest of the old one.
    if (hand_ && hand_->toMove() == s)
        armTurnLimit();
    // An unlinked seat blocks the deal even when everyone is ready, so the link's return may be
    // the last thing it waited for.
    maybeDeal();
}

void Game::setDialect(int s, std::uint32_t dialect)
{
    if (s >= 0 && s < seatCount())
        seat_(s).profile.dialect = dialect;
}

} // namespace tablegame
