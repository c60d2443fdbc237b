/*
 * Builds two small borderless windows and passes on their clicks. The notice shows a picture and
 * hides itself when its close area is clicked. The chooser makes its nine line labels up front;
 * open must then fill in the captions, fit the layout to the text and show the first page, and
 * NextClick swaps between the two pages. A choice leaves through onSelect or onCancel, so closing
 * the chooser is up to its owner.
 */
#include "flow/Windows.h"

#include "rules/CardCode.h"

#include "platform/OverflowRows.h"

#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace flow {

namespace {

// The form needs its final size first, so both constructors call Move before this. A table at 1000
// and 9000 wide puts a 2640 wide form at 1000 + 6360 / 2 = 4180.
void Centre(platform::Form& f, double l, double t, double w, double h)
{
    f.Move(l + (w - f.Width()) * 0.5, t + (h - f.Height()) * 0.5);
}

// A click runs after the label's own event returned: the handler may
// destroy the window it came from.
std::function<void()> Later(QWidget* context, std::function<void()> fn)
{
    // The zero timer queues fn for the event loop with its own copy, so it outlives the label that
    // held it. If the context widget is destroyed first, Qt drops the call.
    return [context, fn] { QTimer::singleShot(0, context, fn); };
}

void LabelLook(platform::Label& l, double size)
{
    l.setAlignment(2);
    l.setBorderStyle(1);
    l.setBackStyle(1);
    l.setBackColor(QColor(255, 224, 192));
    l.setFontName(QStringLiteral("隶书"));
    l.setFontSize(size);
    l.setMousePointer(platform::Pointer::Custom);
}

QString RankName(int r)
{
    switch (r) {
    case 11: return QStringLiteral("J");
    case 12: return QStringLiteral("Q");
    case 13: return QStringLiteral("K");
    case 14: return QStringLiteral("A");
    case 15: return QStringLiteral("2");
    case 16: return QStringLiteral("小王");
    case 17: return QStringLiteral("大王");
    default: return QString::number(r);
    }
}

QString TypeName(int t)
{
    // A code without a name here, such as 6, is shown as its number.
    switch (t) {
    case 1: return QStringLiteral("单张");
    case 2: return QStringLiteral("对子");
    case 3: return QStringLiteral("顺子");
    case 4: return QStringLiteral("连对");
    case 5: return QStringLiteral("三张");
    case 7: return QStringLiteral("三带二");
    case 9: return QStringLiteral("炸弹");
    case 10: return QStringLiteral("三个A");
    case 12: return QStringLiteral("双王");
    default: return QString::number(t);
    }
}

} // namespace

IllegalPlayNotice::IllegalPlayNotice(double l, double t, double w, double h)
{
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.setCaption(QStringLiteral("出牌非法"));
    form.setScaleMode(platform::Scale::Pixel);
    // Form sizes are in twips, 15 to the pixel, while the labels inside are placed in pixels.
    form.Move(0, 0, 176 * 15, 63 * 15);
    // The picture carries the notice and the close mark under Label1.
    form.setPicture(QPixmap(QStringLiteral(":/flow/illegal_play.png")));
    Label1.Move(160, 0, 17, 17);
    Label1.setBackStyle(0);
    Label1.setMousePointer(platform::Pointer::Custom);
    Label1.Click = Later(form.widget(), [this] { hide(); });
    Centre(form, l, t, w, h);
    form.setTopMost(true);
}

void IllegalPlayNotice::show()
{
    form.setVisible(true);
    form.ZOrder(0);
}

// The count is capped at the nine labels that exist, because later loops use it to index lbSelect.
Chooser::Chooser(int count, double l, double t, double w, double h) : combCount(count > 9 ? 9 : count)
{
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.setCaption(QStringLiteral("Form1"));
    form.setScaleMode(platform::Scale::Pixel);
    form.setBackColor(Qt::white);
    form.setPicture(QPixmap(QStringLiteral(":/flow/chooser.png")));
    form.Move(0, 0, 278 * 15, 200 * 15);
    Centre(form, l, t, w, h);
    form.setTopMost(true);
    // All nine are made whatever the count, since layOut places each one from the one above it.
    for (int k = 0; k < 9; ++k) {
        lbSelect[static_cast<size_t>(k)] = std::make_unique<platform::Label>(form);
        platform::Label& lb = *lbSelect[static_cast<size_t>(k)];
        LabelLook(lb, 14.25);
        // A reading of many cards takes a second row rather than losing its end.
        lb.setWordWrap(true);
        lb.setVisible(false);
        lb.setEnabled(false);
        // The index runs on across the pages, so the first line of the second page reports 4.
        // onSelect is tested at click time and may be set after construction.
        lb.Click = Later(form.widget(), [this, k] {
            if (onSelect)
                onSelect(k);
        });
    }
    LabelLook(lbNext, 10.5);
    // Has to follow LabelLook, which sets another font.
    lbNext.setFontName(QStringLiteral("幼圆"));
    lbNext.setCaption(QStringLiteral("下一页"));
    lbNext.setEnabled(false);
    lbNext.setVisible(combCount > 3);
    lbNext.Click = Later(form.widget(), [this] { NextClick(); });
    LabelLook(lbCancel, 10.5);
    lbCancel.setFontName(QStringLiteral("幼圆"));
    lbCancel.setCaption(QStringLiteral("取 消"));
    // The designed sizes: the buttons land at 168 and the height comes to 168 + 19 + 13 = 200, so
    // the window does not grow.
    layOut(24, 19);
    lbCancel.Click = Later(form.widget(), [this] {
        if (onCancel)
            onCancel();
    });
}

