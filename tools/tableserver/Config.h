#pragma once
// What the server accepts: accounts with their verification strings, and a
// few switches a test sets.

#include <QMap>
#include <QString>
#include <QStringList>

namespace tableserver {

struct Config {
    QMap<QString, QString> accounts;   // account id -> verification string
    bool refuseStart = false;          // answer logins with 18/2
    bool refuseReconnect = false;      // answer every reconnect with 29/0
    bool silentReconnect = false;      // leave reconnects unanswered
    QString adUrl;                     // page of the first web pane, at most 100 bytes
    int port = 0;                      // 0: any free port
    bool quitOnEof = false;            // end when the controller closes stdin

    // Reads [accounts] id=key, [server] ad_url, refuse_start, refuse_reconnect.
    bool loadFile(const QString& path, QString* error);

    // --port N --config FILE --account ID:KEY --ad-url URL --refuse-start --refuse-reconnect
    // --quit-on-eof
    bool parseArgs(const QStringList& args, QString* error);
};

} // namespace tableserver
