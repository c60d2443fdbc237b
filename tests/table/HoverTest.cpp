// Hover and pressed pictures, and their reset over the bare table.

#include "TableRig.h"

#include "platform/Pictures.h"

#include <gtest/gtest.h>

using tabletest::TableRig;

namespace {
// The picture of a built-in id, to compare what a control shows.
QImage picture(int id)
{
    // Both helpers return a QImage because its equality goes by content, so a picture loaded
    // afresh here matches the one a control holds.
    return platform::LoadStillPicture(id)->toImage();
}
QImage shows(const platform::Image& img) { return img.Picture().toImage(); }
} // namespace

// Button 5 goes from rest (162) to lit (163), pressed (405), back to lit on release, and to rest
// once the pointer is over the bare table.
TEST(Hover, ToolbarLightsOncePressesAndResets)
{
    TableRig rig;
    auto& v = *rig.view;
    const int loads = v.stillLoads();
    // The repeated moves must cost a single load: the first one lights the button, the other four
    // find it lit already.
    for (int k = 0; k < 5; ++k)
        v.AnNiu_MouseMove(5);
    EXPECT_EQ(v.stillLoads(), loads + 1);
    EXPECT_EQ(shows(v.AnNiu[5]), picture(163));
    v.AnNiu_MouseDown(5);
    EXPECT_EQ(shows(v.AnNiu[5]), picture(405));
    v.AnNiu_MouseUp(5);
    EXPECT_EQ(shows(v.AnNiu[5]), picture(163));
    v.AnNiu_MouseMove(6);   // straight onto the neighbour: both stay lit
    EXPECT_TRUE(v.ToolbarHover[5] && v.ToolbarHover[6]);
    v.Pic1_MouseMove();
    EXPECT_FALSE(v.ToolbarHover[5] || v.ToolbarHover[6]);
    EXPECT_EQ(shows(v.AnNiu[5]), picture(162));
    EXPECT_EQ(shows(v.AnNiu[6]), picture(164));
    // An unlit button shows no pressed picture.
    v.AnNiu_MouseDown(7);
    EXPECT_EQ(shows(v.AnNiu[7]), picture(166));
}

TEST(Hover, ReadyButtonStartAndContinueSets)
{
    TableRig rig(0.78125f);
    auto& v = *rig.view;
    bool notYetReady = true;
    int16_t rounds = 0;
    // The links capture the locals by reference, so changing notYetReady further down changes what
    // the view reads at its next event.
    v.links.NotYetReady = [&] { return notYetReady; };
    v.links.RoundsPlayed = [&] { return rounds; };
    v.AnNiu_MouseMove(2);
    EXPECT_EQ(shows(v.AnNiu[2]), picture(286));
    v.AnNiu_MouseDown(2);
    EXPECT_EQ(shows(v.AnNiu[2]), picture(429));
    v.Pic1_MouseMove();
    // Changed only after the button has gone back to rest, so the next hover starts afresh and
    // pressing gives 422 instead of 429.
    notYetReady = false;
    v.AnNiu_MouseMove(2);
    v.AnNiu_MouseDown(2);
    EXPECT_EQ(shows(v.AnNiu[2]), picture(422));
    v.Pic1_MouseMove();
    EXPECT_EQ(shows(v.AnNiu[2]), picture(287));
}

TEST(Hover, ActionAndPhraseButtons)
{
    TableRig rig;
    auto& v = *rig.view;
    v.Operation_MouseMove(4);
    EXPECT_EQ(shows(v.Operation[4]), picture(190));
    v.Pic1_MouseMove();
    EXPECT_EQ(shows(v.Operation[4]), picture(189));
    v.imgword_MouseMove(2);
    v.imgword_MouseDown(2);
    EXPECT_EQ(shows(v.imgword2), picture(411));
    v.imgword_MouseUp(2);
    EXPECT_EQ(shows(v.imgword2), picture(519));
    // Moving over imgLocation puts the phrase back to rest just as the bare table does for the
    // action button.
    v.imgLocation_MouseMove();
    EXPECT_EQ(shows(v.imgword2), picture(517));
    EXPECT_FALSE(v.Word2Hover);
    // A session reset clears the flag but leaves the lit picture.
    v.imgword_MouseMove(1);
    v.onSessionReset();
    // With the flag already cleared, this move finds nothing to put back, so 518 stays on show.
    v.Pic1_MouseMove();
    EXPECT_EQ(shows(v.imgword1), picture(518));
}

TEST(Hover, TableResetDropsALiftedCardNotARaisedOne)
{
    TableRig rig;
    auto& v = *rig.view;
    // The reset has to come first: HandTop is 0 until then, and the 560 and 565 below are measured
    // from it.
    v.ResetTable();
    rig.dealOwn({rules::MakeCard(4, 1), rules::MakeCard(9, 2)});
    v.GifPlayer_MouseMove(0, 0, 5, 5);
    v.cardImage0_MouseMove(0, 0, 0, 0, 0);
    EXPECT_EQ(v.cardImage0[0].Top(), 560);
    v.Pic1_MouseMove();
    EXPECT_EQ(v.cardImage0[0].Top(), 565);
    EXPECT_FALSE(v.lblShow.Visible());
    // A click raises card 1 in full, and that state must survive the same table move that dropped
    // the lifted card 0.
    v.cardImage0_MouseDown(1, 1, 0, 0, 0);
    v.Pic1_MouseMove();
    EXPECT_TRUE(v.IsRaised(1));
}
