// Every text of the table and its pop-ups shows whole and readable, at 96
// dpi and on a screen whose dpi makes points larger (run with
// --screen-dpi=120): the chat log and the phrases wrap long rows at a
// readable size, the boards size their rows in pixels for their lists, and
// labels take the room their longest captions need. And the boards open
// with no row chosen.
#include "Click.h"
#include "OverflowChecks.h"
#include "RowBreaks.h"

#include "chat/ChatLog.h"
#include "chat/HeroBoard.h"
#include "chat/InfoCard.h"
#include "chat/QuickPhrases.h"
#include "chat/ScoreBoard.h"
#include "flow/Windows.h"
#include "shell/ExitDialogs.h"
#include "sound/FrmDialect.h"
#include "sound/Sound.h"
#include "sound/VosSet.h"

#include <gtest/gtest.h>

using namespace testsupport;

// The log cuts each line once, at its list's width beside the scroll bar,
// and shows each row on one line: the rows give the line back, no Latin
// word that fits a row is cut, no closing mark begins a row and no opening
// mark ends one, a line takes not many more rows than its width needs,
// and the rows stand apart by more than their glyphs.
TEST_P(Overflow, ChatLogCutsEachLineOnceAtItsWidth)
{
    QStringList lines = LinesWithMarks();
    lines << u("你说道：  hello table，是一条很长的中文聊天消息，用来检查聊天记录是否能完整地显出，没有被截断 end")
          << QStringLiteral("a long line of chat wraps once at the log's width and the player's words read whole")
          << QString(43, QLatin1Char('a')) + u("中中") + QString(60, QLatin1Char('W')) << QString(190, QLatin1Char('W'))
          << QString(90, QChar(0x4E2D));
    for (const QString& line : lines)
        systemText(line);
    t.view().AnNiu.Click(1);
    platform::ListBox& log = chat().talk().Text1;
    ASSERT_TRUE(chat().talk().Visible());
    QApplication::processEvents();
    const bool large = GetParam().first >= 1024;
    // 12 px on the large table, 11 on the small one, at least.
    ExpectRowsWrappedWhole(log, large ? 12 : 11, "chat log");
    QListWidget* w = listOf(log);
    const QFontMetrics m(w->font());
    // What a row has beside the scroll bar, less the style's margins.
    ASSERT_TRUE(w->verticalScrollBar()->isVisible());
    const int room = w->viewport()->width() - 6;
    int row = 0;
    for (const QString& line : lines) {
        QStringList rows;
        do
            rows << log.List(row++);
        while (row < log.ListCount() && log.List(row).startsWith(QLatin1Char(' ')));
        const QStringList faults = RowBreakFaults(rows, line, w->font(), room);
        EXPECT_TRUE(faults.isEmpty()) << line.toStdString() << "\n" << faults.join(QLatin1Char('\n')).toStdString();
        // One row more for the breaks, one for the words moved whole.
        EXPECT_LE(rows.size(), m.horizontalAdvance(line) / room + 3) << line.toStdString();
    }
    EXPECT_EQ(row, log.ListCount());
    for (int i = 0; i + 1 < w->count(); ++i) {
        const QRect a = w->visualItemRect(w->item(i)), b = w->visualItemRect(w->item(i + 1));
        EXPECT_LE(a.height(), 2 * m.height() - 1) << "row " << i << " is drawn over two lines";
        EXPECT_GE(b.top() - a.top(), QFontInfo(w->font()).pixelSize() + 1) << "rows " << i << " and " << i + 1;
    }
    EXPECT_GE(w->visualItemRect(w->item(1)).top() - w->visualItemRect(w->item(0)).top(), large ? 13 : 12);
    log.setTopIndex(0);
    grab(chat().talk().form, "talk");
}

// A board's names: each read whole or in turns in its own room, a clear
// gap from the other names and the portraits on either side, inside the
// window's frame.
static void ExpectNamesInTheirRoom(const std::array<std::unique_ptr<platform::Label>, 3>& ids,
                                   const std::array<std::unique_ptr<platform::Image>, 3>& portraits, const platform::Form& form,
                                   const char* board)
{
    constexpr int gap = 4, frame = 5;
    for (size_t i = 0; i < 3; ++i) {
        const std::string what = std::string(board) + ".ID(" + std::to_string(i) + ")";
        ExpectCaptionRead(*ids[i], DesignPixels(*ids[i]), what);
        const QRect box = ids[i]->widget()->geometry();
        const QRect clear = box.adjusted(-gap, 0, gap, 0);
        for (size_t j = 0; j < 3; ++j) {
            EXPECT_FALSE(clear.intersects(portraits[j]->widget()->geometry())) << what << " against portrait " << j;
            if (j != i) {
                EXPECT_FALSE(clear.intersects(ids[j]->widget()->geometry())) << what << " against name " << j;
            }
        }
        EXPECT_TRUE(form.widget()->rect().adjusted(frame + gap, 0, -(frame + gap), 0).contains(box))
            << what << " at " << box.x() << "+" << box.width() << " against the window's frame";
    }
}

