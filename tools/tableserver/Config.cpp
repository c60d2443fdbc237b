#include "Config.h"

#include <QFileInfo>
#include <QSettings>

namespace tableserver {

bool Config::loadFile(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path)) {
        *error = "no config file " + path;
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup("accounts");
    for (const QString& id : ini.childKeys())
        accounts[id] = ini.value(id).toString();
    ini.endGroup();
    adUrl = ini.value("server/ad_url", adUrl).toString();
    refuseStart = ini.value("server/refuse_start", refuseStart).toBool();
    refuseReconnect = ini.value("server/refuse_reconnect", refuseReconnect).toBool();
    return true;
}

bool Config::parseArgs(const QStringList& args, QString* error)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        QString v;
        if (a == "--port") {
            if (!value(v))
                return false;
            bool ok = false;
            port = v.toInt(&ok);
            if (!ok || port < 0 || port > 65535) {
                *error = "bad port " + v;
                return false;
            }
        } else if (a == "--config") {
            if (!value(v) || !loadFile(v, error))
                return false;
        } else if (a == "--account") {
            if (!value(v))
                return false;
            const int colon = v.indexOf(':');
            if (colon <= 0) {
                *error = "--account wants ID:KEY";
                return false;
            }
            accounts[v.left(colon)] = v.mid(colon + 1);
        } else if (a == "--ad-url") {
            if (!value(adUrl))
                return false;
        } else if (a == "--refuse-start") {
            refuseStart = true;
        } else if (a == "--refuse-reconnect") {
            refuseReconnect = true;
        } else if (a == "--quit-on-eof") {
            quitOnEof = true;
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

} // namespace tableserver
