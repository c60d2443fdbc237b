/*
 * Gives one text-box interface over two Qt editors. The constructor's flag picks the editor, and
 * from then on exactly one of line_ and multi_ is set; the methods that touch the text or
 * selection branch on which. A one-line editor enforces the length limit itself, while the
 * several-line one has none, so each change of its text runs cutToMax. A selection is a start and
 * a length counted from it.
 */
#include "TextBox.h"

#include "ControlWidget.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace platform {

namespace {
QWidget* makeEditor(bool multiLine)
{
    if (multiLine)
        return new Sealed<QPlainTextEdit>();
    return new Sealed<QLineEdit>();
}

// The longest length a one-line editor accepts when no limit is set.
constexpr int NoLimit = 32767;
} // namespace

TextBox::TextBox(Container& parent, bool multiLine) : Control(&parent, makeEditor(multiLine))
{
    if (multiLine) {
        multi_ = static_cast<QPlainTextEdit*>(widget());
        QObject::connect(multi_, &QPlainTextEdit::textChanged, multi_, [this] { cutToMax(); });
        // Mouse events of a scroll area arrive at its viewport, not at the editor itself.
        listenOn(multi_->viewport(), multi_);
    } else {
        line_ = static_cast<QLineEdit*>(widget());
        line_->setMaxLength(NoLimit);
        listenOn(line_, line_);
    }
    applyColours();
}

QSize TextBox::TextPixels(const QString& text) const
{
    if (!line_)
        return {};
    const QFontMetrics m(line_->font());
    const QSize least = line_->minimumSizeHint();   // the widest character and the frame
    // Taking the widest character off the minimum width leaves the frame and margins: a hint of
    // 40, a widest character of 30 and a text of 100 give 110.
    return {least.width() - m.maxWidth() + m.horizontalAdvance(text), least.height()};
}

QString TextBox::Text() const
{
    return line_ ? line_->text() : multi_->toPlainText();
}

void TextBox::setText(const QString& text)
{
    if (line_)
        line_->setText(text);
    else
        multi_->setPlainText(text);
}

void TextBox::setMaxLength(int n)
{
    maxLength_ = std::max(0, n);
    // Qt would take 0 as room for no characters, so "no limit" is passed as NoLimit.
    if (line_)
        line_->setMaxLength(maxLength_ == 0 ? NoLimit : maxLength_);
    else
        cutToMax();
}

void TextBox::cutToMax()
{
    if (!multi_ || maxLength_ == 0)
        return;
    const QString t = multi_->toPlainText();
    if (t.size() <= maxLength_)
        return;
    const int caret = std::min(SelStart(), maxLength_);
    // setPlainText puts the caret back at the start, hence the saved position, and signals
    // textChanged again; that nested call finds the text short enough and returns. With a limit of
    // 5, "abcdefg" with the caret at 7 becomes "abcde" with the caret at 5.
    multi_->setPlainText(t.left(maxLength_));
    setSelStart(caret);
}

int TextBox::SelStart() const
{
    // selectionStart is -1 without a selection, so the caret position is used then.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return multi_->textCursor().selectionStart();
}

void TextBox::setSelStart(int pos)
{
    const int n = Text().size();
    pos = std::clamp(pos, 0, n);
    if (line_) {
        line_->setCursorPosition(pos);
    } else {
        QTextCursor c = multi_->textCursor();
        c.setPosition(pos);
        multi_->setTextCursor(c);
    }
}

int TextBox::SelLength() const
{
    if (line_)
        return line_->hasSelectedText() ? line_->selectedText().size() : 0;
    const QTextCursor c = multi_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TextBox::setSelLength(int len)
{
    const int start = SelStart();
    // In a text of 10 characters with the start at 7, a length of 5 becomes 3.
    len = std::clamp(len, 0, int(Text().size()) - start);
    if (line_) {
        line_->setSelection(start, len);
    } else {
        QTextCursor c = multi_->textCursor();
        c.setPosition(start);
        c.setPosition(start + len, QTextCursor::KeepAnchor);
        multi_->setTextCursor(c);
    }
}

void TextBox::setLocked(bool on)
{
    locked_ = on;
    if (line_)
        line_->setReadOnly(on);
    else
        multi_->setReadOnly(on);
}

void TextBox::setAlignment(int a)
{
    alignment_ = (a >= 0 && a <= 2) ? a : 0;
    const Qt::Alignment h = alignment_ == 1 ? Qt::AlignRight : alignment_ == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (line_) {
        line_->setAlignment(h | Qt::AlignVCenter);
    } else {
        QTextOption o = multi_->document()->defaultTextOption();
        o.setAlignment(h);
        multi_->document()->setDefaultTextOption(o);
    }
}

void TextBox::applyColours()
{
    QWidget* w = widget();
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, backColor_);
    pal.setColor(QPalette::Text, ForeColor());
    pal.setColor(QPalette::Disabled, QPalette::Base, backColor_);
    w->setPalette(pal);
}

void TextBox::setBackColor(const QColor& c)
{
    backColor_ = c;
    applyColours();
}

void TextBox::copyDesignFrom(const Control& other)
{
    Control::copyDesignFrom(other);
    if (auto* o = dynamic_cast<const TextBox*>(&other)) {
        // The limit is set before the text, so this box's former limit cannot cut the copied text.
        setMaxLength(o->maxLength_);
        setLocked(o->locked_);
        setAlignment(o->alignment_);
        setBackColor(o->backColor_);
        setText(o->Text());
    }
}

} // namespace platform
