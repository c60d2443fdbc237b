#pragma once
// What the overflow cases share: the checks that a text shows whole, the
// client on a screen of either scale, and the shipped program files.
#include "TableRig.h"
#include "Utf8.h"
#include "WireFrames.h"

#include "chat/ChatLog.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "platform/core/Gbk.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOption>
#include <QTextLayout>

#include <QFontInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <numeric>

namespace testsupport {

inline QListWidget* listOf(platform::ListBox& l) { return qobject_cast<QListWidget*>(l.widget()); }

inline int columnsOf(const QString& row)
{
    const std::vector<int> w = chat::GbkColumnWidths(row);
    return std::accumulate(w.begin(), w.end(), 0);
}

// Every row shows whole: the widest row's text with its margins fits the
// list's visible width, beside the vertical scroll bar, and there is no
// horizontal scroll bar.
inline void ExpectRowsWhole(platform::ListBox& l, const char* what)
{
    QListWidget* w = listOf(l);
    ASSERT_NE(w, nullptr) << what;
    ASSERT_TRUE(w->isVisible()) << what;
    ASSERT_GT(w->count(), 0) << what;
    EXPECT_TRUE(w->verticalScrollBar()->isVisible()) << what << ": enough rows to scroll";
    EXPECT_LE(w->sizeHintForColumn(0), w->viewport()->width())
        << what << ": widest row " << w->sizeHintForColumn(0) << " px in " << w->viewport()->width() << " px, font "
        << QFontInfo(w->font()).pixelSize() << " px";
    EXPECT_FALSE(w->horizontalScrollBar()->isVisible()) << what;
    EXPECT_EQ(w->horizontalScrollBar()->maximum(), 0) << what;
}

// Each row of a wrapping list shows whole: its item is as high as the row's
// lines at the list's width, the list does not scroll sideways, and its
// font is at least minPx.
inline void ExpectRowsWrappedWhole(platform::ListBox& l, int minPx, const char* what)
{
    QListWidget* w = listOf(l);
    ASSERT_NE(w, nullptr) << what;
    ASSERT_TRUE(w->isVisible()) << what;
    ASSERT_GT(w->count(), 0) << what;
    EXPECT_GE(QFontInfo(w->font()).pixelSize(), minPx) << what;
    EXPECT_EQ(w->horizontalScrollBar()->maximum(), 0) << what << ": scrolls sideways";
    for (int i = 0; i < w->count(); ++i) {
        const QRect item = w->visualItemRect(w->item(i));
        const QString row = w->item(i)->text();
        EXPECT_LE(item.right(), w->viewport()->width()) << what << " row " << i;
        // The lines the row needs within its item's width (less the margins
        // the style keeps around an item's text), broken between words or,
        // in a word longer than the row, between characters.
        QTextLayout layout(row, w->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        qreal need = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(item.width() - 6);
            EXPECT_LE(line.naturalTextWidth(), item.width() - 6) << what << " row " << i;
            need += line.height();
        }
        layout.endLayout();
        EXPECT_LE(need, item.height()) << what << " row " << i << " \"" << row.toStdString() << "\": needs " << need
                                       << " px, has " << item.height();
        // The lines drawn: each within the visible width, all within the item.
        const QFontMetrics m(w->font());
        const QStringList shown = l.ShownRows(i);
        for (const QString& line : shown) {
            qsizetype n = line.size();   // blanks at a line's end are not drawn
            while (n > 0 && line[n - 1].isSpace())
                --n;
            EXPECT_LE(m.horizontalAdvance(line.left(n)), w->viewport()->width() - 6)
                << what << " row " << i << " line \"" << line.toStdString() << "\" runs under the scroll bar or the edge";
        }
        EXPECT_LE(static_cast<int>(shown.size()) * m.height(), item.height()) << what << " row " << i;
    }
}

// A label's caption, laid out as the label lays it out (its font, its
// alignment, its wrapping), lies inside its box, the box inside its
// container, and the font is not below minPx.
inline void ExpectCaptionWhole(const platform::Label& l, int minPx, const std::string& what)
{
    const auto* q = qobject_cast<const QLabel*>(l.widget());
    ASSERT_NE(q, nullptr) << what;
    ASSERT_FALSE(q->text().isEmpty()) << what;
    const QRect room = q->contentsRect();
    const QFontMetrics m(q->font());
    const int flags = int(q->alignment()) | (q->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect need = m.boundingRect(room, flags, q->text());
    EXPECT_TRUE(room.contains(need)) << what << ": \"" << q->text().toStdString() << "\" needs " << need.width() << "x"
                                     << need.height() << " at (" << need.x() << "," << need.y() << ") in " << room.width()
                                     << "x" << room.height() << ", font " << QFontInfo(q->font()).pixelSize() << " px";
    EXPECT_TRUE(q->parentWidget()->rect().contains(q->geometry()))
        << what << ": the box " << q->geometry().x() << "," << q->geometry().y() << " " << q->width() << "x"
        << q->height() << " leaves its container";
    EXPECT_GE(QFontInfo(q->font()).pixelSize(), minPx) << what;
}

// A one-line caption is read whole: inside its box, or wider and read in
// turns (its turn running, the box at least a line high, the box inside its
// container), at no less than minPx.
inline void ExpectCaptionRead(const platform::Label& l, int minPx, const std::string& what)
{
    if (l.OverflowPixels() == 0) {
        ExpectCaptionWhole(l, minPx, what);
        return;
    }
    const auto* q = qobject_cast<const QLabel*>(l.widget());
    ASSERT_NE(q, nullptr) << what;
    EXPECT_TRUE(l.TurnRunning()) << what << ": \"" << q->text().toStdString() << "\" cut, not read in turns";
    // Laid out on one line as the label lays it out.
    const QRect need = QFontMetrics(q->font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), int(q->alignment()), q->text());
    EXPECT_GE(q->contentsRect().height(), need.height()) << what << ": the line is cut below";
    EXPECT_TRUE(q->parentWidget()->rect().contains(q->geometry())) << what << ": the box leaves its container";
    EXPECT_GE(QFontInfo(q->font()).pixelSize(), minPx) << what;
}

// None of the other controls lies on the box.
inline void ExpectUncovered(const platform::Control& c, std::initializer_list<const platform::Control*> others,
                            const std::string& what)
{
    const QRect box = c.widget()->geometry();
    for (const platform::Control* o : others) {
        if (!o || !o->widget() || !o->widget()->isVisible())
            continue;
        EXPECT_FALSE(box.intersects(o->widget()->geometry()))
            << what << " at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height()
            << " under a control at " << o->widget()->geometry().x() << "," << o->widget()->geometry().y();
    }
}

// A one-line text box shows its text whole.
inline void ExpectTextBoxWhole(const platform::TextBox& t, int minPx, const std::string& what)
{
    const auto* e = qobject_cast<const QLineEdit*>(t.widget());
    ASSERT_NE(e, nullptr) << what;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect inner = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QFontMetrics m(e->font());
    // The editor keeps 2 px left and right and 1 above and below.
    EXPECT_LE(m.horizontalAdvance(e->text()) + 4, inner.width()) << what << ": \"" << e->text().toStdString() << "\"";
    EXPECT_LE(m.height() + 2, inner.height()) << what;
    EXPECT_GE(QFontInfo(e->font()).pixelSize(), minPx) << what;
}

// GBK bytes of a text, for a frame's text field.
inline std::string Gbk(const QString& text) { return platform::ToGbk(text).toStdString(); }

struct Overflow : ::testing::TestWithParam<std::pair<int, int>> {
    TableRig t{GetParam().first, GetParam().second};
    void SetUp() override
    {
        // The run's dpi took effect: points are this many pixels.
        const QByteArray dpi = qgetenv("QT_FONT_DPI");
        EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), dpi.isEmpty() ? 96.0 : dpi.toDouble());
        t.seat();
        t.showTable();
    }
    // A board opened from the toolbar, its window active as on the screen.
    void openActive(platform::Form& board, int button) { openActive(t, board, button); }
    static void openActive(TableRig& r, platform::Form& board, int button)
    {
        if (!board.Visible())
            r.view().AnNiu.Click(button);
        ASSERT_TRUE(board.Visible());
        board.widget()->activateWindow();
        QApplication::setActiveWindow(board.widget());
        QApplication::processEvents();
    }
    // For a look: the window as shown, named by the scale and the dpi.
    void grab(platform::Form& form, const char* name) { form.widget()->grab().save(LookPath(name, GetParam().first >= 1024)); }
    // The picture file of a look, named by the scale and the run's dpi, so
    // that the runs at either dpi keep their own.
    static QString LookPath(const QString& name, bool large)
    {
        const QByteArray dpi = qgetenv("QT_FONT_DPI");
        return ArtifactPath(QStringLiteral("overflow_%1_%2_%3dpi.png")
                                .arg(name, large ? "large" : "small", dpi.isEmpty() ? QStringLiteral("96") : QString::fromLatin1(dpi)));
    }
    void systemText(const QString& text) { t.dispatch(wire::Chat(0, platform::ToGbk(text).toStdString())); }
    chat::Chat& chat() { return t.rig.client->chat(); }
};

// Lays the shipped program file beside the client, as an installed client has it.
inline auto Shipped(const char* name)
{
    return [name](const QDir& program) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TC_SOURCE_DIR "/assets/program/") + QLatin1String(name),
                                program.filePath(QLatin1String(name))));
    };
}

// The pixels of a design's font size at 96 dpi: no text goes below it.
inline int DesignPixels(const platform::Control& c) { return static_cast<int>(c.FontSize() * 96 / 72 + 0.5); }

} // namespace testsupport
