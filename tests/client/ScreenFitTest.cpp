// The table on the screens players have, at the scales their desktops ask
// for: the client's whole pixel factor (platform/desktop/DesktopScale.h),
// then the start-up's frame and scale from the screen as measured after it.
// The window lies wholly on the screen, the table picture holds the whole
// table, and a click at 开始's centre reaches it.
#include "TableRig.h"

#include "platform/desktop/DesktopScale.h"
#include "table/Layout.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>

using namespace testsupport;

namespace {

constexpr int Ready = 2;   // 开始 on the toolbar

struct Screen {
    int w, h;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.w << "x" << s.h; }

// Each desktop scale the way a desktop sets it: its dpi (Xft.dpi) or the
// user's QT_SCALE_FACTOR over 96 dpi.
const platform::DesktopFacts Ways[] = {
    {0, 0, 96, 1}, {0, 0, 120, 1}, {0, 0, 144, 1}, {0, 0, 192, 1}, {0, 0, 96, 1.25}, {0, 0, 96, 1.5}, {0, 0, 96, 2},
};

struct ScreenFit : ::testing::TestWithParam<Screen> {};

} // namespace

TEST_P(ScreenFit, TheTableLiesWhollyOnTheScreenAtEveryDesktopScale)
{
    const Screen screen = GetParam();
    // The start-up depends on the measured screen only: one table for each.
    std::map<int, std::unique_ptr<TableRig>> tables;
    for (platform::DesktopFacts facts : Ways) {
        facts.screenWidthPx = screen.w;
        facts.screenHeightPx = screen.h;
        const platform::DesktopScale s =
            platform::ChooseDesktopScale(facts, table::SmallTableWidthPx, table::SmallTableHeightPx);
        const int f = s.pixelFactor;
        const std::string what = std::to_string(screen.w) + "x" + std::to_string(screen.h) + " at " +
                                 std::to_string(int(facts.dpi)) + " dpi x" + std::to_string(facts.userFactor) +
                                 ": factor " + std::to_string(f);
        SCOPED_TRACE(what);
        ASSERT_GE(f, 1);
        // The desktop's factor rounded down, or less where that would not fit.
        EXPECT_LE(f, platform::DesktopFactor(facts) + 1e-9);
        auto& t = tables[f];
        if (!t) {
            t = std::make_unique<TableRig>(screen.w / f, screen.h / f);
            t->showTable();
        }
        const shell::MainForm& form = t->rig.form();
        // The window and the table picture in device pixels.
        const double winW = form.Width / 15 * f, winH = form.Height / 15 * f;
        EXPECT_EQ(form.Left, 0);
        EXPECT_EQ(form.Top, 0);
        EXPECT_LE(winW, screen.w);
        EXPECT_LE(winH, screen.h);
        QWidget* top = t->window();
        EXPECT_LE(top->width() * f, screen.w);
        EXPECT_LE(top->height() * f, screen.h);
        // The table, drawn at its scale, inside the table picture, and the
        // picture inside the window.
        const double tableW = 1024 * form.ScaleX, tableH = 768 * form.ScaleY;
        EXPECT_LE(std::lround(tableW), std::lround(form.Pic1.Width / 15)) << "table " << tableW << " wide";
        EXPECT_LE(std::lround(tableH), std::lround(form.Pic1.Height / 15)) << "table " << tableH << " high";
        EXPECT_LE(form.Pic1.Left + form.Pic1.Width, form.Width);
        EXPECT_LE(form.Pic1.Top + form.Pic1.Height, form.Height);
        // 开始 on the window, and a click at its centre goes to it.
        table::TableView& v = t->view();
        ASSERT_TRUE(v.AnNiu.exists(Ready));
        QWidget* button = v.AnNiu[Ready].widget();
        ASSERT_TRUE(button && button->isVisible());
        const QRect onWindow(button->mapTo(top, QPoint(0, 0)), button->size());
        EXPECT_TRUE(top->rect().contains(onWindow)) << "开始 at " << onWindow.x() << "," << onWindow.y() << " "
                                                    << onWindow.width() << "x" << onWindow.height();
        int clicks = 0;
        auto inner = v.AnNiu.Click;
        v.AnNiu.Click = [&clicks](int i) { clicks += i == Ready; };
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, onWindow.center());
        QApplication::processEvents();
        v.AnNiu.Click = inner;
        EXPECT_EQ(clicks, 1) << "a click at 开始's centre";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFit,
                         ::testing::Values(Screen{800, 600}, Screen{1024, 768}, Screen{1280, 720}, Screen{1280, 1024},
                                           Screen{1366, 768}, Screen{1920, 1080}, Screen{2560, 1440}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });
