// The toolbar's clicks, the Ready latch, the send button and the keys.

#include "TableRig.h"

#include <gtest/gtest.h>

#include <set>

using table::Popup;
using tabletest::TableRig;

namespace {
// Replaces the base rig's window links with ones backed by the visible set, so a toggle sees the
// effect of earlier clicks. ResetTable runs first, while the base links are still in place.
struct BarRig : TableRig {
    BarRig() : TableRig(1.0f)
    {
        view->ResetTable();
        ownSeatBit = 2;
        auto& l = view->links;
        l.WindowVisible = [this](Popup p) { return visible.count(p) > 0; };
        // Records every request, also for a window that is not open; erasing an absent window
        // changes nothing.
        l.HideWindow = [this](Popup p) {
            hidden.push_back(p);
            visible.erase(p);
        };
        l.ShowWindowAt = [this](Popup p, double left, double top, bool topmost) {
            visible.insert(p);
            placed.push_back({p, left, top, topmost});
        };
        // One fixed size for every window makes the expected places computable: centred on a 1024
        // pixel form at 15 units a pixel, the left edge is (15360 - 3000) / 2 = 6180.
        l.WindowSize = [](Popup) { return QSizeF(3000, 1500); };
        l.ToggleExitDialog = [this] { exitShown = !exitShown; };
        l.SendChatLine = [this] { ++chatLines; };
        l.ClearNotYetReady = [this] { notYetReady = false; };
        l.StopRestartCountdown = [this] { ++restartStops; };
        l.PrepareNextHand = [this] { ++nextHands; };
        l.LeaveAfterGame = [this] { return leaveAfterGame; };
        l.ReturnToHallFromReady = [this] { ++returns; };
        l.PressBossKey = [this] { ++bossKeys; };
        l.MinimizeHallWindow = [this] { ++hallMinimises; };
    }
    struct Placed {
        Popup p;
        double left, top;
        bool topmost;
    };
    std::set<Popup> visible;
    std::vector<Placed> placed;
    bool exitShown = false, notYetReady = true, leaveAfterGame = false;
    int chatLines = 0, restartStops = 0, nextHands = 0, returns = 0, bossKeys = 0, hallMinimises = 0;
};
} // namespace

TEST(Toolbar, ReadyIsLatchedUntilFreedAndQueuesOneFrame)
{
    BarRig rig;
    auto& v = *rig.view;
    // Even a latched click clears notYetReady; it just sends no frame and leaves the OK sign
    // hidden.
    v.AnNiu_Click(2);   // latched since the layout
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.notYetReady);
    EXPECT_FALSE(v.OK[0].Visible());
    // Zero frees the button and -1 marks it latched.
    v.ToolbarLatched[2] = 0;   // the own player record
    v.AnNiu_Click(2);
    // The first click latched the button again, so this one must add no second frame, countdown
    // stop or next hand.
    v.AnNiu_Click(2);
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.sent[0][3], 16);
    EXPECT_EQ(rig.sent[0][6], 2);
    EXPECT_EQ(rig.sent[0][15], 1);
    EXPECT_EQ(v.ToolbarLatched[2], -1);
    EXPECT_TRUE(v.OK[0].Visible());
    EXPECT_EQ(rig.restartStops, 1);
    EXPECT_EQ(rig.nextHands, 1);
}

TEST(Toolbar, ReadyAfterADepartureGoesBackToTheHallWithoutAReadyFrame)
{
    BarRig rig;
    rig.view->ToolbarLatched[2] = 0;
    // With this set, a freed Ready click takes the way back to the hall instead of queueing a
    // frame.
    rig.leaveAfterGame = true;
    rig.view->AnNiu_Click(2);
    EXPECT_EQ(rig.returns, 1);
    EXPECT_TRUE(rig.sent.empty());
}

TEST(Toolbar, SendButtonHandsTheLineToChat)
{
    BarRig rig;
    rig.view->AnNiu_Click(0);
    EXPECT_EQ(rig.chatLines, 1);
    EXPECT_TRUE(rig.sent.empty());   // chat builds and queues the frame
}

