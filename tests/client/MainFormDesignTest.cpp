// Every control of the table window against its design, on the client as
// it runs: the start-up's layout, then the first table reset, at both scales.
#include "MainFormDesign.h"
#include "TableRig.h"

#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/TextBox.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// What the running client has, as far as the control's kind tells.
struct Actual {
    Actual(double l, double t, double w, double h) : left(l), top(t), width(w), height(h) {}
    double left = 0, top = 0, width = 0, height = 0;
    std::optional<bool> transparent;
    std::optional<QColor> back, fore;
    std::optional<QString> font;
    double size = 0;
    bool bold = false;
    std::optional<int> maxLength;
    bool enabled = true, visible = true;
    std::optional<bool> picture, stretch;
    std::optional<int> aniStretch;
    double rowHeight = 0;   // one row of its font, for list and text boxes
    const platform::Label* label = nullptr;
    bool ownPointer = false;
    std::optional<int> alignment;
    std::optional<QString> caption;
    QString tip;
};

Actual Of(const platform::Control& c)
{
    Actual a(c.Left(), c.Top(), c.Width(), c.Height());
    a.fore = c.ForeColor();
    a.font = c.FontName();
    a.size = c.FontSize();
    a.bold = c.FontBold();
    a.enabled = c.Enabled();
    a.visible = c.Visible();
    a.ownPointer = c.MousePointer() == platform::Pointer::Custom;
    a.tip = c.ToolTipText();
    if (auto* l = dynamic_cast<const platform::Label*>(&c)) {
        a.transparent = l->BackStyle() == 0;
        a.back = l->BackColor();
        a.alignment = l->Alignment();
        a.caption = l->Caption();
        a.label = l;
    } else if (auto* t = dynamic_cast<const platform::TextBox*>(&c)) {
        a.alignment = t->Alignment();
        a.transparent = false;
        a.back = t->BackColor();
        a.maxLength = t->MaxLength();
        a.rowHeight = table::RowHeight(c) + 2;   // a row inside the box's frame
    } else if (auto* b = dynamic_cast<const platform::ListBox*>(&c)) {
        a.transparent = false;
        a.back = b->BackColor();
        a.rowHeight = table::RowHeight(c);
    } else if (auto* i = dynamic_cast<const platform::Image*>(&c)) {
        a.picture = !i->Picture().isNull();
        a.stretch = i->Stretch();
    } else if (auto* p = dynamic_cast<const platform::PictureBox*>(&c)) {
        a.picture = !p->Picture().isNull();
    }
    return a;
}

template <class T>
Actual Of(table::AniBox<T>& box)
{
    Actual a(box.Left(), box.Top(), box.Width(), box.Height());
    a.enabled = box->isEnabled();
    a.visible = box.Visible();
    a.aniStretch = box->Stretch();
    return a;
}

template <class T>
void Elements(platform::ControlArray<T>& arr, int index, std::vector<Actual>& out)
{
    for (int i = index < 0 ? 0 : index; i <= (index < 0 ? 19 : index); ++i)
        if (T* c = arr.find(i))
            out.push_back(Of(*c));
}

