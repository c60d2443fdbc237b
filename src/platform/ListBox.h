#pragma once
// A list of text rows (plain text). Indices are 0-based; an index outside
// the list reads as empty and changes nothing.

#include "platform/Control.h"
#include "platform/Overflow.h"

class QListWidget;

namespace platform {

class ListBox : public Control {
public:
    explicit ListBox(Container& parent);

    // Appends, or inserts before row index (0..ListCount).
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const;

    QString List(int index) const;
    void setList(int index, const QString& text);

    // The selected row, -1 for none.
    int ListIndex() const;
    void setListIndex(int index);

    // The first visible row.
    int TopIndex() const;
    void setTopIndex(int index);

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    // What a row wider than the list does (Overflow.h): Cut, or Wrap inside
    // its item, each line at least rowPitch pixels high.
    Overflow overflow() const { return overflow_; }
    void setOverflow(Overflow o, int rowPitch = 0);

    void copyDesignFrom(const Control& other) override;

private:
    QListWidget* list_;
    QColor backColor_ = Qt::white;
    Overflow overflow_ = Overflow::Cut;
    int rowPitch_ = 0;
};

} // namespace platform
