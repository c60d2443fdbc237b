#include "Fonts.h"


namespace platform {

QString mapFontName(const QString& designName)
{
    constexpr const char16_t* cjkDesignNames[] = {u"宋体", u"黑体", u"隶书", u"幼圆", u"华文新魏", u"新宋体"};
    const QString name = designName.trimmed();
    if (name.isEmpty())
        return QString::fromLatin1(CjkFamily);
    for (const char16_t* cjk : cjkDesignNames)
        if (name == QString::fromUtf16(cjk))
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
