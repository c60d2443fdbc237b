/*
 * Runs one game for clients on local sockets and obeys text commands on standard input. Each
 * connection becomes a Session in sessions_, while the game owns the people, both seated and
 * watching; this class links the two by finding people for reconnects, passing on lost and
 * restored links and relaying chat. Commands change the live configuration, send made-up frames or
 * break links. Progress goes to standard output one line at a time, for a controlling process to
 * read.
 */
#include "TableServer.h"

#include "RemotePlayer.h"
#include "Session.h"
#include "platform/core/Gbk.h"
#include "wire/Frames.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cstdio>
#include <unistd.h>

namespace tableserver {

using tablegame::Game;

// The noise generator reads its seed from config_, as the parameter has been moved from, so
// config_ must be declared ahead of noise_.
TableServer::TableServer(Config config, bool controlled) : config_(std::move(config)), noise_(config_.seed)
{
    tablegame::GameOptions options;
    options.seats = config_.seats;
    options.seed = config_.seed;
    options.botDelayMs = config_.botDelayMs;
    // Without a positive limit both turn options keep the game's defaults.
    if (config_.moveAtLimitMs > 0) {
        options.turnLimitMs = config_.moveAtLimitMs;
        options.moveAtLimit = true;
    }
    game_ = std::make_unique<Game>(options, scheduler_, [](const std::string& line) {
        report("game " + QString::fromStdString(line));
    });
    connect(&server_, &QTcpServer::newConnection, this, &TableServer::onNewConnection);
    if (controlled) {
        stdin_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(stdin_, &QSocketNotifier::activated, this, &TableServer::onStdin);
    }
}

TableServer::~TableServer()
{
    // The sessions go first: the people they are bound to belong to the table.
    for (Session* s : sessions_)
        delete s;
    sessions_.clear();
    // By now the deleted sessions have unbound their people, so the destructors run here find no
    // link to call back.
    game_.reset();
}

bool TableServer::listen(QString* error)
{
    // Loopback only: this is a test peer.
    if (!server_.listen(QHostAddress::LocalHost, static_cast<quint16>(config_.port))) {
        *error = server_.errorString();
        return false;
    }
    // The port is read back from the socket: with 0 configured the system picks one, and this line
    // is how the controller learns it.
    report(QString("listening %1").arg(server_.serverPort()));
    return true;
}

void TableServer::report(const QString& line)
{
    // Flushed after every line, since output to a pipe would otherwise sit in the buffer while the
    // controller waits for it.
    const QByteArray b = line.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fflush(stdout);
}

void TableServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* sock = server_.nextPendingConnection()) {
        const int id = nextId_++;
        sessions_[id] = new Session(id, sock, *this);
        report(QString("connected %1").arg(id));
    }
}

void TableServer::sessionClosed(Session* s)
{
    // A dropped link can get here twice, from the socket's signal and from drop itself; only the
    // first call finds the id.
    if (!sessions_.contains(s->id()))
        return;
    sessions_.remove(s->id());
    if (RemotePlayer* p = s->player()) {
        // Both pointers are cleared before the game is told, because linkLost removes a spectator
        // and p must not be used after that.
        s->playerGone();
        p->unbind();
        linkLost(p);
    }
    report(QString("closed %1").arg(s->id()));
    // Deferred, since the caller is often the session itself or a signal of its socket.
    s->deleteLater();
}

std::array<uint8_t, 2> TableServer::newSessionBytes()
{
    // The current value is handed out high byte first and then advanced for the next login: 0x0204
    // gives the bytes 2 and 4 and leaves 0x0307.
    const std::array<uint8_t, 2> b{static_cast<uint8_t>(nextSession_ >> 8), static_cast<uint8_t>(nextSession_ & 0xFF)};
    nextSession_ = static_cast<uint16_t>(nextSession_ + 0x0103);
    if ((nextSession_ >> 8) == 0 || (nextSession_ & 0xFF) == 0)
        nextSession_ = static_cast<uint16_t>(nextSession_ + 0x0101);   // never a 0 byte
    return b;
}

