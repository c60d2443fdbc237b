// The pop-up windows around the table window's own state: minimising by
// the chrome, dragging by the strip, a press on the table, and the
// animation and stacking around a minimise and a restore.
#include "TableRig.h"

#include "chat/ChatLog.h"
#include "chat/QuickPhrases.h"
#include "sound/FrmDialect.h"
#include "sound/VosSet.h"

#include <QFile>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Popups : ::testing::Test {
    TableRig t;
    table::TableView& v = t.view();

    void SetUp() override
    {
        t.seat();
        t.showTable();
    }
    bool talkShown() { return t.rig.client->chat().talkMade() && t.rig.client->chat().talk().Visible(); }
    bool phrasesShown() { return t.rig.client->chat().phrasesMade() && t.rig.client->chat().phrases().Visible(); }
    bool settingsShown()
    {
        auto* s = t.rig.client->sound().vosSetIfMade();
        return s && s->Visible();
    }
    // The settings and either the chat log or the quick phrases (each of
    // those two hides the other), as the player opens them.
    void openWithSettings(bool chatLog)
    {
        if (chatLog)
            v.AnNiu.Click(1);
        else
            v.imgword1.Click();
        v.AnNiu.Click(3);
        ASSERT_EQ(talkShown(), chatLog);
        ASSERT_EQ(phrasesShown(), !chatLog);
        ASSERT_TRUE(settingsShown());
    }
    QPoint centreOf(platform::Control& c)
    {
        return c.widget()->mapTo(t.window(), c.widget()->rect().center());
    }
};

} // namespace

TEST_F(Popups, TheChromesMinimiseHidesChatLogPhrasesAndSettings)
{
    for (bool chatLog : {true, false}) {
        t.showTable();
        openWithSettings(chatLog);
        QTest::mouseClick(t.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(*t.rig.form().view.ImgMin[0]));
        ASSERT_TRUE(pumpUntil([&] { return t.rig.form().minimized(); }));
        EXPECT_FALSE(talkShown());
        EXPECT_FALSE(phrasesShown());
        EXPECT_FALSE(settingsShown());
    }
}

TEST_F(Popups, APressOnTheDragStripHidesChatLogAndPhrases)
{
    for (bool chatLog : {true, false}) {
        openWithSettings(chatLog);
        QWindow* w = t.window()->windowHandle();
        const QPoint at = centreOf(t.rig.form().view.LbMove);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_FALSE(talkShown());
        EXPECT_FALSE(phrasesShown());
        EXPECT_TRUE(settingsShown());   // the strip leaves the settings alone
        EXPECT_FALSE(t.rig.form().minimized());
        v.AnNiu.Click(3);   // settings closed for the next round
    }
}

TEST_F(Popups, APressOnTheTableHidesTheDialectTip)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(TC_SOURCE_DIR "/assets/program/dialect.ini"),
                            t.rig.dir.filePath(QStringLiteral("dialect.ini"))));
    sound::FrmDialect& chooser = t.rig.client->sound().frmDialect();
    chooser.Show();
    ASSERT_GT(chooser.LabelCount(), 0);
    chooser.LabelMouseMove(0);
    ASSERT_NE(chooser.tip(), nullptr);
    ASSERT_TRUE(chooser.tip()->form.Visible());
    // A press on the bare table.
    QTest::mouseClick(t.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centreOf(t.rig.client->table().Pic1));
    EXPECT_FALSE(chooser.tip()->form.Visible());
    EXPECT_FALSE(chooser.Visible());
}

TEST_F(Popups, MinimisingHidesTheBombAnimation)
{
    t.deal();
    t.dispatch(PlayReportFrame(1, 2, true));   // the hand's opening: the left seat leads
    // The left seat's bomb of four sevens.
    t.dispatch(PlayReportFrame(2, 4, true, 9, {CardCodeOf(7, 1, 40), CardCodeOf(7, 2, 41), CardCodeOf(7, 4, 42),
                                                    CardCodeOf(7, 8, 43)}));
    t.showTable();
    ASSERT_TRUE(v.bombPlayer.Visible());
    t.rig.form().setMinimized(true);
    EXPECT_FALSE(v.bombPlayer.Visible());
}

TEST_F(Popups, RestoringBringsTheTableToTheFront)
{
    QWidget other;
    other.setGeometry(100, 100, 300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == &other; }));
    t.rig.form().setMinimized(true);
    t.rig.form().setMinimized(false);
    EXPECT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == t.window(); }));
}

