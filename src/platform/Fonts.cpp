/*
 * Builds fonts that keep the design's name while Qt's substitution table supplies a face for it.
 * makeFont fills that table from kFaces on its first call, and the same pass reports absent faces
 * on standard error. The pass queries QFontDatabase, so a QGuiApplication must exist before the
 * first font is made.
 */
#include "Fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>

#include <cstdio>
#include <mutex>

namespace platform {

namespace {

struct DesignFace {
    const char16_t* design;
    const char* face;
};

// The Debian package each face comes with (scripts/install-deps).
struct FacePackage {
    const char* face;
    const char* package;
};
// One row per face, not per design name: the six names of kFaces share these four. A face added
// there needs a row here too, or its absence goes unreported.
constexpr FacePackage kPackages[] = {
    {"AR PL UMing CN", "fonts-arphic-uming"},
    {"AR PL UKai CN", "fonts-arphic-ukai"},
    {"WenQuanYi Zen Hei", "fonts-wqy-zenhei"},
    {"WenQuanYi Micro Hei", "fonts-wqy-microhei"},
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
            // The fallback is added unless it is already the first choice: 宋体 gives UMing then
            // Micro Hei, 幼圆 gives Micro Hei alone.
            if (faces.front() != QLatin1String(CjkFamily))
                faces << QString::fromLatin1(CjkFamily);
            return faces;
        }
    return {};
}

QString mapFontName(const QString& designName)
{
    // A blank name counts as 宋体, as in makeFont; an unknown one comes back trimmed.
    const QString name = designName.trimmed();
    const QStringList faces = designFaces(name.isEmpty() ? QString::fromUtf8("宋体") : name);
    return faces.isEmpty() ? name : faces.front();
}

QString MissingFacesNote(const QStringList& installed, bool anyChineseFace)
{
    QStringList missing, packages;
    for (const FacePackage& p : kPackages) {
        const QString face = QString::fromLatin1(p.face);
        // Both lists grow together, so faces and packages are named in the same order.
        if (!installed.contains(face, Qt::CaseInsensitive)) {
            missing << face;
            packages << QString::fromLatin1(p.package);
        }
    }
    if (missing.isEmpty())
        return QString();
    const QString what = anyChineseFace ? QStringLiteral("some of the table's Chinese faces are missing, others stand in")
                                        : QStringLiteral("no Chinese face is installed, so its text shows as boxes");
    return what + QStringLiteral(" (missing: ") + missing.join(QStringLiteral(", ")) +
           QStringLiteral("; Debian's packages ") + packages.join(QLatin1Char(' ')) + QStringLiteral(" install them)");
}

void installDesignFaces()
{
    static std::once_flag once;
    // Later calls do nothing, so a face installed while the program runs is not noticed here.
    std::call_once(once, [] {
        for (const DesignFace& f : kFaces) {
            const QString design = QString::fromUtf16(f.design);
            QFont::insertSubstitutions(design, designFaces(design));
        }
        // Qt draws boxes for what no face has, silently: said once here.
        const QString note = MissingFacesNote(QFontDatabase::families(),
                                              !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty());
        if (!note.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(note));
    });
}

QFont makeFont(const QString& designName, double points, bool bold)
{
    // Comes first so that the substitutions are in place before the font is resolved.
    installDesignFaces();
    const QString name = designName.trimmed();
    QFont f(name.isEmpty() ? QString::fromUtf8("宋体") : name);
    // Qt rejects a point size of zero or less, so such a value leaves the application's default
    // size.
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace platform