TEST_P(Overflow, BoardsShowTheirWidestRowsWholeAndOpenWithNoRowChosen)
{
    // Three 16-character nicknames and 12-digit coins on the seats.
    TableRig r{GetParam().first, GetParam().second};
    for (uint8_t bit : {1, 2, 4}) {
        protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
        PutText(f, 16, Gbk(u("天下无双独孤求败风清扬令狐冲岳群")));
        const uint8_t coins[8] = {0xFF, 0x0F, 0xA5, 0xD4, 0xE8, 0, 0, 0};   // 999999999999
        for (size_t i = 0; i < 8; ++i)
            f[96 + i] = coins[i];
        r.dispatch(f);
    }
    r.showTable();
    // Twenty hands, each seat's coin change eight characters with its unit
    // (12 columns, the padded width): more rows than the lists show.
    wire::SettlementFields s;
    s.rows = {{1, false, 9999999, 9999999}, {2, true, 9999999, 9999999}, {4, false, 9999999, 9999999}};
    for (int hand = 0; hand < 20; ++hand)
        r.dispatch(wire::Settlement(s));
    chat::Score& score = r.rig.client->chat().score();
    chat::Hero& hero = r.rig.client->chat().hero();
    ASSERT_EQ(hero.Num->ListCount(), 20);
    ASSERT_EQ(hero.Grade[0]->List(0), u("-9999999金币"));
    ASSERT_EQ(columnsOf(hero.Grade[0]->List(0)), 12);
    // The sheet's widest rows: the coins before the hand.
    ASSERT_TRUE(score.State(1)->List(0).startsWith(u("   初始：")));
    openActive(r, hero.form, 6);
    grab(hero.form, "hero");
    ExpectNamesInTheirRoom(hero.ID, hero.Tou, hero.form, "Hero");
    ExpectRowsWhole(*hero.Num, "Num");
    for (int i = 0; i < 3; ++i)
        ExpectRowsWhole(*hero.Grade[size_t(i)], "Grade");
    // The columns' rows line up.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QFontInfo(listOf(*hero.Grade[size_t(i)])->font()).pixelSize(), QFontInfo(listOf(*hero.Num)->font()).pixelSize());

    // No row chosen, and none framed as the current one.
    for (platform::ListBox* l : {hero.Num.get(), hero.Grade[0].get(), hero.Grade[1].get(), hero.Grade[2].get()}) {
        EXPECT_EQ(l->ListIndex(), -1) << "a history row chosen before a click";
        EXPECT_TRUE(listOf(*l)->selectedItems().isEmpty());
        EXPECT_FALSE(listOf(*l)->currentIndex().isValid() && listOf(*l)->hasFocus()) << "a framed row";
    }

    hero.form.Hide();
    openActive(r, score.form, 5);
    grab(score.form, "score");
    ExpectNamesInTheirRoom(score.ID, score.Tou, score.form, "Score");
    for (int i : {0, 1, 2, 4, 5, 6}) {
        platform::ListBox* l = score.State(i);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->ListIndex(), -1) << "State(" << i << ") has a row chosen";
        EXPECT_TRUE(listOf(*l)->selectedItems().isEmpty()) << i;
        EXPECT_FALSE(listOf(*l)->currentIndex().isValid() && listOf(*l)->hasFocus()) << "State(" << i << "): a framed row";
        // The sheet's rows at the board's 12 px, a long one wrapped, not cut.
        ExpectRowsWrappedWhole(*l, 12, ("State(" + std::to_string(i) + ")").c_str());
    }
    score.form.Hide();

    // The player card of the left seat: every value it has read in the card.
    r.rig.client->chat().Tou_MouseMove(1);
    chat::Information& card = r.rig.client->chat().information();
    ASSERT_TRUE(card.Visible());
    QApplication::processEvents();
    grab(card.form, "card");
    for (size_t r = 0; r < card.Inf.size(); ++r)
        if (!card.Inf[r]->Caption().isEmpty())
            ExpectCaptionRead(*card.Inf[r], DesignPixels(*card.Inf[r]), "Information.Inf(" + std::to_string(r) + ")");
}

