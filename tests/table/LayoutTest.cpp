// The two layout passes and the reset at both scales, on real controls.

#include "TableRig.h"


#include <gtest/gtest.h>

using tabletest::TableRig;

namespace {
// An absolute tolerance in layout units. It is far finer than the half units some positions differ
// by, so a position rounded to a whole number would fail.
constexpr double Tol = 1e-4;

} // namespace

TEST(Layout, SeatPanelsAtBothScales)
{
    // The small scale is 25/32, which a float holds exactly, so the expected values can be written
    // out in full, such as 570 * 0.78125 = 445.3125.
    TableRig large(1.0f), small(0.78125f);
    auto& L = *large.view;
    auto& S = *small.view;
    EXPECT_NEAR(L.Tou[2].Left(), 945, Tol);
    EXPECT_NEAR(L.Tou[2].Left() + L.Tou[2].Width(), 1015, Tol);
    // Buttons 1 and 2 are designed at 706 and 705.5. The half unit must survive, which shows that
    // the tops are not rounded.
    EXPECT_NEAR(L.AnNiu[1].Top() - L.AnNiu[2].Top(), 0.5, Tol);

    // Left and top of each button at full scale, by index. Button 0 stands by itself, 1 to 4 form
    // the upper row and 5 to 8 the lower one, and the tops within a row differ slightly.
    const double expected[9][2] = {{570, 730}, {648, 706}, {716, 705.5}, {782, 704}, {847, 704},
                                   {647, 737}, {715, 737}, {781, 735},   {847, 736}};
    for (int b = 0; b < 9; ++b) {
        EXPECT_NEAR(L.AnNiu[b].Left(), expected[b][0], Tol) << b;
        EXPECT_NEAR(L.AnNiu[b].Top(), expected[b][1], Tol) << b;
    }
    EXPECT_NEAR(S.AnNiu[0].Left(), 445.3125, Tol);
    // The small layout is not simply the large one multiplied. Button 0 has its top at 730 in the
    // large layout, but 574.21875 is 735 * 0.78125.
    EXPECT_NEAR(S.AnNiu[0].Top(), 574.21875, Tol);
    // Here too the small layout has its own design: 226.5625 is 290 * 0.78125, while the large top
    // is 300, and Speak(1) gets a fixed 4.5 on top of its scaled left.
    EXPECT_NEAR(S.Speak[2].Left(), 575.9375, Tol);
    EXPECT_NEAR(S.Speak[2].Top(), 226.5625, Tol);
    EXPECT_NEAR(S.Speak[1].Left(), 170 * 0.78125 + 4.5, Tol);
    EXPECT_NEAR(L.Speak[1].Left(), 140, Tol);
    EXPECT_NEAR(L.Speak[2].Top(), 300, Tol);

    for (TableRig* r : {&large, &small}) {
        for (int b = 0; b < 9; ++b) {
            // Button 2 is the only one that starts at -1; the others start at 0. The hover flags,
            // in contrast, start false for all nine.
            EXPECT_EQ(r->view->ToolbarLatched[size_t(b)], b == 2 ? -1 : 0) << b;
            EXPECT_FALSE(r->view->ToolbarHover[size_t(b)]) << b;
            EXPECT_FALSE(r->view->AnNiu[b].Picture().isNull()) << b;
        }
        EXPECT_FALSE(r->view->Time_Img.Visible());
        EXPECT_FALSE(r->view->lblShow.Visible());
        EXPECT_FALSE(r->view->OK[1].Visible());
        EXPECT_TRUE(r->view->Tou[2].Visible());
    }
    // The faces give the buttons their size; the small set is smaller.
    EXPECT_GT(L.AnNiu[3].Width(), S.AnNiu[3].Width());
    EXPECT_NEAR(S.Cash[1].FontSize(), 8, Tol);
    // This font keeps its size at both scales, so it is compared between the two rigs and not with
    // a scaled number.
    EXPECT_NEAR(S.Nid[0].FontSize(), L.Nid[0].FontSize(), Tol);
    EXPECT_NEAR(S.imgLocation.Left(), 625 * 0.78125, Tol);
    // The digits' box centred on the designed one (33 s in, 21.09375 wide).
    EXPECT_NEAR(S.Number.Left() + S.Number.Width() / 2 - S.Time_Img.Left(), 33 * 0.78125 + 21.09375 / 2, Tol);
}

