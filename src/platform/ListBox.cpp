/*
 * Wraps a Qt list widget as a control whose rows are reached by index, and draws rows that are
 * wrapped, spaced by a pitch or kept level with other lists. A fresh list keeps Qt's own delegate;
 * setting an overflow way or a pitch, copying a design that has one, or levelling puts ListRows in
 * its place. That delegate takes both an item's height and its drawing from the same cut rows, so
 * the two agree. Levelled lists hold guarded pointers to one another, and a change in one model,
 * or in one wrapped list's width, lays out all of them again.
 */
#include "ListBox.h"

#include "ControlWidget.h"
#include "OverflowRows.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QListWidget>
#include <QPainter>
#include <QResizeEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

int ShownRoomOf(const QListWidget* list)
{
    // The viewport already excludes the frame and a scroll bar that shows. With a viewport of 200
    // and a margin of 3 the room is 194; the floor of 1 keeps a very narrow list from giving a
    // zero or negative width.
    return std::max(1, list->viewport()->width() - 2 * TextMargin(list));
}

// Draws each item's rows, one line each (Cut) or cut at the list's
// visible width (Wrap), every line at least pitch high; an item's rows are
// cut once and kept until its text, the width or the font changes. The
// width changes when the scroll bar comes or goes: the rows are laid out
// again for it, here and in the lists whose rows stand level with these.
class ListRows : public QStyledItemDelegate {
public:
    ListRows(QListWidget* list, ListOverflow way, int pitch) : QStyledItemDelegate(list), list_(list), way_(way), pitch_(pitch)
    {
        list->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // In Cut an item's height does not depend on the width, so only Wrap needs a new layout
        // here.
        if (e->type() == QEvent::Resize && way_ == ListOverflow::Wrap) {
            const auto* r = static_cast<QResizeEvent*>(e);
            if (r->size().width() != r->oldSize().width()) {
                // Queued, so that the layout runs after this resize has been dealt with: it may
                // itself show or hide the scroll bar and so resize the viewport again.
                QMetaObject::invokeMethod(list_, "doItemsLayout", Qt::QueuedConnection);
                // A peer's row heights are partly taken from this list's rows, so they go stale
                // together with them.
                for (const QPointer<QListWidget>& peer : peers_)
                    if (peer && peer != list_)
                        QMetaObject::invokeMethod(peer, "doItemsLayout", Qt::QueuedConnection);
            }
        }
        return QStyledItemDelegate::eventFilter(watched, e);
    }

    // Items keep their old heights until the next layout, which the caller has to start, as
    // useRowDelegate does.
    void setWay(ListOverflow way, int pitch)
    {
        way_ = way;
        pitch_ = pitch;
        rows_.clear();
    }
    void setPeers(std::vector<QPointer<QListWidget>> peers) { peers_ = std::move(peers); }

