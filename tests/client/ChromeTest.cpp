// The window frame and its buttons.
#include "ClientRig.h"
#include "Click.h"

#include <QCoreApplication>
#include <QImage>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace testsupport;

namespace {


QImage Design(const char* name)
{
    QImage img(QString(":/design/") + name);
    EXPECT_FALSE(img.isNull()) << name;
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The window's size in twips as the start-up fits it to a screen.
double FramedWidth(int screenW) { return screenW > 1024 ? 15600 : screenW * 15.0; }
double FramedHeight(int screenH) { return screenH > 768 ? 11940 : screenH * 15.0; }

QRect Px(const QRectF& twips)
{
    return QRect(int(twips.x() / 15), int(twips.y() / 15), int(twips.width() / 15), int(twips.height() / 15));
}

struct Match {
    int compared = 0, wrong = 0;
};

// Compares the shot over dst with pic's src stretched onto it. A stretched
// pixel may come from either neighbour of where it maps to, so each shot
// pixel must equal one of the nearest source pixels. Pixels in skip, and
// those whose sources are not opaque, are left out.
Match CompareStretched(const QImage& shot, const QRect& dst, const QImage& pic, const QRect& src,
                       const std::vector<QRect>& skip = {})
{
    Match m;
    for (int y = dst.top(); y <= dst.bottom(); ++y) {
        for (int x = dst.left(); x <= dst.right(); ++x) {
            if (!shot.rect().contains(x, y))
                continue;
            bool skipped = false;
            for (const QRect& r : skip)
                skipped = skipped || r.contains(x, y);
            if (skipped)
                continue;
            const double u = src.x() + (x - dst.x() + 0.5) * src.width() / dst.width();
            const double v = src.y() + (y - dst.y() + 0.5) * src.height() / dst.height();
            std::vector<QColor> candidates;
            bool opaque = true;
            for (int sy = int(v) - 1; sy <= int(v) + 1; ++sy)
                for (int sx = int(u) - 1; sx <= int(u) + 1; ++sx)
                    if (src.contains(sx, sy)) {
                        const QColor c = pic.pixelColor(sx, sy);
                        opaque = opaque && c.alpha() == 255;
                        candidates.push_back(c);
                    }
            if (!opaque)
                continue;
            const QColor got = shot.pixelColor(x, y);
            bool found = false;
            for (const QColor& c : candidates)
                found = found || (std::abs(c.red() - got.red()) <= 4 && std::abs(c.green() - got.green()) <= 4
                                  && std::abs(c.blue() - got.blue()) <= 4);
            ++m.compared;
            m.wrong += !found;
        }
    }
    return m;
}

// The window as the user sees it, restored; a copy goes under the build tree
// in a file of the running test's own (CTest runs the cases side by side).
QImage Shot(ClientRig& rig, int w, int h)
{
    rig.form().setMinimized(false);
    const QImage shot = rig.form().view.form.widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QString::fromStdString(std::string(test->test_suite_name()) + "." + test->name())
                        : QStringLiteral("chrome");
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    shot.save(ArtifactPath(QStringLiteral("%1_%2x%3.png").arg(name).arg(w).arg(h)));
    return shot;
}

struct Screen {
    int w, h;
};

std::string Name(const Screen& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }
void PrintTo(const Screen& s, std::ostream* os) { *os << Name(s); }

} // namespace

TEST(Chrome, FramePlacesTheButtonsAndTheStrip)
{
    ClientRig rig(1280, 1024);
    ASSERT_TRUE(rig.start(NoServerLine()));
    auto& v = rig.form().view;
    EXPECT_EQ(v.ImgClose[0]->Left(), 15600 - 240 - 70);
    EXPECT_EQ(v.ImgClose[0]->Top(), 25);
    EXPECT_EQ(v.ImgMin[0]->Left(), 15600 - 240 - 70 - 240 - 30);
    EXPECT_EQ(v.LbMove.Left(), 290);
    EXPECT_EQ(v.LbMove.Width(), v.ImgMin[0]->Left() - 290);
    EXPECT_EQ(v.LbMove.Height(), 290);
    EXPECT_EQ(v.lcaption.Left(), 300);
    // The skin is painted where the table does not cover the window.
    const QImage shot = v.form.widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_NE(shot.pixelColor(2, 400), QColor(Qt::black));
}

TEST(Chrome, HoverPicturesUntilThePointerLeavesTheButtons)
{
    ClientRig rig(1280, 1024);
    ASSERT_TRUE(rig.start(NoServerLine()));
    auto& v = rig.form().view;
    auto is = [](platform::Image& img, platform::Image& pic) {
        return img.Picture().toImage() == pic.Picture().toImage();
    };
    v.ImgClose[0]->MouseMove(0, 0, 1, 1);
    EXPECT_EQ(v.ChromeNormal, 0);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[2]));
    v.ImgMin[0]->MouseMove(0, 0, 1, 1);   // no hover picture until the form is passed
    EXPECT_TRUE(is(*v.ImgMin[0], *v.ImgMin[1]));
    v.ImgClose[0]->MouseDown(2, 0, 1, 1);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[3]));
    v.ImgClose[0]->MouseUp(2, 0, 1, 1);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[2]));
    v.LbMove.MouseMove(0, 0, 1, 1);
    EXPECT_EQ(v.ChromeNormal, -1);
    EXPECT_TRUE(is(*v.ImgClose[0], *v.ImgClose[1]));
    v.LbMove.MouseDown(2, 0, 1, 1);   // right button on the strip: nothing
    EXPECT_NE(v.LbMove.MousePointer(), platform::Pointer::SizeAll);
}

