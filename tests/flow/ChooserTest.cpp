// The interpretation chooser: its pages and the reading it plays.
#include "FlowRig.h"
#include "TestSupport.h"

#include "flow/Flow.h"
#include "flow/Windows.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Fixture with a connected client, three seats filled and the table reset. Tests write the
// combination table and the hand directly, so the chooser is exercised without dealing cards or
// working out real readings.
struct Choosing : ::testing::Test {
    FlowRig f;
    void SetUp() override
    {
        ASSERT_TRUE(f.connect());
        f.seatThree();
        f.fl().ResetTable();
    }
    // CombCount takes the full count, while rows are filled only up to kCombRows. Row r gets type
    // 2 and n copies of rank 3 + r from column 5, so readings(10, 2) makes row 1 a pair of fours.
    void readings(int count, int n)
    {
        f.fl().Comb = {};
        f.fl().Comb.CombCount = static_cast<int16_t>(count);
        for (int r = 0; r < count && r < rules::kCombRows; ++r) {
            f.fl().Comb.CombResult[r][0] = 2;
            for (int i = 0; i < n; ++i)
                f.fl().Comb.CombResult[r][5 + i] = static_cast<int16_t>(3 + r);
        }
    }
};

} // namespace

TEST_F(Choosing, NineReadingsOverTwoPagesAndNeverATenth)
{
    readings(10, 2);
    auto& own = f.fl().Seats[0];
    own.CardCount = 2;
    own.Slot[0] = {static_cast<uint32_t>(Card(4, 1, 1)), 0};
    own.Slot[1] = {static_cast<uint32_t>(rules::MakeCard(6, 2, true, 2)), 1};
    f.table.raise(0);
    f.table.raise(1);
    f.fl().OpenChooser();
    flow::Chooser* c = f.fl().chooserWindow();
    ASSERT_NE(c, nullptr);
    // Ten readings were offered; the chooser keeps nine, indices 0 to 8.
    EXPECT_EQ(c->combCount, 9);
    EXPECT_DOUBLE_EQ(c->lbSelect[4]->Top(), 40 - 1.2 * 24);
    EXPECT_DOUBLE_EQ(c->lbSelect[3]->Top(), 40 + 3 * 1.2 * 24);
    EXPECT_TRUE(c->lbNext.Visible());
    EXPECT_TRUE(c->lbSelect[0]->Visible());
    EXPECT_FALSE(c->lbSelect[4]->Visible());
    EXPECT_EQ(c->lbSelect[1]->Caption(), u("对子 4 4"));
    EXPECT_FALSE(f.rig.form().view.form.Enabled());
    c->NextClick();
    EXPECT_EQ(c->lbNext.Caption(), u("上一页"));
    EXPECT_TRUE(c->lbSelect[8]->Visible());
    EXPECT_FALSE(c->lbSelect[0]->Visible());
    c->form.setVisible(true);
    c->form.widget()->grab().save(ArtifactPath("flow_chooser.png"));
    f.fl().ChooseReading(9);   // no tenth line
    EXPECT_TRUE(f.fl().ChooserVisible());
}

TEST_F(Choosing, FewReadingsHideThePageButtonAndFourShowIt)
{
    readings(3, 1);
    f.fl().OpenChooser();
    EXPECT_FALSE(f.fl().chooserWindow()->lbNext.Visible());
    // The chooser is still open here, so opening it again must refresh the page button from the
    // new count.
    readings(4, 1);
    f.fl().OpenChooser();
    EXPECT_TRUE(f.fl().chooserWindow()->lbNext.Visible());
    EXPECT_DOUBLE_EQ(f.fl().chooserWindow()->lbSelect[4]->Top(), 40);
}

TEST_F(Choosing, APlayedReadingTakesExactlyTheCollectedCards)
{
    auto& own = f.fl().Seats[0];
    const int32_t cards[] = {Card(9, 1, 1), rules::MakeCard(4, 2, true, 2), Card(9, 2, 3), Card(5, 1, 4)};
    own.CardCount = 4;
    for (int k = 0; k < 4; ++k) {
        own.Slot[static_cast<size_t>(k)] = {static_cast<uint32_t>(cards[k]), static_cast<int16_t>(k)};
        f.table.card(0, k);
    }
    // Slot 2 also holds a nine but stays down: picking cards by rank alone instead of by what is
    // raised could take the wrong one.
    f.table.raise(0);
    f.table.raise(1);
    f.fl().MyTurn = -1;
    f.fl().Beat.LastPlayType = 0;
    f.fl().Comb = {};
    f.fl().Comb.CombCount = 1;
    f.fl().Comb.CombResult[0][0] = 2;
    f.fl().Comb.CombResult[0][5] = 9;
    f.fl().Comb.CombResult[0][6] = 9;
    f.fl().OpenChooser();
    f.fl().ChooseReading(0);
    EXPECT_FALSE(f.fl().ChooserVisible());
    EXPECT_TRUE(f.rig.form().view.form.Enabled());
    const protocol::Frame q = f.queued().back();
    EXPECT_EQ(q[17], 2);
    EXPECT_EQ(q[20], 1);
    EXPECT_EQ(q[21], 2);
    // The second raised card was made as a four and is played as a nine: the byte is 9 * 16 + 2 =
    // 146, carrying the reading's rank.
    EXPECT_EQ(q[40], (9 << 4) | 2);
    // The two unraised cards close up from slots 2 and 3 to slots 0 and 1.
    ASSERT_EQ(own.CardCount, 2);
    EXPECT_EQ(own.Slot[0].Card, static_cast<uint32_t>(Card(9, 2, 3)));
    EXPECT_EQ(own.Slot[1].Card, static_cast<uint32_t>(Card(5, 1, 4)));
    EXPECT_EQ(f.fl().ShownPlay.count(0), 2);
}

TEST_F(Choosing, CancelKeepsTheTurnAndARefusedReadingShowsTheNotice)
{
    auto& own = f.fl().Seats[0];
    own.CardCount = 1;
    own.Slot[0] = {static_cast<uint32_t>(Card(5, 1, 1)), 0};
    f.table.raise(0);
    f.fl().MyTurn = -1;
    f.fl().CanPlay = -1;
    readings(2, 1);
    f.fl().OpenChooser();
    f.fl().chooserWindow()->onCancel();
    EXPECT_FALSE(f.fl().ChooserVisible());
    EXPECT_TRUE(f.rig.form().view.form.Enabled());
    EXPECT_EQ(f.fl().CanPlay, -1);
    // Following a higher single: the reading does not beat it.
    f.fl().Beat.LastPlayType = 1;
    f.fl().Beat.LastPlayCount = 1;
    // Reading 0 carries rank 3, against 14 here.
    f.fl().Beat.LastPlayRanks[0] = 14;
    f.fl().OpenChooser();
    f.fl().ChooseReading(0);
    EXPECT_TRUE(f.fl().notice().visible());
    // Checked last, so it covers the cancel as well as the refusal: neither may leave a frame
    // queued.
    EXPECT_TRUE(f.queued().empty());
    f.fl().notice().form.widget()->grab().save(ArtifactPath("flow_notice.png"));
}
