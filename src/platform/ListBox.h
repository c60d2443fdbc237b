#pragma once
// A list of text rows (plain text). Indices are 0-based; an index outside
// the list reads as empty and changes nothing.

#include "platform/Control.h"
#include "platform/Overflow.h"

#include <QStringList>

#include <initializer_list>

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
    // A number kept with a row, 0 until set.
    int ItemData(int index) const;
    void setItemData(int index, int value);

    // The selected row, -1 for none.
    int ListIndex() const;
    void setListIndex(int index);

    // The first visible row.
    int TopIndex() const;
    void setTopIndex(int index);

    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    // What a row wider than the list does (Overflow.h): Cut, or Wrap inside
    // its item at the list's visible width, beside the scroll bar when it
    // shows.
    ListOverflow overflow() const { return overflow_; }
    void setOverflow(ListOverflow o);
    // Each line of an item at least px high.
    int RowPitch() const { return rowPitch_; }
    void setRowPitch(int px);
    // The pixels a row has on one line beside the scroll bar, shown or not,
    // less the margins the style keeps around a row's text: the room of
    // rows cut before the list shows them.
    int RowRoom() const;
    // The lines item index is drawn in: its text cut as the list's way has
    // it; empty for an index outside the list.
    QStringList ShownRows(int index) const;

    // The lists' rows stand level: row i of each as high as the highest
    // row i of them, its text at the top.
    static void LevelRows(std::initializer_list<ListBox*> lists);

    void copyDesignFrom(const Control& other) override;

private:
    QListWidget* list_;
    QColor backColor_ = Qt::white;
    void useRowDelegate();
    ListOverflow overflow_ = ListOverflow::Cut;
    int rowPitch_ = 0;
};

} // namespace platform
