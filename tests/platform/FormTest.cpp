#include "platform/Form.h"
#include "platform/Image.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace platform;

TEST(Form, ShowLoadsOnceAndResizeFollowsTheWindowState)
{
    Form f;
    std::vector<std::string> log;
    f.Load = [&] { log.push_back("load"); };
    f.Resize = [&] { log.push_back("resize " + std::to_string(f.WindowState())); };
    f.Move(0, 0, 15600, 11940);
    EXPECT_FALSE(f.Loaded());
    // Designed to open minimised: the first showing is a minimised one.
    f.setWindowState(1);
    f.Show();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.WindowState(), 1);
    f.Show();
    f.setWindowState(0);
    f.setWindowState(0);
    f.setWindowState(1);
    EXPECT_EQ(log, (std::vector<std::string>{"load", "resize 1", "resize 0", "resize 1"}));
    EXPECT_EQ(f.widget()->size(), QSize(1040, 796));
    EXPECT_DOUBLE_EQ(f.ScaleWidth(), 15600);
}

TEST(Form, UnloadAsksAndMayBeCancelled)
{
    Form f;
    std::vector<std::string> log;
    int refuse = 1;
    f.Load = [&] { log.push_back("load"); };
    f.QueryUnload = [&](int& cancel, int mode) {
        log.push_back("query " + std::to_string(mode));
        cancel = refuse;
    };
    f.Unload = [&](int&) { log.push_back("unload"); };
    f.Show();
    EXPECT_FALSE(f.UnloadForm());
    EXPECT_TRUE(f.Visible());
    refuse = 0;
    EXPECT_TRUE(f.UnloadForm());
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.Loaded());
    f.Show();   // loads afresh
    // Closed by the window system.
    f.widget()->close();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(log, (std::vector<std::string>{"load", "query 1", "query 1", "unload", "load", "query 0",
                                             "unload"}));
}

TEST(Form, AlphaRegionTopmostAndBorder)
{
    Form f;
    f.Move(0, 0, 1500, 1500);
    f.setBorderless(true);
    f.Show();
    f.setAlpha(200);
    EXPECT_EQ(f.Alpha(), 200);
    EXPECT_NEAR(f.widget()->windowOpacity(), 200 / 255.0, 0.01);
    f.setAlpha(256);
    f.setAlpha(-2);
    EXPECT_EQ(f.Alpha(), 200);
    f.setAlpha(0);
    EXPECT_TRUE(f.Visible());   // invisible but shown

    QRegion bubble(QRect(0, 0, 100, 50));
    bubble += QRect(10, 50, 20, 10);
    f.setRegion(bubble);
    EXPECT_EQ(f.widget()->mask(), bubble);
    f.clearRegion();
    EXPECT_TRUE(f.widget()->mask().isEmpty());

    f.setTopMost(true);
    EXPECT_TRUE(f.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.Visible());   // changing the layer does not hide it
    f.setTopMost(false);
    EXPECT_FALSE(f.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    f.setShowInTaskbar(false);
    EXPECT_EQ(f.widget()->windowType(), Qt::Tool);
    EXPECT_TRUE(f.Visible());
}

TEST(Form, PixelScaleAndOwnEventsInItsUnits)
{
    Form f;
    f.Move(0, 0, 156 * 15, 332 * 15);
    f.setScaleMode(Scale::Pixel);
    Image img(f);
    img.setStretch(true);
    img.Move(10, 20, 30, 40);
    EXPECT_EQ(img.widget()->geometry(), QRect(10, 20, 30, 40));
    double gotX = -1;
    f.MouseMove = [&](int, int, double x, double) { gotX = x; };
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 5), QPointF(100, 5), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(f.widget(), &move);
    EXPECT_DOUBLE_EQ(gotX, 100);
}

