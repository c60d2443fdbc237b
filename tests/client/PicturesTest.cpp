// What the table and its dialogs show: every still picture at its own size
// in pixels, the exit dialogs with their text and buttons.
#include "TableRig.h"

#include "platform/Pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

using namespace testsupport;

namespace {

// Pairs an image with the label that failure messages print for it. The pointer is borrowed from
// the table view, so a list of these must not outlive that view.
struct Still {
    std::string name;
    platform::Image* image;
};

// Every image on the table, elements of the arrays included.
std::vector<Still> TableImages(table::TableView& v)
{
    std::vector<Still> out;
    auto array = [&](const char* name, platform::ControlArray<platform::Image>& a) {
        // Goes by the indices the array reports rather than counting from zero, so the numbering
        // may have gaps; index 1 of Tou is labelled Tou(1).
        for (int i : a.indices())
            out.push_back({std::string(name) + "(" + std::to_string(i) + ")", a.find(i)});
    };
    array("Tou", v.Tou);
    array("OK", v.OK);
    array("AnNiu", v.AnNiu);
    array("Speak", v.Speak);
    array("Operation", v.Operation);
    array("cardImage0", v.cardImage0);
    array("cardImage1", v.cardImage1);
    array("cardImage2", v.cardImage2);
    array("sc_chat", v.sc_chat);
    array("shanImage", v.shanImage);
    // Only the first pair names its type: the list takes its element type from it, because the
    // bare braces that follow can't supply one.
    for (auto [name, img] : {std::pair<const char*, platform::Image*>{"imgLocation", &v.imgLocation},
                             {"imgword1", &v.imgword1}, {"imgword2", &v.imgword2}, {"imgCardMove", &v.imgCardMove},
                             {"imgFaPai", &v.imgFaPai}, {"Bird", &v.Bird}, {"imgAd2", &v.imgAd2},
                             {"ImgFont", &v.ImgFont}, {"Imgwealth", &v.Imgwealth}, {"Words", &v.Words}})
        out.push_back({name, img});
    return out;
}

// Unstretched pictures stand at their own size, in the control's
// geometry and on the screen.
void ExpectStillsAtTheirSize(table::TableView& v, const std::string& when)
{
    // Counts the pictures really compared, because empty and stretched ones are skipped below and
    // a table without a single picture would otherwise pass.
    int checked = 0;
    for (const Still& s : TableImages(v)) {
        const QPixmap p = s.image->Picture();
        if (p.isNull() || s.image->Stretch())
            continue;
        ++checked;
        EXPECT_EQ(s.image->widget()->size(), p.size()) << s.name << " " << when;
        EXPECT_DOUBLE_EQ(s.image->Width(), p.width()) << s.name << " " << when;
        EXPECT_DOUBLE_EQ(s.image->Height(), p.height()) << s.name << " " << when;
    }
    EXPECT_GT(checked, 20) << when;
}

} // namespace

TEST(TablePictures, EveryStillPictureHasItsOwnSizeAtBothScales)
{
    for (auto [w, h] : {std::pair{1280, 1024}, std::pair{800, 600}}) {
        TableRig t(w, h);
        const std::string scale = w < 1024 ? "small" : "large";
        ExpectStillsAtTheirSize(t.view(), scale + ", before the deal");
        if (w >= 1024) {   // the designed plate; the small table loads its own
            EXPECT_EQ(t.view().imgLocation.widget()->size(), QSize(398, 50));
        }
        t.seat();
        t.deal();
        // A hand in progress is flagged by -1, not 1. The assertion ends the test here if the deal
        // did not start a hand, since the second check would then say nothing about dealt cards.
        ASSERT_EQ(t.rig.fl().GameInProgress, -1);
        ExpectStillsAtTheirSize(t.view(), scale + ", with a hand dealt");
    }
}

