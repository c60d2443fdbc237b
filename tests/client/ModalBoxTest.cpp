// The program's own modal boxes in the running client: one that comes up
// before the table window does holds the program, and closing it leaves
// the program running.
#include "ClientRig.h"
#include "ModalBox.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(ModalBox, ClosingOneBeforeTheTableWindowIsUpLeavesTheProgramRunning)
{
    ClientRig rig(1280, 1024, QString::fromUtf8("大厅"), QString(), true);
    struct Seen {
        bool held = false;
        bool windowShown = true;
    } seen;
    BoxAnswerer answer([&](QMessageBox&) {
        seen.held = rig.clock.held();
        seen.windowShown = rig.form().view.form.widget()->isVisible();
    });
    // No proxy listens at the launch line's proxy port: the start-up's
    // connect to it fails and says so.
    ASSERT_TRUE(rig.start(LaunchLine(6000, 5, HeldClosedPort())));
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_TRUE(seen.held);
    EXPECT_FALSE(seen.windowShown);
    EXPECT_FALSE(rig.client->ended());
    EXPECT_TRUE(rig.form().view.form.widget()->isVisible());
    // The hall's restore lets the clock go once its answer is in.
    EXPECT_TRUE(pumpUntil([&] { return !rig.clock.held(); }, 3000));

    // Still running: the hall's next connect message is answered, and its
    // failure boxed again.
    ASSERT_TRUE(rig.hall->post(QString::fromUtf8("牌桌"), 22));
    EXPECT_TRUE(pumpUntil([&] { return answer.answered() == 2; }, 5000));
    EXPECT_EQ(rig.client->messageBoxes().size(), 2);
    EXPECT_FALSE(rig.client->ended());
}
