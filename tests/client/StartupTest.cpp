// The start-up: screen sizes, captions, the launch line's failures, with no
// connection made (proxy type 3) unless a case needs one.
#include "ClientRig.h"
#include "Utf8.h"
#include "sound/FrmDialect.h"
#include "table/Table.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

std::string noLink(const std::string& captions = "1", const std::string& location = "北京")
{
    return NoServerLine(location, captions);
}

} // namespace

TEST(Startup, GeometryAndScaleAtFourScreens)
{
    struct Case {
        int w, h;
        double formW, formH, picL, picT, picW, picH;
        bool framed;
        float scale;
    };
    const Case cases[] = {
        {1024, 768, 15360, 11520, 0, 0, 15360, 11520, false, 1.0f},
        {1280, 1024, 15600, 11940, 120, 300, 15360, 11520, true, 1.0f},
        {800, 600, 12000, 9000, 0, 0, 12000, 9000, false, 0.78125f},
        {1280, 720, 15600, 10800, 120, 0, 15360, 10800, true, 0.78125f},
    };
    for (const auto& c : cases) {
        ClientRig rig(c.w, c.h);
        ASSERT_TRUE(rig.start(noLink()));
        const auto& f = rig.form();
        EXPECT_EQ(f.Width, c.formW) << c.w;
        EXPECT_EQ(f.Height, c.formH) << c.w;
        EXPECT_EQ(f.Pic1.Left, c.picL) << c.w;
        EXPECT_EQ(f.Pic1.Top, c.picT) << c.w;
        EXPECT_EQ(f.Pic1.Width, c.picW) << c.w;
        EXPECT_EQ(f.Pic1.Height, c.picH) << c.w;
        // A drawn frame puts the close button in the window's top right corner.
        EXPECT_EQ(f.view.ImgClose[0]->Left() > 0, c.framed) << c.w;
        EXPECT_EQ(f.ScaleX, c.scale) << c.w;
        EXPECT_EQ(f.ScaleY, c.scale) << c.w;
        EXPECT_EQ(f.Pic1SmallBackground, c.scale < 1) << c.w;
        EXPECT_EQ(f.SysmsgFontSize, c.scale < 1 ? 8 : 9) << c.w;
    }
}

TEST(Startup, TheWindowLiesAtItsScreensCorner)
{
    // A monitor beside another: the window is sized for it and put at its
    // top-left corner, framed or full-screen.
    struct Case {
        int w, h, x, y;
        double formW, formH;
    };
    for (const Case& c : {Case{1920, 1080, 1024, 0, 15600, 11940}, Case{1024, 768, 1920, 312, 15360, 11520}}) {
        ClientRig rig(c.w, c.h, QString::fromUtf8("大厅"), QString(), false, QPoint(c.x, c.y));
        ASSERT_TRUE(rig.start(noLink()));
        const auto& f = rig.form();
        EXPECT_EQ(f.Left, c.x * 15.0) << c.x;
        EXPECT_EQ(f.Top, c.y * 15.0) << c.x;
        EXPECT_EQ(f.Width, c.formW) << c.x;
        EXPECT_EQ(f.Height, c.formH) << c.x;
        EXPECT_EQ(f.view.form.widget()->geometry().topLeft(), QPoint(c.x, c.y)) << c.x;
    }
}

TEST(Startup, LocationFont)
{
    {
        ClientRig rig(800, 600);
        ASSERT_TRUE(rig.start(noLink()));
        EXPECT_EQ(rig.form().LocationCaption, u("北京"));
        EXPECT_EQ(rig.form().LocationFontSize, 10);
    }
    ClientRig rig(800, 600);
    ASSERT_TRUE(rig.start(noLink("1", "一二三四五六七八九十十")));
    EXPECT_EQ(rig.form().LocationFontSize, 8);
}

TEST(Startup, CaptionsFromTheHallOrBuiltIn)
{
    {
        ClientRig rig;
        ASSERT_TRUE(rig.start(noLink("1")));
        EXPECT_EQ(rig.form().Caption, u("牌桌"));
        EXPECT_EQ(rig.sh().HallWindowTitle, u("大厅"));
        EXPECT_EQ(rig.fl().TurnSeconds, 15);
        EXPECT_FALSE(rig.sh().ConnectPending());   // type 3 opens nothing
        EXPECT_FALSE(rig.sh().TimerBong.Enabled());
        EXPECT_EQ(rig.sh().Sysmsg[1], QStringList{u("正在连接服务器...")});
        EXPECT_TRUE(rig.form().answeringHall());
        EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE);
        EXPECT_TRUE(rig.sh().launch.LoginKey.empty());   // emptied once the frame is built
        EXPECT_EQ(rig.sh().LoginPacket.text(32, 228), "key01");
    }
    ClientRig rig(1280, 1024, u("Quillon山庄"));
    ASSERT_TRUE(rig.start(noLink("0")));
    EXPECT_EQ(rig.form().Caption, u("torvn"));
    EXPECT_EQ(rig.sh().HallWindowTitle, u("Quillon山庄"));
    EXPECT_EQ(rig.fl().TurnSeconds, 1);
}