void Chooser::layOut(double lineH, double buttonH)
{
    for (int k = 0; k < 9; ++k) {
        platform::Label& lb = *lbSelect[static_cast<size_t>(k)];
        double top = 40;
        if (k > 0) {
            const double above = lbSelect[static_cast<size_t>(k - 1)]->Top();
            top = above + 1.2 * lineH;
        }
        if (k == 4)
            top = combCount == 9 ? 40 - 1.2 * lineH : 40;
        lb.Move(16, top, 245, lineH);
    }
    // Leaves room for four lines: at a line height of 40 the buttons move to 40 + 144 + 40 + 2 =
    // 226, and 19 pixel buttons make the window 258 high.
    const double buttonsTop = std::max(168.0, 40 + 3 * 1.2 * lineH + lineH + 2);
    lbNext.Move(56, buttonsTop, 65, buttonH);
    lbCancel.Move(168, buttonsTop, 64, buttonH);
    const double height = std::max(200.0, buttonsTop + buttonH + 13);
    // Half a pixel of slack keeps rounding from causing a resize. The window grows but is not
    // shrunk again here.
    if (height > form.Height() / 15 + 0.5) {
        // The frame grows along its middle band, where only the background is.
        const int h = static_cast<int>(height + 0.5);
        const QPixmap grown = platform::TallerPicture(QPixmap(QStringLiteral(":/flow/chooser.png")), h, 120, 160);
        // The middle is noted before the height changes, so the window grows equally up and down.
        const double centreY = form.Top() + form.Height() / 2;
        form.setHeight(h * 15);
        form.setPicture(grown);
        form.setTop(centreY - form.Height() / 2);
    }
}

void Chooser::open(const rules::Readings& r, int n)
{
    // Lines and page buttons as high as their text needs at the desktop's
    // font size, never lower than designed; all lines alike.
    double lineH = 24;
    for (int k = 0; k < combCount; ++k) {
        platform::Label& lb = *lbSelect[static_cast<size_t>(k)];
        lb.setCaption(ReadingCaption(r, k, n));
        lb.setVisible(k < 4);
        lb.setEnabled(k < 4);
        lineH = std::max(lineH, double(lb.CaptionPixels(lb.Caption()).height()));
    }
    // The button's other caption is measured as well, because NextClick switches to it without a
    // new layout.
    const double buttonH = std::max({19.0, double(lbNext.CaptionPixels(QStringLiteral("上一页")).height()),
                                     double(lbCancel.CaptionPixels(lbCancel.Caption()).height())});
    layOut(lineH, buttonH);
    lbNext.setEnabled(combCount > 3);
    form.setVisible(true);
    form.ZOrder(0);
}

void Chooser::NextClick()
{
    // The caption itself is the page state: any text but "下一页" means the second page is showing.
    const bool second = lbNext.Caption() != QStringLiteral("下一页");
    lbNext.setCaption(second ? QStringLiteral("下一页") : QStringLiteral("上一页"));
    for (int k = 0; k < combCount; ++k) {
        const bool on = second ? k < 4 : k >= 4;
        lbSelect[static_cast<size_t>(k)]->setVisible(on);
        lbSelect[static_cast<size_t>(k)]->setEnabled(on);
    }
}

QString ReadingCaption(const rules::Readings& r, int row, int n)
{
    if (row < 0 || row >= rules::kCombRows)
        return {};
    QString text = TypeName(r.CombResult[row][0]);
    // Cell 0 holds the type and the ranks start at kFirstRankCell; the second bound stops a large
    // n at the table's edge.
    for (int c = rules::kFirstRankCell; c < rules::kFirstRankCell + n && c < rules::kTableCells; ++c)
        text += QLatin1Char(' ') + RankName(r.CombResult[row][c]);
    return text;
}

} // namespace flow