TEST(Chrome, CloseTogglesTheExitDialogAndMinimiseMinimises)
{
    ClientRig rig(1280, 1024);
    ASSERT_TRUE(rig.start(NoServerLine()));
    rig.form().setMinimized(false);
    rig.form().view.ImgClose[0]->Click();
    EXPECT_TRUE(rig.form().dialogs.exitShown());
    rig.form().view.ImgClose[0]->Click();
    EXPECT_FALSE(rig.form().dialogs.exitShown());
    rig.fl().GameInProgress = -1;
    rig.form().view.ImgClose[0]->Click();
    EXPECT_TRUE(rig.form().dialogs.exitWindow()->inHand());
    rig.form().view.ImgMin[0]->Click();
    EXPECT_TRUE(rig.form().minimized());
}

// The screens on which the window has a frame in at least one dimension, at
// both scales: framed both ways, only in height, only in width.
class FramedScreen : public testing::TestWithParam<Screen> {};

INSTANTIATE_TEST_SUITE_P(Chrome, FramedScreen, testing::Values(Screen{1280, 1024}, Screen{1000, 800}, Screen{1280, 720}),
                         [](const testing::TestParamInfo<Screen>& p) { return Name(p.param); });

TEST_P(FramedScreen, EveryPieceOfTheFrameShowsItsSkin)
{
    const auto [w, h] = GetParam();
    ClientRig rig(w, h);
    ASSERT_TRUE(rig.start(NoServerLine()));
    const double W = FramedWidth(w), H = FramedHeight(h);
    struct Piece {
        const char* name;
        QRectF dst, src;
    };
    const Piece pieces[] = {
        {"top-left corner", {0, 0, 120, 300}, {0, 0, 120, 300}},
        {"top edge", {120, 0, W - 240, 300}, {120, 0, 120, 300}},
        {"top-right corner", {W - 120, 0, 120, 300}, {570, 0, 120, 300}},
        {"left edge", {0, 300, 120, H - 420}, {0, 300, 120, 2880}},
        {"right edge", {W - 120, 300, 120, H - 420}, {570, 300, 120, 2880}},
        {"bottom-left corner", {0, H - 120, 120, 120}, {0, 3180, 120, 120}},
        {"bottom edge", {120, H - 120, W - 240, 120}, {120, 3180, 120, 120}},
        {"bottom-right corner", {W - 120, H - 120, 120, 120}, {570, 3180, 120, 120}},
    };
    // The table covers the frame in a dimension the screen is too small
    // for; the chrome lies over the title strip.
    const QRect pic1(w > 1024 ? 8 : 0, h > 768 ? 20 : 0, w > 1024 ? 1024 : w, h > 768 ? 768 : h);
    const QImage shot = Shot(rig, w, h);
    ASSERT_EQ(shot.size(), QSize(int(W / 15), int(H / 15)));
    auto& v = rig.form().view;
    std::vector<QRect> skip{pic1};
    for (platform::Control* c : {static_cast<platform::Control*>(&v.ImgIcon), static_cast<platform::Control*>(&v.lcaption),
                                 static_cast<platform::Control*>(v.ImgClose[0].get()),
                                 static_cast<platform::Control*>(v.ImgMin[0].get())})
        if (c->widget()->isVisible())
            skip.push_back(c->widget()->geometry());
    const QImage skin = Design("frame_skin.png");
    std::set<std::string> seen;
    for (const Piece& p : pieces) {
        const QRect dst = Px(p.dst);
        const Match m = CompareStretched(shot, dst, skin, Px(p.src), skip);
        if (m.compared > 0)
            seen.insert(p.name);
        EXPECT_EQ(m.wrong, 0) << p.name << ": " << m.wrong << " of " << m.compared << " pixels differ from the skin";
    }
    // Each piece is seen where the table leaves the frame uncovered.
    std::set<std::string> expected;
    for (const Piece& p : pieces) {
        const std::string n = p.name;
        const bool column = n.find("left") != std::string::npos || n.find("right") != std::string::npos;
        const bool row = n.find("top") != std::string::npos || n.find("bottom") != std::string::npos;
        if ((column && w > 1024) || (row && h > 768))
            expected.insert(n);
    }
    EXPECT_EQ(seen, expected);
}

