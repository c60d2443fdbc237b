// Speech bubbles: shaping, places, the fade on the virtual clock, and what
// the table window's resizes do to them.
#include "ChatRig.h"

#include "chat/SpeakBox.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using chattest::ChatRig;
using chat::frmSpeakBox;
using chat::SpeakBoxes;

namespace {

// The fade timer is set to 1 ms and so fires once a system tick: step k
// comes k x 15.625 ms after the fade starts, rounded up.
int64_t stepTime(int k)
{
    // Adding 7 before dividing by 8 rounds up in whole numbers: step 1 gives 132 / 8 = 16 ms, and
    // step 8 gives 1007 / 8 = 125 ms, where nothing needs rounding.
    return (int64_t{k} * 125 + 7) / 8;
}

// prepared() goes through PrepareSpeakBox, so the window it returns is the one boxes() keeps for
// the seat. That lets a test hold on to it while OnTableMinimised and OnTableResized act on the
// whole set.
struct BubbleRig : ChatRig {
    SpeakBoxes& boxes() { return chat->speakBoxes(); }
    frmSpeakBox& prepared(int16_t seat)
    {
        boxes().PrepareSpeakBox(seat);
        return *boxes().find(seat);
    }
};

} // namespace

TEST(SpeakBox, FadeStepsOnTheClock)
{
    BubbleRig rig;
    frmSpeakBox& box = rig.prepared(1);
    // 210 is the highest alpha, 8 the rise per step, 4 the fall per step, and 2000 how far the
    // counter runs on at full strength. The counter grows by 8 in all three phases, so the hold is
    // measured in counter units and not in milliseconds.
    box.showMe(1, "hi", 210, 8, 4, 2000);
    EXPECT_EQ(box.form.Alpha(), 255);   // untouched until the first step
    const int64_t t0 = rig.clock.nowMs();
    std::vector<int> alpha(330, -1);
    for (int step = 1; step <= 329; ++step) {
        // Stops one millisecond short of the step and checks that the counter has not moved, then
        // goes the last one. A step that comes early or late is caught at its number.
        rig.clock.advance(t0 + stepTime(step) - rig.clock.nowMs() - 1);
        ASSERT_EQ(box.FadeCounter, 8 * (step - 1)) << "early step " << step;
        rig.clock.advance(1);
        alpha[static_cast<size_t>(step)] = box.form.Alpha();
    }
    // Alpha follows the counter while that is at most 210: step 26 gives 208. Step 27 would give
    // 216, so 208 simply stays.
    for (int k = 1; k <= 26; ++k)
        ASSERT_EQ(alpha[static_cast<size_t>(k)], 8 * k) << "step " << k;
    for (int k = 27; k <= 276; ++k)
        ASSERT_EQ(alpha[static_cast<size_t>(k)], 208) << "step " << k;
    // The hold lasts up to a counter of 210 + 2000 = 2210. Step 276 reaches 2208 and step 277
    // passes it with 2216, so the fall begins there, from 210 and not from 208: 210 - 4 = 206.
    EXPECT_EQ(alpha[277], 206);
    EXPECT_EQ(alpha[300], 210 - 4 * 24);
    EXPECT_EQ(alpha[328], 2);
    EXPECT_EQ(alpha[329], 2);   // -2 is not applied
    EXPECT_FALSE(box.tmrFadeIn.Enabled());
    // 329 steps of 8.
    EXPECT_EQ(box.FadeCounter, 2632);
    EXPECT_TRUE(box.labPhrase.Caption().isEmpty());
    // The finished bubble is not unloaded but parked two widths left of the origin, ready for the
    // seat's next phrase.
    EXPECT_DOUBLE_EQ(box.form.Left(), -2 * box.form.Width());
    EXPECT_FALSE(box.form.Visible());   // nothing of it left on a screen
    rig.clock.advance(50);
    EXPECT_EQ(box.form.Alpha(), 2);
}

