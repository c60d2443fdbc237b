#include "Fonts.h"

#include <QStringList>

namespace platform {

QString mapFontName(const QString& designName)
{
    static const QStringList cjkDesignNames = {
        QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("隶书"),
        QStringLiteral("幼圆"), QStringLiteral("华文新魏"), QStringLiteral("新宋体"),
    };
    const QString name = designName.trimmed();
    if (name.isEmpty() || cjkDesignNames.contains(name))
        return QString::fromLatin1(CjkFamily);
    return name;
}

QFont makeFont(const QString& designName, double points, bool bold)
{
    QFont f(mapFontName(designName));
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace platform
