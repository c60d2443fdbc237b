// The two leave dialogs as windows: shown centred and topmost, their
// buttons leading back to the hall or keeping the table.
#include "TableFrames.h"
#include "Utf8.h"

#include "chat/HeroBoard.h"
#include "chat/ScoreBoard.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(ExitDialogs, DepartureDialogOkReturnsToTheHall)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(NoServerLine()));
    rig.form().setMinimized(false);
    rig.form().ShowOtherExit(u("有人离开"));
    auto* w = rig.form().dialogs.otherExitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->form.Visible());
    EXPECT_TRUE(w->form.TopMost());
    EXPECT_EQ(w->Label1.Caption(), u("有人离开"));
    EXPECT_EQ(w->form.Left(), (15600 - 4410) / 2.0);
    EXPECT_EQ(w->form.Top(), (11940 - 2430) / 2.0);
    w->imgOK.Click();
    ASSERT_TRUE(pumpUntil([&] { return rig.form().dialogs.otherExitWindow() == nullptr; }));
    EXPECT_TRUE(rig.form().minimized());
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
    EXPECT_TRUE(rig.tableReset());
}

TEST(ExitDialogs, DepartureDialogCancelKeepsTheTable)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(NoServerLine()));
    rig.form().ShowOtherExit(u("有人离开"));
    rig.form().dialogs.otherExitWindow()->imgCancel.Click();
    ASSERT_TRUE(pumpUntil([&] { return rig.form().dialogs.otherExitWindow() == nullptr; }));
    EXPECT_EQ(rig.fl().LeaveAfterGame, -1);
    EXPECT_FALSE(rig.tableReset());
}

TEST(ExitDialogs, ExitDialogCancelAndOkWhileNotConnected)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(NoServerLine()));
    rig.form().ToggleExit();
    ASSERT_NE(rig.form().dialogs.exitWindow(), nullptr);
    rig.form().dialogs.exitWindow()->pbCancel.Click();
    ASSERT_TRUE(pumpUntil([&] { return rig.form().dialogs.exitWindow() == nullptr; }));
    EXPECT_FALSE(rig.tableReset());
    rig.form().ToggleExit();
    rig.form().dialogs.exitWindow()->pbCloseMe.Click();
    ASSERT_TRUE(pumpUntil([&] { return rig.form().dialogs.exitWindow() == nullptr; }));
    EXPECT_TRUE(rig.tableReset());   // no leave frame, the resets all the same
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
}

// The departure dialog belongs to the board on view when it comes up (a
// window manager keeps it above that board, whatever it takes last), else
// to the table, at each showing.
TEST(ExitDialogs, TheDepartureDialogBelongsToTheBoardOnView)
{
    {
        ClientRig rig;
        SeatedTable table(rig);
        ASSERT_TRUE(table.seat());
        ASSERT_TRUE(table.deal(PlainHand(), 2));
        table.dispatch(NoticeFrame("table closed"));
        auto* w = rig.form().dialogs.otherExitWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(rig.client->chat().hero().Visible());
        EXPECT_TRUE(w->form.Visible());
        EXPECT_EQ(w->form.Owner(), &rig.client->chat().hero().form);
    }
    ClientRig rig;
    ASSERT_TRUE(rig.start(NoServerLine()));
    rig.form().setMinimized(false);
    platform::Form* const table = &rig.form().view.form;
    rig.form().ShowOtherExit(u("有人离开"));
    auto* w = rig.form().dialogs.otherExitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->form.Owner(), table);
    rig.client->chat().ShowScoreCentred();
    rig.form().ShowOtherExit(u("有人离开"));
    EXPECT_EQ(w->form.Owner(), &rig.client->chat().score().form);
    EXPECT_TRUE(w->form.Visible());
    // The player closes the board: the dialog is the table's again, on view.
    rig.client->chat().score().Hide();
    EXPECT_TRUE(pumpUntil([&] { return w->form.Owner() == table; }, 3000));
    EXPECT_TRUE(w->form.Visible());
    // The board again, closed before the second showing.
    rig.client->chat().ShowScoreCentred();
    rig.form().ShowOtherExit(u("有人离开"));
    ASSERT_EQ(w->form.Owner(), &rig.client->chat().score().form);
    rig.client->chat().score().Hide();
    rig.form().ShowOtherExit(u("有人离开"));
    EXPECT_EQ(w->form.Owner(), table);
    EXPECT_TRUE(w->form.Visible());
    QApplication::processEvents();
    EXPECT_EQ(w->form.Owner(), table);
    EXPECT_TRUE(w->form.Visible());
}
