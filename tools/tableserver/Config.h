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
    bool noise = false;                  // random bytes wherever the client reads nothing (from seed)
    std::int32_t wealth = 0;             // every record's wealth value; 0 for none
    std::uint8_t lastNext = 0;           // offset 11 of the report of a hand's last card
    int moveAtLimitMs = 0;               // a person's turn limit after which the server moves for it; 0: none

    // What the settlements claim beyond the scores (the coin changes stay
    // as the table scores them).
    struct SettlementExtras {
        std::uint8_t roomType = 1;       // 1 coins, another value gold bars
        std::uint8_t taxPercent = 0;
        std::uint8_t pigeon = 0;         // pigeon-task multiplier, 0 none
        bool cap = false;                // "封顶" allowed
        std::uint8_t level = 0;          // every row's new level, 1..40; 0 none
    } settlement;

    // True when the id is a player's or a spectator's and the key is its own.
    bool verifies(const QString& account, const QString& key) const;

    // Reads [accounts] id=key, [spectators] id=key, [server] ad_url,
    // refuse_start, refuse_reconnect, seats, seed, bot_delay.
    bool loadFile(const QString& path, QString* error);

    // One settlement setting, "room=coin|gold", "tax=N", "pigeon=N",
    // "cap=0|1" or "level=N"; false for anything else.
    bool setSettlement(const QString& keyValue);

    // --port N --config FILE --account ID:KEY --spectator ID:KEY --ad-url URL
    // --seats 2|3 --seed N --bot-delay MS --refuse-start --refuse-reconnect
    // --quit-on-eof --noise --wealth N --last-next BYTE --settle KEY=VALUE
    bool parseArgs(const QStringList& args, QString* error);
};

} // namespace tableserver
