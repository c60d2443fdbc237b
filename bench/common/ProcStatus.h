#pragma once
// A field of a process's /proc status, as both client benchmarks read
// their resident memory and threads.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// The number of a "Key:  N kB" or "Key:  N" line of /proc/<process>/status
// ("self" or a pid), or -1 when it cannot be read.
inline long StatusNumber(const QString& process, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(process));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key))
            return l.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace bench