TEST(Form, PaintPictureStretchesSkinPiecesAndKeepsThem)
{
    Form f;
    f.Move(0, 0, 15 * 100, 15 * 60);
    f.setBorderless(true);
    // A 46 x 220 pixel skin: red top-left corner piece, blue elsewhere.
    QPixmap skin(46, 220);
    skin.fill(Qt::blue);
    {
        QPainter p(&skin);
        p.fillRect(0, 0, 8, 20, Qt::red);
    }
    f.PaintPicture(skin, 0, 0, 120, 300, 0, 0, 120, 300);                 // corner
    f.PaintPicture(skin, 120, 0, 1500 - 240, 300, 120, 0, 120, 300);     // top edge
    f.Show();
    const QImage shot = f.widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(50, 10), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(50, 40), QColor(Qt::blue));   // below the title bar: untouched
    f.Cls();
    EXPECT_NE(f.widget()->grab().toImage().pixelColor(3, 10), QColor(Qt::red));
}

TEST(Form, PaintingKeptThroughAPieceOffTheWindow)
{
    // Painted while the window is 0 wide: the second piece lies left of it.
    Form f;
    f.setBorderless(true);
    f.Move(0, 0, 0, 15 * 60);
    QPixmap skin(46, 220);
    skin.fill(Qt::red);
    f.PaintPicture(skin, 0, 0, 120, 300, 0, 0, 120, 300);
    f.PaintPicture(skin, -120, 0, 120, 300, 570, 0, 120, 300);
    f.Move(0, 0, 15 * 100, 15 * 60);
    f.Show();
    EXPECT_EQ(f.widget()->grab().toImage().pixelColor(3, 10), QColor(Qt::red));
}

