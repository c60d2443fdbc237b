/*
 * Gathers the table server's settings from the command line and from ini files, and answers
 * whether an account's key matches. parseArgs() works from left to right and calls loadFile()
 * where it meets --config, so for a setting given in both places the later one wins. Parsing stops
 * at the first bad entry with a message in *error, and whatever was stored before it stays stored.
 * Callers should therefore drop the Config when either method returns false.
 */
#include "Config.h"

#include <QFileInfo>
#include <QSettings>

#include <type_traits>

namespace tableserver {

namespace {

// Account ids go on the wire as single-byte text of at most 16 bytes; ids
// that begin with '*' belong to the bots.
bool GoodAccount(const QString& id, QString* error)
{
    // toLatin1() can't keep characters outside Latin-1, so the comparison with the original
    // catches ids that were altered on the way. The loop then narrows the bytes to 33..126, which
    // rules out spaces, control characters and accented letters.
    const QByteArray b = id.toLatin1();
    bool ok = !id.isEmpty() && id.size() <= 16 && !id.startsWith('*') && QString::fromLatin1(b) == id;
    for (char c : b)
        ok = ok && static_cast<unsigned char>(c) > 32 && static_cast<unsigned char>(c) < 127;
    if (!ok)
        *error = "bad account id " + id;
    return ok;
}

bool Number(const QString& v, qint64 lo, qint64 hi, qint64* out)
{
    // Empty or non-numeric text clears ok. *out is written even on failure, so callers may use it
    // only after true.
    bool ok = false;
    *out = v.toLongLong(&ok);
    return ok && *out >= lo && *out <= hi;
}

} // namespace

bool Config::verifies(const QString& account, const QString& key) const
{
    // An id found among the accounts is decided there: if it is also a spectator with a different
    // key, that second key doesn't match.
    const auto a = accounts.find(account);
    if (a != accounts.end())
        return a.value() == key;
    const auto s = spectators.find(account);
    return s != spectators.end() && s.value() == key;
}

bool Config::loadFile(const QString& path, QString* error)
{
    // QSettings treats a missing file as an empty one, so a mistyped path would go unnoticed
    // without this test.
    if (!QFileInfo::exists(path)) {
        *error = "no config file " + path;
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    // Entries are added to the maps already filled, and an id seen before gets the new key.
    for (auto [group, map] : {std::pair{"accounts", &accounts}, std::pair{"spectators", &spectators}}) {
        ini.beginGroup(group);
        for (const QString& id : ini.childKeys()) {
            if (!GoodAccount(id, error))
                return false;
            (*map)[id] = ini.value(id).toString();
        }
        // Needed before the next group and before the server/ reads below, because QSettings
        // resolves keys relative to the open group.
        ini.endGroup();
    }
    adUrl = ini.value("server/ad_url", adUrl).toString();
    refuseStart = ini.value("server/refuse_start", refuseStart).toBool();
    refuseReconnect = ini.value("server/refuse_reconnect", refuseReconnect).toBool();
    auto number = [&](const char* key, qint64 lo, qint64 hi, auto& into) {
        qint64 n = 0;
        // An absent key counts as success and leaves the earlier value alone.
        if (!ini.contains(key))
            return true;
        if (!Number(ini.value(key).toString(), lo, hi, &n)) {
            *error = QString("%1 wants %2..%3").arg(key).arg(lo).arg(hi);
            return false;
        }
        into = static_cast<std::remove_reference_t<decltype(into)>>(n);
        return true;
    };
    // These ranges are repeated in parseArgs() for --seats, --seed and --bot-delay; keep the two
    // in step. A bad value stops the chain, so the keys after it aren't read.
    return number("server/seats", 2, 3, seats) && number("server/seed", 0, INT64_MAX, seed)
           && number("server/bot_delay", 0, 60000, botDelayMs);
}

bool Config::setSettlement(const QString& keyValue)
{
    const QString key = keyValue.section('=', 0, 0);
    // Everything after the first equals sign is the value. Without a sign the value is empty, and
    // Number() below refuses it.
    const QString value = keyValue.section('=', 1);
    qint64 n = 0;
    if (key == "room" && (value == "coin" || value == "gold")) {
        settlement.roomType = value == "coin" ? 1 : 2;
        return true;
    }
    // 0..255 makes the cast to a byte lossless; tighter limits follow per key. tax=101 passes
    // here, fails its own test, matches no other key and ends in the final else. The caller writes
    // the error text.
    if (!Number(value, 0, 255, &n))
        return false;
    const auto byte = static_cast<std::uint8_t>(n);
    if (key == "tax" && n <= 100)
        settlement.taxPercent = byte;
    else if (key == "pigeon")
        settlement.pigeon = byte;
    else if (key == "cap" && n <= 1)
        settlement.cap = n == 1;
    else if (key == "level" && n <= 40)
        settlement.level = byte;
    else
        return false;
    return true;
}

bool Config::parseArgs(const QStringList& args, QString* error)
{
    for (int i = 1; i < args.size(); ++i) {
        // Stays bound to the option's name while value() moves i on, so the error messages name
        // the option and not its value.
        const QString& a = args[i];
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            // Stepping i here consumes the value, so the loop doesn't read it as an option.
            out = args[++i];
            return true;
        };
        auto number = [&](qint64 lo, qint64 hi, qint64* out) {
            QString v;
            if (!value(v))
                return false;
            if (!Number(v, lo, hi, out)) {
                *error = QString("%1 wants %2..%3, not %4").arg(a).arg(lo).arg(hi).arg(v);
                return false;
            }
            return true;
        };
        auto idAndKey = [&](QMap<QString, QString>& into) {
            QString v;
            if (!value(v))
                return false;
            const int colon = v.indexOf(':');
            // Covers both a missing colon (-1) and an empty id (0). Later colons belong to the
            // key: ann:k:1 gives id ann and key k:1.
            if (colon <= 0) {
                *error = a + " wants ID:KEY";
                return false;
            }
            if (!GoodAccount(v.left(colon), error))
                return false;
            into[v.left(colon)] = v.mid(colon + 1);
            return true;
        };
        qint64 n = 0;
        if (a == "--port") {
            if (!number(0, 65535, &n))
                return false;
            port = int(n);
        } else if (a == "--seats") {
            if (!number(2, 3, &n))
                return false;
            seats = int(n);
        } else if (a == "--seed") {
            if (!number(0, INT64_MAX, &n))
                return false;
            seed = uint64_t(n);
        } else if (a == "--bot-delay") {
            if (!number(0, 60000, &n))
                return false;
            botDelayMs = int(n);
        } else if (a == "--config") {
            QString v;
            // Read on the spot: --seats 2 before --config yields to a server/seats in the file,
            // while --seats 2 after it overrides the file.
            if (!value(v) || !loadFile(v, error))
                return false;
        } else if (a == "--account") {
            if (!idAndKey(accounts))
                return false;
        } else if (a == "--spectator") {
            if (!idAndKey(spectators))
                return false;
        } else if (a == "--ad-url") {
            if (!value(adUrl))
                return false;
        } else if (a == "--refuse-start") {
            // The switches take no value and can only turn a setting on; a config file read later
            // can still turn the two refusals off.
            refuseStart = true;
        } else if (a == "--refuse-reconnect") {
            refuseReconnect = true;
        } else if (a == "--quit-on-eof") {
            quitOnEof = true;
        } else if (a == "--noise") {
            noise = true;
        } else if (a == "--wealth") {
            // The upper bound is what lets the value fit the 32-bit field without loss.
            if (!number(0, INT32_MAX, &n))
                return false;
            wealth = static_cast<std::int32_t>(n);
        } else if (a == "--move-at-limit") {
            if (!number(1, 600000, &n))
                return false;
            moveAtLimitMs = int(n);
        } else if (a == "--last-next") {
            if (!number(0, 255, &n))
                return false;
            lastNext = static_cast<std::uint8_t>(n);
        } else if (a == "--settle") {
            QString v;
            if (!value(v))
                return false;
            if (!setSettlement(v)) {
                *error = "--settle wants room=coin|gold, tax=0..100, pigeon=0..255, cap=0|1 or level=0..40, not " + v;
                return false;
            }
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

} // namespace tableserver
