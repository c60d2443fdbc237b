// Every text of the table and its pop-ups shows whole and readable, at 96
// dpi and on a screen whose dpi makes points larger (run with
// --screen-dpi=120): the chat log and the phrases wrap long rows at a
// readable size, the boards size their rows in pixels for their lists, and
// labels take the room their longest captions need. And the boards open
// with no row chosen.
#include "TableRig.h"
#include "Utf8.h"
#include "WireFrames.h"

#include "chat/ChatLog.h"
#include "chat/HeroBoard.h"
#include "chat/QuickPhrases.h"
#include "chat/ScoreBoard.h"
#include "flow/Windows.h"
#include "platform/CaptionScroll.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/TextBox.h"
#include "platform/core/Gbk.h"
#include "shell/ExitDialogs.h"
#include "sound/FrmDialect.h"
#include "sound/Sound.h"
#include "sound/VosSet.h"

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

// Each row of a wrapping list shows whole: its item is as high as the row's
// lines at the list's width, the list does not scroll sideways, and its
// font is at least minPx.
void ExpectRowsWrappedWhole(platform::ListBox& l, int minPx, const char* what)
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
    }
}

// A label's caption, laid out as the label lays it out (its font, its
// alignment, its wrapping), lies inside its box, the box inside its
// container, and the font is not below minPx.
void ExpectCaptionWhole(const platform::Label& l, int minPx, const std::string& what)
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

// A one-line text box shows its text whole.
void ExpectTextBoxWhole(const platform::TextBox& t, int minPx, const std::string& what)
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
std::string Gbk(const QString& text) { return platform::ToGbk(text).toStdString(); }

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

TEST_P(TextFit, ChatLogShowsItsWidestRowsWholeAndReadable)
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
    // 12 px on the large table, 11 on the small one, at least.
    ExpectRowsWrappedWhole(log, GetParam().first >= 1024 ? 12 : 11, "chat log");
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

// Lays the shipped program file beside the client, as an installed client has it.
static auto Shipped(const char* name)
{
    return [name](const QDir& program) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TC_SOURCE_DIR "/assets/program/") + QLatin1String(name),
                                program.filePath(QLatin1String(name))));
    };
}

TEST_P(TextFit, QuickPhrasesShowWholeAtTheirDesignedSize)
{
    // The shipped phrases, as an installed client has them.
    TableRig r{GetParam().first, GetParam().second, Shipped("chat.ini")};
    r.seat();
    r.showTable();
    chat::Chat& c = r.rig.client->chat();
    const bool large = GetParam().first >= 1024;
    for (int word : {1, 2}) {
        c.imgword_Click(word);
        chat::huifu& w = c.phrases();
        ASSERT_TRUE(w.Visible());
        QApplication::processEvents();
        platform::ListBox& list = word == 1 ? w.List1 : w.List2;
        ASSERT_EQ(list.ListCount(), 10);
        // 14.25 pt on the large table, 12 on the small one, at 96 dpi.
        ExpectRowsWrappedWhole(list, large ? 19 : 16, word == 1 ? "List1" : "List2");
        grab(w.form, word == 1 ? "phrases1" : "phrases2");
    }
}

// The pixels of a design's font size at 96 dpi: no text goes below it.
int DesignPixels(const platform::Control& c) { return static_cast<int>(c.FontSize() * 96 / 72 + 0.5); }