// A table of cases, each read from both rigs. The two columns of expected values are independent,
// since several small rectangles are not the large ones scaled: Time_Img is 62 wide in one and 70
// * 0.78125 = 54.6875 in the other.
TEST(Layout, CardAreaRectangles)
{
    TableRig large(1.0f), small(0.78125f);
    struct Case {
        const char* name;
        // Takes the view as an argument so that one case can measure the same control in either
        // rig.
        std::function<std::array<double, 4>(table::TableView&)> rect;
        std::array<double, 4> big, little;   // left, top, width, height; NaN: not checked
    };
    // NaN marks a value to leave out. It never compares equal, even to itself, so the loop below
    // has to ask std::isnan.
    const double X = std::nan("");
    using V = table::TableView;
    // Generic lambdas, because the cases pass controls of different types that share only these
    // four getters.
    auto R = [](auto& c) { return std::array<double, 4>{c.Left(), c.Top(), c.Width(), c.Height()}; };
    auto P = [&](auto& c) { auto r = R(c); r[2] = r[3] = X; return r; };   // place only
    auto S = [&](auto& c) { auto r = R(c); r[0] = r[1] = X; return r; };   // size only
    // Chat's small height is worked out from the row height of the small rig's own font, so both
    // rigs must be built before this table.
    const Case cases[] = {
        {"Operation(0)", [&](V& v) { return P(v.Operation[0]); }, {400, 470, X, X}, {312.5, 367.1875, X, X}},
        {"cardImage0", [&](V& v) { return S(v.cardImage0[7]); }, {X, X, 90, 120}, {X, X, 70.3125, 93.75}},
        {"cardImage2", [&](V& v) { return S(v.cardImage2[19]); }, {X, X, 80, 108}, {X, X, 62.5, 84.375}},
        {"imgCardMove", [&](V& v) { return S(v.imgCardMove); }, {X, X, 80, 108}, {X, X, 62.5, 84.375}},
        {"Time_Img", [&](V& v) { return S(v.Time_Img); }, {X, X, 62, 58}, {X, X, 54.6875, 51.5625}},
        // The digits' box: its centre from the clock's corner (its size is
        // checked below).
        {"Number",
         [&](V& v) {
             // Measured from the clock's corner to the middle of the box. The box may grow to fit
             // its digits, which shifts its left and top but not its centre: at full scale the
             // centre stays at 26 + 27 / 2 = 39.5 across.
             auto r = R(v.Number);
             return std::array<double, 4>{r[0] + r[2] / 2 - v.Time_Img.Left(), r[1] + r[3] / 2 - v.Time_Img.Top(), X, X};
         },
         {26 + 13.5, 26 + 12, X, X}, {25.78125 + 21.09375 / 2, 24.21875 + 21.875 / 2, X, X}},
        {"Sysmsg(0)", [&](V& v) { return P(*v.surface.Sysmsg[0]); }, {312, 693, X, X},
         {243.75, 539.0625, X, X}},
        {"Sysmsg(1)", [&](V& v) { return S(*v.surface.Sysmsg[1]); }, {X, X, 281, X}, {X, X, 219.53125, X}},
        {"Chat", [&](V& v) { return R(v.Chat); }, {312, 728, 250, 26},
         {243.75, 570.3125, 195.3125, std::max(7.8125, table::RowHeight(small.view->Chat) + 2)}},
        {"Lbchat", [&](V& v) { return R(v.Lbchat); }, {594, 695, 25, 33}, {464.0625, 542.96875, 19.53125, 25.78125}},
        {"Bird", [&](V& v) { return R(v.Bird); }, {938, 682, 75, 74}, {732.8125, 532.8125, 58.59375, 57.8125}},
        {"WebBrowser1", [&](V& v) { return R(v.surface.WebBrowser1); }, {939, 683, 79, 78},
         {733.59375, 533.59375, 61.71875, 60.9375}},
        {"WebBrowser2", [&](V& v) { return R(v.surface.WebBrowser2); }, {360, 8, 300, 75},
         {281.25, 6.25, 234.375, 58.59375}},
        {"GifPlayer", [&](V& v) { return R(v.GifPlayer); }, {360, 8, 300, 75}, {281.25, 6.25, 234.375, 58.59375}},
        {"ImgFont", [&](V& v) { return R(v.ImgFont); }, {360, 8, 300, 75}, {281.25, 6.25, 234.375, 58.59375}},
        {"Imgwealth", [&](V& v) { return P(v.Imgwealth); }, {660, 280, X, X}, {515.625, 218.75, X, X}},
        {"lbwealth", [&](V& v) { return P(v.lbwealth); }, {742, 282, X, X}, {600, 220.3125, X, X}},
        {"lbfont(2)", [&](V& v) { return P(v.lbfont[2]); }, {424, 344, X, X}, {321.25, 268.75, X, X}},
        {"sc_chat(0)", [&](V& v) { return P(v.sc_chat[0]); }, {594, 695, X, X}, {595 * 0.78125, 695 * 0.78125, X, X}},
        {"sc_chat(1)", [&](V& v) { return P(v.sc_chat[1]); }, {594, 717.5, X, X}, {594 * 0.78125, 723 * 0.78125, X, X}},
    };
    // The digits' box is the designed one, or what two digits of its font
    // need where that is more.
    for (auto [rig, w, h] : {std::tuple{&large, 27.0, 24.0}, std::tuple{&small, 21.09375, 21.875}}) {
        const platform::Label& n = rig->view->Number;
        // Font metrics depend on the fonts of the machine, so the needed size is asked of the
        // label itself and not written as a number.
        const QSize digits = n.CaptionPixels(QStringLiteral("88"));
        EXPECT_NEAR(n.Width(), std::max(w, double(digits.width())), Tol) << rig->scale;
        EXPECT_NEAR(n.Height(), std::max(h, double(digits.height())), Tol) << rig->scale;
    }
    for (const Case& c : cases) {
        for (auto [rig, want] : {std::pair{&large, c.big}, std::pair{&small, c.little}}) {
            const auto got = c.rect(*rig->view);
            // The index follows the order of the Case arrays: left, top, width, height.
            for (size_t k = 0; k < 4; ++k)
                if (!std::isnan(want[k])) {
                    EXPECT_NEAR(got[k], want[k], Tol) << c.name << " scale " << rig->scale << " value " << k;
                }
        }
    }
    // A ticker line is as high as designed, or one row of its font when
    // that is higher; the second line overlaps the first by 1, or by 3 s.
    for (auto [rig, design] : {std::pair{&large, 12.0}, std::pair{&small, 11 * 0.78125}}) {
        // Both lines must come out equally high, since the top of the second is derived below from
        // the height of the first.
        const double h = rig->Sysmsg0.Height();
        EXPECT_NEAR(h, std::max(design, table::RowHeight(rig->Sysmsg0)), Tol);
        EXPECT_NEAR(rig->Sysmsg1.Height(), h, Tol);
    }
    // Worked from the measured height. If the line keeps its designed 12, the second one starts at
    // 693 + 12 - 1 = 704.
    EXPECT_NEAR(large.Sysmsg1.Top(), 693 + large.Sysmsg0.Height() - 1, Tol);
    EXPECT_NEAR(small.Sysmsg1.Top(), small.Sysmsg0.Top() + small.Sysmsg0.Height() - 3 * 0.78125, Tol);
}

