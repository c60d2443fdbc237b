#pragma once
// One client connection: cuts the byte stream into frames, answers the
// connection commands (login, reconnect, keep-alive, leave) and hands the
// game commands to the table through the person it is bound to.

#include "protocol/Frame.h"
#include "wire/Frame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class QTcpSocket;

namespace tableserver {

class RemotePlayer;
class TableServer;

class Session : public QObject {
    Q_OBJECT
public:
    Session(int id, QTcpSocket* sock, TableServer& server);
    ~Session() override;

    int id() const { return id_; }
    RemotePlayer* player() const { return player_; }
    // The seat bit the client has as its own; 0 before it is seated.
    uint8_t ownBit() const;

    // A whole frame, paced so that the client's receive ring never fills:
    // a burst of up to PaceBurst frames, then PacePerSecond. With the noise
    // option every byte the client does not read is drawn at random here.
    void send(wire::Frame f);
    // A frame with the bound person's session bytes (unless the caller set
    // them: `keepSession`).
    void sendStamped(wire::Frame f, bool keepSession = false);
    // Bytes as they are, unpaced: for the control channel's tests.
    void sendRaw(const QByteArray& bytes);
    void drop();   // closes the link as a network failure would

    // The bound person left the table (the table dropped it) or moved to
    // another link.
    void playerGone() { player_ = nullptr; }
    void bindTo(RemotePlayer* p) { player_ = p; }

    static constexpr int PaceBurst = 40;
    static constexpr int PacePerSecond = 10;

private:
    void onReadyRead();
    void handle(const protocol::Frame& f);
    void onLogin(const protocol::Frame& f);
    void onReconnect(const protocol::Frame& f);
    void onSeatState(const protocol::Frame& f);
    void onMove(const protocol::Frame& f);
    void pump();

    int id_;
    QTcpSocket* sock_;
    TableServer& server_;
    QByteArray pending_;
    RemotePlayer* player_ = nullptr;

    std::deque<std::array<uint8_t, wire::FrameSize>> out_;
    double tokens_ = PaceBurst;
    QElapsedTimer refill_;
    QTimer paceTimer_;
};

} // namespace tableserver