// Thirty-two-byte names on both boards, and history totals of fourteen
// characters: each read whole or in turns in its own room.
TEST_P(Overflow, LongNamesAndTotalsAreReadOnTheBoards)
{
    TableRig r{GetParam().first, GetParam().second};
    const QString names[3] = {QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF"), u("天下无双独孤求败风清扬令狐冲岳群"),
                              QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW")};
    for (uint8_t bit : {1, 2, 4}) {
        protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
        PutText(f, 16, Gbk(names[bit == 1 ? 0 : bit == 2 ? 1 : 2]));
        r.dispatch(f);
    }
    r.showTable();
    wire::SettlementFields s;
    s.rows = {{1, false, 999999999999, 999999999999}, {2, true, 999999999999, 999999999999},
              {4, false, 999999999999, 999999999999}};
    for (int hand = 0; hand < 2; ++hand)
        r.dispatch(wire::Settlement(s));
    chat::Score& score = r.rig.client->chat().score();
    chat::Hero& hero = r.rig.client->chat().hero();
    ASSERT_EQ(hero.sunScore[0]->Caption().size(), 14) << hero.sunScore[0]->Caption().toStdString();
    openActive(r, score.form, 5);
    ExpectNamesInTheirRoom(score.ID, score.Tou, score.form, "Score");
    grab(score.form, "score_names");
    score.form.Hide();
    openActive(r, hero.form, 6);
    ExpectNamesInTheirRoom(hero.ID, hero.Tou, hero.form, "Hero");
    for (size_t i = 0; i < 3; ++i) {
        const platform::Label& total = *hero.sunScore[i];
        const std::string what = "Hero.sunScore(" + std::to_string(i) + ")";
        ExpectCaptionRead(total, DesignPixels(total), what);
        if (i + 1 < 3) {
            EXPECT_FALSE(total.widget()->geometry().intersects(hero.sunScore[i + 1]->widget()->geometry())) << what;
        }
    }
    // A hand's rows wrapped in the columns: the hand numbers stand level.
    ASSERT_GT(hero.Grade[0]->ShownRows(0).size(), 1);
    for (platform::ListBox* l : {hero.Grade[0].get(), hero.Grade[1].get(), hero.Grade[2].get()}) {
        ASSERT_EQ(l->ListCount(), hero.Num->ListCount());
        for (int k = 0; k < l->ListCount(); ++k) {
            const QRect row = listOf(*l)->visualItemRect(listOf(*l)->item(k));
            const QRect number = listOf(*hero.Num)->visualItemRect(listOf(*hero.Num)->item(k));
            EXPECT_EQ(row.top(), number.top()) << "hand " << k + 1;
            EXPECT_EQ(row.height(), number.height()) << "hand " << k + 1;
        }
    }
    grab(hero.form, "hero_names");
}

// A coin room with a wealth multiplier of 2,000,000,000: totals of eleven
// digits. A sheet line wider than its column breaks between the number and
// its unit, each line in its column's room, and the three columns' lines
// stand level, in the upper lists and the lower ones.
TEST_P(Overflow, ScoreListsBreakLongTotalsBeforeTheUnitAndStayLevel)
{
    TableRig r{GetParam().first, GetParam().second};
    for (uint8_t bit : {1, 2, 4}) {
        protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
        const uint32_t wealth = 2000000000;
        for (int i = 0; i < 4; ++i)
            f[234 + i] = static_cast<uint8_t>(wealth >> (8 * i));
        r.dispatch(f);
    }
    r.showTable();
    wire::SettlementFields s;
    s.rows = {{1, false, 15, 15}, {2, true, 30, 30}, {4, false, 15, 15}};
    r.dispatch(wire::Settlement(s));
    chat::Score& score = r.rig.client->chat().score();
    openActive(r, score.form, 5);
    grab(score.form, "score_wealth");
    platform::ListBox& own = *score.State(0);
    int total = -1;
    for (int i = 0; i < own.ListCount(); ++i)
        if (own.List(i) == u("总分:-30000000000金币"))
            total = i;
    ASSERT_GE(total, 0) << "no eleven-digit total on the sheet";
    for (int i : {0, 1, 2, 4, 5, 6}) {
        platform::ListBox& l = *score.State(i);
        const std::string what = "State(" + std::to_string(i) + ")";
        ExpectRowsWrappedWhole(l, 12, what.c_str());
        for (int k = 0; k < l.ListCount(); ++k) {
            const QStringList rows = l.ShownRows(k);
            const QStringList faults = RowBreakFaults(rows, l.List(k), listOf(l)->font(), l.RowRoom(), QString());
            EXPECT_TRUE(faults.isEmpty()) << what << " row " << k << ": " << faults.join(QLatin1Char('\n')).toStdString();
            const int units = static_cast<int>(rows.filter(u("金")).size());
            EXPECT_LE(units, 1) << what << " row " << k << ": the unit is cut";
            if (rows.size() > 1 && l.List(k).endsWith(u("金币"))) {
                EXPECT_TRUE(rows.last() == u("金币") || rows.last().endsWith(u("金币"))) << what << " row " << k;
            }
        }
    }
    QStringList shown = own.ShownRows(total);
    if (shown.size() > 1) {
        EXPECT_EQ(shown, (QStringList{u("总分:-30000000000"), u("金币")}));
    }
    for (int first : {0, 4}) {
        QListWidget* a = listOf(*score.State(first));
        for (int j = first + 1; j < first + 3; ++j) {
            QListWidget* b = listOf(*score.State(j));
            ASSERT_EQ(a->count(), b->count()) << j;
            for (int k = 0; k < a->count(); ++k) {
                const QRect ra = a->visualItemRect(a->item(k)), rb = b->visualItemRect(b->item(k));
                EXPECT_EQ(ra.top(), rb.top()) << "State(" << first << ") and State(" << j << ") row " << k;
                EXPECT_EQ(ra.height(), rb.height()) << "State(" << first << ") and State(" << j << ") row " << k;
            }
        }
    }
}

// A board opened again after the player clicked one of its lists, and after
// the next hand refilled them: no row is framed as the current one until
// the player picks one, however the window takes the focus.
TEST_P(Overflow, AReopenedBoardFramesNoRow)
{
    wire::SettlementFields s;
    s.rows = {{1, false, 10, 10}, {2, true, 10, 10}, {4, false, 10, 10}};
    t.dispatch(wire::Settlement(s));
    chat::Score& score = chat().score();
    score.form.Hide();
    openActive(score.form, 5);
    // The player's click: the list takes the focus from the mouse and the row.
    listOf(*score.State(0))->setFocus(Qt::MouseFocusReason);
    Click(listOf(*score.State(0))->viewport());
    QApplication::processEvents();
    ASSERT_TRUE(listOf(*score.State(0))->hasFocus());
    t.view().AnNiu.Click(5);
    ASSERT_FALSE(score.form.Visible());
    t.dispatch(wire::Settlement(s));   // shows the board with the next hand's sheet
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            t.view().AnNiu.Click(5);
            ASSERT_FALSE(score.form.Visible());
        }
        openActive(score.form, 5);
        for (int i : {0, 1, 2, 4, 5, 6}) {
            QListWidget* w = listOf(*score.State(i));
            EXPECT_TRUE(w->selectedItems().isEmpty()) << round << " State(" << i << ")";
            EXPECT_FALSE(w->hasFocus() && w->currentIndex().isValid()) << round << " State(" << i << "): a framed row";
        }
    }
}