// Buttons 0 to 2 form a row and 3 to 5 a column. Both are spaced by the buttons' own measured
// size, so the test takes width and height from the controls.
TEST(Layout, ActionButtonRowAndColumn)
{
    for (float s : {1.0f, 0.78125f}) {
        TableRig rig(s);
        auto& v = *rig.view;
        const double w = v.Operation[0].Width();
        // With a width of zero the three buttons would share one place and the spacing checks
        // below would pass without proving anything.
        ASSERT_GT(w, 0);
        // A step of 1.3 widths leaves a gap of 0.3 of a button between neighbours.
        EXPECT_NEAR(v.Operation[1].Left(), v.Operation[0].Left() + 1.3 * w, Tol);
        EXPECT_NEAR(v.Operation[2].Left(), v.Operation[1].Left() + 1.3 * w, Tol);
        EXPECT_NEAR(v.Operation[2].Top(), v.Operation[0].Top(), Tol);
        for (int i = 3; i <= 5; ++i) {
            EXPECT_NEAR(v.Operation[i].Left(), 970 * s, Tol);
            // The column grows upwards from 650 s. Button 3 has its bottom edge on that line,
            // button 4 stands one height above it and button 5 two.
            EXPECT_NEAR(v.Operation[i].Top(), 650 * s - (i - 2) * v.Operation[i].Height(), Tol) << i;
        }
        for (int i = 0; i <= 5; ++i) {
            // Hidden and disabled are separate states and both are needed here. They hold straight
            // after construction, as no ResetTable has run in this test.
            EXPECT_FALSE(v.Operation[i].Visible());
            EXPECT_FALSE(v.Operation[i].Enabled());
            EXPECT_FALSE(v.ActionHover[size_t(i)]);
        }
        for (int i = 0; i <= 19; ++i)
            EXPECT_FALSE(v.cardImage0[i].Visible() || v.cardImage1[i].Visible() || v.cardImage2[i].Visible());
        EXPECT_FALSE(v.imgCardMove.Visible());
        EXPECT_FALSE(v.lbfont[0].Visible() || v.lbfont[1].Visible() || v.lbfont[2].Visible());
        // The ticker lines and the chat box are the counterpart: the layout itself leaves them
        // showing.
        EXPECT_TRUE(rig.Sysmsg0.Visible() && rig.Sysmsg1.Visible() && v.Chat.Visible());
    }
}

