/*
 * Checks arrays of controls that share one design: element 0 exists from the start and serves as
 * the pattern for those that Load adds. Indices may have gaps, and events arrive at the array's
 * own handlers with the element's index in front. Unload destroys an element, and since a handler
 * may unload the very control whose event is running, the widget's deletion then waits for the
 * event loop.
 */
#include "platform/ControlArray.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {
struct Table {
    // Built before the picture box that sits in it, and destroyed after it.
    Form form;
    PictureBox pic{form};
    Table()
    {
        pic.setScaleMode(Scale::Pixel);
        // The box's own place is in its container's twips, 15 to a pixel, so it is 400 by 300
        // pixels. The pixel scale set above applies to what is put on the box.
        pic.Move(0, 0, 15 * 400, 15 * 300);
    }
};

QPixmap solid(int w, int h)
{
    QPixmap p(w, h);
    p.fill(Qt::green);
    return p;
}
} // namespace

TEST(ControlArray, LoadCopiesElementZerosDesignAndStartsHidden)
{
    Table t;
    ControlArray<Image> cards(t.pic);
    Image& first = cards[0];
    // Stretching goes on before the picture is set; an unstretched image would take the picture's
    // 90 x 120 and lose the size given by Move.
    first.setStretch(true);
    first.Move(12.5, 565.25, 70.3125, 93.75);
    first.setPicture(solid(90, 120));
    first.setToolTipText("牌");
    first.setMousePointer(Pointer::Custom);
    first.setTag("hand");

    ASSERT_TRUE(cards.Load(5));
    Image* e = cards.find(5);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Visible());
    // isVisibleTo asks whether the widget itself is hidden, which gives a real answer even though
    // the form was never shown.
    EXPECT_FALSE(e->widget()->isVisibleTo(t.pic.widget()));
    EXPECT_EQ(e->container(), &t.pic);
    EXPECT_EQ(e->widget()->parentWidget(), t.pic.widget());
    EXPECT_DOUBLE_EQ(e->Left(), 12.5);
    EXPECT_DOUBLE_EQ(e->Top(), 565.25);
    EXPECT_DOUBLE_EQ(e->Width(), 70.3125);
    EXPECT_DOUBLE_EQ(e->Height(), 93.75);
    EXPECT_TRUE(e->Stretch());
    EXPECT_EQ(e->Picture().size(), QSize(90, 120));
    EXPECT_EQ(e->ToolTipText(), "牌");
    EXPECT_EQ(e->MousePointer(), Pointer::Custom);
    EXPECT_EQ(e->Tag(), "hand");
    // The copy is its own control: moving it leaves element 0 alone.
    e->setLeft(300);
    EXPECT_DOUBLE_EQ(first.Left(), 12.5);

    ControlArray<Label> names(t.pic);
    names[0].setCaption("甲");
    names[0].setFontName("宋体");
    names[0].setFontSize(10.5);
    names[0].setForeColor(QColor(128, 255, 255));
    names[0].setBackStyle(0);
    names.Load(1);
    EXPECT_EQ(names[1].Caption(), "甲");
    EXPECT_DOUBLE_EQ(names[1].FontSize(), 10.5);
    EXPECT_EQ(names[1].ForeColor(), QColor(128, 255, 255));
    EXPECT_EQ(names[1].BackStyle(), 0);
}

TEST(ControlArray, IndicesLoadUnloadAndMissingElements)
{
    Table t;
    ControlArray<Image> a(t.pic);
    // A new array already holds element 0, without any Load.
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(a.UBound(), 0);
    EXPECT_TRUE(a.Load(1));
    EXPECT_TRUE(a.Load(19));
    EXPECT_FALSE(a.Load(19));   // taken
    EXPECT_FALSE(a.Load(-1));
    EXPECT_EQ(a.Count(), 3);
    // The highest index in use, not the count less one: three elements, but 19.
    EXPECT_EQ(a.UBound(), 19);
    EXPECT_EQ(a.indices(), (std::vector<int>{0, 1, 19}));
    EXPECT_EQ(a.find(7), nullptr);

    // A QPointer turns null when its widget is deleted. Outside an event of its own the element's
    // widget is gone as soon as Unload returns.
    QPointer<QWidget> w = a.find(19)->widget();
    EXPECT_TRUE(a.Unload(19));
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(a.Unload(19));
    EXPECT_FALSE(a.Unload(0));   // the designed element stays
    EXPECT_EQ(a.find(19), nullptr);
    EXPECT_EQ(a.UBound(), 1);
    EXPECT_TRUE(a.Load(19));   // and can be loaded again
}

TEST(ControlArray, EventsCarryTheIndexAndAnElementMayUnloadItself)
{
    Table t;
    ControlArray<Image> a(t.pic);
    a[0].setStretch(true);
    a[0].Move(0, 0, 20, 20);
    a.Load(3);
    a[3].setVisible(true);
    std::vector<int> downs;
    a.MouseDown = [&](int i, int b, int, double x, double) {
        // Packs three values into one number: index 3, right button 2 and x 4 give 3 * 100 + 2 *
        // 10 + 4 = 324.
        downs.push_back(i * 100 + b * 10 + int(x));
    };
    // Runs while the widget is still handling its mouse release, so deleting the widget on the
    // spot would pull it away from under its own event code.
    a.Click = [&](int i) { a.Unload(i); };

    QWidget* w = a[3].widget();
    const QPoint at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton, {});
    QApplication::sendEvent(w, &press);
    EXPECT_EQ(downs, (std::vector<int>{324}));

    QPointer<QWidget> guard = w;
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);   // its Click unloads it
    EXPECT_EQ(a.find(3), nullptr);
    // Qt holds deferred deletions back until control returns to an event loop; asking for them by
    // type carries them out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}