TEST(SpeakBox, FirstPhraseShapesTheSeatsWindowAndTheNextReusesIt)
{
    BubbleRig rig;
    frmSpeakBox& box = rig.prepared(1);
    EXPECT_EQ(box.form.Caption(), "speakbox");
    EXPECT_EQ(box.form.Tag(), "1speak");
    EXPECT_DOUBLE_EQ(box.form.Width(), 208 * 15);
    EXPECT_DOUBLE_EQ(box.form.Height(), 104 * 15);
    EXPECT_TRUE(box.form.TopMost());
    EXPECT_TRUE(box.form.Visible());
    EXPECT_EQ(box.labPhrase.Caption(), "  ");
    // Preparing shapes the window beyond the left edge. It moves into place when showMe is called.
    EXPECT_DOUBLE_EQ(box.form.Left(), -box.form.Width() - 400);
    EXPECT_DOUBLE_EQ(box.form.Top(), 300 + 0.11 * 11520 + 80);
    EXPECT_DOUBLE_EQ(box.labPhrase.Left(), 510);
    EXPECT_DOUBLE_EQ(box.labPhrase.Top(), 665);

    // The shape is exactly the pixels that differ from the corner's colour.
    const QImage picture = box.imgSpeakBox[1].toImage();
    const QRgb key = picture.pixel(0, 0);
    const QRegion shape = box.form.Region();
    int checked = 0;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3, ++checked)
            ASSERT_EQ(shape.contains(QPoint(x, y)), QColor(picture.pixel(x, y)).rgb() != QColor(key).rgb())
                << x << "," << y;
    // A picture of 208 by 104 pixels sampled at every third one gives 70 x 35 = 2450 points. An
    // empty picture would pass the loop without checking anything.
    EXPECT_GT(checked, 2000);
    EXPECT_TRUE(shape.contains(QPoint(100, 60)));

    // A seat has at most one window, so preparing it again must add none, and the reference taken
    // earlier still shows the new phrase.
    rig.boxes().PrepareSpeakBox(1);
    EXPECT_EQ(rig.boxes().windows().size(), 1u);
    box.showMe(1, "again", 210, 8, 4, 2000);
    EXPECT_DOUBLE_EQ(box.form.Left(), 1050 - 400);
    EXPECT_EQ(box.labPhrase.Caption(), "again");
}

TEST(SpeakBox, PlacesOfTheThreeSeats)
{
    // Seats 0 and 1 wait off the screen and jump to showLeft with the phrase, while seat 2 is
    // prepared right where it will be shown. Offsets and label places shrink with the scale, but
    // the waiting places of seats 0 and 1 come from the picture's width, which does not.
    struct Case {
        int16_t seat;
        float scale;
        double preparedLeft, showLeft, top, labelLeft, labelTop;
    };
    // 300 + 1267.2 = 1567.2 at both scales. Just the distance added to it shrinks, from 80 to 80 x
    // 0.78125 = 62.5.
    const double seatTop = 300 + 0.11 * 11520;
    const Case cases[] = {
        {0, 1.0f, -174 * 15, 1500, 8550, 260, 190},
        {1, 1.0f, -208 * 15 - 400, 650, seatTop + 80, 510, 665},
        {2, 1.0f, 11175 - 400, 11175 - 400, seatTop + 80, 430, 705},
        {0, 0.78125f, -174 * 15, 1171.875, 6679.6875, 260 * 0.78125, 190 * 0.78125},
        {2, 0.78125f, 11175 * 0.78125 - 400 * 0.78125, 11175 * 0.78125 - 400 * 0.78125, seatTop + 62.5,
         430 * 0.78125, 705 * 0.78125},
    };
    for (const Case& c : cases) {
        BubbleRig rig;
        rig.geometry.ScaleX = rig.geometry.ScaleY = c.scale;
        frmSpeakBox& box = rig.prepared(c.seat);
        EXPECT_DOUBLE_EQ(box.form.Left(), c.preparedLeft) << c.seat << " " << c.scale;
        EXPECT_DOUBLE_EQ(box.form.Top(), c.top) << c.seat << " " << c.scale;
        EXPECT_DOUBLE_EQ(box.labPhrase.Left(), c.labelLeft) << c.seat << " " << c.scale;
        EXPECT_DOUBLE_EQ(box.labPhrase.Top(), c.labelTop) << c.seat << " " << c.scale;
        box.showMe(c.seat, "x", 210, 8, 4, 2000);
        EXPECT_DOUBLE_EQ(box.form.Left(), c.showLeft) << c.seat << " " << c.scale;
        EXPECT_DOUBLE_EQ(box.form.Width(), (c.seat == 0 ? 174 : 208) * 15.0);   // pictures keep their size
    }
}

TEST(SpeakBox, SecondPhraseWhileFadingOutStartsAgain)
{
    BubbleRig rig;
    frmSpeakBox& box = rig.prepared(2);
    box.showMe(2, "first", 210, 8, 4, 2000);
    // Step 300 lies in the fall, at alpha 114. Counting on from there would give 110 at the next
    // step; the 8 below shows that showMe set the counter back.
    rig.clock.advance(stepTime(300));
    EXPECT_EQ(box.form.Alpha(), 210 - 4 * 24);
    box.showMe(2, "second", 210, 8, 4, 2000);
    EXPECT_EQ(box.labPhrase.Caption(), "second");
    rig.clock.advance(stepTime(1));
    EXPECT_EQ(box.form.Alpha(), 8);
    EXPECT_TRUE(box.tmrFadeIn.Enabled());
}

