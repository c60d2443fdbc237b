/*
 * Measures, cuts and draws text that may be wider than its control, and stretches a picture to a
 * greater height. Text is broken in two ways: RowsAtWidth cuts it into strings by its own rules
 * for Latin words and closing marks, while WrappingRows leaves the breaking to Qt's text layout.
 * WrapListRows puts that delegate on a plain list widget. TextMargin gives the side margin used
 * here and by the list control, so that measured widths match the drawn ones.
 */
#include "Overflow.h"

#include "Label.h"
#include "ListBox.h"
#include "TextBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

QSize CaptionPixels(const Label& l, const QString& text)
{
    const auto* q = qobject_cast<const QLabel*>(l.widget());
    // A control whose widget is not a QLabel yields an invalid size, not a zero one.
    if (!q)
        return {};
    const QRect inner = q->contentsRect();
    const QFontMetrics m(q->font());
    const int flags = int(q->alignment()) | (l.WordWrap() ? Qt::TextWordWrap : 0);
    // Without word wrap the text is measured in a box so large that it does not limit it; with it,
    // the label's present inner width decides the breaks.
    const QRect need = m.boundingRect(QRect(0, 0, l.WordWrap() ? inner.width() : 1 << 20, 1 << 20), flags, text);
    // What lies between the outer size and the contents is added back: a label 100 wide with
    // contents of 98 and a text of 140 needs 142.
    return {need.width() + q->width() - inner.width(), need.height() + q->height() - inner.height()};
}

QSize TextBoxPixels(const TextBox& t, const QString& text)
{
    const auto* e = qobject_cast<const QLineEdit*>(t.widget());
    if (!e)
        return {};
    const QFontMetrics m(e->font());
    const QSize least = e->minimumSizeHint();   // the widest character and the frame
    // Taking the widest character off the minimum leaves the frame and margins, to which the
    // text's own width is added: 40 - 24 + 90 = 106. The height does not depend on the text.
    return {least.width() - m.maxWidth() + m.horizontalAdvance(text), least.height()};
}

bool IsClosingPunctuation(QChar c)
{
    static const QString marks = QString::fromUtf8("，。、；：？！）］｝」』】〕〉》〗”’…・．,.;:?!)]}%");
    return marks.contains(c);
}

namespace {

// The characters of a text, a surrogate pair being one.
std::vector<QString> characters(const QString& text)
{
    std::vector<QString> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate without its partner counts as a character of its own, so malformed text
        // still passes through unchanged.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        out.push_back(text.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return out;
}

// A Latin word's letters, digits and apostrophes ("log's" stays whole).
bool inWord(const QString& ch)
{
    // Limited to ASCII, so text such as Chinese, written without spaces, may be broken between any
    // two letters.
    return ch.size() == 1 && ch[0].unicode() < 0x80 && (ch[0].isLetterOrNumber() || ch[0] == QLatin1Char('\''));
}

} // namespace

// Fills each row with as many characters as fit, then moves the break back where it would fall
// badly. If five characters of "go home" fit, the break inside "home" moves back to its start and
// the rows are "go " and "home"; the space stays on the first. An empty text gives no rows, so
// callers needing a height must count at least one.
QStringList RowsAtWidth(const QFont& font, const QString& text, int width, const QString& continued)
{
    const QFontMetrics m(font);
    const std::vector<QString> chars = characters(text);
    const size_t n = chars.size();
    QStringList rows;
    size_t at = 0;
    while (at < n) {
        // The lead stands before every row but the first, and its width counts towards the limit.
        const QString lead = rows.isEmpty() ? QString() : continued;
        // The most characters that fit; at least one, so the text always ends.
        QString row = lead;
        size_t end = at;
        while (end < n && (end == at || m.horizontalAdvance(row + chars[end]) <= width))
            row += chars[end++];
        if (end < n) {
            size_t cut = end;
            // Inside a Latin word: back to where it begins, if the row holds more.
            if (inWord(chars[cut - 1]) && inWord(chars[cut])) {
                size_t b = cut;
                while (b > at && inWord(chars[b - 1]))
                    --b;
                // A word that fills the row from its start cannot move down whole and is cut where
                // the room ends: "abcdefgh" with room for five becomes "abcde" and "fgh".
                if (b > at)
                    cut = b;
            }
            // Never a closing mark first: the character before it comes along.
            while (cut > at + 1 && IsClosingPunctuation(chars[cut][0]))
                --cut;
            end = cut;
        }
        // Built afresh, because the row filled above may hold characters now left to the next one.
        row = lead;
        for (size_t i = at; i < end; ++i)
            row += chars[i];
        rows << row;
        at = end;
    }
    return rows;
}

