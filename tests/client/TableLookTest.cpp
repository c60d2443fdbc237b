// What the player sees on the table window as it runs: the wealth mark and
// its tooltip, reached with the pointer through the real window.
#include "TableRig.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct TableLook : ::testing::TestWithParam<std::pair<int, int>> {
    TableRig t{GetParam().first, GetParam().second};
};

} // namespace

// A multiplier of 3 shows its picture beside the "3", and the pointer over
// the picture gives both the tooltip.
TEST_P(TableLook, WealthPictureShowsAndCarriesTheTooltip)
{
    t.dispatch(PlayerRecordFrame(1, 1, "user01", false, 3));
    t.dispatch(PlayerRecordFrame(1, 2, "left02", false, 3));
    t.dispatch(PlayerRecordFrame(1, 4, "right04", false, 3));
    t.showTable();
    table::TableView& v = t.view();
    ASSERT_TRUE(v.Imgwealth.Visible());
    ASSERT_EQ(v.lbwealth.Caption(), QStringLiteral("3"));
    QWidget* picture = v.Imgwealth.widget();
    ASSERT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->size(), QSize(80, 30));

    QWidget* top = t.window();
    const QPoint at = picture->mapTo(top, QPoint(20, 15));
    ASSERT_EQ(top->childAt(at), picture) << "the picture is under the pointer";
    QTest::mouseMove(top->windowHandle(), at);
    QApplication::processEvents();
    EXPECT_EQ(v.Imgwealth.ToolTipText(), QString::fromUtf8("财富加倍 ×3"));
    EXPECT_EQ(v.lbwealth.ToolTipText(), QString::fromUtf8("财富加倍 ×3"));
    EXPECT_TRUE(picture->toolTip().contains(QString::fromUtf8("财富加倍 ×3"))) << "the window system shows it";
}

INSTANTIATE_TEST_SUITE_P(Screens, TableLook, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
