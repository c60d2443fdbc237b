#pragma once
// The listening server, its sessions and its one table, plus the control
// channel: line commands on stdin, events as lines on stdout.

#include "Config.h"
#include "Table.h"

#include <QMap>
#include <QObject>
#include <QTcpServer>

#include <memory>

class QSocketNotifier;

namespace tableserver {

class Session;

class TableServer : public QObject {
    Q_OBJECT
public:
    explicit TableServer(Config config);
    ~TableServer() override;

    bool listen(QString* error);
    quint16 port() const { return server_.serverPort(); }

    Config& config() { return config_; }
    Table& table() { return table_; }

    // One line on stdout, flushed, for the test that drives the server.
    static void report(const QString& line);

    // A control command ("help" lists them). Returns false for a bad one.
    bool command(const QString& line);

    void sessionClosed(Session* s);

private:
    void onNewConnection();
    void onStdin();
    QList<Session*> targets(const QString& which) const;

    Config config_;
    Table table_;
    QTcpServer server_;
    QMap<int, Session*> sessions_;
    int nextId_ = 1;
    QSocketNotifier* stdin_ = nullptr;
    QByteArray stdinBuf_;
};

} // namespace tableserver