namespace {

// Breaks between words, and inside a word longer than the row.
QTextOption RowWrap()
{
    // Measuring and painting share this option, so the lines break at the same places in both.
    QTextOption o(Qt::AlignLeft | Qt::AlignVCenter);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// The height of text's lines wrapped at width, each at least pitch high.
int WrappedHeight(const QFont& font, const QString& text, int width, int pitch)
{
    QTextLayout layout(text, font);
    layout.setTextOption(RowWrap());
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Leading is added from the second line on, and the pitch is compared with the sum. With
        // lines of 16 and a leading of 2, three lines take 16 + 18 + 18 = 52, or 60 at a pitch of
        // 20.
        height += std::max<qreal>(pitch, line.height() + (lines++ > 0 ? std::max<qreal>(leading, 0) : 0));
    }
    layout.endLayout();
    // Keeps an item at least one line high, whatever the layout came to.
    return std::max({static_cast<int>(std::ceil(height)), QFontMetrics(font).height(), pitch});
}

// Draws each row over as many lines as the list's width needs.
class WrappingRows : public QStyledItemDelegate {
public:
    WrappingRows(QListWidget* list, int pitch) : QStyledItemDelegate(list), list_(list), pitch_(pitch) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const int width = list_->viewport()->width();
        // The same margins are taken off here as in paint, so the height is measured at the width
        // the text is drawn in.
        return {width, WrappedHeight(opt.font, opt.text, std::max(1, width - 2 * TextMargin(opt.widget)), pitch_)};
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
        const int margin = TextMargin(opt.widget);
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        // The text is centred vertically in the item, unlike rows that are drawn one by one from
        // the top.
        p->drawText(QRectF(opt.rect.adjusted(margin, 0, -margin, 0)), text, RowWrap());
        p->restore();
    }

private:
    QListWidget* list_;
    int pitch_;
};

} // namespace

int TextMargin(const QWidget* w)
{
    const QStyle* style = w ? w->style() : QApplication::style();
    // Qt's common style keeps this same margin, the focus frame's plus one pixel, around an item's
    // text.
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
}

void WrapListRows(QListWidget* box, int pitch)
{
    box->setUniformItemSizes(false);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Items are laid out again for the width the list gets.
    box->setResizeMode(QListView::Adjust);
    // The delegate is a child of the box, which deletes it, as the view does not own its delegate.
    box->setItemDelegate(new WrappingRows(box, pitch));
}

QPixmap TallerPicture(const QPixmap& design, int height, int bandTop, int bandBottom)
{
    // Pictures only grow: a height no greater than the design's gives the design back unchanged.
    if (design.isNull() || height <= design.height())
        return design;
    QPixmap grown(design.width(), height);
    // A new pixmap's pixels are undefined, and see-through parts of the design would let them
    // show.
    grown.fill(Qt::transparent);
    QPainter p(&grown);
    // The parts above and below the band keep their size and the band takes up the rest. A design
    // 100 high with a band from 40 to 60, grown to 150, keeps 40 at the top and 40 at the bottom,
    // and the band's 20 stretch to 70. The band must lie within the design, its top above its
    // bottom.
    const int below = design.height() - bandBottom;
    p.drawPixmap(0, 0, design, 0, 0, design.width(), bandTop);
    p.drawPixmap(QRect(0, bandTop, design.width(), height - bandTop - below), design,
                 QRect(0, bandTop, design.width(), bandBottom - bandTop));
    p.drawPixmap(0, height - below, design, 0, bandBottom, design.width(), below);
    return grown;
}

} // namespace platform