TEST(TablePictures, ExitDialogShowsItsTextAndBothButtons)
{
    TableRig t;
    t.showTable();
    for (bool inHand : {false, true}) {
        // Setting the flag directly picks the dialog's variant without dealing: 0 must give the
        // background held in Pic1, -1 the one in Pic2.
        t.rig.fl().GameInProgress = inHand ? -1 : 0;
        t.rig.form().ToggleExit();
        shell::ExitWindow* w = t.rig.form().dialogs.exitWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->form.Visible());
        const QPixmap back = w->form.Picture();
        ASSERT_FALSE(back.isNull()) << "in hand " << inHand;
        EXPECT_EQ(back.size(), QSize(294, 163));
        EXPECT_EQ(back.toImage(), (inHand ? w->Pic2 : w->Pic1).Picture().toImage());
        // OK and Cancel carry the dialog buttons' faces.
        const auto ok = platform::LoadStillPicture(170), cancel = platform::LoadStillPicture(172);
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(w->pbCloseMe.Picture().toImage(), ok->toImage());
        EXPECT_EQ(w->pbCancel.Picture().toImage(), cancel->toImage());
        EXPECT_TRUE(w->pbCloseMe.Visible() && w->pbCancel.Visible());
        // The window on the screen is not one plain colour.
        const QImage shot = w->form.widget()->grab().toImage();
        // Samples every third pixel in both directions, which is enough to tell a painted picture
        // from a flat fill; more than ten distinct colours must turn up.
        std::set<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y));
        EXPECT_GT(colours.size(), 10u);
        // Toggled again and unloaded before the next pass, which must open the dialog under the
        // other flag value; w is fetched anew there.
        t.rig.form().ToggleExit();
        t.rig.form().UnloadExit();
    }
}

TEST(TablePictures, DepartureDialogShowsItsBackgroundAndButtons)
{
    TableRig t;
    t.showTable();
    t.rig.form().ShowOtherExit(QString::fromUtf8("有人离开"));
    shell::OtherExitWindow* w = t.rig.form().dialogs.otherExitWindow();
    ASSERT_NE(w, nullptr);
    // The departure dialog is one pixel shorter than the exit dialog: 2430 twips against 2445, so
    // 162 against 163. Its buttons are 1410 by 420 twips, or 94 by 28 pixels.
    EXPECT_EQ(w->form.Picture().size(), QSize(294, 162));
    EXPECT_EQ(w->imgOK.Picture().size(), QSize(94, 28));
    EXPECT_EQ(w->imgCancel.Picture().size(), QSize(94, 28));
}

TEST(TablePictures, ATwoSeatTableShowsTheDeckAtItsEmptySeatAndNoPlayer)
{
    for (auto [w, h] : {std::pair{1280, 1024}, std::pair{800, 600}}) {
        TableRig t(w, h);
        table::TableView& v = t.view();
        // The small scale is 800 / 1024 = 0.78125, a value a float holds exactly, so the products
        // below can be compared without a tolerance of their own.
        const float s = w < 1024 ? 0.78125f : 1.0f;
        t.seat(true);
        t.deal();
        ASSERT_EQ(t.rig.fl().GameInProgress, -1);
        // The undealt cards lie where the third player would sit.
        platform::Image& right = v.shanImage[1];
        ASSERT_TRUE(right.Visible());
        const auto deck = platform::LoadStillPicture(999);
        ASSERT_TRUE(deck);
        EXPECT_EQ(right.Picture().toImage(), deck->toImage());
        EXPECT_EQ(right.Stretch(), s < 1);
        // At the small scale the deck is stretched into a scaled 85 by 135 box, 66.40625 by
        // 105.46875; at the large one it keeps its picture's own size.
        EXPECT_DOUBLE_EQ(right.Width(), s < 1 ? 85 * s : deck->width());
        EXPECT_DOUBLE_EQ(right.Height(), s < 1 ? 135 * s : deck->height());
        // Nothing else of a player at that seat.
        for (int i : v.cardImage2.indices())
            EXPECT_FALSE(v.cardImage2[i].Visible()) << i;
        EXPECT_TRUE(v.Nid[2].Caption().isEmpty());
        EXPECT_TRUE(v.Tou[2].Picture().isNull());
        EXPECT_FALSE(v.OK[2].Visible());
    }
}
