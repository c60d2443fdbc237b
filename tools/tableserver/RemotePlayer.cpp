#include "RemotePlayer.h"

#include "Session.h"
#include "platform/core/Gbk.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"

#include <algorithm>

namespace tableserver {

using tablegame::Game;

namespace {

// Frames kept for a client whose link is down. A hand stops at that seat's
// turn, so only chat can pile up; chat beyond this is dropped.
constexpr size_t MaxWaiting = 100;

// UTF-8 text as GBK bytes that fit `room` without splitting a character.
std::string Gbk(const std::string& utf8, size_t room)
{
    const QByteArray b = platform::ToGbk(QString::fromStdString(utf8));
    return b.left(static_cast<int>(platform::GbkPrefixLength(b.constData(), static_cast<size_t>(b.size()), room))).toStdString();
}

int32_t Counter(int v) { return std::max(v, 0); }

} // namespace

RemotePlayer::RemotePlayer(Game& game, Role role, std::string account, std::array<uint8_t, 2> session)
    : game_(game), role_(role), account_(std::move(account)), session_(session)
{
}

RemotePlayer::~RemotePlayer()
{
    if (link_)
        link_->playerGone();
}

void RemotePlayer::bind(Session* link)
{
    link_ = link;
    while (link_ && !waiting_.empty()) {
        link_->send(waiting_.front());
        waiting_.pop_front();
    }
}

void RemotePlayer::unbind() { link_ = nullptr; }

void RemotePlayer::send(protocol::Frame f)
{
    f[protocol::FrameSessionAt] = session_[0];
    f[protocol::FrameSessionAt + 1] = session_[1];
    if (link_)
        link_->send(f);
    else if (waiting_.size() < MaxWaiting || f.command() != protocol::CmdChat)
        waiting_.push_back(f);
}

void RemotePlayer::sendRecord(int seat)
{
    const tablegame::PlayerProfile& p = game_.profile(seat);
    protocol::PlayerRecord r;
    r.ReceiverSeatByte = ownBit();
    r.TwoSeats = game_.seatCount() == 2;
    r.Nickname = Gbk(p.nickname, 32);
    r.PortraitCode = p.portrait;
    r.Sex = static_cast<uint8_t>(p.sex);
    r.Coins = static_cast<uint64_t>(std::max<int64_t>(p.coins, 0));
    r.LevelTitle = Gbk(p.bot ? "电脑" : "新手", 16);
    r.Logins = Counter(p.logins);
    r.Wins = Counter(p.wins);
    r.Losses = Counter(p.losses);
    r.AccountId = p.account;
    r.DialectCode = p.dialect <= 999 ? p.dialect : 0;
    r.Value226 = Game::SeatBit(seat);
    send(protocol::EncodePlayerRecord(r));
}

void RemotePlayer::welcomed(int ownSeat)
{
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
    if (welcomedIn_)
        sendRecord(seat);
}

void RemotePlayer::playerReady(int seat)
{
    if (welcomedIn_)
        send(protocol::EncodePlayerReady({true, game_.profile(seat).account}));
}

void RemotePlayer::playerLeft(int, const tablegame::PlayerProfile& who)
{
    if (welcomedIn_ && who.account != account_)
        send(protocol::EncodePlayerLeft({who.account}));
}

void RemotePlayer::dealt(const std::vector<rules::CardCode>& cards, int bonusTask)
{
    protocol::Deal d;
    std::copy_n(cards.begin(), std::min(cards.size(), d.Cards.size()), d.Cards.begin());
    d.BonusTask = static_cast<uint8_t>(bonusTask);
    send(protocol::EncodeDeal(d));
}

void RemotePlayer::reported(const tablegame::Report& r)
{
    protocol::PlayReport p;
    // The opening report names the first mover, whose pass bubble the client
    // does not show on it.
    p.Seat = Game::SeatBit(r.seat >= 0 ? r.seat : r.next);
    // Nobody moves after the last card: 8 is no client's own bit.
    p.NextSeat = r.next >= 0 ? Game::SeatBit(r.next) : 8;
    p.NewTrick = r.newTrick;
    if (!r.move.pass) {
        p.Type = static_cast<uint8_t>(r.move.type);
        p.Cards = r.move.cards;
    }
    send(protocol::EncodePlayReport(p));
}

void RemotePlayer::settled(const tablegame::Settlement& s)
{
    protocol::Settlement f;
    f.RoomMultiplier = s.roomMultiplier;
    f.CoinRoom = true;
    if (!s.revealed.empty()) {
        f.RevealSeatA = Game::SeatBit(s.revealed[0]);
        f.RevealA = s.left[static_cast<size_t>(s.revealed[0])];
    }
    if (s.revealed.size() > 1) {
        f.RevealSeatB = Game::SeatBit(s.revealed[1]);
        f.RevealB = s.left[static_cast<size_t>(s.revealed[1])];
    }
    for (const tablegame::SeatResult& r : s.rows) {
        protocol::SettlementRow row;
        row.Seat = Game::SeatBit(r.seat);
        row.Positive = r.score >= 0;
        row.Score = static_cast<uint64_t>(r.score < 0 ? -r.score : r.score);
        row.CoinChange = static_cast<uint64_t>(r.coins < 0 ? -r.coins : r.coins);
        f.Rows.push_back(row);
    }
    send(protocol::EncodeSettlement(f));
}

void RemotePlayer::leftInPlay(int seat)
{
    send(protocol::EncodeSeatLeftInPlay({Game::SeatBit(seat)}));
}

void RemotePlayer::tableEnded(const std::string& notice)
{
    send(protocol::EncodeServerNotice({Gbk(notice, 199)}));
}

} // namespace tableserver
