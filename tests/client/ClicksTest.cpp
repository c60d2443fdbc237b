// Clicks where a person clicks: the toolbar, the action buttons, the phrase
// buttons and the frame's buttons. The mouse events go to the table's
// top-level window at a button's centre, and Qt's own hit-testing picks
// the widget that takes them. Input held during the table's restore.
#include "Click.h"
#include "TableRig.h"

#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <utility>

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

// The toolbar lies on the table picture, which takes the focus on a click:
// a toolbar click leaves it where it was, in the chat line or on the table,
// while a click on the felt still gives the table its keys.
TEST_P(Clicks, AToolbarClickLeavesTheFocusWhereItWas)
{
    t->seat();
    table::TableView& v = t->view();
    QWidget* top = t->window();
    top->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == top; }, 3000));
    auto clickAt = [&](QWidget* w, QPoint at) {
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, at));
        QApplication::processEvents();
    };
    auto typeIntoFocus = [&](const char* text) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f, text);
    };
    QWidget* chat = v.Chat.widget();
    QWidget* pic1 = t->rig.client->table().Pic1.widget();
    clickAt(chat, chat->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), chat);
    typeIntoFocus("ab");
    // The chat log opened and closed again, the score board, the phrases,
    // the send button.
    using Button = std::pair<platform::Control*, std::string>;
    const Button buttons[] = {{&v.AnNiu[1], "AnNiu1"}, {&v.AnNiu[1], "AnNiu1"},     {&v.AnNiu[5], "AnNiu5"},
                              {&v.AnNiu[5], "AnNiu5"}, {&v.imgword1, "imgword1"}, {&v.imgword1, "imgword1"},
                              {&v.AnNiu[0], "AnNiu0"}};
    for (const auto& [button, name] : buttons) {
        clickCentre(*button, name);
        if (QApplication::activeWindow() != top) {
            top->activateWindow();
            ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == top; }, 3000)) << name;
        }
        QWidget* held = top->focusWidget();
        EXPECT_EQ(held, chat) << "after " << name << ": " << (held ? held->metaObject()->className() : "none");
        if (name != "AnNiu0") {
            EXPECT_EQ(v.Chat.Text().toStdString(), "ab") << name;
        }
    }
    typeIntoFocus("cd");
    EXPECT_EQ(v.Chat.Text().toStdString(), "cd");   // the send emptied the line, the typing goes on in it

    // The felt: the table has the focus, and keeps it across a toolbar click.
    clickAt(pic1, {pic1->width() / 2, pic1->height() / 3});
    ASSERT_EQ(QApplication::focusWidget(), pic1);
    clickCentre(v.AnNiu[6], "AnNiu6");
    clickCentre(v.AnNiu[6], "AnNiu6");
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        ASSERT_TRUE(pumpUntil([&] { return QApplication::activeWindow() == top; }, 3000));
    }
    EXPECT_EQ(top->focusWidget(), pic1);
    ASSERT_FALSE(t->rig.form().dialogs.exitShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(t->rig.form().dialogs.exitShown());   // Esc reached the table
    t->rig.form().ToggleExit();
}

INSTANTIATE_TEST_SUITE_P(BothScales, Clicks, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });

namespace {

// Runs once, as the first mouse press reaches the widget it watches.
struct AtFirstPress : QObject {
    std::function<void()> run;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && run)
            std::exchange(run, nullptr)();
        return false;
    }
};

} // namespace

// The player clicks 出牌 and types "c" while the table's restore waits on the
// hall, then types "b" while that held click's play flies its card: the
// click plays, and the keys come in the order they were typed.
TEST(HeldInput, InputDuringAHandedOnPlayQueuesBehindWhatIsStillHeld)
{
    ClientRig rig;
    SeatedTable table(rig);   // a link: a play goes out only on one
    ASSERT_TRUE(table.seat());
    ASSERT_TRUE(table.deal(PlainHand(7), 1));   // the own lead
    flow::Flow& fl = rig.fl();
    ASSERT_EQ(fl.MyTurn, -1);
    table::TableView& v = rig.client->table().view();
    ASSERT_FALSE(rig.form().minimized());
    Click(v.cardImage0[fl.Seats[0].Slot[0].Image].widget());   // raised for the play
    ASSERT_TRUE(v.IsRaised(fl.Seats[0].Slot[0].Image));
    QWidget* chat = v.Chat.widget();
    QWidget* play = v.Operation[0].widget();
    ASSERT_TRUE(play->isVisible());

    AtFirstPress duringThePlay;
    duringThePlay.run = [&] { QTimer::singleShot(0, chat, [chat] { QTest::keyClick(chat, 'b'); }); };
    play->installEventFilter(&duringThePlay);
    bool clicked = false;
    rig.hall->window.OnShow = [&](platform::ShowCommand c) {
        rig.hall->shows.push_back(c);
        if (c != platform::SW_MINIMIZE || std::exchange(clicked, true))
            return;
        QWidget* top = rig.form().view.form.widget();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, play->mapTo(top, play->rect().center()));
        QTest::keyClick(chat, 'c');
        EXPECT_EQ(v.Chat.Text(), QString());   // held
    };
    rig.form().setMinimized(true);
    QApplication::processEvents();
    rig.form().setMinimized(false);
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(v.IsRaised(fl.Seats[0].Slot[0].Image));
    ASSERT_TRUE(pumpUntil([&] { return v.Chat.Text().size() >= 2; }, 3000)) << v.Chat.Text().toStdString();
    EXPECT_EQ(v.Chat.Text().toStdString(), "cb");
    EXPECT_EQ(fl.Seats[0].CardCount, 15);
    const protocol::Frame move = rig.lastQueued();
    EXPECT_EQ(move[3], 7);
    EXPECT_EQ(move[15], 2);   // a play
}