// Labels with the longest captions the protocol and the launch line carry:
// an 11- and a 10-character location, a 16-byte level title, the largest
// coins, the largest wealth; the turn clock's digits; the bonus-task tip;
// the departure dialog with a 16-character name; the chooser's lines.
TEST_P(TextFit, LabelsShowTheirLongestCaptionsWhole)
{
    const bool large = GetParam().first >= 1024;
    for (const char* location : {"一二三四五六七八九十一", "一二三四五六七八九十"}) {
        TableRig r{GetParam().first, GetParam().second, {}, location};
        for (uint8_t bit : {1, 2, 4}) {
            protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
            for (int i = 96; i < 104; ++i)
                f[i] = 0xFF;   // the largest coins
            PutText(f, 112, Gbk(u("状元及第天下第一")));
            f[234] = f[235] = f[236] = 0xFF;   // wealth 2^31 - 1
            f[237] = 0x7F;
            r.dispatch(f);
        }
        r.showTable();
        table::TableView& v = r.view();
        const std::string where = std::string(large ? "large" : "small") + ", location " + location;
        ExpectCaptionWhole(r.rig.client->table().Location, DesignPixels(r.rig.client->table().Location), "Location, " + where);
        for (int i = 0; i < 3; ++i) {
            ExpectCaptionWhole(v.Cash[i], DesignPixels(v.Cash[i]), "Cash(" + std::to_string(i) + "), " + where);
            ExpectCaptionWhole(v.Level[i], DesignPixels(v.Level[i]), "Level(" + std::to_string(i) + "), " + where);
        }

        // The wealth digits stand beside the picture, not over it.
        ASSERT_TRUE(v.lbwealth.Visible());
        ASSERT_EQ(v.lbwealth.Caption(), QStringLiteral("2147483647"));
        ExpectCaptionWhole(v.lbwealth, 17, "lbwealth, " + where);
        EXPECT_FALSE(v.lbwealth.widget()->geometry().intersects(v.Imgwealth.widget()->geometry()))
            << "the digits at " << v.lbwealth.Left() << " over the picture ending at "
            << v.Imgwealth.Left() + v.Imgwealth.Width();

        // The turn clock on the right seat's turn: its digits whole, their box
        // centred where it is designed.
        r.deal();
        r.dispatch(PlayReportFrame(2, 4, true));
        ASSERT_TRUE(v.Number.Visible());
        ExpectCaptionWhole(v.Number, DesignPixels(v.Number), "Number, " + where);
        v.Number.setCaption(QStringLiteral("88"));
        ExpectCaptionWhole(v.Number, DesignPixels(v.Number), "Number 88, " + where);
        const table::CardAreaLayout L = table::CardArea(v.ScaleX);
        EXPECT_NEAR(v.Number.Left() + v.Number.Width() / 2, v.Time_Img.Left() + L.NumberOffset.Left + L.Number.Width / 2, 0.5);
        EXPECT_NEAR(v.Number.Top() + v.Number.Height() / 2, v.Time_Img.Top() + L.NumberOffset.Top + L.Number.Height / 2, 0.5);

        // The bonus-task tip, over both halves of its animation.
        for (double x : {2.0, v.GifPlayer.Width() - 2}) {
            v.GifPlayer_MouseMove(0, 0, x, 5);
            ExpectTextBoxWhole(v.lblShow, DesignPixels(v.lblShow), "lblShow, " + where);
            if (x < v.GifPlayer.Width() / 2)
                EXPECT_DOUBLE_EQ(v.lblShow.Left(), v.GifPlayer.Left() + x);
            else
                EXPECT_DOUBLE_EQ(v.lblShow.Left() + v.lblShow.Width(), v.GifPlayer.Left() + x);
        }

        // A departure naming a 16-character player.
        r.rig.form().ShowOtherExit(u("玩家一二三四五六七八九十一二三四五六金币不够，退出游戏！游戏结束！"));
        shell::OtherExitWindow* other = r.rig.form().dialogs.otherExitWindow();
        ASSERT_NE(other, nullptr);
        QApplication::processEvents();
        ExpectCaptionWhole(other->Label1, DesignPixels(other->Label1), "frmOtherExit.Label1, " + where);
        EXPECT_LE(other->Label1.Top() + other->Label1.Height(), other->imgOK.Top()) << "the text runs under the buttons";
        EXPECT_LE(other->imgOK.Top() + other->imgOK.Height(), other->form.Height()) << "the buttons leave the dialog";
        grab(other->form, "other_exit");
    }
}

