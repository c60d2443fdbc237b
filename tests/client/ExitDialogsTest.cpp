// The two leave dialogs as windows: shown centred and topmost, their
// buttons leading back to the hall or keeping the table.
#include "ClientRig.h"
#include "Utf8.h"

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
