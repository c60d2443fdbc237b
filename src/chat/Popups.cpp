#include "chat/Popups.h"

#include "platform/Fonts.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/System.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QListWidget>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace chat {

QPixmap DesignPicture(const QString& name)
{
    QPixmap p;
    p.load(":/chat/" + name);
    return p;
}

QPointF ChatLogPlace(const TableGeometry& g)
{
    return QPointF(g.Left + g.PicLeft + 0.3 * g.PicWidth, g.Top + g.PicTop + 0.685 * g.PicHeight);
}

void SetUpPopup(platform::Form& form, const QString& caption, const QPixmap& background)
{
    form.setCaption(caption);
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.setPicture(background);
}

void SetUpLogChrome(platform::Form& form, platform::PictureBox& small, platform::Label& strip)
{
    const double u = platform::TwipsPerPixel / platform::unitsPerPixel(form.ScaleMode());
    small.setVisible(false);
    small.Move(0, 0, 3735 / u, 2115 / u);
    small.setPicture(DesignPicture("chatlog_small.png"));
    strip.setBackStyle(0);
    strip.Move(120 / u, 0, 4575 / u, 255 / u);
    strip.setMousePointer(platform::Pointer::Custom);
    strip.Click = [&form] { form.Hide(); };
}

void UseSmallLogFrame(platform::Form& form, const platform::PictureBox& small)
{
    form.setHeight(2040);
    form.setWidth(3765);
    form.setPicture(QPixmap());
    form.setPicture(small.Picture());
}

int PixelsForColumns(const platform::ListBox& list, int columns, int most)
{
    const auto* box = qobject_cast<const QListWidget*>(list.widget());
    if (!box || columns <= 0)
        return std::max(most, 1);
    const QStyle* style = box->style();
    // A row's text sits inside the item's focus margins, the items inside
    // the frame, beside the vertical scroll bar.
    const int room = box->width() - 2 * box->frameWidth() - style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box) -
                     2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box) + 1);
    const QString half(columns, QLatin1Char('W')), digits(columns, QLatin1Char('0'));
    const QString full(columns / 2, QChar(0x91D1));   // 金
    QFont f = platform::makeFont(list.FontName(), list.FontSize(), list.FontBold());
    int px = most;
    for (; px > 6; --px) {
        f.setPixelSize(px);
        const QFontMetrics m(f);
        const int widest = std::max({m.horizontalAdvance(half), m.horizontalAdvance(digits),
                                     m.horizontalAdvance(full) + (columns % 2 ? m.horizontalAdvance(QLatin1Char('W')) : 0)});
        if (widest <= room)
            break;
    }
    return px;
}

namespace {

// Breaks between words, and inside a word longer than the row.
QTextOption RowWrap()
{
    QTextOption o(Qt::AlignLeft | Qt::AlignVCenter);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The height of text's lines wrapped at width.
int WrappedHeight(const QFont& font, const QString& text, int width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(RowWrap());
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height() + (lines++ > 0 ? std::max<qreal>(leading, 0) : 0);
    }
    layout.endLayout();
    return std::max(static_cast<int>(std::ceil(height)), QFontMetrics(font).height());
}

// Draws each row over as many lines as the list's width needs.
class WrappingRows : public QStyledItemDelegate {
public:
    explicit WrappingRows(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int width = list_->viewport()->width();
        const int margin = textMargin(opt.widget);
        return {width, WrappedHeight(opt.font, opt.text, std::max(1, width - 2 * margin))};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);   // background, selection, focus
        const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const int margin = textMargin(opt.widget);
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(QRectF(opt.rect.adjusted(margin, 0, -margin, 0)), text, RowWrap());
        p->restore();
    }

private:
    // The room the style keeps on each side of an item's text.
    static int textMargin(const QWidget* w)
    {
        const QStyle* style = w ? w->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    }

    QListWidget* list_;
};

} // namespace

void WrapRowsInItems(platform::ListBox& list)
{
    auto* box = qobject_cast<QListWidget*>(list.widget());
    if (!box)
        return;
    box->setUniformItemSizes(false);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are laid out again for the width the list gets.
    box->setResizeMode(QListView::Adjust);
    box->setItemDelegate(new WrappingRows(box));
}

void ApplyPopupAlpha(platform::Form& form, const platform::System* system)
{
    if (system && system->TranslucentPopups())
        form.setAlpha(200);
}

} // namespace chat