// The longest names the records carry (a 12-character tag, a 16-character
// nickname) on every seat: the plate keeps its design and its font, and
// the name is read in turns, its start resting in view, then every part of
// it, its end resting in view, and back to its start. A name that fits
// stands still, with no timer running for it.
TEST_P(TextFit, LongestNamesAreReadWholeInTurns)
{
    const QString tag = u("江湖第一高手排行榜首名号"), nick = u("天下无双独孤求败风清扬令狐冲岳");
    ASSERT_EQ(Gbk(tag).size(), 24u);
    ASSERT_EQ(Gbk(nick).size(), 30u);
    const QString nick32 = nick + u("群");
    ASSERT_FALSE(t.view().NameScroll.running()) << "short names";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.view().Nid[i].OverflowPixels(), 0) << i;

    TableRig r{GetParam().first, GetParam().second};
    table::TableView& v = r.view();
    const QSize plate = v.Nid[1].widget()->size();

    for (uint8_t bit : {1, 2, 4}) {
        protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
        PutText(f, 16, Gbk(nick32));
        PutText(f, 184, Gbk(tag));
        r.dispatch(f);
    }
    r.showTable();
    ASSERT_TRUE(v.NameScroll.running());
    const QString caption = "[" + tag + "] " + nick32;

    struct Seen {
        int lastScroll = 0, restAtStart = 0, restAtEnd = 0, covered = 0;
        bool end = false, backAtStart = false;
    };
    std::array<Seen, 3> seen;
    for (int step = 0; step < 600 && !(seen[0].backAtStart && seen[1].backAtStart && seen[2].backAtStart); ++step) {
        for (int i = 0; i < 3; ++i) {
            const platform::Label& l = v.Nid[i];
            const auto* q = qobject_cast<const QLabel*>(l.widget());
            ASSERT_EQ(q->text(), caption) << i;
            EXPECT_GE(QFontInfo(q->font()).pixelSize(), DesignPixels(l)) << i;
            EXPECT_EQ(q->size(), i == 0 ? v.Nid[0].widget()->size() : plate) << i << ": the plate keeps its size";
            // Laid out as the label lays it out: the whole caption on one
            // line, drawn from ScrollPixels left of the box's edge.
            const QRect room = l.CaptionRect();
            const QRect need = QFontMetrics(q->font()).boundingRect(room, int(q->alignment()), q->text());
            ASSERT_TRUE(room.contains(need)) << i << ": the text's own box cuts it at step " << step << ": needs "
                                             << need.x() << "," << need.y() << " " << need.width() << "x" << need.height()
                                             << " in " << room.x() << "," << room.y() << " " << room.width() << "x"
                                             << room.height();
            EXPECT_EQ(need.left(), -l.ScrollPixels()) << i;
            EXPECT_LE(need.height(), q->height()) << i;
            Seen& s = seen[size_t(i)];
            const int scroll = l.ScrollPixels();
            if (scroll < s.lastScroll) {
                EXPECT_TRUE(s.end) << i << ": back before the end was read";
                EXPECT_EQ(scroll, 0) << i;
                s.backAtStart = true;
            } else {
                EXPECT_LE(scroll - s.lastScroll, platform::CaptionScroll::StepPixels) << i << ": a jump skips text";
            }
            if (scroll == 0 && !s.end)
                ++s.restAtStart;
            if (scroll == l.OverflowPixels() && scroll > 0) {
                s.end = true;
                ++s.restAtEnd;
            }
            s.covered = std::max(s.covered, scroll + q->width());
            s.lastScroll = scroll;
            if (i == 0 && step == 0) {
                EXPECT_GE(need.width(), q->width() + 100) << "a name far wider than its plate";
                // Nothing lies over the part of the plate the name is read in.
                for (platform::ListBox* log : v.surface.Sysmsg)
                    EXPECT_FALSE(q->geometry().intersects(log->widget()->geometry()));
                EXPECT_FALSE(q->geometry().intersects(v.Chat.widget()->geometry()));
            }
        }
        const char* scale = GetParam().first >= 1024 ? "large" : "small";
        if (step == 0 || (seen[0].restAtEnd == 1 && seen[0].lastScroll > 0))
            r.window()->grab().save(ArtifactPath(QStringLiteral("textfit_names_%1_%2.png").arg(scale, step == 0 ? "start" : "end")));
        r.rig.clock.advance(platform::CaptionScroll::StepMs);
        QApplication::processEvents();
    }
    for (int i = 0; i < 3; ++i) {
        const Seen& s = seen[size_t(i)];
        const QLabel* q = qobject_cast<const QLabel*>(v.Nid[i].widget());
        EXPECT_TRUE(s.backAtStart) << i;
        EXPECT_GE(s.covered, QFontMetrics(q->font()).horizontalAdvance(caption)) << i << ": its end never came in view";
        // Rests long enough to read a plate's width.
        EXPECT_GE(s.restAtStart * platform::CaptionScroll::StepMs, 1500) << i;
        EXPECT_GE(s.restAtEnd * platform::CaptionScroll::StepMs, 1500) << i;
    }

    // The two others leave and short names sit down, midway through a
    // turn of the own long name: theirs stand still; once the own seat's
    // name is short too, the timer stops.
    r.rig.clock.advance(platform::CaptionScroll::RestMs + 20 * platform::CaptionScroll::StepMs);
    r.dispatch(wire::PlayerLeft("left02"));
    r.dispatch(wire::PlayerLeft("right04"));
    r.dispatch(PlayerRecordFrame(1, 2, "left02"));
    r.dispatch(PlayerRecordFrame(1, 4, "right04"));
    r.rig.clock.advance(platform::CaptionScroll::StepMs * 4);
    EXPECT_TRUE(v.NameScroll.running());
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(v.Nid[i].ScrollPixels(), 0) << i;
        EXPECT_EQ(v.Nid[i].CaptionRect(), v.Nid[i].widget()->rect()) << i;
    }
    EXPECT_GT(v.Nid[0].ScrollPixels(), 0);
    v.Nid[0].setCaption(QStringLiteral("[VIP] Bo"));
    r.rig.clock.advance(platform::CaptionScroll::StepMs * 2);
    EXPECT_FALSE(v.NameScroll.running());
    EXPECT_EQ(v.Nid[0].ScrollPixels(), 0);
}

