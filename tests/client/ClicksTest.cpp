// Clicks where a person clicks: the toolbar, the action buttons, the phrase
// buttons and the frame's buttons. The mouse events go to the table's
// top-level window at a button's centre, and Qt's own hit-testing picks
// the widget that takes them.
#include "TableRig.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>

using namespace testsupport;

namespace {

struct Clicks : ::testing::TestWithParam<std::pair<int, int>> {
    std::unique_ptr<TableRig> t;
    std::map<std::string, int> ran;

    void SetUp() override
    {
        t = std::make_unique<TableRig>(GetParam().first, GetParam().second);
        table::TableView& v = t->view();
        // Each handler counts its runs and then does what it did.
        auto count = [this](const std::string& prefix, std::function<void(int)>& slot) {
            slot = [this, prefix, inner = slot](int i) {
                ++ran[prefix + std::to_string(i)];
                if (inner)
                    inner(i);
            };
        };
        count("AnNiu", v.AnNiu.Click);
        count("Operation", v.Operation.Click);
        auto& chrome = t->rig.form().view;
        using Slot = std::pair<const char*, std::function<void()>*>;
        for (auto [name, slot] : {Slot{"ImgClose", &chrome.onClose}, Slot{"ImgMin", &chrome.onMinimise},
                                  Slot{"imgword1", &v.imgword1.Click}, Slot{"imgword2", &v.imgword2.Click}}) {
            *slot = [this, name = std::string(name), inner = *slot] {
                ++ran[name];
                if (inner)
                    inner();
            };
        }
        // The rules page would start the system's browser.
        v.links.OpenRulesPage = [] {};
        t->showTable();
    }

    bool framed() const { return GetParam().first >= 1024; }

    // Clicks the centre of the control through the window; true when its
    // handler ran once.
    bool clickCentre(platform::Control& c, const std::string& name)
    {
        QWidget* top = t->window();
        QWidget* w = c.widget();
        if (!w || !w->isVisible())
            return false;
        const QPoint at = w->mapTo(top, w->rect().center());
        const int before = ran[name];
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        const bool hit = ran[name] == before + 1;
        QWidget* under = top->childAt(at);
        EXPECT_TRUE(hit) << name << " at " << at.x() << "," << at.y() << " went to "
                         << (under ? under->metaObject()->className() : "nothing") << " of size "
                         << (under ? under->width() : 0) << "x" << (under ? under->height() : 0);
        // Back to the table for the next click.
        if (t->rig.form().minimized())
            t->showTable();
        return hit;
    }

    void clickToolbarAndChrome(const std::string& when)
    {
        table::TableView& v = t->view();
        int clicked = 0;
        for (int i = 0; i <= 8; ++i) {
            SCOPED_TRACE(when);
            if (v.AnNiu.exists(i) && v.AnNiu[i].Visible()) {
                clickCentre(v.AnNiu[i], "AnNiu" + std::to_string(i));
                ++clicked;
            }
        }
        EXPECT_GE(clicked, 8) << when;
        // The phrase buttons on the location plate, above the hand's last card.
        for (auto [img, name] : {std::pair{&v.imgword1, "imgword1"}, std::pair{&v.imgword2, "imgword2"}}) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(img->Visible()) << name;
            clickCentre(*img, name);
        }
        auto& chrome = t->rig.form().view;
        using Button = std::pair<platform::Image*, const char*>;
        for (auto [img, name] : {Button{chrome.ImgClose[0].get(), "ImgClose"}, Button{chrome.ImgMin[0].get(), "ImgMin"}}) {
            SCOPED_TRACE(when);
            if (framed()) {
                clickCentre(*img, name);
                continue;
            }
            // Without a frame the table covers the chrome: a click there is
            // a click on the table.
            QWidget* top = t->window();
            const QPoint at = img->widget()->mapTo(top, img->widget()->rect().center());
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            QApplication::processEvents();
            EXPECT_EQ(ran[name], 0) << name;
            QWidget* pic1 = t->rig.client->table().Pic1.widget();
            QWidget* under = top->childAt(at);
            EXPECT_TRUE(under == pic1 || pic1->isAncestorOf(under)) << name;
        }
        // The exit dialog the close buttons toggled is out of the way again.
        if (t->rig.form().dialogs.exitShown())
            t->rig.form().ToggleExit();
    }
};

} // namespace

TEST_P(Clicks, ToolbarAndChromeBeforeTheDeal)
{
    t->seat();
    clickToolbarAndChrome("before the deal");
}

TEST_P(Clicks, ToolbarChromeAndActionButtonsWithAHandDealt)
{
    t->seat();
    t->deal();
    ASSERT_EQ(t->rig.fl().GameInProgress, -1);
    // The left seat leads, the right seat beats it: the own turn to beat.
    t->dispatch(PlayReportFrame(2, 4, true, 1, {CardCodeOf(5, 1, 30)}));
    t->dispatch(PlayReportFrame(4, 1, false, 1, {CardCodeOf(6, 1, 31)}));
    ASSERT_EQ(t->rig.fl().MyTurn, -1);
    t->showTable();

    table::TableView& v = t->view();
    // Sort, lower all, previous trick, play (nothing raised: nothing goes),
    // hint, then pass, which ends the turn's buttons.
    for (int i : {3, 5, 4, 0, 1, 2}) {
        ASSERT_TRUE(v.Operation[i].Visible()) << "Operation " << i;
        clickCentre(v.Operation[i], "Operation" + std::to_string(i));
    }
    clickToolbarAndChrome("with a hand dealt");
}

INSTANTIATE_TEST_SUITE_P(BothScales, Clicks, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
