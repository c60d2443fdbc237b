#include "ListBox.h"

#include "ControlWidget.h"

#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace platform {

ListBox::ListBox(Container& parent) : Control(&parent, new Sealed<QListWidget>())
{
    list_ = static_cast<QListWidget*>(widget());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->setUniformItemSizes(true);
    listenOn(list_->viewport(), list_);
}

void ListBox::AddItem(const QString& text, int index)
{
    const int n = list_->count();
    if (index < 0 || index > n) {
        if (index >= 0)
            return;   // past the end: refused, as a bad index must not move rows
        index = n;
    }
    list_->insertItem(index, text);
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= list_->count())
        return;
    delete list_->takeItem(index);
}

void ListBox::Clear()
{
    list_->clear();
}

int ListBox::ListCount() const
{
    return list_->count();
}

QString ListBox::List(int index) const
{
    const QListWidgetItem* it = list_->item(index);
    return it ? it->text() : QString();
}

void ListBox::setList(int index, const QString& text)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setText(text);
}

int ListBox::ListIndex() const
{
    return list_->currentRow();
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= list_->count())
        return;
    list_->setCurrentRow(index);
    if (index == -1)
        list_->clearSelection();
}

int ListBox::TopIndex() const
{
    if (list_->count() == 0)
        return 0;
    // Scrolling is per row, so the scroll bar's value is the top row.
    return std::min(list_->verticalScrollBar()->value(), list_->count() - 1);
}

void ListBox::setTopIndex(int index)
{
    if (index < 0 || index >= list_->count())
        return;
    list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

void ListBox::setBackColor(const QColor& c)
{
    backColor_ = c;
    QPalette pal = list_->palette();
    pal.setColor(QPalette::Base, c);
    list_->setPalette(pal);
}

void ListBox::copyDesignFrom(const Control& other)
{
    Control::copyDesignFrom(other);
    if (auto* o = dynamic_cast<const ListBox*>(&other)) {
        setBackColor(o->backColor_);
        if (o->overflow_ != Overflow::Cut)
            setOverflow(o->overflow_, o->rowPitch_);
    }
}

void ListBox::setOverflow(Overflow o, int rowPitch)
{
    // A list's rows wrap or stand as they are; only Wrap changes them.
    if (o != Overflow::Wrap || overflow_ == Overflow::Wrap)
        return;
    overflow_ = o;
    rowPitch_ = std::max(0, rowPitch);
    WrapListRows(list_, rowPitch_);
}

} // namespace platform