TEST(Toolbar, WindowsToggleAndTheMinimiseButton)
{
    BarRig rig;
    auto& v = *rig.view;
    // Starts with huifu open to show that button 1 closes it while opening Talk.
    rig.visible.insert(Popup::huifu);
    v.AnNiu_Click(1);
    EXPECT_FALSE(rig.visible.count(Popup::huifu));
    ASSERT_EQ(rig.placed.size(), 1u);
    EXPECT_TRUE(rig.placed[0].topmost);
    EXPECT_DOUBLE_EQ(rig.placed[0].left, rig.form.Left() + 0.3 * 1024 * 15);
    v.AnNiu_Click(1);
    EXPECT_FALSE(rig.visible.count(Popup::Talk));
    v.AnNiu_Click(5);
    EXPECT_DOUBLE_EQ(rig.placed.back().left, (1024 * 15 - 3000) / 2.0);
    EXPECT_TRUE(rig.visible.count(Popup::Score));
    v.AnNiu_Click(5);
    EXPECT_FALSE(rig.visible.count(Popup::Score));
    // Settings: the dialect chooser goes either way.
    rig.visible.insert(Popup::FrmDialect);
    v.AnNiu_Click(3);
    EXPECT_TRUE(rig.visible.count(Popup::VosSet));
    EXPECT_FALSE(rig.visible.count(Popup::FrmDialect));
    // 11520 high, less the window's 1500 and a margin of 1700, gives 8320.
    EXPECT_DOUBLE_EQ(rig.placed.back().top, 768 * 15 - 1500 - 1700);
    rig.hidden.clear();
    v.AnNiu_Click(4);
    EXPECT_EQ(rig.minimises, 1);
    // The button asks for all five to be hidden without looking at their state: Talk, Score and
    // huifu were closed by then. The comparison also fixes the order.
    EXPECT_EQ(rig.hidden, (std::vector<Popup>{Popup::Hero, Popup::Score, Popup::Talk, Popup::huifu, Popup::VosSet}));
    // Unlike the boss key, this button leaves the hall window alone.
    EXPECT_EQ(rig.hallMinimises, 0);
}

TEST(Toolbar, KeysOfTheTable)
{
    BarRig rig;
    auto& v = *rig.view;
    v.Pic1_KeyDown(27, 0);
    EXPECT_TRUE(rig.exitShown);
    v.Pic1_KeyDown(27, 0);
    EXPECT_FALSE(rig.exitShown);
    // Alt, Esc, C opens the chat log; Alt, another key, C does not.
    v.Pic1_KeyDown(18, 0);
    v.Pic1_KeyDown(27, 0);
    v.Pic1_KeyDown(67, 0);
    EXPECT_TRUE(rig.visible.count(Popup::Talk));
    // Closes Talk again, or the window left from the first sequence would hide the result of the
    // next.
    rig.visible.clear();
    v.Pic1_KeyDown(18, 0);
    v.Pic1_KeyDown(65, 0);
    v.Pic1_KeyDown(67, 0);
    EXPECT_FALSE(rig.visible.count(Popup::Talk));
    // The C pressed just before still counts as the previous key, so no new C is needed.
    v.Pic1_KeyDown(18, 0);   // C then Alt
    EXPECT_TRUE(rig.visible.count(Popup::Talk));
}

TEST(Toolbar, BossKeyHidesEachHandlersWindows)
{
    BarRig rig;
    auto& v = *rig.view;
    // Drops whatever was recorded during construction, so the list holds only the key's own
    // requests.
    rig.hidden.clear();
    v.Pic1_KeyDown(112, 0);
    const std::vector<Popup> table{Popup::ChuPai, Popup::Information, Popup::Talk, Popup::huifu, Popup::VosSet,
                                   Popup::frmExit, Popup::Hero, Popup::Score, Popup::FrmDialect};
    EXPECT_EQ(rig.hidden, table);
    rig.hidden.clear();
    v.Chat_KeyDown(112, 0);
    // The chat box's list differs from the table's: it leaves out huifu and FrmDialect and adds
    // frmOtherExit.
    const std::vector<Popup> chat{Popup::ChuPai, Popup::Information, Popup::Talk, Popup::VosSet,
                                  Popup::frmExit, Popup::Hero, Popup::Score, Popup::frmOtherExit};
    EXPECT_EQ(rig.hidden, chat);
    // The counts run over both handlers, one press each.
    EXPECT_EQ(rig.bossKeys, 2);
    EXPECT_EQ(rig.minimises, 2);
    EXPECT_EQ(rig.hallMinimises, 2);
    v.Chat_KeyDown(27, 0);   // Esc in the chat box does nothing
    EXPECT_FALSE(rig.exitShown);
}