// A screen framed in height only: the chrome is placed for the window's own
// width, and its buttons take the clicks made on them.
TEST(Chrome, ButtonsStripCaptionAndIconPlacedForANarrowScreen)
{
    ClientRig rig(1000, 800);
    ASSERT_TRUE(rig.start(NoServerLine()));
    auto& v = rig.form().view;
    const double W = 15000;
    EXPECT_EQ(v.ImgClose[0]->Left(), W - 240 - 70);
    EXPECT_EQ(v.ImgClose[0]->Top(), 25);
    EXPECT_EQ(v.ImgMin[0]->Left(), W - 240 - 70 - 240 - 30);
    EXPECT_EQ(v.ImgMin[0]->Top(), 25);
    EXPECT_EQ(v.LbMove.Left(), 290);
    EXPECT_EQ(v.LbMove.Top(), 0);
    EXPECT_EQ(v.LbMove.Width(), W - 580 - 290);
    EXPECT_EQ(v.LbMove.Height(), 290);
    EXPECT_EQ(v.lcaption.Left(), 300);
    EXPECT_EQ(v.lcaption.Top(), 25);
    EXPECT_EQ(v.lcaption.ForeColor(), QColor(Qt::white));
    EXPECT_EQ(QRectF(v.ImgIcon.Left(), v.ImgIcon.Top(), v.ImgIcon.Width(), v.ImgIcon.Height()),
              QRectF(50, 50, 240, 240));
    rig.form().setMinimized(false);
    QWidget* window = v.form.widget();
    auto at = [&](double x, double y) { return window->childAt(QPoint(int(x / 15), int(y / 15))); };
    EXPECT_EQ(at(W - 310 + 120, 25 + 120), v.ImgClose[0]->widget());
    EXPECT_EQ(at(W - 580 + 120, 25 + 120), v.ImgMin[0]->widget());
    EXPECT_EQ(at((290 + W - 580) / 2, 200), v.LbMove.widget());
    QWidget* close = at(W - 310 + 120, 25 + 120);
    ASSERT_NE(close, nullptr);
    Click(close);
    EXPECT_TRUE(rig.form().dialogs.exitShown());
}

// The window carries the program's icon, and the title strip shows it, at
// both scales.
TEST(Chrome, TitleStripShowsTheProgramIcon)
{
    const QImage icon = Design("app_icon.png");
    for (const Screen s : {Screen{1280, 1024}, Screen{1000, 800}}) {
        SCOPED_TRACE(Name(s));
        ClientRig rig(s.w, s.h);
        ASSERT_TRUE(rig.start(NoServerLine()));
        auto& v = rig.form().view;
        EXPECT_EQ(v.form.Icon().toImage(), QPixmap(":/design/app_icon.png").toImage());
        const QImage shot = Shot(rig, s.w, s.h);
        EXPECT_TRUE(v.ImgIcon.widget()->isVisible());
        const Match m = CompareStretched(shot, Px({50, 50, 240, 240}), icon, icon.rect());
        EXPECT_GT(m.compared, 16 * 16 / 4);
        EXPECT_EQ(m.wrong, 0) << m.wrong << " of " << m.compared << " pixels differ from the icon";
    }
}
