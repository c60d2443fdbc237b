#include "Fonts.h"

#include <mutex>

namespace platform {

namespace {

struct DesignFace {
    const char16_t* design;
    const char* face;
};

// Song (Ming) serif for the Song faces, whose half-width Latin is fixed
// like the design's, so padded columns line up; Hei sans for the Hei and
// the rounded face; Kai script for the two brush faces.
constexpr DesignFace kFaces[] = {
    {u"宋体", "AR PL UMing CN"},   {u"新宋体", "AR PL UMing CN"}, {u"黑体", "WenQuanYi Zen Hei"},
    {u"幼圆", "WenQuanYi Micro Hei"}, {u"隶书", "AR PL UKai CN"},  {u"华文新魏", "AR PL UKai CN"},
};

} // namespace

QStringList designFaces(const QString& designName)
{
    const QString name = designName.trimmed();
    for (const DesignFace& f : kFaces)
        if (name == QString::fromUtf16(f.design)) {
            QStringList faces{QString::fromLatin1(f.face)};
            if (faces.front() != QLatin1String(CjkFamily))
                faces << QString::fromLatin1(CjkFamily);
            return faces;
        }
    return {};
}

QString mapFontName(const QString& designName)
{
    const QString name = designName.trimmed();
    const QStringList faces = designFaces(name.isEmpty() ? QString::fromUtf8("宋体") : name);
    return faces.isEmpty() ? name : faces.front();
}

void installDesignFaces()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const DesignFace& f : kFaces) {
            const QString design = QString::fromUtf16(f.design);
            QFont::insertSubstitutions(design, designFaces(design));
        }
    });
}

QFont makeFont(const QString& designName, double points, bool bold)
{
    installDesignFaces();
    const QString name = designName.trimmed();
    QFont f(name.isEmpty() ? QString::fromUtf8("宋体") : name);
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace platform
