#pragma once
// The rows of a text wider than its box, and the taller window picture a
// growing text needs.

#include <QPixmap>
#include <QString>
#include <QStringList>

class QFont;
class QWidget;

namespace platform {

// text cut into rows no wider than width pixels in font. A row ends where
// the Unicode line-breaking rules allow a break (so a word stays whole, a
// closing mark stays with the character before it and an opening mark with
// the one after it), and a number's unit at the text's end stays with
// itself; a word longer than a row is cut between characters, by the same
// rules for the marks around the cut. Every row after the first begins
// with `continued`; rows joined without it give the text back.
QStringList RowsAtWidth(const QFont& font, const QString& text, int width, const QString& continued = {});

// The room the style keeps on each side of a list item's text.
int TextMargin(const QWidget* list);

// A window's framed picture made taller for more text: the rows from
// bandTop to bandBottom, where only the background is, are stretched.
QPixmap TallerPicture(const QPixmap& design, int height, int bandTop, int bandBottom);

} // namespace platform
