#pragma once
// What a control does with a text wider than its box, in one place. Texts
// from players, the server or the desktop's font size are never shrunk and
// never cut: a control names its way (Overflow) and this file and Label
// carry it out.
//
//   Grow     the box grows to its text, never below its design
//   Wrap     rows wider than a list wrap inside it, once
//   InTurns  one line at the designed size and font, read in turns: the
//            text rests at its start, moves left at a reading pace until its
//            end is in view, rests there, and starts again

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

namespace platform {

class Label;
class TextBox;

enum class Overflow {
    Cut,   // the box as designed
    Grow,
    Wrap,
    InTurns,
};

// The pace of a caption read in turns.
struct Turns {
    static constexpr int StepMs = 50;
    static constexpr int StepPixels = 2;   // 40 pixels a second
    static constexpr int RestMs = 2000;
};

// The pixels the label needs to show text whole: its font, its alignment,
// its frame, and its wrapping at its present width.
QSize CaptionPixels(const Label& l, const QString& text);

// The pixels a one-line text box needs to show text whole.
QSize TextBoxPixels(const TextBox& t, const QString& text);

// Closing punctuation: a row never begins with one.
bool IsClosingPunctuation(QChar c);

// text cut into rows no wider than width pixels in font, between words
// where a row has blanks, else between characters; a row never starts with
// a closing punctuation mark (the character before it comes along). Every
// row after the first begins with `continued`.
QStringList RowsAtWidth(const QFont& font, const QString& text, int width, const QString& continued);

// The room the style keeps on each side of a list item's text.
int TextMargin(const QWidget* list);

// ListBox's Wrap: each item over as many lines as the list's width needs,
// every line at least pitch pixels high.
void WrapListRows(QListWidget* list, int pitch);

// A window's framed picture made taller for more text: the rows from
// bandTop to bandBottom, where only the background is, are stretched.
QPixmap TallerPicture(const QPixmap& design, int height, int bandTop, int bandBottom);

} // namespace platform