    // The height is the largest that any peer needs for the same row, each peer measuring with its
    // own way, pitch and font. At a pitch of 20 and a smaller font, a row cut in one line here and
    // in three in a peer is 60 high in both. A peer with fewer rows has no item at this index and
    // is left out.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        int height = heightOf(opt.font, opt.text);
        for (const QPointer<QListWidget>& peer : peers_) {
            if (!peer || peer == list_)
                continue;
            if (const QListWidgetItem* it = peer->item(index.row()))
                if (auto* d = dynamic_cast<ListRows*>(peer->itemDelegate()))
                    height = std::max(height, d->heightOf(peer->font(), it->text()));
        }
        return {list_->viewport()->width(), height};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text taken out, the style draws just the item's surroundings; the rows are then
        // drawn over them by hand.
        opt.text.clear();
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);   // background, selection, focus
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        const int margin = TextMargin(opt.widget);
        const int line = lineHeight(opt.font), gap = gapOf(opt.font);
        // Rows start at the top of the item, so in a levelled list any height added for a peer
        // stays empty below them.
        int top = opt.rect.top();
        for (const QString& row : rowsOf(opt.font, text)) {
            p->drawText(QRect(opt.rect.left() + margin, top, opt.rect.width() - 2 * margin, line),
                        int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), row);
            top += line + gap;
        }
        p->restore();
    }

    QStringList rowsOf(const QFont& font, const QString& text) const
    {
        if (way_ != ListOverflow::Wrap)
            return {text};
        // The cache is keyed by text alone, so it holds for one room and one font and is emptied
        // when either changes. The size limit grows with the list: with 100 items it is emptied
        // once it holds more than 464 texts.
        const int room = ShownRoomOf(list_);
        // Rows of texts the list no longer holds are not kept for long.
        if (room != room_ || font != font_ || rows_.size() > 4 * list_->count() + 64) {
            rows_.clear();
            room_ = room;
            font_ = font;
        }
        auto it = rows_.find(text);
        if (it == rows_.end())
            it = rows_.insert(text, RowsAtWidth(font, text, room));
        return *it;
    }

    int heightOf(const QFont& font, const QString& text) const
    {
        // An empty text wraps to no rows but still takes one line's height. Three rows of 16 with
        // a gap of 2 need 3 * 16 + 2 * 2 = 52.
        const int n = static_cast<int>(rowsOf(font, text).size());
        return std::max(1, n) * lineHeight(font) + std::max(0, n - 1) * gapOf(font);
    }

private:
    int lineHeight(const QFont& font) const
    {
        // Rounded up so that a fractional font height is not clipped; a pitch smaller than the
        // font has no effect.
        return std::max(pitch_, static_cast<int>(std::ceil(QFontMetricsF(font).height())));
    }
    // The font's own leading between wrapped lines; rows a pitch apart have theirs.
    int gapOf(const QFont& font) const { return pitch_ > 0 ? 0 : std::max(0, QFontMetrics(font).leading()); }

    QListWidget* list_;
    ListOverflow way_;
    int pitch_;
    // May hold this list too, which the loops skip, and entries that turned null when their list
    // was deleted.
    std::vector<QPointer<QListWidget>> peers_;
    // Mutable because sizeHint and paint are const but fill the cache through rowsOf.
    mutable QHash<QString, QStringList> rows_;
    mutable int room_ = 0;
    mutable QFont font_;
};

// The rows' relayout (LevelRows) is wired to the model, which the view
// deletes after its own part is gone: its last signals must not reach a
// half-destroyed view.
class ListWidget final : public Sealed<QListWidget> {
public:
    ~ListWidget() override { QObject::disconnect(model(), nullptr, this, nullptr); }
};

} // namespace

ListBox::ListBox(Container& parent) : Control(&parent, new ListWidget())
{
    list_ = static_cast<QListWidget*>(widget());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // TopIndex reads the scroll bar's value as a row number, which holds only while scrolling goes
    // by item.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list_->setUniformItemSizes(true);
    listenOn(list_->viewport(), list_);
}

void ListBox::AddItem(const QString& text, int index)
{
    const int n = list_->count();
    // With three rows, 3 or any negative index appends, while 4 is refused.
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
    // takeItem hands the item over to the caller, so it has to be deleted here.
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
    // QListWidget gives null for an index outside the list, negative ones included; the other
    // lookups by row rely on this as well.
    const QListWidgetItem* it = list_->item(index);
    return it ? it->text() : QString();
}

void ListBox::setList(int index, const QString& text)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setText(text);
}