TEST(Form, MayBeDestroyedFromItsOwnClick)
{
    auto f = std::make_unique<Form>();
    f->Move(0, 0, 1500, 1500);
    f->Show();
    QPointer<QWidget> w = f->widget();
    f->Click = [&] { f.reset(); };
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
    EXPECT_EQ(f, nullptr);
    ASSERT_FALSE(w.isNull());   // Qt is still inside its event
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

namespace {
QWindow* transientParentOf(const Form& f)
{
    QWindow* w = f.widget()->windowHandle();
    return w ? w->transientParent() : nullptr;
}
}

TEST(Form, AnOwnedFormIsTransientForItsOwnerAtEveryShow)
{
    Form table, popup, tool;
    table.setBorderless(true);
    table.Show();
    popup.setOwner(&table);
    tool.setShowInTaskbar(false);
    tool.setOwner(&table);
    EXPECT_EQ(popup.Owner(), &table);
    popup.Show();
    tool.Show();
    EXPECT_EQ(transientParentOf(popup), table.widget()->windowHandle());
    EXPECT_EQ(transientParentOf(tool), table.widget()->windowHandle());
    // A plain window carries no owner to the window system: a dialog does.
    EXPECT_EQ(popup.widget()->windowType(), Qt::Dialog);
    EXPECT_EQ(tool.widget()->windowType(), Qt::Tool);
    EXPECT_EQ(table.widget()->windowType(), Qt::Window);
    EXPECT_EQ(transientParentOf(table), nullptr);
    // New flags recreate the window while it is on view; it keeps its owner.
    popup.setTopMost(true);
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(transientParentOf(popup), table.widget()->windowHandle());
    popup.Hide();
    popup.setBorderless(true);
    popup.setWindowState(0);
    EXPECT_EQ(transientParentOf(popup), table.widget()->windowHandle());
    // Without an owner it is a plain window again, and never its own.
    popup.setOwner(&popup);
    EXPECT_EQ(popup.Owner(), nullptr);
    popup.Show();
    EXPECT_EQ(transientParentOf(popup), nullptr);
    EXPECT_EQ(popup.widget()->windowType(), Qt::Window);
}

TEST(Form, ThePopupOwnerHoldsEveryFormWithoutAnOwnerOfItsOwn)
{
    auto table = std::make_unique<Form>();
    Form other, later;
    other.setOwner(&later);
    Form::setPopupOwner(table.get());
    table->Show();
    later.Show();
    other.Show();
    EXPECT_EQ(transientParentOf(*table), nullptr);
    EXPECT_EQ(transientParentOf(later), table->widget()->windowHandle());
    EXPECT_EQ(transientParentOf(other), later.widget()->windowHandle());
    // The owner may go first: the others are plain windows again.
    table.reset();
    later.Hide();
    later.Show();
    EXPECT_EQ(later.Owner(), nullptr);
    EXPECT_EQ(transientParentOf(later), nullptr);
    Form::setPopupOwner(nullptr);
}

TEST(Form, AMoveByTheWindowSystemIsTheFormsNewPlace)
{
    Form f;
    f.setBorderless(true);   // no frame the offscreen system would add
    int moved = 0;
    f.Moved = [&] { ++moved; };
    // Not whole pixels: the program's own values stand while the window is where they put it.
    f.Move(1507, 3004, 3000, 2250);
    f.Show();
    QApplication::processEvents();
    EXPECT_EQ(f.widget()->geometry().topLeft(), QPoint(100, 200));
    EXPECT_DOUBLE_EQ(f.Left(), 1507);
    EXPECT_DOUBLE_EQ(f.Top(), 3004);
    EXPECT_EQ(moved, 0);
    // The window manager moves it (a drag by its strip).
    f.widget()->windowHandle()->setPosition(250, 120);
    QApplication::processEvents();
    EXPECT_EQ(f.widget()->geometry().topLeft(), QPoint(250, 120));
    EXPECT_DOUBLE_EQ(f.Left(), 250 * 15);
    EXPECT_DOUBLE_EQ(f.Top(), 120 * 15);
    EXPECT_DOUBLE_EQ(f.Width(), 3000);
    EXPECT_EQ(moved, 1);
    // The program moves it again: its values stand, the window follows them.
    f.Move(300, 450);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(f.Left(), 300);
    EXPECT_DOUBLE_EQ(f.Top(), 450);
    EXPECT_EQ(f.widget()->geometry().topLeft(), QPoint(20, 30));
    EXPECT_EQ(moved, 1);
}

TEST(Form, WhereTheWindowManagerPutTheWindowWhileMinimisedCountsAtTheRestore)
{
    // A window manager that places windows itself does so while the window
    // is still minimised (its first restore): the pop-ups placed from the
    // form's Left and Top must see that place, not the one the program set.
    Form f;
    f.setBorderless(true);
    int moved = 0;
    f.Moved = [&] { ++moved; };
    f.Move(0, 0, 3000, 2250);
    f.setWindowState(1);
    f.Show();
    QApplication::processEvents();
    ASSERT_EQ(f.WindowState(), 1);
    // As the window manager reports it: the place, then the restore.
    QWindow* w = f.widget()->windowHandle();
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        w, QRect(240, 208, 200, 150));
    EXPECT_DOUBLE_EQ(f.Left(), 0);   // not yet: a minimised window's place is not read
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        w, Qt::WindowNoState, Qt::WindowMinimized);
    QApplication::processEvents();
    ASSERT_EQ(f.WindowState(), 0);
    EXPECT_DOUBLE_EQ(f.Left(), 240 * 15);
    EXPECT_DOUBLE_EQ(f.Top(), 208 * 15);
    EXPECT_EQ(moved, 1);
}

TEST(Form, AMinimiseTheWindowManagerPutOnAHiddenPopupIsNotShownAgain)
{
    // The window manager iconifies an owner's pop-ups with it; the program
    // hides them, and a loaded client reads that iconify only afterwards.
    // Shown again as the window manager left it, a pop-up would map iconic
    // and take its owner down with it.
    Form table, popup;
    popup.setOwner(&table);
    table.Show();
    popup.Show();
    popup.Hide();
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        popup.widget()->windowHandle(), Qt::WindowMinimized);
    ASSERT_TRUE(popup.widget()->windowHandle()->windowStates() & Qt::WindowMinimized);   // the stale state came
    popup.Show();
    EXPECT_TRUE(popup.Visible());
    EXPECT_EQ(popup.WindowState(), 0);
    EXPECT_FALSE(popup.widget()->windowHandle()->windowStates() & Qt::WindowMinimized);
    // What the program set itself stands: a window it minimised while hidden
    // opens minimised.
    Form later;
    later.setWindowState(1);
    later.Show();
    EXPECT_EQ(later.WindowState(), 1);
}