TEST_P(TextFit, DialectRowsShowWhole)
{
    // The shipped dialect names, as an installed client has them.
    TableRig r{GetParam().first, GetParam().second, Shipped("dialect.ini")};
    r.seat();
    r.showTable();
    r.view().AnNiu.Click(3);
    sound::VosSet& set = r.rig.client->sound().vosSet();
    ASSERT_TRUE(set.Visible());
    set.Command2.Click(0);
    sound::FrmDialect& chooser = r.rig.client->sound().frmDialect();
    ASSERT_TRUE(chooser.Visible());
    QApplication::processEvents();
    grab(chooser.form, "dialect");
    ASSERT_EQ(chooser.DialectCount, 12);
    for (int i = 0; i < sound::FrmDialect::PageRows; ++i) {
        const platform::Label& row = chooser.Lbl_dialect[i];
        ASSERT_TRUE(row.Visible()) << i;
        ExpectCaptionWhole(row, DesignPixels(row), "Lbl_dialect(" + std::to_string(i) + ")");
        if (i > 0)
            EXPECT_GE(row.Top(), chooser.Lbl_dialect[i - 1].Top() + chooser.Lbl_dialect[i - 1].Height()) << "rows overlap";
    }
    // The last row of a page stays clear of the window's edge.
    const platform::Label& last = chooser.Lbl_dialect[sound::FrmDialect::PageRows - 1];
    EXPECT_LE(last.Top() + last.Height(), chooser.form.Height() / 15 - 4);
}

TEST_P(TextFit, ChooserLinesShowInTheirBoxes)
{
    t.deal();
    auto& comb = t.rig.fl().Comb;
    comb = {};
    comb.CombCount = 9;
    // Readings of sixteen cards, 连对 of eight pairs from 3 to 10, the
    // widest captions the chooser makes.
    for (int r = 0; r < 9; ++r) {
        comb.CombResult[r][0] = 4;
        for (int c = 0; c < 16; ++c)
            comb.CombResult[r][rules::kFirstRankCell + c] = static_cast<int16_t>(3 + c / 2);
    }
    t.rig.fl().OpenChooser();
    flow::Chooser* c = t.rig.fl().chooserWindow();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->form.Visible());
    c->open(comb, 16);
    ASSERT_TRUE(c->lbSelect[0]->Caption().endsWith(QStringLiteral(" 10 10"))) << c->lbSelect[0]->Caption().toStdString();
    QApplication::processEvents();
    grab(c->form, "select");
    for (int k = 0; k < 4; ++k)
        ExpectCaptionWhole(*c->lbSelect[size_t(k)], DesignPixels(*c->lbSelect[size_t(k)]), "lbSelect(" + std::to_string(k) + ")");
    ExpectCaptionWhole(c->lbNext, DesignPixels(c->lbNext), "lbNext");
    ExpectCaptionWhole(c->lbCancel, DesignPixels(c->lbCancel), "lbCancel");
    // The lines of a page and the page buttons do not overlap.
    for (int k = 0; k < 4; ++k) {
        const QRect line = c->lbSelect[size_t(k)]->widget()->geometry();
        EXPECT_FALSE(line.intersects(c->lbNext.widget()->geometry())) << k;
        if (k > 0)
            EXPECT_FALSE(line.intersects(c->lbSelect[size_t(k - 1)]->widget()->geometry())) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFit, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
