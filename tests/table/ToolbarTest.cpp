// The toolbar's clicks, the Ready latch, the send button and the keys.

#include "TableRig.h"

#include <gtest/gtest.h>

#include <set>

using table::Popup;
using tabletest::TableRig;

namespace {
struct BarRig : TableRig {
    BarRig() : TableRig(1.0f)
    {
        view->ResetTable();
        ownSeatBit = 2;
        auto& l = view->links;
        l.WindowVisible = [this](Popup p) { return visible.count(p) > 0; };
        l.HideWindow = [this](Popup p) {
            hidden.push_back(p);
            visible.erase(p);
        };
        l.ShowWindowAt = [this](Popup p, double left, double top, bool topmost) {
            visible.insert(p);
            placed.push_back({p, left, top, topmost});
        };
        l.WindowSize = [](Popup) { return QSizeF(3000, 1500); };
        l.ToggleExitDialog = [this] { exitShown = !exitShown; };
        l.ChatTargetPrefix = [this] { return prefix; };
        l.ClearChatTargetPrefix = [this] { prefix.clear(); };
        l.ChatTargetSeat = [this] { return target; };
        l.OwnNickname = [] { return QString::fromUtf8("阿明"); };
        l.SetChatOutText = [this](const QString& t) { chatOut << t; };
        l.ClearNotYetReady = [this] { notYetReady = false; };
        l.StopRestartCountdown = [this] { ++restartStops; };
        l.TableReset = [this] { return tableReset; };
        l.SetTableReset = [this](bool on) { tableReset = on; };
        l.ResetPlayersForStart = [this] { ++playersForStart; };
        l.LeaveAfterGame = [this] { return leaveAfterGame; };
        l.ReturnToHallFromReady = [this] { ++returns; tableReset = false; };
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
    bool exitShown = false, notYetReady = true, tableReset = false, leaveAfterGame = false;
    QString prefix;
    uint8_t target = 0;
    QStringList chatOut;
    int restartStops = 0, playersForStart = 0, returns = 0, bossKeys = 0, hallMinimises = 0;
};
} // namespace

TEST(Toolbar, ReadyIsLatchedUntilFreedAndQueuesOneFrame)
{
    BarRig rig;
    auto& v = *rig.view;
    v.AnNiu_Click(2);   // latched since the layout
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.notYetReady);
    EXPECT_FALSE(v.OK[0].Visible());
    v.ToolbarLatched[2] = 0;   // the own player record
    const int resets = rig.handStateResets;
    v.AnNiu_Click(2);
    v.AnNiu_Click(2);
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.sent[0][3], 16);
    EXPECT_EQ(rig.sent[0][6], 2);
    EXPECT_EQ(rig.sent[0][15], 1);
    EXPECT_EQ(v.ToolbarLatched[2], -1);
    EXPECT_TRUE(v.OK[0].Visible());
    EXPECT_EQ(rig.restartStops, 1);
    EXPECT_EQ(rig.handStateResets, resets + 1);
    EXPECT_EQ(rig.playersForStart, 1);
    EXPECT_TRUE(rig.tableReset);
}

TEST(Toolbar, ReadyAfterADepartureGoesBackToTheHallWithoutAReadyFrame)
{
    BarRig rig;
    rig.view->ToolbarLatched[2] = 0;
    rig.leaveAfterGame = true;
    rig.tableReset = true;
    rig.view->AnNiu_Click(2);
    EXPECT_EQ(rig.returns, 1);
    EXPECT_EQ(rig.hallRestores, 1);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.tableReset);
}

TEST(Toolbar, SendButtonLines)
{
    BarRig rig;
    auto& v = *rig.view;
    struct Case {
        QString typed, prefix;
        uint8_t target;
        bool sends;
        QString out;
        uint8_t offset11;
    };
    const QString pre = QString::fromUtf8("你对小红说 ：");
    const Case cases[] = {
        {"", pre, 0, false, {}, 0},
        {"  " + pre + " ", pre, 0, false, {}, 0},
        {QString::fromUtf8("大家好"), {}, 0, true, QString::fromUtf8("阿明说道： 大家好"), 0},
        {pre + "hi", pre, 4, true, "hi", 4},
        {pre + "hi", pre, 0, true, QString::fromUtf8("阿明对小红说 ：hi"), 0},
    };
    for (const Case& c : cases) {
        rig.sent.clear();
        rig.chatOut.clear();
        rig.prefix = c.prefix;
        rig.target = c.target;
        v.Chat.setText(c.typed);
        v.AnNiu_Click(0);
        EXPECT_TRUE(v.Chat.Text().isEmpty());
        ASSERT_EQ(rig.sent.size(), c.sends ? 1u : 0u) << c.typed.toStdString();
        if (!c.sends) {
            EXPECT_EQ(rig.prefix, c.prefix);   // kept
            continue;
        }
        EXPECT_EQ(rig.chatOut, QStringList{c.out});
        EXPECT_EQ(rig.sent[0][3], 19);
        EXPECT_EQ(rig.sent[0][11], c.offset11);
        EXPECT_TRUE(rig.prefix.isEmpty());
    }
}

TEST(Toolbar, WindowsToggleAndTheMinimiseButton)
{
    BarRig rig;
    auto& v = *rig.view;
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
    EXPECT_DOUBLE_EQ(rig.placed.back().top, 768 * 15 - 1500 - 1700);
    rig.hidden.clear();
    v.AnNiu_Click(4);
    EXPECT_EQ(rig.minimises, 1);
    EXPECT_EQ(rig.hidden, (std::vector<Popup>{Popup::Hero, Popup::Score, Popup::Talk, Popup::huifu, Popup::VosSet}));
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
    rig.visible.clear();
    v.Pic1_KeyDown(18, 0);
    v.Pic1_KeyDown(65, 0);
    v.Pic1_KeyDown(67, 0);
    EXPECT_FALSE(rig.visible.count(Popup::Talk));
    v.Pic1_KeyDown(18, 0);   // C then Alt
    EXPECT_TRUE(rig.visible.count(Popup::Talk));
}

TEST(Toolbar, BossKeyHidesEachHandlersWindows)
{
    BarRig rig;
    auto& v = *rig.view;
    rig.hidden.clear();
    v.Pic1_KeyDown(112, 0);
    const std::vector<Popup> table{Popup::ChuPai, Popup::Information, Popup::Talk, Popup::huifu, Popup::VosSet,
                                   Popup::frmExit, Popup::Hero, Popup::Score, Popup::FrmDialect};
    EXPECT_EQ(rig.hidden, table);
    rig.hidden.clear();
    v.Chat_KeyDown(112, 0);
    const std::vector<Popup> chat{Popup::ChuPai, Popup::Information, Popup::Talk, Popup::VosSet,
                                  Popup::frmExit, Popup::Hero, Popup::Score, Popup::frmOtherExit};
    EXPECT_EQ(rig.hidden, chat);
    EXPECT_EQ(rig.bossKeys, 2);
    EXPECT_EQ(rig.minimises, 2);
    EXPECT_EQ(rig.hallMinimises, 2);
    v.Chat_KeyDown(27, 0);   // Esc in the chat box does nothing
    EXPECT_FALSE(rig.exitShown);
}