// Every launch line the start-up refuses: the program ends with a failed
// start-up (exit status 2), after restoring the hall when the line names it.
// Only the empty line says that the game starts from the hall; a line that
// names no game server to reach ends like any other faulty one, with no box.
TEST(Startup, RefusedLaunchLines)
{
    const QString fromHall = u("警告|本游戏需从游戏大厅中启动！");
    struct Case {
        std::string line;
        QString box;   // empty: none
    };
    const Case cases[] = {
        {"user01$key01$h$70000$loc$0$$0$$$1$大厅$牌桌$", {}},   // port out of range
        {"user01$key01$h$port$loc$0$$0$$$1$大厅$牌桌$", {}},    // not a number
        {"a$b$h$6000$loc$x", {}},                               // spectator tail
        {std::string(17, 'a') + "$k$h$6000$l$3$$0$$$1$大厅$牌桌$", {}},   // id over 16 bytes
        {"a$" + std::string(229, 'k') + "$h$6000$l$3$$0$$$1$大厅$牌桌$", {}},   // key into 260
        {"   ", fromHall},                                      // empty
        {"hello", {}},                                          // no field at all
        {"user01$key01$127.0.0.1$", {}},                        // three fields: no port
        {"user01$key01$127.0.0.1$0$北京$0$$0$$$1$大厅$牌桌$", {}},   // port 0
        {"a$b$127.0.0.1$0$loc$123", {}},                        // a spectator at port 0
        {"user01$key01$127.0.0.1$6000$北京$5$127.0.0.1$0$$$1$大厅$牌桌$", {}},   // proxy port 0
        {"user01$key01$127.0.0.1$6000$北京$5$", {}},            // proxy without its port
    };
    for (const auto& c : cases) {
        ClientRig rig(1280, 1024, u("Quillon山庄"));
        EXPECT_FALSE(rig.sh().FormLoad(c.line)) << c.line;
        EXPECT_TRUE(rig.client->ended()) << c.line;
        EXPECT_EQ(rig.client->host().endCode(), shell::EndCode::StartupFailed) << c.line;
        EXPECT_EQ(rig.client->messageBoxes(), c.box.isEmpty() ? QStringList{} : QStringList{c.box}) << c.line;
        EXPECT_EQ(rig.sh().Winsock1.State(), platform::Socket::StateClosed) << c.line;
        for (const auto* t : {&rig.sh().TimerBong, &rig.sh().TimerKeepAlive, &rig.sh().TimerReconnect, &rig.sh().TimerCount})
            EXPECT_FALSE(t->Enabled()) << c.line;
    }
    // A failure with the hall named by the line restores that hall first.
    for (const std::string& line : {std::string(17, 'a') + "$k$h$6000$l$3$$0$$$1$大厅$牌桌$",
                                    std::string("a$k$h$0$l$3$$0$$$1$大厅$牌桌$")}) {
        ClientRig rig;
        EXPECT_FALSE(rig.sh().FormLoad(line)) << line;
        ASSERT_FALSE(rig.hall->shows.empty()) << line;
        EXPECT_EQ(rig.hall->shows.back(), platform::SW_RESTORE) << line;
    }
    // A port that only the proxy path uses is not asked for without one.
    ClientRig rig;
    ASSERT_TRUE(rig.start(NoServerLine("北京")));
}

TEST(Startup, SecondCopyShowsItsBox)
{
    QTemporaryDir dir;
    platform::TestClock clock;
    app::ClientOptions opt;
    opt.programFolder = dir.path();
    opt.anotherInstanceRunning = [] { return true; };
    app::Client c(clock, opt);
    EXPECT_FALSE(c.shell().FormLoad(noLink()));
    EXPECT_EQ(c.messageBoxes(), QStringList{u("警告|Torvane已经运行！")});
}