// The control named by a row: "Name", "Name(i)", or "Name(*)" for all.
std::vector<Actual> Probe(TableRig& t, const std::string& control)
{
    std::string name = control;
    int index = 0;
    if (auto open = control.find('('); open != std::string::npos) {
        name = control.substr(0, open);
        const std::string inner = control.substr(open + 1, control.size() - open - 2);
        index = inner == "*" ? -1 : std::stoi(inner);
    }
    std::vector<Actual> out;
    table::Table& tb = t.rig.client->table();
    table::TableView& v = t.view();
    shell::MainWindow& frame = t.rig.form().view;
    using C = std::pair<const char*, platform::Control*>;
    for (auto [n, c] : {C{"MainForm", &frame.form}, C{"Skin", &frame.Skin}, C{"ImgIcon", &frame.ImgIcon}, C{"lcaption", &frame.lcaption},
                        C{"LbMove", &frame.LbMove}, C{"Pic1", &tb.Pic1}, C{"Pic2", &tb.Pic2}, C{"Pic3", &tb.Pic3},
                        C{"Pic4", &tb.Pic4}, C{"Pic5", &tb.Pic5}, C{"Location", &tb.Location},
                        C{"WebBrowser1", &tb.WebBrowser1.pane}, C{"WebBrowser2", &tb.WebBrowser2.pane},
                        C{"imgLocation", &v.imgLocation}, C{"imgword1", &v.imgword1}, C{"imgword2", &v.imgword2},
                        C{"imgCardMove", &v.imgCardMove}, C{"imgFaPai", &v.imgFaPai}, C{"Bird", &v.Bird},
                        C{"imgAd2", &v.imgAd2}, C{"ImgFont", &v.ImgFont}, C{"Imgwealth", &v.Imgwealth},
                        C{"Number", &v.Number}, C{"Lbchat", &v.Lbchat}, C{"Words", &v.Words}, C{"lbwealth", &v.lbwealth},
                        C{"lblShow", &v.lblShow}, C{"Chat", &v.Chat}})
        if (name == n)
            out.push_back(Of(*c));
    if (name == "ImgClose" || name == "ImgMin") {
        auto& arr = name == "ImgClose" ? frame.ImgClose : frame.ImgMin;
        if (index >= 0 && index < 4 && arr[size_t(index)])
            out.push_back(Of(*arr[size_t(index)]));
    }
    if (name == "Sysmsg" && index >= 0 && index < 2)
        out.push_back(Of(*tb.Sysmsg[size_t(index)]));
    using Images = std::pair<const char*, platform::ControlArray<platform::Image>*>;
    for (auto [n, arr] : {Images{"Tou", &v.Tou}, Images{"OK", &v.OK}, Images{"AnNiu", &v.AnNiu},
                          Images{"Speak", &v.Speak}, Images{"Operation", &v.Operation},
                          Images{"cardImage0", &v.cardImage0}, Images{"cardImage1", &v.cardImage1},
                          Images{"cardImage2", &v.cardImage2}, Images{"sc_chat", &v.sc_chat},
                          Images{"shanImage", &v.shanImage}})
        if (name == n)
            Elements(*arr, index, out);
    using Labels = std::pair<const char*, platform::ControlArray<platform::Label>*>;
    for (auto [n, arr] : {Labels{"Nid", &v.Nid}, Labels{"Cash", &v.Cash}, Labels{"Level", &v.Level},
                          Labels{"lbfont", &v.lbfont}})
        if (name == n)
            Elements(*arr, index, out);
    if (name == "Time_Img")
        out.push_back(Of(v.Time_Img));
    if (name == "bombPlayer")
        out.push_back(Of(v.bombPlayer));
    if (name == "UcDiZhu")
        out.push_back(Of(v.UcDiZhu));
    if (name == "GifPlayer")
        out.push_back(Of(v.GifPlayer));
    if (name == "Waring" && index >= 0 && index < 2)
        out.push_back(Of(*v.Waring[size_t(index)]));
    return out;
}

void Near(double actual, double expected, const char* what)
{
    if (!std::isnan(expected)) {
        EXPECT_NEAR(actual, expected, 1e-3) << what;
    }
}

void Check(Flag f, bool actual, const char* what)
{
    if (f != Flag::Any) {
        EXPECT_EQ(actual, f == Flag::Yes) << what;
    }
}

void SameColour(const std::optional<QColor>& have, const DesignColour& want, const char* what)
{
    ASSERT_TRUE(have.has_value()) << what << ": the control has none";
    EXPECT_EQ(have->name().toStdString(), QColor(want.r, want.g, want.b).name().toStdString()) << what;
}

void Compare(const DesignRow& row, const Actual& a, bool large, const Actual* from)
{
    DesignBox box = large ? row.large : row.small;
    if (from) {
        box.left += from->left;
        box.top += from->top + (row.fromBottom ? from->height : 0);
    }
    if (row.rowHigh)
        box.height = std::max(box.height, a.rowHeight);
    if (row.roomFor && a.label) {
        const QSize need = a.label->CaptionPixels(QString::fromUtf8(row.roomFor));
        const double w = std::max(box.width, double(need.width())), h = std::max(box.height, double(need.height()));
        box.left -= (w - box.width) / 2;
        box.top -= (h - box.height) / 2;
        box.width = w;
        box.height = h;
    }
    Near(a.left, box.left, "left");
    Near(a.top, box.top, "top");
    Near(a.width, box.width, "width");
    Near(a.height, box.height, "height");
    Check(!large && row.smallStretch != Flag::Any ? row.smallStretch : row.stretch, a.stretch.value_or(false), "stretched");
    if (row.aniStretch >= 0) {
        EXPECT_EQ(a.aniStretch, std::optional<int>(row.aniStretch)) << "stretch mode";
    }
    if (row.back.kind == DesignColour::Transparent) {
        EXPECT_EQ(a.transparent, std::optional<bool>(true)) << "back: transparent";
    }
    if (row.back.kind == DesignColour::Rgb) {
        EXPECT_EQ(a.transparent, std::optional<bool>(false)) << "back: opaque";
        SameColour(a.back, row.back, "back colour");
    }
    if (row.fore.kind == DesignColour::Rgb)
        SameColour(a.fore, row.fore, "fore colour");
    if (row.font) {
        EXPECT_EQ(a.font.value_or(QString()), QString::fromUtf8(row.font)) << "font";
    }
    Near(a.size, large ? row.fontLarge : row.fontSmall, "font size");
    Check(row.bold, a.bold, "bold");
    if (row.maxLength >= 0) {
        EXPECT_EQ(a.maxLength.value_or(0), row.maxLength) << "length limit";
    }
    Check(row.enabled, a.enabled, "enabled");
    Check(row.visible, a.visible, "visible");
    if (row.picture != Flag::Any) {
        EXPECT_EQ(a.picture, std::optional<bool>(row.picture == Flag::Yes)) << "picture";
    }
    Check(row.ownPointer, a.ownPointer, "custom pointer");
    if (row.centred != Flag::Any) {
        EXPECT_EQ(a.alignment.value_or(-1) == 2, row.centred == Flag::Yes) << "centred";
    }
    if (row.caption) {
        EXPECT_EQ(a.caption.value_or(QString()), QString::fromUtf8(row.caption)) << "caption";
    }
    if (row.tip) {
        EXPECT_EQ(a.tip, QString::fromUtf8(row.tip)) << "tooltip";
    }
}