std::vector<RemotePlayer*> TableServer::people() const
{
    // Seats come first in seat order, then the watchers. The cast leaves out participants that are
    // not remote people, such as bots.
    std::vector<RemotePlayer*> out;
    for (int s = 0; s < game_->seatCount(); ++s)
        if (auto* p = dynamic_cast<RemotePlayer*>(game_->participant(s)))
            out.push_back(p);
    for (const auto& w : game_->watchers())
        if (auto* p = dynamic_cast<RemotePlayer*>(w.get()))
            out.push_back(p);
    return out;
}

RemotePlayer* TableServer::findBySession(const std::string& account, const std::array<uint8_t, 2>& session) const
{
    // Both must match, so session bytes do not fit another account.
    for (RemotePlayer* p : people())
        if (p->account() == account && p->sessionBytes() == session)
            return p;
    return nullptr;
}

void TableServer::linkLost(RemotePlayer* p)
{
    // A player's seat is kept by the game for a reconnect, so p stays valid in this case only.
    if (p->role() == RemotePlayer::Role::Player)
        game_->linkLost(p->ownSeat());
    else
        game_->unwatch(p);   // a spectator is not held
}

void TableServer::linkBack(RemotePlayer* p)
{
    // A spectator needs no call: one whose loss was noticed has been removed, so only one taken
    // over from a link still thought alive gets here.
    if (p->role() == RemotePlayer::Role::Player)
        game_->linkBack(p->ownSeat());
}

void TableServer::leave(RemotePlayer* p)
{
    if (p->role() == RemotePlayer::Role::Player)
        game_->leave(p->ownSeat());
    else
        game_->unwatch(p);
}

void TableServer::relayChat(Session& from, protocol::Frame f)
{
    RemotePlayer* sender = from.player();
    // Chat is dropped until the sender has received the player records.
    if (!sender || !sender->welcomedIn())
        return;
    if (sender->role() == RemotePlayer::Role::Spectator) {
        // A spectator's client names itself after the player it views.
        report(QString("game chat from spectator %1 ignored").arg(from.id()));
        return;
    }
    const int seat = sender->ownSeat();
    const wire::Frame relayed = wire::ChatRelay(f.bytes, sender->ownBit());
    // Two fields together mark a voice notice: byte 16 equal to 2 and the number at offset 236
    // equal to 2305. The number at offset 17 is then read as the speaker's dialect and stored if
    // it is at most 999.
    const bool voiceNotice = f[16] == 2 && f.be32(236) == 2305;
    const int target = f[11] != 0 ? game_->seatOfBit(f[11]) : -1;
    if (voiceNotice && f.be32(17) <= 999)
        game_->setDialect(seat, f.be32(17));
    for (RemotePlayer* p : people()) {
        if (!p->welcomedIn())
            continue;
        const bool self = p == sender;
        // Three cases result: a voice notice goes to everyone but its sender, whatever byte 11
        // says; a line with byte 11 at 0 goes to everyone; any other line goes to the sender and
        // the player at the target seat. Spectators do not get private lines, even when they view
        // the target's seat.
        bool to = !self || !voiceNotice;   // public lines are echoed to their sender
        if (!voiceNotice && f[11] != 0)    // private lines: the target and the sender
            to = self || (p->role() == RemotePlayer::Role::Player && p->ownSeat() == target);
        if (to)
            p->send(relayed);
    }
}

void TableServer::onStdin()
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // end.
        stdin_->setEnabled(false);   // no controller (or it went away)
        if (config_.quitOnEof)
            QCoreApplication::quit();
        return;
    }
    // A read may end in the middle of a line; the rest stays in the buffer until its newline
    // comes.
    stdinBuf_.append(buf, static_cast<int>(n));
    int nl;
    while ((nl = stdinBuf_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(stdinBuf_.left(nl)).trimmed();
        stdinBuf_.remove(0, nl + 1);
        // A command that is unknown or has bad arguments is echoed as an error; blank lines are
        // skipped.
        if (!line.isEmpty() && !command(line))
            report("error " + line);
    }
}

