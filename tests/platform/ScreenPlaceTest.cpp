// Where the table goes when monitors come and go: it stays where one holds
// it whole, else to the primary's corner as at start-up.
#include "platform/ScreenPlace.h"

#include <gtest/gtest.h>

using platform::PlaceOnScreens;

TEST(ScreenPlace, WholeOnAScreenAsAtStartUp)
{
    const QSize table(1040, 796);
    const QRect left(0, 0, 1024, 768), right(1024, 0, 1920, 1080), big(0, 0, 2560, 1440);
    struct Case {
        QPoint at;
        QList<QRect> screens;
        QRect primary;
        QPoint want;
    };
    const Case cases[] = {
        {{1024, 0}, {left, right}, right, {1024, 0}},   // whole on the primary: stays
        {{1500, 200}, {left, right}, right, {1500, 200}},   // moved by the player, whole: stays
        {{0, 0}, {big}, big, {0, 0}},
        // The right monitor went: to the remaining one's corner, though it
        // cannot hold the table whole.
        {{1024, 0}, {left}, left, {0, 0}},
        // Its monitor went, the primary holds it: the primary's corner.
        {{1024, 0}, {QRect(0, 0, 1280, 1024)}, QRect(0, 0, 1280, 1024), {0, 0}},
        // The primary is too small, another holds it.
        {{3000, 0}, {left, right}, left, {1024, 0}},
        // Across two monitors, whole on neither.
        {{600, 0}, {left, right}, right, {1024, 0}},
        // A monitor not at the origin.
        {{0, 0}, {QRect(-1920, 0, 1920, 1080)}, QRect(-1920, 0, 1920, 1080), {-1920, 0}},
        {{5, 5}, {}, QRect(), {5, 5}},   // no screens known: where it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreens(QRect(c.at, table), c.screens, c.primary), c.want)
            << c.at.x() << "," << c.at.y() << " on " << c.screens.size() << " screens";
}
