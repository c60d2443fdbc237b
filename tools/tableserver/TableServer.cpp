#include "TableServer.h"

#include "RemotePlayer.h"
#include "Session.h"
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpSocket>

#include <cstdio>
#include <unistd.h>

namespace tableserver {

using tablegame::Game;

TableServer::TableServer(Config config, bool controlled) : config_(std::move(config))
{
    tablegame::GameOptions options;
    options.seats = config_.seats;
    options.seed = config_.seed;
    options.botDelayMs = config_.botDelayMs;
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
    game_.reset();
}

bool TableServer::listen(QString* error)
{
    // Loopback only: this is a test peer.
    if (!server_.listen(QHostAddress::LocalHost, static_cast<quint16>(config_.port))) {
        *error = server_.errorString();
        return false;
    }
    report(QString("listening %1").arg(server_.serverPort()));
    return true;
}

void TableServer::report(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
    std::fflush(stdout);
}

void TableServer::onNewConnection()
{
    while (QTcpSocket* sock = server_.nextPendingConnection()) {
        const int id = nextId_++;
        sessions_[id] = new Session(id, sock, *this);
        report(QString("connected %1").arg(id));
    }
}

void TableServer::sessionClosed(Session* s)
{
    if (!sessions_.contains(s->id()))
        return;
    sessions_.remove(s->id());
    if (RemotePlayer* p = s->player()) {
        s->playerGone();
        p->unbind();
        linkLost(p);
    }
    report(QString("closed %1").arg(s->id()));
    s->deleteLater();
}

std::array<uint8_t, 2> TableServer::newSessionBytes()
{
    const std::array<uint8_t, 2> b{static_cast<uint8_t>(nextSession_ >> 8), static_cast<uint8_t>(nextSession_ & 0xFF)};
    nextSession_ = static_cast<uint16_t>(nextSession_ + 0x0103);
    if ((nextSession_ >> 8) == 0 || (nextSession_ & 0xFF) == 0)
        nextSession_ = static_cast<uint16_t>(nextSession_ + 0x0101);   // never a 0 byte
    return b;
}

std::vector<RemotePlayer*> TableServer::people() const
{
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
    for (RemotePlayer* p : people())
        if (p->account() == account && p->sessionBytes() == session)
            return p;
    return nullptr;
}

void TableServer::linkLost(RemotePlayer* p)
{
    if (p->role() == RemotePlayer::Role::Player)
        game_->linkLost(p->ownSeat());
    else
        game_->unwatch(p);   // a spectator is not held
}

void TableServer::linkBack(RemotePlayer* p)
{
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
    if (!sender || !sender->welcomedIn())
        return;
    if (sender->role() == RemotePlayer::Role::Spectator) {
        // A spectator's client names itself after the player it views.
        report(QString("game chat from spectator %1 ignored").arg(from.id()));
        return;
    }
    const int seat = sender->ownSeat();
    f[protocol::FrameSeatAt] = sender->ownBit();
    const bool voiceNotice = f[16] == 2 && f.be32(236) == 2305;
    const int target = f[11] != 0 ? game_->seatOfBit(f[11]) : -1;
    if (voiceNotice && f.be32(17) <= 999)
        game_->setDialect(seat, f.be32(17));
    for (RemotePlayer* p : people()) {
        if (!p->welcomedIn())
            continue;
        const bool self = p == sender;
        bool to = !self || !voiceNotice;   // public lines are echoed to their sender
        if (!voiceNotice && f[11] != 0)    // private lines: the target and the sender
            to = self || (p->role() == RemotePlayer::Role::Player && p->ownSeat() == target);
        if (to)
            p->send(f);
    }
}

void TableServer::onStdin()
{
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        stdin_->setEnabled(false);   // no controller (or it went away)
        if (config_.quitOnEof)
            QCoreApplication::quit();
        return;
    }
    stdinBuf_.append(buf, static_cast<int>(n));
    int nl;
    while ((nl = stdinBuf_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(stdinBuf_.left(nl)).trimmed();
        stdinBuf_.remove(0, nl + 1);
        if (!line.isEmpty() && !command(line))
            report("error " + line);
    }
}

QList<Session*> TableServer::targets(const QString& which) const
{
    if (which == "*")
        return sessions_.values();
    bool ok = false;
    const int id = which.toInt(&ok);
    if (ok && sessions_.contains(id))
        return {sessions_.value(id)};
    return {};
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
        for (Session* s : targets(w[1]))
            s->sendRaw(bytes);
        return true;
    }
    if (c == "frame" && w.size() >= 4) {
        // frame <session|*> <cmd> <sub> [offset=byte ...]: the seat's session bytes added
        protocol::Frame f = protocol::MakeFrame(static_cast<uint8_t>(w[2].toInt()), 0, static_cast<uint8_t>(w[3].toInt()));
        bool keep = false;
        for (int i = 4; i < w.size(); ++i) {
            const QStringList kv = w[i].split('=');
            bool ok1 = false, ok2 = false;
            const int off = kv.value(0).toInt(&ok1);
            const int val = kv.value(1).toInt(&ok2, 0);
            if (kv.size() != 2 || !ok1 || !ok2 || off < 0 || off >= protocol::FrameSize || val < 0 || val > 255)
                return false;
            f[off] = static_cast<uint8_t>(val);
            keep = keep || off == protocol::FrameSessionAt || off == protocol::FrameSessionAt + 1;
        }
        for (Session* s : targets(w[1])) {
            protocol::Frame g = f;
            if (g.seat() == 0)
                g[protocol::FrameSeatAt] = s->ownBit();
            s->sendStamped(g, keep);
        }
        return true;
    }
    if (c == "system" && w.size() >= 3) {
        // system <session|*> <text>: a system text (seat byte 0) to those
        // past their records; the text is what follows the target.
        protocol::ChatMessage m;
        m.Kind = protocol::ChatKind::SystemText;
        m.Text = platform::ToGbk(line.section(' ', 2, -1, QString::SectionSkipEmpty)).toStdString();
        const protocol::Frame f = protocol::EncodeChatMessage(m);
        for (Session* s : targets(w[1]))
            if (RemotePlayer* p = s->player(); p && p->welcomedIn())
                p->send(f);
        return true;
    }
    if (c == "seats") {
        // seat <i> <account|-> <session bytes> <linked|unlinked>; "-" is a bot
        for (int i = 0; i < game_->seatCount(); ++i) {
            const auto* p = dynamic_cast<const RemotePlayer*>(game_->participant(i));
            report(QString("seat %1 %2 %3 %4")
                       .arg(i)
                       .arg(p ? QString::fromStdString(p->account()) : "-")
                       .arg(p ? QString::asprintf("%02x%02x", p->sessionBytes()[0], p->sessionBytes()[1]) : "0000")
                       .arg(p && p->link() ? "linked" : "unlinked"));
        }
        return true;
    }
    return false;
}

} // namespace tableserver