namespace {
QWindow* transientParentOf(const platform::Form& f)
{
    QWindow* w = f.widget()->windowHandle();
    return w ? w->transientParent() : nullptr;
}
}

// The window manager keeps a transient window over its owner, in the
// owner's layer, also over a frameless table held as full screen.
TEST_F(Popups, EveryPopupIsTransientForTheTableWindow)
{
    shell::MainForm& mf = t.rig.form();
    v.AnNiu.Click(1);
    v.AnNiu.Click(3);
    mf.ToggleExit();
    mf.ShowOtherExit(QStringLiteral("桌子已解散"));
    ASSERT_TRUE(talkShown());
    ASSERT_TRUE(settingsShown());
    ASSERT_TRUE(mf.dialogs.exitShown());
    ASSERT_TRUE(mf.dialogs.otherExitShown());
    QWindow* table = t.window()->windowHandle();
    EXPECT_EQ(transientParentOf(t.rig.client->chat().talk().form), table);
    EXPECT_EQ(transientParentOf(t.rig.client->sound().vosSet().form), table);
    EXPECT_EQ(transientParentOf(mf.dialogs.exitWindow()->form), table);
    EXPECT_EQ(transientParentOf(mf.dialogs.otherExitWindow()->form), table);
    v.imgword1.Click();
    ASSERT_TRUE(phrasesShown());
    EXPECT_EQ(transientParentOf(t.rig.client->chat().phrases().form), table);
    EXPECT_EQ(transientParentOf(mf.view.form), nullptr);
}

TEST_F(Popups, AfterTheWindowManagerMovesTheTablePopupsOpenWhereItStands)
{
    shell::MainForm& mf = t.rig.form();
    platform::Form& log = t.rig.client->chat().talk().form;
    auto openAt = [&] {
        v.AnNiu.Click(1);
        EXPECT_TRUE(talkShown());
        mf.ToggleExit();
        EXPECT_TRUE(mf.dialogs.exitShown());
        const std::pair<QPoint, QPoint> at{log.widget()->geometry().topLeft(),
                                           mf.dialogs.exitWindow()->form.widget()->geometry().topLeft()};
        v.AnNiu.Click(1);
        mf.ToggleExit();
        EXPECT_FALSE(talkShown());
        EXPECT_FALSE(mf.dialogs.exitShown());
        return at;
    };
    const auto before = openAt();
    const QPoint from = t.window()->geometry().topLeft();
    // A drag by the strip: the window system moves the window.
    t.window()->windowHandle()->setPosition(from + QPoint(200, 100));
    QApplication::processEvents();
    ASSERT_EQ(t.window()->geometry().topLeft(), from + QPoint(200, 100));
    EXPECT_DOUBLE_EQ(mf.Left, mf.view.form.Left());
    EXPECT_DOUBLE_EQ(mf.Left, (from.x() + 200) * 15.0);
    EXPECT_DOUBLE_EQ(mf.Top, (from.y() + 100) * 15.0);
    const auto after = openAt();
    EXPECT_EQ(after.first, before.first + QPoint(200, 100));
    EXPECT_EQ(after.second, before.second + QPoint(200, 100));
    // A resize redraws the frame where the window now stands.
    mf.DrawWindowFrame();
    EXPECT_EQ(t.window()->geometry().topLeft(), from + QPoint(200, 100));
}

// A click that the window system delivers inside the restore's wait on the
// hall is handled once the restore is through, not in its middle.
TEST_F(Popups, AClickInsideTheRestoreWaitIsHandledAfterTheRestore)
{
    t.rig.form().setMinimized(true);
    QApplication::processEvents();
    bool clicked = false, shownInside = true;
    t.rig.hall->window.OnShow = [&](platform::ShowCommand c) {
        t.rig.hall->shows.push_back(c);
        if (c != platform::SW_MINIMIZE || clicked)
            return;
        clicked = true;
        QTest::mouseClick(t.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, centreOf(v.AnNiu[1]));
        shownInside = talkShown();
    };
    t.rig.form().setMinimized(false);
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(shownInside);
    EXPECT_TRUE(pumpUntil([&] { return talkShown(); }, 3000)) << "the click is handled after the restore";
    EXPECT_FALSE(t.rig.form().minimized());
}