TEST(SpeakBox, MinimiseHidesAndTheFadeRunsOnRestoreStopsIt)
{
    BubbleRig rig;
    frmSpeakBox& left = rig.prepared(1);
    frmSpeakBox& right = rig.prepared(2);
    left.showMe(1, "a", 210, 8, 4, 2000);
    right.showMe(2, "b", 210, 8, 4, 2000);
    rig.clock.advance(stepTime(10));
    rig.boxes().OnTableMinimised();
    EXPECT_FALSE(left.form.Visible());
    EXPECT_TRUE(left.tmrFadeIn.Enabled());
    // Goes on to the time of step 329 counted from showMe, which the fade reaches on schedule even
    // though the window is hidden.
    rig.clock.advance(stepTime(329) - stepTime(10));
    EXPECT_FALSE(left.tmrFadeIn.Enabled());   // ran to its end while hidden
    EXPECT_EQ(left.form.Alpha(), 2);

    // The right bubble is started anew so that the resize meets one fade still running and one
    // already finished. Both must end up hidden, stopped and at alpha 0.
    right.showMe(2, "c", 210, 8, 4, 2000);
    rig.clock.advance(stepTime(5));
    rig.boxes().OnTableResized();
    for (frmSpeakBox* b : {&left, &right}) {
        EXPECT_FALSE(b->form.Visible());
        EXPECT_FALSE(b->tmrFadeIn.Enabled());
        EXPECT_EQ(b->form.Alpha(), 0);
        EXPECT_TRUE(b->form.TopMost());
    }
    // The references left and right are not used after this point.
    rig.boxes().UnloadAll();
    EXPECT_TRUE(rig.boxes().windows().empty());
    EXPECT_EQ(rig.boxes().find(1), nullptr);
}

TEST(SpeakBox, AlphaAndTopmostRules)
{
    platform::Form w;
    w.Show();
    // Values outside 0 to 255 are ignored, not clamped: -2 does not become 0, nor 256 become 255.
    // That is why a fade ends at alpha 2 rather than 0.
    chat::SetWindowAlpha(w, 120);
    chat::SetWindowAlpha(w, -2);
    chat::SetWindowAlpha(w, 256);
    EXPECT_EQ(w.Alpha(), 120);
    chat::SetWindowAlpha(w, 0);
    EXPECT_EQ(w.Alpha(), 0);
    EXPECT_TRUE(w.Visible());
    // Just -1 puts the window on top. 1 takes it down exactly as 0 does, so a flag must not be
    // passed as an ordinary true. It is set to -1 first each time, or there would be nothing to
    // take down.
    for (int16_t flag : {1, 0}) {
        chat::SetTopMost(w, -1);
        chat::SetTopMost(w, flag);
        EXPECT_FALSE(w.TopMost()) << flag;
    }
    chat::SetTopMost(w, -1);
    EXPECT_TRUE(w.TopMost());
}

TEST(SpeakBox, ShapingASeatThatHasAWindowLeavesTheNewOneAlone)
{
    BubbleRig rig;
    rig.prepared(0);
    const chat::ChatLinks links = rig.links();
    frmSpeakBox fresh(links);
    int32_t key = 0;
    // 0 reports that nothing was done, as the seat already has a window; a successful shaping
    // returns -1. Tag, picture, region and key all keep their initial values.
    EXPECT_EQ(rig.boxes().ShapeSpeakBox(fresh, 0, key), 0);
    EXPECT_TRUE(fresh.form.Tag().isEmpty());
    EXPECT_TRUE(fresh.form.Picture().isNull());
    EXPECT_TRUE(fresh.form.Region().isEmpty());
    EXPECT_EQ(key, 0);
}

TEST(SpeakBox, LastColumnThatDiffersFromTheKeyStaysInTheShape)
{
    BubbleRig rig;
    const chat::ChatLinks links = rig.links();
    frmSpeakBox fresh(links);
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    // Columns 5 to 19 and rows 2 to 7. No key-coloured pixel follows on the right, so a run of
    // pixels that is closed only on meeting the key colour would be lost here.
    p.fillRect(QRect(5, 2, 15, 6), Qt::white);   // runs to the last column
    p.end();
    fresh.imgSpeakBox[2] = QPixmap::fromImage(img);
    int32_t key = 0;
    // Seat 2 has no window yet in this rig, so the shaping goes ahead and uses the picture just
    // put in its slot.
    EXPECT_EQ(rig.boxes().ShapeSpeakBox(fresh, 2, key), -1);
    // The key is the colour of the corner pixel, given back as a number in blue-green-red order.
    EXPECT_EQ(key, static_cast<int32_t>(platform::bgrFromColor(QColor(255, 0, 255))));
    const QRegion shape = fresh.form.Region();
    EXPECT_TRUE(shape.contains(QPoint(19, 5)));
    EXPECT_TRUE(shape.contains(QPoint(5, 2)));
    EXPECT_FALSE(shape.contains(QPoint(4, 5)));
    EXPECT_FALSE(shape.contains(QPoint(10, 8)));
    EXPECT_EQ(shape, QRegion(QRect(5, 2, 15, 6)));
}