TEST(Layout, ResetSetsAnchorsAndHandTop)
{
    // Anchors are whole numbers, indexed by seat: px and py are for a seat's played cards, rx and
    // ry for its revealed hand.
    struct Want {
        float s;
        int16_t handTop;
        int16_t px[3], py[3], rx[3], ry[3];
    };
    // The small anchors are the large ones scaled and rounded to the nearest whole number: 220
    // gives 171.875 and so 172, 100 gives 78.125 and so 78. A half goes to the even neighbour: 400
    // gives 312.5 and so 312, not 313.
    const Want wants[] = {
        {1.0f, 565, {500, 220, 800}, {400, 280, 280}, {0, 100, 600}, {0, 280, 280}},
        {0.78125f, 441, {391, 172, 625}, {312, 219, 219}, {0, 78, 469}, {0, 219, 219}},
    };
    for (const Want& w : wants) {
        TableRig rig(w.s);
        // Construction lays the controls out but leaves this at 0, so code that places hand cards
        // depends on a reset having run.
        EXPECT_EQ(rig.view->HandTop, 0);   // nothing before the first reset
        rig.view->ResetTable();
        EXPECT_EQ(rig.view->HandTop, w.handTop);
        EXPECT_EQ(rig.view->HandHoverTop, w.handTop);
        for (size_t i = 0; i < 3; ++i) {
            // The reset writes the anchors into the seats held by the rig, not into the view, so
            // they are read back from there.
            EXPECT_EQ(rig.seats[i].PlayAnchorX, w.px[i]) << i;
            EXPECT_EQ(rig.seats[i].PlayAnchorY, w.py[i]) << i;
            EXPECT_EQ(rig.seats[i].RevealAnchorX, w.rx[i]) << i;
            EXPECT_EQ(rig.seats[i].RevealAnchorY, w.ry[i]) << i;
        }
        auto& v = *rig.view;
        // Controls keep fractions where the anchors are rounded: imgFaPai at the small scale is
        // expected at 467 * 0.78125 = 364.84375.
        EXPECT_NEAR(v.bombPlayer.Left(), 400 * w.s, Tol);
        EXPECT_NEAR(v.bombPlayer.Width(), 225 * w.s, Tol);
        EXPECT_NEAR(v.Waring[1]->Left(), 740 * w.s, Tol);
        EXPECT_NEAR(v.shanImage[1].Left(), 885 * w.s, Tol);
        EXPECT_NEAR(v.shanImage[0].Top(), 240 * w.s, Tol);
        EXPECT_NEAR(v.imgFaPai.Left(), 467 * w.s, Tol);
        EXPECT_NEAR(v.imgFaPai.Width(), 100 * w.s, Tol);
        EXPECT_NEAR(v.Operation[0].Left(), 400 * w.s, Tol);
    }
}

