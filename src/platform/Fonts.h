#pragma once
// Fonts named by the table's designs. The Chinese design fonts are not
// installed here: each maps to the one CJK family that is.

#include <QFont>
#include <QString>

namespace platform {

inline constexpr const char* CjkFamily = "WenQuanYi Micro Hei";

// The installed family for a design font name (the name itself when it is
// not one of the Chinese design fonts).
QString mapFontName(const QString& designName);

// A font with the design's name (mapped), size in points and weight.
QFont makeFont(const QString& designName, double points, bool bold = false);

} // namespace platform
