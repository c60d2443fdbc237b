/*
 * Handles one client connection from socket bytes to table calls. Incoming bytes are cut into
 * frames and dispatched by command; login and reconnect attach a RemotePlayer, and seat, move and
 * chat frames act through that person. Outgoing frames are queued and released at a limited rate.
 * Session and person point at each other while the game owns the person, so both pointers have to
 * be set and cleared together whenever a link is lost, replaced or taken over.
 */
#include "Session.h"

#include "RemotePlayer.h"
#include "TableServer.h"
#include "protocol/ConnectionFrames.h"
#include "protocol/HandFrames.h"
#include "wire/Frames.h"

#include <QTcpSocket>

#include <algorithm>

namespace tableserver {

using protocol::Frame;
using tablegame::Game;

Session::Session(int id, QTcpSocket* sock, TableServer& server)
    : id_(id), sock_(sock), server_(server)
{
    // As a child of the session, the socket is destroyed along with it.
    sock_->setParent(this);
    connect(sock_, &QTcpSocket::readyRead, this, &Session::onReadyRead);
    connect(sock_, &QTcpSocket::disconnected, this, [this] { server_.sessionClosed(this); });
    paceTimer_.setSingleShot(true);
    connect(&paceTimer_, &QTimer::timeout, this, &Session::pump);
    refill_.start();
}

Session::~Session()
{
    // The person may outlive this link, so its pointer to the session is cleared here.
    if (player_)
        player_->unbind();
}

uint8_t Session::ownBit() const { return player_ ? player_->ownBit() : 0; }

void Session::send(wire::Frame f)
{
    if (server_.config().noise)
        f.fillUnread(server_.noise());
    out_.push_back(f.bytes);
    pump();
}

void Session::pump()
{
    // The allowance grows with the milliseconds since the last call: 250 ms add 250 * 10 / 1000 =
    // 2.5 tokens, and the total stops at 40. Fractions are kept, so frequent calls lose nothing
    // but the part below a millisecond.
    tokens_ = std::min<double>(PaceBurst, tokens_ + refill_.restart() * PacePerSecond / 1000.0);
    while (!out_.empty() && tokens_ >= 1) {
        sendRaw(QByteArray(reinterpret_cast<const char*>(out_.front().data()), wire::FrameSize));
        out_.pop_front();
        tokens_ -= 1;
    }
    // Whatever is left waits for the timer, which calls pump again after 100 ms, about the time
    // one token takes to return. A running timer is left alone, or steady sending would keep
    // pushing it back.
    if (!out_.empty() && !paceTimer_.isActive())
        paceTimer_.start(1000 / PacePerSecond);
}

void Session::sendStamped(wire::Frame f, bool keepSession)
{
    if (!keepSession && player_)
        f.stamp(player_->sessionBytes()[0], player_->sessionBytes()[1]);
    send(f);
}

void Session::sendRaw(const QByteArray& bytes)
{
    // Bytes for a socket that is no longer connected are discarded without a report.
    if (sock_->state() == QAbstractSocket::ConnectedState)
        sock_->write(bytes);
}

void Session::drop()
{
    // abort can already reach sessionClosed through the disconnected signal. The second call then
    // finds the id gone and returns, and the session still exists because its deletion is
    // deferred.
    sock_->abort();
    server_.sessionClosed(this);
}

void Session::onReadyRead()
{
    // TCP keeps no frame boundaries: one read may bring part of a frame or several. An incomplete
    // tail stays in pending_ until the rest arrives.
    pending_.append(sock_->readAll());
    while (pending_.size() >= protocol::FrameSize) {
        Frame f;
        std::copy_n(reinterpret_cast<const uint8_t*>(pending_.constData()), protocol::FrameSize, f.bytes.begin());
        pending_.remove(0, protocol::FrameSize);
        handle(f);
    }
}

void Session::handle(const Frame& f)
{
    QByteArray shown(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize);
    if (f.command() == protocol::CmdLogin || f.command() == protocol::CmdReconnect) {
        // The verification string is not written to the log: its bytes show as '*'.
        for (int i = 32; i < 260; ++i)
            if (shown[i] != 0)
                shown[i] = '*';
    }
    TableServer::report(QString("recv %1 %2 %3 %4")
                            .arg(id_)
                            .arg(f.command())
                            .arg(f.subCode())
                            .arg(QString::fromLatin1(shown.toHex())));
    switch (f.command()) {
    case protocol::CmdLogin:
        onLogin(f);
        break;
    case protocol::CmdReconnect:
        onReconnect(f);
        break;
    case protocol::CmdKeepAlive:
        // A keep-alive gets its echo only once a person is bound to the link; before a login it is
        // ignored.
        if (player_ && protocol::DecodeKeepAlive(f))
            sendStamped(wire::KeepAliveEcho(ownBit()));
        break;
    case protocol::CmdSeatState:
        onSeatState(f);
        break;
    case protocol::CmdMove:
        onMove(f);
        break;
    case protocol::CmdChat:
        server_.relayChat(*this, f);
        break;
    default:
        break;
    }
}

void Session::onLogin(const Frame& f)
{
    // A frame the decoder rejects goes on as a default request, so the client still gets an
    // answer.
    const protocol::LoginRequest request = protocol::DecodeLoginRequest(f).value_or(protocol::LoginRequest{});
    const QString account = QString::fromStdString(request.AccountId);
    const bool spectator = server_.config().spectators.contains(account);
    uint8_t answer = 3;
    Game& game = server_.game();
    if (player_) {
        // A second login on this link: the first one's seat waits as after a lost link.
        RemotePlayer* old = player_;
        // Both pointers are cut before linkLost, because that call takes a spectator out of the
        // game.
        player_ = nullptr;
        old->unbind();
        server_.linkLost(old);
    }
    constexpr uint8_t Accepted = 1, StartRefused = 2;
    // The order decides the answer: a general refusal comes before the key check, and a full table
    // is only revealed to an account whose key was right.
    if (server_.config().refuseStart)
        answer = StartRefused;
    else if (!server_.config().verifies(account, QString::fromStdString(request.LoginKey)))
        answer = 3;
    else if (spectator ? !game.canWatch() : !game.canSit(request.AccountId))
        answer = StartRefused;   // a full table, or no view for spectators
    else
        answer = Accepted;
    const std::string adUrl = server_.config().adUrl.toLatin1().left(100).toStdString();
    TableServer::report(QString("login %1 %2 %3 dialect=%4")
                            .arg(id_)
                            .arg(account)
                            .arg(answer == Accepted ? "accepted" : "refused")
                            .arg(request.DialectCode));
    if (answer != Accepted) {
        send(wire::LoginAnswer(answer));
        return;
    }

    // The answer goes first, with the new session bytes; the table's
    // records follow it.
    auto person = std::make_unique<RemotePlayer>(game, server_.config(),
                                                 spectator ? RemotePlayer::Role::Spectator : RemotePlayer::Role::Player,
                                                 request.AccountId, server_.newSessionBytes());
    // The session keeps a plain pointer, since ownership moves to the game in watch or sit below.
    // bind sets only the person's side of the pair, so player_ is set here, and both must be done
    // before the game starts sending events.
    player_ = person.get();
    person->bind(this);
    person->send(wire::LoginAnswer(answer, adUrl));
    if (spectator) {
        game.watch(std::move(person));
        return;
    }
    tablegame::PlayerProfile profile;
    // The account id also serves as the nickname, and a dialect code above 999 is replaced by 0.
    profile.account = request.AccountId;
    profile.nickname = request.AccountId;
    profile.dialect = request.DialectCode <= 999 ? request.DialectCode : 0;
    game.sit(profile, std::move(person));
}

void Session::onReconnect(const Frame& f)
{
    if (server_.config().silentReconnect) {
        TableServer::report(QString("reconnect %1 unanswered").arg(id_));
        return;
    }
    const auto request = protocol::DecodeReconnectRequest(f);
    RemotePlayer* found = nullptr;
    // The key must verify and the session bytes must match a person still at the table; the bytes
    // alone do not grant a reconnect.
    if (request && !server_.config().refuseReconnect
        && server_.config().verifies(QString::fromStdString(request->Login.AccountId),
                                     QString::fromStdString(request->Login.LoginKey)))
        found = server_.findBySession(request->Login.AccountId, request->Session);
    TableServer::report(QString("reconnect %1 %2 %3")
                            .arg(id_)
                            .arg(request ? QString::fromStdString(request->Login.AccountId) : QString())
                            .arg(found ? "granted" : "refused"));
    if (!found) {
        // The link stays open after a refusal, so the client can still log in on it.
        sendStamped(wire::ReconnectAnswer(false));
        return;
    }
    if (Session* old = found->link(); old && old != this) {
        // The old link has not noticed its loss yet.
        old->playerGone();
        old->drop();
    }
    // If this link already served somebody else, that person is treated as having lost the
    // connection.
    if (player_ && player_ != found) {
        player_->unbind();
        server_.linkLost(player_);
    }
    // Must precede the answer, which takes its session bytes from player_.
    player_ = found;
    sendStamped(wire::ReconnectAnswer(true));   // before the frames that waited
    found->bind(this);
    // The game hears of the return last, so anything it sends now follows the frames that waited.
    server_.linkBack(found);
}

void Session::onSeatState(const Frame& f)
{
    if (!player_)
        return;
    // Kept in a local because leaving clears player_ while this function is still running.
    RemotePlayer* p = player_;
    if (protocol::DecodeSeatLeave(f)) {
        TableServer::report(QString("leave %1 %2").arg(id_).arg(QString::fromStdString(p->account())));
        server_.leave(p);   // drops the person: player_ is cleared
    } else if (protocol::DecodeSeatReady(f)) {
        if (p->role() == RemotePlayer::Role::Spectator)
            TableServer::report(QString("game ready from spectator %1 ignored").arg(id_));
        else
            server_.game().ready(p->ownSeat());
    }
}

void Session::onMove(const Frame& f)
{
    if (!player_)
        return;
    if (player_->role() == RemotePlayer::Role::Spectator) {
        TableServer::report(QString("game move from spectator %1 ignored").arg(id_));
        return;
    }
    Game& game = server_.game();
    const int seat = player_->ownSeat();
    const auto decoded = protocol::DecodeMove(f);
    tablegame::Move move = tablegame::Move::Play(0, {});   // a frame that fails its decoder is no legal move
    if (decoded && decoded->Pass) {
        move = tablegame::Move::Pass();
    } else if (decoded) {
        // The frame names plain cards by id and repeats each wild card with
        // the rank it stands for; the table checks every card against the hand.
        move.type = decoded->Type;
        // Null between hands; the cards then keep the form built from their ids and the game still
        // gets the move to judge.
        const tablegame::Hand* hand = game.hand();
        // Each id is resolved in up to three steps: a bare card made from the id, then the held
        // card with that id, then, for a wild card, the frame's own code with its chosen rank. An
        // id that is not in the hand stays a bare card.
        for (uint8_t id : decoded->Ids) {
            rules::CardCode card = rules::MakeCard(0, 0, false, id);
            if (hand && seat >= 0 && seat < hand->seatCount())
                for (rules::CardCode held : hand->held(seat))
                    if (rules::CardId(held) == id)
                        card = held;
            if (rules::IsWildCard(card))
                for (int32_t w : decoded->Wild)
                    if (protocol::CardIdOf(w) == id)
                        card = w;
            move.cards.push_back(card);
        }
    }
    game.move(seat, move);
}

} // namespace tableserver