int ListBox::ItemData(int index) const
{
    const QListWidgetItem* it = list_->item(index);
    // A role that was never set reads as an invalid QVariant, whose toInt is 0.
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void ListBox::setItemData(int index, int value)
{
    if (QListWidgetItem* it = list_->item(index))
        it->setData(Qt::UserRole, value);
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
    // Qt keeps the current row and the selection apart, so -1 has to leave both empty.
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
    // The scroll range ends with the last row at the bottom: with ten rows of which four fit,
    // asking for 8 puts row 6 at the top.
    list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

void ListBox::setBackColor(const QColor& c)
{
    backColor_ = c;
    QPalette pal = list_->palette();
    // Base is the palette role item views fill their background with; the other roles stay as they
    // were.
    pal.setColor(QPalette::Base, c);
    list_->setPalette(pal);
}

void ListBox::copyDesignFrom(const Control& other)
{
    Control::copyDesignFrom(other);
    if (auto* o = dynamic_cast<const ListBox*>(&other)) {
        setBackColor(o->backColor_);
        // The fields are set directly rather than through the setters, so the delegate gets both
        // values in one step and the list is laid out once.
        overflow_ = o->overflow_;
        rowPitch_ = o->rowPitch_;
        if (overflow_ != ListOverflow::Cut || rowPitch_ > 0)
            useRowDelegate();
    }
}

void ListBox::setOverflow(ListOverflow o)
{
    overflow_ = o;
    useRowDelegate();
}

void ListBox::setRowPitch(int px)
{
    rowPitch_ = std::max(0, px);
    useRowDelegate();
}

int ListBox::RowRoom() const
{
    const int bar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // The scroll bar's width is taken off even while it is hidden, so the result stays the same
    // when it comes or goes. A width of 200 with a frame of 1, a bar of 16 and a margin of 3 gives
    // 200 - 2 - 16 - 6 = 176, where ShownRoom would give 192 without the bar.
    return std::max(1, list_->width() - 2 * list_->frameWidth() - bar - 2 * TextMargin(list_));
}

int ListBox::ShownRoom() const
{
    return ShownRoomOf(list_);
}

QStringList ListBox::ShownRows(int index) const
{
    const QListWidgetItem* it = list_->item(index);
    if (!it)
        return {};
    if (const auto* d = dynamic_cast<const ListRows*>(list_->itemDelegate()))
        return d->rowsOf(list_->font(), it->text());
    return {it->text()};
}

void ListBox::useRowDelegate()
{
    // An existing delegate is kept, since it holds the peers and already watches the viewport. A
    // new one is a child of the list, which deletes it; setItemDelegate does not take ownership.
    if (auto* d = dynamic_cast<ListRows*>(list_->itemDelegate())) {
        d->setWay(overflow_, rowPitch_);
    } else {
        list_->setItemDelegate(new ListRows(list_, overflow_, rowPitch_));
        list_->setTextElideMode(Qt::ElideNone);
    }
    // Uniform sizes would give every item the first one's height, but wrapped or levelled items
    // differ.
    list_->setUniformItemSizes(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are laid out again for the width the list gets.
    list_->setResizeMode(QListView::Adjust);
    list_->doItemsLayout();
}

void ListBox::LevelRows(std::initializer_list<ListBox*> lists)
{
    std::vector<QPointer<QListWidget>> views;
    for (ListBox* l : lists) {
        // Every list must have its ListRows before the second loop, which casts the delegates
        // without a check.
        l->useRowDelegate();
        views.emplace_back(l->list_);
    }
    for (ListBox* l : lists) {
        static_cast<ListRows*>(l->list_->itemDelegate())->setPeers(views);
        // A row added, changed or taken away moves the others' rows too.
        QAbstractItemModel* model = l->list_->model();
        // The guarded pointers are captured by value, so the handler outlasts this call and passes
        // over lists deleted since.
        const auto relayout = [views] {
            for (const QPointer<QListWidget>& v : views)
                if (v)
                    v->doItemsLayout();
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, l->list_, relayout);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, l->list_, relayout);
        QObject::connect(model, &QAbstractItemModel::dataChanged, l->list_, relayout);
        QObject::connect(model, &QAbstractItemModel::modelReset, l->list_, relayout);
    }
}

} // namespace platform
