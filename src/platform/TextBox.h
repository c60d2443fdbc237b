#pragma once
// An editable text: a real Qt line or text editor, so input methods work.
// The kind (one line or several) is chosen when the box is made.

#include "platform/Control.h"

class QLineEdit;
class QPlainTextEdit;

namespace platform {

class TextBox : public Control {
public:
    explicit TextBox(Container& parent, bool multiLine = false);

    bool MultiLine() const { return multi_ != nullptr; }

    QString Text() const;
    void setText(const QString& text);

    // 0: no limit. A longer text already in the box is cut.
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int n);

    // Caret position in characters, and the selected length from it.
    int SelStart() const;
    void setSelStart(int pos);
    int SelLength() const;
    void setSelLength(int n);

    // Locked: shown and selectable, not editable.
    bool Locked() const { return locked_; }
    void setLocked(bool on);

    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void setAlignment(int a);

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    // The pixels a one-line box needs to show text whole.
    QSize TextPixels(const QString& text) const;

    void copyDesignFrom(const Control& other) override;

private:
    void applyColours();
    void cutToMax();
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    int maxLength_ = 0;
    bool locked_ = false;
    int alignment_ = 0;
    QColor backColor_ = Qt::white;
};

} // namespace platform