// Three stages: disturb the state as a played hand would, record what is showing, then reset. The
// reset must restore places, sizes and counters, and must not make a hidden control visible.
TEST(Layout, ResetShowsNothingAndPutsBackWhatAHandMoved)
{
    TableRig rig(0.78125f);
    auto& v = *rig.view;
    v.ResetTable();
    rig.dealOwn({rules::MakeCard(5, 1), rules::MakeCard(9, 2), rules::MakeCard(14, 8)});
    // What a hand leaves behind.
    v.cardImage0[1].setTop(10);
    // Place, width and enabled state are disturbed on separate cards, so a reset that restores
    // only some of them is caught.
    v.cardImage0[1].setWidth(50);
    v.cardImage0[2].setEnabled(false);
    v.Operation[0].setLeft(100);
    v.Operation[1].setVisible(true);
    v.cardImage1[4].setVisible(true);
    v.Speak[2].setVisible(true);
    v.Time_Img.setVisible(true);
    v.Number.setVisible(true);
    v.Timer1.setEnabled(true);
    // These fields are given values other than their reset ones; otherwise the checks at the end
    // would pass even if the reset left them alone.
    v.SelectedCount = 3;
    v.HoverRaisedCard = 4;
    v.LastClickedCard = 2;
    v.ShownPrevTrick[1][20] = 5;
    v.HandRecentred = -1;
    v.CardMoveLeft = -1;
    // The multiplier is put on show although this test never gives the rig one, so the reset has
    // to hide it and set the caption back.
    v.lbwealth.setVisible(true);
    v.Imgwealth.setVisible(true);
    v.lbwealth.setCaption("10");

    // Which controls are shown going in.
    std::vector<platform::Control*> all{&v.imgLocation, &v.imgword1, &v.imgword2, &v.imgCardMove, &v.imgFaPai,
                                        &v.Bird, &v.imgAd2, &v.ImgFont, &v.Imgwealth, &v.Words, &v.Number,
                                        &v.Lbchat, &v.lbwealth, &v.lblShow, &v.Chat};
    // The arrays do not share one index range, so each is asked for its own indices instead of
    // being counted from 0.
    for (auto* a : {&v.Tou, &v.OK, &v.AnNiu, &v.Speak, &v.Operation, &v.cardImage0, &v.cardImage1, &v.cardImage2,
                    &v.sc_chat, &v.shanImage})
        for (int i : a->indices())
            all.push_back(&(*a)[i]);
    // Taken after the disturbance and just before the second reset, so that it describes what that
    // reset starts from.
    std::vector<bool> before;
    for (auto* c : all)
        before.push_back(c->Visible());

    v.ResetTable();
    // One-sided on purpose: a control may stay shown or be hidden, and only one that goes from
    // hidden to shown fails.
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_FALSE(all[i]->Visible() && !before[i]) << "control " << i << " shown by the reset";
    for (int i = 0; i <= 19; ++i) {
        EXPECT_FALSE(v.cardImage0[i].Visible());
        // Card 2 was disabled above. If it stayed so, it would carry that state into the next
        // hand.
        EXPECT_TRUE(v.cardImage0[i].Enabled());
        // Card 1 was narrowed to 50 above and must be back at 90 * 0.78125.
        EXPECT_NEAR(v.cardImage0[i].Width(), 70.3125, Tol);
        EXPECT_NEAR(v.cardImage0[i].Height(), 93.75, Tol);
    }
    EXPECT_FALSE(v.Operation[1].Visible() || v.cardImage1[4].Visible() || v.Speak[2].Visible());
    EXPECT_FALSE(v.Time_Img.Visible() || v.Number.Visible() || v.Timer1.Enabled());
    EXPECT_FALSE(v.UcDiZhu.Visible());
    // Moved to 100 above; the designed place is 400 * 0.78125.
    EXPECT_NEAR(v.Operation[0].Left(), 312.5, Tol);
    EXPECT_EQ(v.SelectedCount, 0);
    // No card is -1 here, because 0 is a valid image index.
    EXPECT_EQ(v.HoverRaisedCard, -1);
    EXPECT_EQ(v.LastClickedCard, -1);
    EXPECT_EQ(v.ShownPrevTrick[1][20], 0);
    // Zero leaves the next hand free to be centred; a leftover -1 would mean that it had been
    // centred already.
    EXPECT_EQ(v.HandRecentred, 0);
    EXPECT_EQ(v.CardMoveLeft, 0);
    // No multiplier: the label reads 1 and both are hidden.
    EXPECT_EQ(v.lbwealth.Caption(), "1");
    EXPECT_FALSE(v.lbwealth.Visible() || v.Imgwealth.Visible());
    // Each reset adds its own two entries to the list, so only the last two belong to the second
    // reset.
    const std::vector<table::Popup> want{table::Popup::Talk, table::Popup::huifu};
    EXPECT_EQ(std::vector<table::Popup>(rig.hidden.end() - 2, rig.hidden.end()), want);
}

// The counterpart of the case above: while the rig reports a multiplier, the reset must leave both
// its caption and its visibility alone.
TEST(Layout, ResetKeepsAShownWealthMultiplier)
{
    TableRig rig;
    auto& v = *rig.view;
    // This value is what makes the difference. The label and picture are prepared as in the
    // previous test, where no multiplier was set and the reset hid them.
    rig.wealth = 10;
    v.lbwealth.setCaption("10");
    v.lbwealth.setVisible(true);
    v.Imgwealth.setVisible(true);
    v.ResetTable();
    EXPECT_EQ(v.lbwealth.Caption(), "10");
    EXPECT_TRUE(v.lbwealth.Visible() && v.Imgwealth.Visible());
}
