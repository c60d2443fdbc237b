// Pictures made on first use, and a minimised window that paints nothing
// until it is restored.
#include "platform/Form.h"
#include "platform/PictureBox.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Store {
    Form form;
    PictureBox box{form};
    int loads = 0;
    Store()
    {
        form.Move(0, 0, 15 * 200, 15 * 150);
        box.setScaleMode(Scale::Pixel);
        box.Move(0, 0, 15 * 100, 15 * 80);
    }
    void deferRed()
    {
        box.setPictureLoader([this] {
            ++loads;
            QPixmap p(20, 10);
            p.fill(Qt::red);
            return p;
        });
    }
};

} // namespace

TEST(LazyPicture, MadeOnceWhenAskedForOrPaintedAndNeverWhenReplaced)
{
    {
        Store s;
        s.deferRed();
        EXPECT_EQ(s.loads, 0);
        EXPECT_EQ(s.box.Picture().size(), QSize(20, 10));
        EXPECT_EQ(s.box.Picture().size(), QSize(20, 10));
        EXPECT_EQ(s.loads, 1);
    }
    {
        // Painting (here a grab of the hidden window) needs the picture.
        Store s;
        s.deferRed();
        const QImage shot = s.form.widget()->grab().toImage();
        EXPECT_EQ(s.loads, 1);
        EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    }
    {
        Store s;
        s.deferRed();
        QPixmap blue(4, 4);
        blue.fill(Qt::blue);
        s.box.setPicture(blue);
        (void)s.form.widget()->grab();
        EXPECT_EQ(s.box.Picture().size(), QSize(4, 4));
        EXPECT_EQ(s.loads, 0);
    }
    {
        // A box that copies its design from a deferred one takes the picture.
        Store s;
        s.deferRed();
        PictureBox copy(s.form);
        copy.copyDesignFrom(s.box);
        EXPECT_EQ(copy.Picture().size(), QSize(20, 10));
        EXPECT_EQ(s.loads, 1);
    }
}

TEST(LazyPicture, AMinimisedWindowPaintsOnlyOnceRestored)
{
    Store s;
    s.deferRed();
    s.form.setWindowState(1);
    s.form.Show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(s.loads, 0);
    s.form.setWindowState(0);
    for (int i = 0; i < 5 && s.loads == 0; ++i)
        QApplication::processEvents();
    EXPECT_EQ(s.loads, 1);
    s.form.Hide();
}