std::string ScreenName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

struct MainFormDesignTest : ::testing::TestWithParam<std::pair<int, int>> {
    TableRig t{GetParam().first, GetParam().second};
    bool large() const { return GetParam().first >= 1024; }

    void CompareRows(When when)
    {
        int checked = 0;
        for (const DesignRow& row : MainFormDesign) {
            if (row.when != when || (row.screens == Screens::FramedOnly && !large()))
                continue;
            SCOPED_TRACE(row.control);
            const std::vector<Actual> found = Probe(t, row.control);
            EXPECT_FALSE(found.empty()) << "no such control";
            std::vector<Actual> from;
            if (row.from) {
                from = Probe(t, row.from);
                ASSERT_EQ(from.size(), 1u) << row.from;
            }
            for (const Actual& a : found)
                Compare(row, a, large(), from.empty() ? nullptr : &from[0]);
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
};

} // namespace

TEST_P(MainFormDesignTest, AfterTheStartUp)
{
    CompareRows(When::Start);
}

TEST_P(MainFormDesignTest, AfterTheFirstTableReset)
{
    t.seat();
    ASSERT_EQ(t.rig.fl().TableReset, -1);
    CompareRows(When::Reset);
}

INSTANTIATE_TEST_SUITE_P(Screens, MainFormDesignTest,
                         ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         ScreenName);

namespace {

struct MainFormOnScreen : MainFormDesignTest {
    void SetUp() override { t.showTable(); }
};

} // namespace

// The ticker and the chat line paint their black backs, not the toolkit's white.
TEST_P(MainFormOnScreen, TickerAndChatLinePaintBlack)
{
    table::Table& tb = t.rig.client->table();
    for (QWidget* w : {tb.Sysmsg[0]->widget(), tb.Sysmsg[1]->widget(), t.view().Chat.widget()}) {
        const QImage shot = w->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)).name().toStdString(), "#000000")
            << w->metaObject()->className();
    }
}

// Typing past the limit keeps the first 100 characters.
TEST_P(MainFormOnScreen, ChatLineTakesAtMostOneHundredCharacters)
{
    QWidget* box = t.view().Chat.widget();
    QTest::keyClicks(box, QString(101, QLatin1Char('a')));
    EXPECT_EQ(t.view().Chat.Text().toStdString(), std::string(100, 'a'));
}

// A press on the turn clock is a press on the table beneath it.
TEST_P(MainFormOnScreen, PressOnTheTurnClockReachesTheTable)
{
    table::TableView& v = t.view();
    int presses = 0;
    auto inner = t.rig.client->table().Pic1.MouseDown;
    t.rig.client->table().Pic1.MouseDown = [&presses, inner](int b, int sh, double x, double y) {
        ++presses;
        if (inner)
            inner(b, sh, x, y);
    };
    v.Time_Img.Move(450 * v.ScaleX, 300 * v.ScaleY);
    v.Time_Img.setVisible(true);
    v.Time_Img.ZOrder(0);
    QWidget* top = t.window();
    QWidget* clock = &*v.Time_Img;
    const QPoint at = clock->mapTo(top, clock->rect().center());
    ASSERT_EQ(top->childAt(at), clock);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    EXPECT_EQ(presses, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, MainFormOnScreen,
                         ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         ScreenName);