TEST(Startup, SpectatorConnectsDirectlyWithTheBuiltInHall)
{
    ClientRig rig(1280, 1024, u("Quillon山庄"));
    ASSERT_TRUE(rig.start("a$b$127.0.0.1$1$loc$123"));
    EXPECT_EQ(rig.sh().SpectatorMode, -1);
    EXPECT_TRUE(rig.sh().ConnectPending());
    EXPECT_TRUE(rig.sh().TimerBong.Enabled());
    EXPECT_EQ(rig.sh().HallWindowTitle, u("Quillon山庄"));
}

TEST(WindowState, RestoreAndMinimise)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(noLink()));
    auto& fl = rig.fl();
    fl.BossKeyActive = fl.BossRestorePending = fl.AutoPlayMode = -1;
    fl.TurnSeconds = 1;
    fl.ConsecutiveTimeouts = 2;
    const size_t shows = rig.hall->shows.size();
    rig.form().setMinimized(false);
    EXPECT_EQ(fl.TurnSeconds, 15);
    EXPECT_EQ(fl.AutoPlayMode, 0);
    EXPECT_EQ(fl.BossKeyActive, 0);
    EXPECT_EQ(fl.ConsecutiveTimeouts, 0);
    // Restoring again minimises the hall again; without the boss key the
    // turn time stays as it is.
    fl.TurnSeconds = 7;
    rig.form().setMinimized(false);
    EXPECT_EQ(fl.TurnSeconds, 7);
    ASSERT_EQ(rig.hall->shows.size(), shows + 2);
    EXPECT_EQ(rig.hall->shows.back(), platform::SW_MINIMIZE);
    // The hall gone at a restore ends the program.
    rig.form().setMinimized(true);
    rig.hall.reset();
    rig.client->entry([&] { rig.form().setMinimized(false); });
    EXPECT_TRUE(rig.client->ended());
}

// The restore waits on the hall's minimise with events running. A key or
// click that comes inside that wait acts on the table as the restore leaves
// it: here the boss key, which the rest of the restore would otherwise undo.
TEST(WindowState, InputInsideTheRestoreWaitActsAfterTheRestore)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(noLink()));
    auto& fl = rig.fl();
    QWidget* table = rig.client->table().Pic1.widget();
    int minimises = 0;
    bool handledInside = true;
    rig.hall->window.OnShow = [&](platform::ShowCommand c) {
        rig.hall->shows.push_back(c);
        if (c != platform::SW_MINIMIZE || minimises++ > 0)
            return;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(table, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(table, &up);
        handledInside = fl.BossKeyActive != 0 || rig.form().minimized();
    };
    rig.form().setMinimized(false);
    EXPECT_FALSE(handledInside);
    EXPECT_TRUE(pumpUntil([&] { return rig.form().minimized(); }, 3000));
    // The boss key came after the restore: it stands, and the table is hidden.
    EXPECT_EQ(fl.BossKeyActive, -1);
    EXPECT_EQ(fl.BossRestorePending, -1);
    EXPECT_EQ(fl.AutoPlayMode, -1);
    EXPECT_EQ(fl.TurnSeconds, 1);
    EXPECT_EQ(minimises, 2);   // the restore's and the boss key's

    // A key after the restore is handled at once, as before.
    rig.form().setMinimized(false);
    EXPECT_EQ(fl.BossKeyActive, 0);
    QCoreApplication::processEvents();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(table, &down);
    EXPECT_TRUE(rig.form().minimized());
}

TEST(WindowState, ClosingTheWindowEndsWithoutALeaveFrame)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(noLink()));
    rig.client->entry([&] { rig.form().Form_Unload(); });
    EXPECT_TRUE(rig.client->ended());
    EXPECT_FALSE(rig.form().answeringHall());
    EXPECT_EQ(rig.client->endReason(), "table window closed");
}

// The table's first layout forgets a dialect file from before; its reset
// between hands drops a pending notice and the chooser's tip.
TEST(Startup, TableLayoutAndResetClearTheDialectState)
{
    ClientRig rig;
    rig.client->sound().DialectIniPath = rig.dir.filePath("old_dialect.ini");
    ASSERT_TRUE(rig.start(noLink()));
    EXPECT_TRUE(rig.client->sound().DialectIniPath.isEmpty());

    rig.sh().DialectChanged = 1;
    rig.client->sound().frmDialect().DialectTipIndex = 2;
    rig.client->table().ResetTable();
    EXPECT_EQ(rig.sh().DialectChanged, 0);
    EXPECT_EQ(rig.client->sound().frmDialect().DialectTipIndex, -1);
}