QList<Session*> TableServer::targets(const QString& which) const
{
    // The result is a separate list, so a caller may drop sessions while going through it,
    // although each drop removes an entry from sessions_. An unknown id gives an empty list, and
    // the command then succeeds without doing anything.
    if (which == "*")
        return sessions_.values();
    bool ok = false;
    const int id = which.toInt(&ok);
    if (ok && sessions_.contains(id))
        return {sessions_.value(id)};
    return {};
}

QList<RemotePlayer*> TableServer::welcomedTargets(const QString& which) const
{
    QList<RemotePlayer*> out;
    // Connections that have not logged in, or whose person has no records yet, are passed over.
    for (Session* s : targets(which))
        if (RemotePlayer* p = s->player(); p && p->welcomedIn())
            out.push_back(p);
    return out;
}

bool TableServer::command(const QString& line)
{
    const QStringList w = line.split(' ', Qt::SkipEmptyParts);
    const QString& c = w.value(0);
    if (c == "quit") {
        QCoreApplication::quit();
        return true;
    }
    if (c == "refuse-reconnect" && w.size() == 2) {
        // Any word other than "on" switches the setting off; the two commands below work the same
        // way.
        config_.refuseReconnect = w[1] == "on";
        return true;
    }
    if (c == "silent-reconnect" && w.size() == 2) {
        config_.silentReconnect = w[1] == "on";
        return true;
    }
    if (c == "refuse-start" && w.size() == 2) {
        config_.refuseStart = w[1] == "on";
        return true;
    }
    if (c == "drop" && w.size() == 2) {
        for (Session* s : targets(w[1]))
            s->drop();
        return true;
    }
    if (c == "send" && w.size() == 3) {
        // send <session|*> <hex>: raw bytes, any length (pieces, bursts)
        const QByteArray bytes = QByteArray::fromHex(w[2].toLatin1());
        // These bytes bypass the queue, so they can overtake frames still held back by the pacing.
        for (Session* s : targets(w[1]))
            s->sendRaw(bytes);
        return true;
    }
    if (c == "frame" && w.size() >= 4) {
        // frame <session|*> <cmd> <sub> [offset=byte ...]: the seat's session
        // bytes added; every byte stays as given, noise or not
        wire::Frame f;
        f.reads(0, wire::FrameSize);
        f.u8(wire::CommandAt, static_cast<uint8_t>(w[2].toInt()));
        f.u8(wire::SubCodeAt, static_cast<uint8_t>(w[3].toInt()));
        bool keep = false;
        for (int i = 4; i < w.size(); ++i) {
            // The offset is decimal, while the value may also be hexadecimal: 11=0x04 writes 4 at
            // offset 11. One bad pair rejects the whole command before anything is sent.
            const QStringList kv = w[i].split('=');
            bool ok1 = false, ok2 = false;
            const int off = kv.value(0).toInt(&ok1);
            const int val = kv.value(1).toInt(&ok2, 0);
            if (kv.size() != 2 || !ok1 || !ok2 || off < 0 || off >= wire::FrameSize || val < 0 || val > 255)
                return false;
            f.u8(off, static_cast<uint8_t>(val));
            // Naming either session byte keeps both as given, so the other one is not stamped
            // either.
            keep = keep || off == wire::SessionAt || off == wire::SessionAt + 1;
        }
        for (Session* s : targets(w[1])) {
            // Copied for each session, because a seat byte of 0 is filled with that client's own
            // bit. This also replaces a 0 that was given explicitly.
            wire::Frame g = f;
            if (g[wire::SeatAt] == 0)
                g.u8(wire::SeatAt, s->ownBit());
            s->sendStamped(g, keep);
        }
        return true;
    }
    if ((c == "system" || c == "notice") && w.size() >= 3) {
        // system|notice <session|*> <text>: a system text (19 with seat byte
        // 0) or a closing notice (22) to those past their records; the text
        // is what follows the target, as GBK
        const std::string gbk = platform::ToGbk(line.section(' ', 2, -1, QString::SectionSkipEmpty)).toStdString();
        const wire::Frame f = c == "system" ? wire::SystemText(gbk) : wire::ServerNotice(gbk);
        // Sent through the person and not the session, so the frame gets the session bytes and
        // waits if the link is down.
        for (RemotePlayer* p : welcomedTargets(w[1]))
            p->send(f);
        return true;
    }
    if (c == "wealth" && w.size() == 3) {
        // wealth <session|*> <value>: the table's new wealth multiplier (16/0)
        bool ok = false;
        // Parsed as 64 bits so that a value above the 32-bit range is rejected by the check below.
        // The configured wealth is not changed, so later player records still carry the old value.
        const qint64 v = w[2].toLongLong(&ok);
        if (!ok || v < 0 || v > INT32_MAX)
            return false;
        for (RemotePlayer* p : welcomedTargets(w[1]))
            p->send(wire::WealthUpdate(static_cast<int32_t>(v)));
        return true;
    }
    if (c == "out-of-coins" && (w.size() == 4 || w.size() == 5)) {
        // out-of-coins <session|*> <seat byte> <seat-set byte> [sub-code 3..255]
        bool ok1 = false, ok2 = false, ok3 = true;
        // Base 0 accepts 4 as well as 0x04. With no fifth word the sub-code is 3 and ok3 keeps its
        // initial true.
        const int seat = w[2].toInt(&ok1, 0);
        const int set = w[3].toInt(&ok2, 0);
        const int sub = w.size() == 5 ? w[4].toInt(&ok3, 0) : 3;
        if (!ok1 || !ok2 || !ok3 || seat < 0 || seat > 255 || set < 0 || set > 255 || sub < 3 || sub > 255)
            return false;
        for (RemotePlayer* p : welcomedTargets(w[1]))
            p->send(wire::OutOfCoins(static_cast<uint8_t>(sub), static_cast<uint8_t>(seat), static_cast<uint8_t>(set)));
        return true;
    }
    if (c == "settle" && w.size() >= 2) {
        // settle key=value ...: what the following settlements claim
        Config trial = config_;
        for (int i = 1; i < w.size(); ++i)
            if (!trial.setSettlement(w[i]))
                return false;
        config_.settlement = trial.settlement;
        return true;
    }
    if (c == "last-next" && w.size() == 2) {
        // last-next <byte>: offset 11 of the reports of later last cards
        bool ok = false;
        const int v = w[1].toInt(&ok, 0);
        if (!ok || v < 0 || v > 255)
            return false;
        config_.lastNext = static_cast<uint8_t>(v);
        return true;
    }
    if (c == "next-seat" && w.size() == 2) {
        // next-seat <bit>: the next player to log in sits at that seat bit
        bool ok = false;
        // A bit that belongs to no seat comes back negative and fails the command, as does text
        // that is not a number.
        const int seat = game_->seatOfBit(w[1].toInt(&ok, 0));
        if (!ok || seat < 0)
            return false;
        game_->seatNextLoginAt(seat);
        return true;
    }
    if (c == "seats") {
        // seat <i> <account|-> <session bytes> <linked|unlinked>; "-" is a bot
        for (int i = 0; i < game_->seatCount(); ++i) {
            // The cast gives null for a bot, which is then listed with zero session bytes and as
            // unlinked.
            const auto* p = dynamic_cast<const RemotePlayer*>(game_->participant(i));
            report(QString("seat %1 %2 %3 %4")
                       .arg(i)
                       .arg(p ? QString::fromStdString(p->account()) : "-")
                       .arg(p ? QString::asprintf("%02x%02x", p->sessionBytes()[0], p->sessionBytes()[1]) : "0000")
                       .arg(p && p->link() ? "linked" : "unlinked"));
        }
        return true;
    }
    // Also reached by a known command with the wrong number of words; onStdin then reports the
    // line as an error.
    return false;
}

} // namespace tableserver
