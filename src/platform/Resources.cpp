#include "platform/Resources.h"

#include "platform/core/Files.h"

#include <QFile>

namespace platform {

std::optional<QByteArray> ResourceData(int id)
{
    if (id < 0)
        return std::nullopt;
    // The files are named by id, three digits or more.
    const QString names[] = {
        QStringLiteral(":/gif/%1.gif").arg(id, 3, 10, QLatin1Char('0')),
        QStringLiteral(":/gif/%1.gif").arg(id),
    };
    for (const QString& name : names) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return std::nullopt;
}

bool ExtractResource(int16_t id, const QString& type, const QString& path)
{
    if (type.compare(QLatin1String("GIF"), Qt::CaseInsensitive) != 0)
        return false;
    std::optional<QByteArray> data = ResourceData(id);
    if (!data)
        return false;
    // Truncate: a longer file left from before must not trail the picture.
    QFile f(NativePath(path));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(*data) == data->size();
    f.close();
    return ok && f.error() == QFileDevice::NoError;
}

} // namespace platform
