#pragma once
// One client connection: cuts the byte stream into frames and answers the
// connection commands. Game commands are left to the table's later growth.

#include "protocol/Frame.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

namespace tableserver {

class TableServer;

class Session : public QObject {
    Q_OBJECT
public:
    Session(int id, QTcpSocket* sock, TableServer& server);
    ~Session() override;

    int id() const { return id_; }
    int seat() const { return seat_; }
    bool loggedIn() const { return seat_ >= 0; }

    // Sends a frame with this seat's session bytes at 260..261 (unless the
    // caller set them already: `keepSession`).
    void send(protocol::Frame f, bool keepSession = false);
    void sendRaw(const QByteArray& bytes);
    void drop();   // closes the link as a network failure would

private:
    void onReadyRead();
    void handle(const protocol::Frame& f);
    void onLogin(const protocol::Frame& f);
    void onReconnect(const protocol::Frame& f);

    int id_;
    QTcpSocket* sock_;
    TableServer& server_;
    QByteArray pending_;
    int seat_ = -1;
};

} // namespace tableserver
