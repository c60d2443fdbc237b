// The chat log and the boards show every character of their widest rows:
// the rows are sized in pixels for their lists, so a screen whose dpi makes
// points larger (run with --screen-dpi=120) changes nothing. And the boards
// open with no row chosen.
#include "TableRig.h"
#include "Utf8.h"
#include "WireFrames.h"

#include "chat/ChatLog.h"
#include "chat/HeroBoard.h"
#include "chat/ScoreBoard.h"
#include "platform/ListBox.h"
#include "platform/core/Gbk.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <numeric>

using namespace testsupport;

namespace {

QListWidget* listOf(platform::ListBox& l) { return qobject_cast<QListWidget*>(l.widget()); }

int columnsOf(const QString& row)
{
    const std::vector<int> w = chat::GbkColumnWidths(row);
    return std::accumulate(w.begin(), w.end(), 0);
}

// Every row shows whole: the widest row's text with its margins fits the
// list's visible width, beside the vertical scroll bar, and there is no
// horizontal scroll bar.
void ExpectRowsWhole(platform::ListBox& l, const char* what)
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

struct TextFit : ::testing::TestWithParam<std::pair<int, int>> {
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
    void openActive(platform::Form& board, int button)
    {
        if (!board.Visible())
            t.view().AnNiu.Click(button);
        ASSERT_TRUE(board.Visible());
        board.widget()->activateWindow();
        QApplication::setActiveWindow(board.widget());
        QApplication::processEvents();
    }
    // For a look: the window as shown, named by the scale and the dpi.
    void grab(platform::Form& form, const char* name)
    {
        const QByteArray dpi = qgetenv("QT_FONT_DPI");
        const QString file = QStringLiteral("textfit_%1_%2_%3dpi.png")
                                 .arg(QLatin1String(name), GetParam().first >= 1024 ? "large" : "small",
                                      dpi.isEmpty() ? QStringLiteral("96") : QString::fromLatin1(dpi));
        form.widget()->grab().save(ArtifactPath(file));
    }
    void systemText(const QString& text) { t.dispatch(wire::Chat(0, platform::ToGbk(text).toStdString())); }
    chat::Chat& chat() { return t.rig.client->chat(); }
};

} // namespace

TEST_P(TextFit, ChatLogShowsItsWidestRowsWhole)
{
    // 43 letters and two double-byte characters: a first row of 47 columns,
    // the widest the wrapping makes; then rows of letters, of characters.
    systemText(QString(43, QLatin1Char('a')) + u("中中") + QString(60, QLatin1Char('W')));
    for (int i = 0; i < 3; ++i)
        systemText(QString(190, QLatin1Char('W')));
    systemText(QString(90, QChar(0x4E2D)));
    t.view().AnNiu.Click(1);
    platform::ListBox& log = chat().talk().Text1;
    ASSERT_TRUE(chat().talk().Visible());
    QApplication::processEvents();
    ASSERT_EQ(columnsOf(log.List(0)), chat::WidestWrappedRow) << log.List(0).toStdString();
    ExpectRowsWhole(log, "chat log");
    log.setTopIndex(0);
    grab(chat().talk().form, "talk");
}

TEST_P(TextFit, BoardsShowTheirWidestRowsWholeAndOpenWithNoRowChosen)
{
    // Twenty hands, each seat's coin change eight characters with its unit
    // (12 columns, the padded width): more rows than the lists show.
    wire::SettlementFields s;
    s.rows = {{1, false, 9999999, 9999999}, {2, true, 9999999, 9999999}, {4, false, 9999999, 9999999}};
    for (int hand = 0; hand < 20; ++hand)
        t.dispatch(wire::Settlement(s));
    chat::Score& score = chat().score();
    chat::Hero& hero = chat().hero();
    ASSERT_EQ(hero.Num->ListCount(), 20);
    ASSERT_EQ(hero.Grade[0]->List(0), u("-9999999金币"));
    ASSERT_EQ(columnsOf(hero.Grade[0]->List(0)), 12);
    // The sheet's widest row: the coins before the hand, nine digits.
    ASSERT_EQ(columnsOf(score.State(1)->List(0)), 22) << score.State(1)->List(0).toStdString();
    openActive(hero.form, 6);
    grab(hero.form, "hero");
    ExpectRowsWhole(*hero.Num, "Num");
    for (int i = 0; i < 3; ++i)
        ExpectRowsWhole(*hero.Grade[size_t(i)], "Grade");
    // The columns' rows line up.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QFontInfo(listOf(*hero.Grade[size_t(i)])->font()).pixelSize(), QFontInfo(listOf(*hero.Num)->font()).pixelSize());

    for (platform::ListBox* l : {hero.Num.get(), hero.Grade[0].get(), hero.Grade[1].get(), hero.Grade[2].get()}) {
        EXPECT_EQ(l->ListIndex(), -1) << "a history row chosen before a click";
        EXPECT_TRUE(listOf(*l)->selectedItems().isEmpty());
    }

    hero.form.Hide();
    openActive(score.form, 5);
    grab(score.form, "score");
    for (int i : {0, 1, 2, 4, 5, 6}) {
        platform::ListBox* l = score.State(i);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->ListIndex(), -1) << "State(" << i << ") has a row chosen";
        EXPECT_TRUE(listOf(*l)->selectedItems().isEmpty()) << i;
        QListWidget* w = listOf(*l);
        EXPECT_LE(w->sizeHintForColumn(0), w->viewport()->width() - (w->verticalScrollBar()->isVisible() ? 0 : w->verticalScrollBar()->sizeHint().width()))
            << "State(" << i << "): " << l->List(0).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFit, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
