#pragma once
// The listening server, its sessions and its one table, plus the control
// channel: line commands on stdin, events as lines on stdout.

#include "Config.h"
#include "QtScheduler.h"
#include "game/Game.h"
#include "protocol/Frame.h"
#include "wire/Frame.h"

#include <QMap>
#include <QObject>
#include <QTcpServer>

#include <array>
#include <memory>

class QSocketNotifier;

namespace tableserver {

class RemotePlayer;
class Session;

class TableServer : public QObject {
    Q_OBJECT
public:
    // `controlled`: take control commands from stdin.
    explicit TableServer(Config config, bool controlled = true);
    ~TableServer() override;

    bool listen(QString* error);
    quint16 port() const { return server_.serverPort(); }

    Config& config() { return config_; }
    tablegame::Game& game() { return *game_; }
    // The bytes of the noise option, from the seed but apart from the deals.
    wire::Noise& noise() { return noise_; }

    // One line on stdout, flushed, for the test that drives the server.
    static void report(const QString& line);

    // A control command (see the README). Returns false for a bad one.
    bool command(const QString& line);

    // What sessions ask of the table for the person they are bound to.
    std::array<uint8_t, 2> newSessionBytes();
    RemotePlayer* findBySession(const std::string& account, const std::array<uint8_t, 2>& session) const;
    void linkLost(RemotePlayer* p);
    void linkBack(RemotePlayer* p);
    void leave(RemotePlayer* p);
    void relayChat(Session& from, protocol::Frame f);

    void sessionClosed(Session* s);

private:
    void onNewConnection();
    void onStdin();
    QList<Session*> targets(const QString& which) const;
    // The clients among the targets that have their records.
    QList<RemotePlayer*> welcomedTargets(const QString& which) const;
    std::vector<RemotePlayer*> people() const;   // seated persons, then spectators

    Config config_;
    wire::Noise noise_;
    QtScheduler scheduler_;
    std::unique_ptr<tablegame::Game> game_;
    QTcpServer server_;
    QMap<int, Session*> sessions_;
    int nextId_ = 1;
    uint16_t nextSession_ = 0x0101;
    QSocketNotifier* stdin_ = nullptr;
    QByteArray stdinBuf_;
};

} // namespace tableserver