TEST_P(Overflow, QuickPhrasesShowWholeAtTheirDesignedSize)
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

        // Rows that arrive while the list is shown bring its scroll bar: the
        // rows before it are cut again beside it.
        QStringList phrases;
        for (int i = 0; i < list.ListCount(); ++i)
            phrases << list.List(i);
        list.Clear();
        list.AddItem(phrases[1]);
        QApplication::processEvents();
        ASSERT_FALSE(listOf(list)->verticalScrollBar()->isVisible());
        for (int i = 0; i < 3; ++i)
            for (const QString& p : phrases)
                list.AddItem(p);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_TRUE(listOf(list)->verticalScrollBar()->isVisible());
        ExpectRowsWrappedWhole(list, large ? 19 : 16, word == 1 ? "List1, rows added" : "List2, rows added");
    }
}

// Labels with the longest captions the protocol and the launch line carry:
// an 11- and a 10-character location, a 16-byte level title, the largest
// coins, the largest wealth; the turn clock's digits; the bonus-task tip;
// the departure dialog with a 16-character name; the chooser's lines.
TEST_P(Overflow, LabelsShowTheirLongestCaptionsWhole)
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
        const platform::Label& place = r.rig.client->table().Location;
        ExpectCaptionWhole(place, DesignPixels(place), "Location, " + where);
        // Grown to the left: the text clear of the phrase buttons and of the
        // advert frame on its right, the box's right edge where it was placed.
        {
            const auto* q = qobject_cast<const QLabel*>(place.widget());
            const QRect text = QFontMetrics(q->font())
                                   .boundingRect(q->contentsRect(), int(q->alignment()), q->text())
                                   .translated(q->geometry().topLeft());
            for (const platform::Control* c : std::initializer_list<const platform::Control*>{
                     &v.imgword1, &v.imgword2, &v.Bird, &r.rig.client->table().WebBrowser1.pane})
                EXPECT_FALSE(c->widget()->isVisible() && text.intersects(c->widget()->geometry()))
                    << where << ": the location's text at " << text.x() << "+" << text.width() << " under a control at "
                    << c->widget()->geometry().x();
            EXPECT_EQ(q->geometry().right() + 1, std::lround(place.Left() + place.Width())) << where;
            r.window()->grab().save(LookPath(QStringLiteral("location%1").arg(QString::fromUtf8(location).size()), large));
        }
        for (int i = 0; i < 3; ++i) {
            ExpectCaptionRead(v.Cash[i], DesignPixels(v.Cash[i]), "Cash(" + std::to_string(i) + "), " + where);
            ExpectCaptionRead(v.Level[i], DesignPixels(v.Level[i]), "Level(" + std::to_string(i) + "), " + where);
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
        // The digits inside the clock at every dpi: at the design's pixels,
        // their ink within the red ring of its picture (GIF 198, drawn
        // unstretched from the control's corner: the ring spans 19..54 x
        // 18..53 of its 62 x 58).
        const auto* digits = qobject_cast<const QLabel*>(v.Number.widget());
        EXPECT_EQ(QFontInfo(digits->font()).pixelSize(), 24) << where;
        for (const char* shown : {"12", "88"}) {
            const QFontMetrics fm(digits->font());
            const QString text = QString::fromLatin1(shown);
            const QRect line = fm.boundingRect(digits->contentsRect(), int(digits->alignment()), text);
            const QRect ink = fm.tightBoundingRect(text).translated(line.left(), line.top() + fm.ascent())
                                  .translated(digits->geometry().topLeft());
            const QPoint clock = QPointF(v.Time_Img.Left(), v.Time_Img.Top()).toPoint();
            const QRect ring = QRect(19, 18, 36, 36).translated(clock);
            EXPECT_TRUE(ring.contains(ink)) << where << ", \"" << shown << "\": ink " << ink.x() - clock.x() << ","
                                            << ink.y() - clock.y() << " " << ink.width() << "x" << ink.height()
                                            << " in the clock";
        }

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

        // A 32-character Latin name: cut inside the word, whole in the
        // dialog, which keeps its width.
        const QString name = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEF");
        const QString text = name + u("金币不够，退出游戏！游戏结束！");
        r.rig.form().ShowOtherExit(text);
        QApplication::processEvents();
        ExpectCaptionWhole(other->Label1, DesignPixels(other->Label1), "frmOtherExit.Label1 with a Latin name, " + where);
        EXPECT_EQ(qobject_cast<const QLabel*>(other->Label1.widget())->text().remove(QLatin1Char('\n')), text) << where;
        EXPECT_DOUBLE_EQ(other->form.Width(), 4410) << where;
        EXPECT_LE(other->Label1.Top() + other->Label1.Height(), other->imgOK.Top()) << "the text runs under the buttons";
        EXPECT_LE(other->imgOK.Top() + other->imgOK.Height(), other->form.Height()) << "the buttons leave the dialog";
        grab(other->form, "other_exit_latin");
    }
}

TEST_P(Overflow, DialectRowsShowWhole)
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
        if (i > 0) {
            EXPECT_GE(row.Top(), chooser.Lbl_dialect[i - 1].Top() + chooser.Lbl_dialect[i - 1].Height()) << "rows overlap";
        }
    }
    // The rows keep the design's tops (32, 62.5 ... 276 at scale 1) that the
    // window's picture was drawn for, a taller row grown around its own.
    const double step = 25 + 5.5 * r.view().ScaleY;
    for (int i = 0; i < sound::FrmDialect::PageRows; ++i) {
        const platform::Label& row = chooser.Lbl_dialect[i];
        EXPECT_NEAR(row.Top() + row.Height() / 2, 32 + i * step + 12.5, 0.5) << i;
    }
    // The last row of a page stays clear of the window's edge.
    const platform::Label& last = chooser.Lbl_dialect[sound::FrmDialect::PageRows - 1];
    EXPECT_LE(last.Top() + last.Height(), chooser.form.Height() / 15 - 4);
}

TEST_P(Overflow, ChooserLinesShowInTheirBoxes)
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
        if (k > 0) {
            EXPECT_FALSE(line.intersects(c->lbSelect[size_t(k - 1)]->widget()->geometry())) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, Overflow, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
