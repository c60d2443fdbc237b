/*
 * Checks that platform timers stand still while a message box is open, first with boxes that are
 * merely recorded, then with a real Qt box. Show returns only after the box is over, so each test
 * sets up its code beforehand: the first in whileOpen, the second as a zero-delay QTimer that the
 * box's own event loop runs. What that code sees is kept in locals and checked after Show.
 */
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, TimersWaitWhileABoxIsOpen)
{
    TestClock clock;
    RecordingMessageBoxes boxes(clock);
    Timer tick(clock);
    // Starts at -1 so that the check for 0 also proves whileOpen ran.
    int ticks = 0, ticksSeenInBox = -1;
    tick.TimerEvent = [&] { ++ticks; };
    tick.setInterval(50);
    tick.setEnabled(true);
    boxes.whileOpen = [&] {
        clock.advance(500);   // ten intervals pass while the box is open
        ticksSeenInBox = ticks;
    };
    boxes.Show("Torvane已经运行！", "警告");
    EXPECT_EQ(ticksSeenInBox, 0);
    EXPECT_EQ(ticks, 1);   // the held ticks fold into one after the box
    EXPECT_FALSE(clock.held());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Torvane已经运行！");
    EXPECT_EQ(boxes.shown()[0].title, "警告");
    EXPECT_TRUE(boxes.shown()[0].clockHeld);
}

TEST(MessageBox, QtBoxIsModalPlainAndHoldsTheClock)
{
    TestClock clock;
    QtMessageBoxes boxes(clock);
    bool held = false;
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    int tries = 0;
    // Answers the box from inside its own event loop.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // The box may not be the active modal widget yet, so look again in 5 ms, for about a
            // second at most.
            if (++tries < 200)
                QTimer::singleShot(5, answer);
            return;
        }
        held = clock.held();
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, answer);
    boxes.Show("<b>本游戏需从游戏大厅中启动！</b>", "警告");
    EXPECT_TRUE(held);
    EXPECT_EQ(title, "警告");
    EXPECT_EQ(text, "<b>本游戏需从游戏大厅中启动！</b>");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(clock.held());
}
