// Images and labels lie on their container's surface, beneath every text
// box, list box and picture box of it; bringing to the front or sending to
// the back orders a control among its own kind. Checked by clicking through
// the top-level window, where Qt's own hit-testing picks the control.
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Layering.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The controls overlap as
//   windowless (image, label): 0,0 .. 100,100
//   windowed (text, list, picture box): 50,50 .. 150,150
// so (25,25) holds only windowless ones, (75,75) all five and (125,125)
// only windowed ones. The container is the window itself or a picture box
// on it, in pixels.
struct Layering : ::testing::TestWithParam<bool> {
    Form form;
    std::unique_ptr<PictureBox> holder;
    Container* on = &form;
    std::vector<std::pair<std::string, Control*>> windowless, windowed;   // back to front
    std::string took;
    std::vector<std::unique_ptr<Control>> owned;

    void SetUp() override
    {
        form.setScaleMode(Scale::Pixel);
        form.Move(0, 0, 300 * 15, 300 * 15);
        if (GetParam()) {
            holder = std::make_unique<PictureBox>(form, Scale::Pixel);
            holder->Move(20, 20, 200, 200);
            on = holder.get();
        }
        // The windowed ones first: the windowless made after them still go beneath.
        add<TextBox>("text", windowed, 50);
        add<ListBox>("list", windowed, 50);
        add<PictureBox>("picture", windowed, 50);
        add<Image>("image", windowless, 0);
        Label& label = add<Label>("label", windowless, 0);
        label.setVisible(false);
        form.Show();
        label.setVisible(true);   // shown later, in its place
        QApplication::processEvents();
    }

    template <class T>
    T& add(const std::string& name, std::vector<std::pair<std::string, Control*>>& kind, double at)
    {
        auto c = std::make_unique<T>(*on);
        T& ref = *c;
        if constexpr (std::is_same_v<T, Image>)
            c->setStretch(true);
        c->Move(at, at, 100, 100);
        c->MouseDown = [this, name](int, int, double, double) { took = name; };
        kind.emplace_back(name, c.get());
        owned.push_back(std::move(c));
        return ref;
    }

    // Who takes a press at the point of the container.
    std::string clickAt(QPoint p)
    {
        QWidget* top = form.widget();
        const QPoint at = on->containerWidget()->mapTo(top, p);
        took = "nothing";
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        return took;
    }

    void order(std::vector<std::pair<std::string, Control*>>& kind, Control* c, int position)
    {
        auto it = std::find_if(kind.begin(), kind.end(), [&](const auto& e) { return e.second == c; });
        if (it == kind.end())
            return;
        auto e = *it;
        kind.erase(it);
        if (position == 0)
            kind.push_back(e);
        else
            kind.insert(kind.begin(), e);
        c->ZOrder(position);
    }

    void expectTakers(const std::string& after)
    {
        SCOPED_TRACE(after);
        EXPECT_EQ(clickAt({25, 25}), windowless.back().first) << "over the bare container";
        EXPECT_EQ(clickAt({75, 75}), windowed.back().first) << "where both kinds lie";
        EXPECT_EQ(clickAt({125, 125}), windowed.back().first) << "where only windowed ones lie";
    }
};

} // namespace

TEST_P(Layering, WindowedControlsTakeTheClickWhereverTheyLie)
{
    expectTakers("as made");
    std::vector<std::pair<std::string, Control*>> all = windowless;
    all.insert(all.end(), windowed.begin(), windowed.end());
    // Each to the front in turn, then each to the back, then mixed.
    for (int position : {0, 1}) {
        for (auto& [name, c] : all) {
            order(windowless, c, position);
            order(windowed, c, position);
            expectTakers(name + (position ? " to the back" : " to the front"));
        }
    }
    for (size_t i : {3u, 0u, 4u, 2u, 1u, 3u}) {
        order(windowless, all[i].second, int(i % 2));
        order(windowed, all[i].second, int(i % 2));
        expectTakers("mixed: " + all[i].first);
    }
}

INSTANTIATE_TEST_SUITE_P(OnWindowAndOnPictureBox, Layering, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnPictureBox" : "OnWindow"; });

TEST(LayeringKind, AWindowlessWidgetGivenAnotherParentLiesBeneathItsWindowedOnes)
{
    Form form;
    form.setScaleMode(Scale::Pixel);
    PictureBox a(form, Scale::Pixel), b(form, Scale::Pixel);
    TextBox text(b);
    QWidget* loose = new QWidget(a.widget());
    makeWindowless(loose);
    loose->setParent(b.widget());
    const auto& kids = b.widget()->children();
    EXPECT_LT(kids.indexOf(loose), kids.indexOf(text.widget()));
}
