/*
 * Turns the table's events into wire frames for one person, converting seats to seat bits, text to
 * GBK and signed amounts to what the frames can hold. Every frame passes through send, which
 * stamps the session bytes and then hands it to the link or queues it. bind empties that queue in
 * order once a link is there. Records, ready signs and departures are held back until welcomed has
 * run, because the client must first know who sits at the table.
 */
#include "RemotePlayer.h"

#include "Config.h"
#include "Session.h"
#include "platform/core/Gbk.h"
#include "wire/Frames.h"

#include <algorithm>

namespace tableserver {

using tablegame::Game;

namespace {

// Frames kept for a client whose link is down. A hand stops at that seat's
// turn, so only chat can pile up; chat beyond this is dropped.
constexpr size_t MaxWaiting = 100;

// UTF-8 text as GBK bytes that fit `room` without splitting a character.
std::string Gbk(const std::string& utf8, int room)
{
    return wire::FitGbk(platform::ToGbk(QString::fromStdString(utf8)).toStdString(), room);
}

// A negative count is shown as 0.
int32_t Counter(int v) { return std::max(v, 0); }

std::vector<uint32_t> Codes(const std::vector<rules::CardCode>& cards)
{
    std::vector<uint32_t> out;
    for (rules::CardCode c : cards)
        out.push_back(static_cast<uint32_t>(c));
    return out;
}

} // namespace

RemotePlayer::RemotePlayer(Game& game, const Config& config, Role role, std::string account,
                           std::array<uint8_t, 2> session)
    : game_(game), config_(config), role_(role), account_(std::move(account)), session_(session)
{
}

RemotePlayer::~RemotePlayer()
{
    // The session holds a plain pointer back to this object, so it must be cleared before the
    // object goes.
    if (link_)
        link_->playerGone();
}

void RemotePlayer::bind(Session* link)
{
    link_ = link;
    // These frames were stamped when they were queued, so they go straight to the link, oldest
    // first.
    while (link_ && !waiting_.empty()) {
        link_->send(waiting_.front());
        waiting_.pop_front();
    }
}

void RemotePlayer::unbind() { link_ = nullptr; }

void RemotePlayer::send(wire::Frame f)
{
    f.stamp(session_[0], session_[1]);
    // The limit applies to chat alone: with 100 frames waiting a chat line is dropped, while a
    // play report still becomes the 101st.
    if (link_)
        link_->send(f);
    else if (waiting_.size() < MaxWaiting || f.command() != wire::CmdChat)
        waiting_.push_back(f);
}

void RemotePlayer::sendRecord(int seat)
{
    const tablegame::PlayerProfile& p = game_.profile(seat);
    wire::Record r;
    r.receiverByte = ownBit();
    r.twoSeats = game_.seatCount() == 2;
    r.nickname = Gbk(p.nickname, 32);
    r.portrait = p.portrait;
    r.sex = static_cast<uint8_t>(p.sex);
    // Clamped before the cast, since a negative balance would turn into a huge unsigned number.
    r.coins = static_cast<uint64_t>(std::max<int64_t>(p.coins, 0));
    r.levelTitle = Gbk(p.bot ? "电脑" : "新手", 16);
    r.logins = Counter(p.logins);
    r.wins = Counter(p.wins);
    r.losses = Counter(p.losses);
    r.account = p.account;
    r.dialect = p.dialect <= 999 ? p.dialect : 0;
    r.seatBit = Game::SeatBit(seat);
    r.wealth = config_.wealth;
    send(wire::PlayerRecord(r));
}

void RemotePlayer::welcomed(int ownSeat)
{
    // Set before the records go out, because each record carries this person's own seat bit.
    ownSeat_ = ownSeat;
    welcomedIn_ = true;
    for (int s = 0; s < game_.seatCount(); ++s)
        sendRecord(s);
    // Ready signs follow the records, so that the client's table is first
    // cleared for the next hand by the complete table.
    for (int s = 0; s < game_.seatCount(); ++s)
        if (game_.isReady(s) && !(role_ == Role::Player && s == ownSeat_))
            playerReady(s);
}

void RemotePlayer::playerSeated(int seat)
{
    // Nothing is lost by skipping this earlier: welcomed sends the records of all seats, including
    // those filled before it.
    if (welcomedIn_)
        sendRecord(seat);
}

void RemotePlayer::playerReady(int seat)
{
    if (welcomedIn_)
        send(wire::PlayerReady(game_.profile(seat).account));
}

void RemotePlayer::playerLeft(int, const tablegame::PlayerProfile& who)
{
    // The person who leaves is not told of their own departure.
    if (welcomedIn_ && who.account != account_)
        send(wire::PlayerLeft(who.account));
}

void RemotePlayer::dealt(const std::vector<rules::CardCode>& cards, int bonusTask)
{
    std::array<uint32_t, 16> codes{};
    // At most 16 cards are copied; with fewer, the remaining codes stay 0.
    std::copy_n(cards.begin(), std::min(cards.size(), codes.size()), codes.begin());
    send(wire::Deal(codes, static_cast<uint8_t>(bonusTask)));
}

void RemotePlayer::reported(const tablegame::Report& r)
{
    // The opening report names the first mover, whose pass bubble the client
    // does not show on it. After the last card nobody moves: the configured
    // byte, 0 unless set, names no seat.
    const uint8_t seat = Game::SeatBit(r.seat >= 0 ? r.seat : r.next);
    const uint8_t next = r.next >= 0 ? Game::SeatBit(r.next) : config_.lastNext;
    // A pass goes out as type 0 with an empty card list, whatever the move holds.
    send(wire::PlayReport(seat, next, r.newTrick, r.move.pass ? 0 : static_cast<uint8_t>(r.move.type),
                          r.move.pass ? std::vector<uint32_t>{} : Codes(r.move.cards)));
}

void RemotePlayer::settled(const tablegame::Settlement& s)
{
    wire::Settlement f;
    f.roomMultiplier = s.roomMultiplier;
    f.roomType = config_.settlement.roomType;
    f.taxPercent = config_.settlement.taxPercent;
    f.pigeon = config_.settlement.pigeon;
    f.cap = config_.settlement.cap;
    f.receiverBit = ownBit();
    // The revealed list holds seat numbers, which also index the cards left over. The frame has
    // room for two such hands, and a hand that is not revealed keeps the frame's defaults.
    if (!s.revealed.empty()) {
        f.revealA = Game::SeatBit(s.revealed[0]);
        f.cardsA = Codes(s.left[static_cast<size_t>(s.revealed[0])]);
    }
    if (s.revealed.size() > 1) {
        f.revealB = Game::SeatBit(s.revealed[1]);
        f.cardsB = Codes(s.left[static_cast<size_t>(s.revealed[1])]);
    }
    for (const tablegame::SeatResult& r : s.rows) {
        wire::SettlementRow row;
        row.seatBit = Game::SeatBit(r.seat);
        // The score is split into a sign flag and a magnitude: -6 becomes false and 6, and 0
        // counts as positive. The coin change is written as a magnitude only.
        row.positive = r.score >= 0;
        row.score = static_cast<uint64_t>(r.score < 0 ? -r.score : r.score);
        row.coins = static_cast<uint64_t>(r.coins < 0 ? -r.coins : r.coins);
        row.level = config_.settlement.level;
        f.rows.push_back(row);
    }
    send(wire::SettlementFrame(f));
}

void RemotePlayer::leftInPlay(int seat)
{
    send(wire::SeatLeftInPlay(Game::SeatBit(seat)));
}

void RemotePlayer::tableEnded(const std::string& notice)
{
    send(wire::ServerNotice(Gbk(notice, 199)));
}

} // namespace tableserver
