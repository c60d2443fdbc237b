#pragma once
// What the server accepts: accounts with their verification strings, the
// table's shape and pace, and a few switches a test sets.

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tableserver {

struct Config {
    QMap<QString, QString> accounts;     // account id -> verification string
    QMap<QString, QString> spectators;   // accounts that watch instead of playing
    bool refuseStart = false;            // answer logins with 18/2
    bool refuseReconnect = false;        // answer every reconnect with 29/0
    bool silentReconnect = false;        // leave reconnects unanswered
    QString adUrl;                       // page of the first web pane, at most 100 bytes
    int port = 0;                        // 0: any free port
    bool quitOnEof = false;              // end when the controller closes stdin
    int seats = 3;                       // 2 or 3
    std::uint64_t seed = 1;              // the deals follow from it
    int botDelayMs = 900;                // how long a bot takes to ready or move

    // True when the id is a player's or a spectator's and the key is its own.
    bool verifies(const QString& account, const QString& key) const;

    // Reads [accounts] id=key, [spectators] id=key, [server] ad_url,
    // refuse_start, refuse_reconnect, seats, seed, bot_delay.
    bool loadFile(const QString& path, QString* error);

    // --port N --config FILE --account ID:KEY --spectator ID:KEY --ad-url URL
    // --seats 2|3 --seed N --bot-delay MS --refuse-start --refuse-reconnect
    // --quit-on-eof
    bool parseArgs(const QStringList& args, QString* error);
};

} // namespace tableserver
