#pragma once
// Fonts named by the table's designs. Each Chinese design font stands for a
// free face of its kind (Debian's packages, see scripts/install-deps): the
// controls keep the design's name and Qt substitutes the face, which
// fontconfig finds; WenQuanYi Micro Hei stands in when the face is missing.

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

inline constexpr const char* CjkFamily = "WenQuanYi Micro Hei";

// The faces a design font name stands for, best first; empty for a name
// that is not one of the Chinese design fonts.
QStringList designFaces(const QString& designName);

// The face a design font name is shown in (the name itself when it is not
// one of the Chinese design fonts).
QString mapFontName(const QString& designName);

// Registers the design names as substitutions; makeFont does it once, and
// says on the standard error which of the faces are missing (one line).
void installDesignFaces();

// That line without the program's name, for these installed families and
// whether any face at all draws Chinese: which faces are missing and the
// packages that install them; empty when none is.
QString MissingFacesNote(const QStringList& installed, bool anyChineseFace);

// A font with the design's name, size in points and weight.
QFont makeFont(const QString& designName, double points, bool bold = false);

} // namespace platform
