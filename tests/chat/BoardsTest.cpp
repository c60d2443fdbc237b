// The score and history boards: the lists that move together, a past hand
// opened from the hand records file, the toolbar's toggles and the resets;
// and the player information card.
#include "ChatRig.h"
#include "Mouse.h"

#include "chat/HeroBoard.h"
#include "chat/InfoCard.h"
#include "chat/ScoreBoard.h"
#include "platform/core/IniFile.h"

#include <gtest/gtest.h>

using chattest::ChatRig;
using chattest::rowsOf;
using chattest::clickRow;

namespace {

// Fills the history board's parallel lists with made-up hands, sends real mouse events or Chat
// calls to the boards and the player card, and reads the resulting widget state back. BoardRig
// extends ChatRig and may still change playerCount in its constructor, because the chat reads it
// through a callback. A click on one list has to carry its row and scroll position to the others,
// and a double click passes a hand number to onLoadRound, which refills the score board before it
// is looked at. The card tests need no hands and use placeFor or the plain ChatRig.
struct BoardRig : ChatRig {
    // Fills the first `columns` Grade lists only, while lists() returns all three; with columns =
    // 2 the third stays empty. With hands = 0 every list is empty and there is no row to aim a
    // click at.
    BoardRig(int hands, int columns = 3)
    {
        playerCount = columns;
        chat::Hero& h = chat->hero();
        for (int r = 0; r < hands; ++r) {
            // Pads the number to nine characters, so hand 4 is eight spaces and a 4, the same form
            // that AddHeroNum is given further down.
            h.Num->AddItem(QString::number(r + 1).rightJustified(9));
            // The text tells row and column apart: row 3, column 2 reads 金币32.
            for (int i = 0; i < columns; ++i)
                h.Grade[static_cast<size_t>(i)]->AddItem(QStringLiteral("金币") + QString::number(10 * r + i));
        }
        // The lists must be on view before a test clicks, since click points come from the row
        // rectangles of the laid-out view.
        h.form.Show();
    }
    chat::Hero& hero() { return chat->hero(); }
    std::vector<platform::ListBox*> lists()
    {
        return {hero().Num.get(), hero().Grade[0].get(), hero().Grade[1].get(), hero().Grade[2].get()};
    }
};

} // namespace

TEST(HeroBoard, ClickOnAHandNumberSelectsThatRowEverywhere)
{
    BoardRig rig(5);
    clickRow(*rig.hero().Num, 2);
    for (platform::ListBox* l : rig.lists()) {
        EXPECT_EQ(l->ListIndex(), 2);
        EXPECT_EQ(l->TopIndex(), 0);
    }
}

// Only Grade[1] is scrolled by hand. The other lists must take over its top row 20 as well as the
// selected row 25 when it is clicked.
TEST(HeroBoard, ListsScrollTogether)
{
    BoardRig rig(40);
    rig.hero().Grade[1]->setTopIndex(20);
    // Stops the test if the list did not scroll, as row 25 would then not be where the click is
    // meant to land.
    ASSERT_EQ(rig.hero().Grade[1]->TopIndex(), 20);
    clickRow(*rig.hero().Grade[1], 25);
    for (platform::ListBox* l : rig.lists()) {
        EXPECT_EQ(l->ListIndex(), 25);
        EXPECT_EQ(l->TopIndex(), 20);
    }
}

// With two seats Grade[2] has no rows, so its index stays -1 whichever of the filled lists is
// clicked.
TEST(HeroBoard, TwoSeatsLeaveTheThirdColumnAlone)
{
    BoardRig rig(3, 2);
    clickRow(*rig.hero().Grade[1], 0);
    EXPECT_EQ(rig.hero().Num->ListIndex(), 0);
    EXPECT_EQ(rig.hero().Grade[0]->ListIndex(), 0);
    EXPECT_EQ(rig.hero().Grade[2]->ListCount(), 0);
    EXPECT_EQ(rig.hero().Grade[2]->ListIndex(), -1);
    clickRow(*rig.hero().Num, 2);
    EXPECT_EQ(rig.hero().Grade[0]->ListIndex(), 2);
    EXPECT_EQ(rig.hero().Grade[1]->ListIndex(), 2);
    EXPECT_EQ(rig.hero().Grade[2]->ListIndex(), -1);
}

TEST(HeroBoard, AListThatLacksTheRowLosesItsSelection)
{
    BoardRig rig(40);
    chat::Hero& h = rig.hero();
    for (int r = 0; r < 35; ++r)
        h.Grade[2]->RemoveItem(h.Grade[2]->ListCount() - 1);   // five rows left
    // Selects a row first, so that the -1 expected below shows a selection being cleared and not
    // one that never existed.
    h.Grade[2]->setListIndex(1);
    h.Num->setTopIndex(20);
    ASSERT_EQ(h.Num->TopIndex(), 20);
    clickRow(*h.Num, 26);
    EXPECT_EQ(h.Grade[0]->ListIndex(), 26);
    EXPECT_EQ(h.Grade[2]->ListIndex(), -1);
    // Rows 0 to 4 are left, so top row 20 is out of reach here; any top row up to 4 will do, while
    // the full lists must still reach 20.
    EXPECT_LE(h.Grade[2]->TopIndex(), 4);
    EXPECT_EQ(h.Grade[0]->TopIndex(), 20);
}

// Follows one hand from the double click through the hand number and the records file into the
// score board's lists.
TEST(HeroBoard, DoubleClickOpensThatHandFromTheHandRecords)
{
    BoardRig rig(5);
    // The hand records file as the settlement writes it.
    platform::classIniFile records;
    records.setINIFileName(rig.folder.path() + "/info.qn");
    // Index 3 is left out because the score board has no list there: State(3) is null.
    for (int i : {0, 1, 2, 4, 5, 6}) {
        // The blanks inside the brackets are part of the key, so the reader below has to build
        // exactly the same string. For list 5 the count key is "count( 5 )" and its rows are
        // "count( 5 )( 0 )" and "count( 5 )( 1 )".
        records.WriteIniKey("juNum:4", QString("count( %1 )").arg(i), "2");
        for (int j = 0; j < 2; ++j)
            records.WriteIniKey("juNum:4", QString("count( %1 )( %2 )").arg(i).arg(j), QString("hand4 %1.%2").arg(i).arg(j));
    }
    // The reader the app wires: the score board's lists from section juNum:n.
    rig.onLoadRound = [&](int n) {
        chat::Score& score = rig.chat->score();
        const QString section = "juNum:" + QString::number(n);
        for (int i : {0, 1, 2, 4, 5, 6}) {
            const int count = records.GetIniKey(section, QString("count( %1 )").arg(i)).toInt();
            score.State(i)->Clear();
            for (int j = 0; j < count; ++j)
                score.State(i)->AddItem(records.GetIniKey(section, QString("count( %1 )( %2 )").arg(i).arg(j)));
        }
    };
    // Moves the window away from the centre, so that Left shows whether opening a hand leaves the
    // position alone, unlike ToggleScore, which centres it.
    rig.chat->score().form.Move(3000, 2000);
    chattest::doubleClickRow(*rig.hero().Grade[2], 3);
    // Row 3 holds hand number 4. A double click also delivers a plain click first, so exactly one
    // entry means that the plain click loads nothing.
    EXPECT_EQ(rig.loadedHands, std::vector<int>{4});
    EXPECT_TRUE(rig.chat->score().Visible());
    EXPECT_DOUBLE_EQ(rig.chat->score().form.Left(), 3000);   // where it last stood
    EXPECT_EQ(rowsOf(*rig.chat->score().State(5)), (QStringList{"hand4 5.0", "hand4 5.1"}));
}

TEST(HeroBoard, DoubleClickOnAnEmptyHistoryShowsTheScoreBoardAsItWas)
{
    BoardRig rig(0);
    rig.chat->score().State(0)->AddItem("last hand");
    // Without rows there is no row rectangle to take a point from, so the click goes to a fixed
    // spot in the viewport.
    chattest::doubleClick(chattest::viewOf(*rig.hero().Num)->viewport(), QPoint(10, 10));
    EXPECT_TRUE(rig.loadedHands.empty());
    EXPECT_TRUE(rig.chat->score().Visible());
    EXPECT_EQ(rowsOf(*rig.chat->score().State(0)), QStringList{"last hand"});
}

TEST(Boards, ToggleCentresOnTheTableAndResetEmpties)
{
    BoardRig rig(3);
    // The rig has already shown the board; hidden first, it is opened by the first toggle and
    // closed by the second.
    rig.hero().Hide();
    rig.chat->SetHeroTotal(1, "-250");
    // Index 3 is past the last column. The call must be harmless and leave column 1 with its
    // total.
    rig.chat->SetHeroTotal(3, "none");
    EXPECT_EQ(rig.hero().sunScore[1]->Caption(), "-250");
    rig.chat->ToggleHero();
    EXPECT_TRUE(rig.hero().Visible());
    // Half of the space left over in the 15600 by 11940 table window: (15600 - 7905) / 2 = 3847.5
    // and (11940 - 5760) / 2 = 3090.
    EXPECT_DOUBLE_EQ(rig.hero().form.Left(), (15600 - 7905) / 2.0);
    EXPECT_DOUBLE_EQ(rig.hero().form.Top(), (11940 - 5760) / 2.0);
    rig.chat->ToggleHero();
    EXPECT_FALSE(rig.hero().Visible());
    rig.chat->ToggleScore();
    EXPECT_DOUBLE_EQ(rig.chat->score().form.Left(), (15600 - 6960) / 2.0);
    EXPECT_DOUBLE_EQ(rig.chat->score().form.Top(), (11940 - 6450) / 2.0);
    // An index without a list gives a null pointer, both for the gap at 3 and past the end at 7,
    // so callers have to test the result.
    EXPECT_EQ(rig.chat->score().State(3), nullptr);
    EXPECT_EQ(rig.chat->score().State(7), nullptr);

    rig.chat->ShowHeroCentred();
    rig.chat->Lbchat_Click();
    // The argument is a bit mask. Score, history and log are all open at this point, and the log
    // must survive because its bit is not set.
    rig.chat->HidePopups(chat::Chat::PopupScore | chat::Chat::PopupHero);
    EXPECT_FALSE(rig.chat->score().Visible());
    EXPECT_FALSE(rig.hero().Visible());
    EXPECT_TRUE(rig.chat->talk().Visible());
    rig.chat->HidePopups(chat::Chat::PopupTalk);
    EXPECT_FALSE(rig.chat->talk().Visible());

    rig.chat->SetScoreList(4, {"x", "y"});
    // Index 3 has no list behind it, so these rows are dropped.
    rig.chat->SetScoreList(3, {"no such list"});
    EXPECT_EQ(rowsOf(*rig.chat->score().State(4)), (QStringList{"x", "y"}));
    rig.chat->SetSeatIdentity(1, QStringLiteral("乙"), 240);
    EXPECT_EQ(rig.hero().ID[1]->Caption(), QStringLiteral("乙"));
    EXPECT_FALSE(rig.chat->score().Tou[1]->Picture().isNull());
    rig.chat->AddHeroNum("        4");
    rig.chat->AddHeroGrade(2, QStringLiteral("金币10"));
    // There is no fifth column; this row must vanish without disturbing the others.
    rig.chat->AddHeroGrade(5, "none");
    // Three rows from the rig and one added make four, so the new row has index 3.
    EXPECT_EQ(rig.hero().Num->ListCount(), 4);
    EXPECT_EQ(rig.hero().Grade[2]->List(3), QStringLiteral("金币10"));
    // At this point Num and Grade[2] hold four rows and the other two lists three; the reset has
    // to empty them all, hide both windows and take back the name and picture set for seat 1.
    rig.chat->ResetSession();
    EXPECT_FALSE(rig.chat->score().Visible());
    EXPECT_FALSE(rig.hero().Visible());
    for (platform::ListBox* l : rig.lists())
        EXPECT_EQ(l->ListCount(), 0);
    EXPECT_TRUE(rig.hero().sunScore[0]->Caption().isEmpty());
    EXPECT_EQ(rig.chat->score().State(4)->ListCount(), 0);
    EXPECT_TRUE(rig.chat->score().ID[1]->Caption().isEmpty());
    EXPECT_TRUE(rig.chat->score().Tou[1]->Picture().isNull());
}

TEST(InfoCard, PlacesBySeatAndScale)
{
    const chat::TableGeometry large{0, 0, 15600, 11940, 120, 300, 15360, 11520, 1.0f, 1.0f, 0};
    chat::TableGeometry small = large;
    // 0.78125 is 25/32, which a float holds exactly, so the scale adds no rounding error and the
    // tolerance of 1e-9 can stay this tight.
    small.ScaleX = small.ScaleY = 0.78125f;
    // The tops are 300 plus a share of 11940: 0.42 gives 5314.8 and 0.11 gives 1613.4. Only seat 0
    // changes its share with the scale, to 0.3 or 3882. Seat 2 moves sideways instead, from 12320
    // to 120 + 10400 + 703.125 = 11223.125.
    struct Case {
        int seat;
        const chat::TableGeometry* g;
        double left, top;
    } cases[] = {
        {0, &large, 120, 5314.8},
        {1, &large, 120, 1613.4},
        {2, &large, 12320, 1613.4},
        {0, &small, 120, 300 + 0.3 * 11940},
        {2, &small, 120 + 10400 + 900 * 0.78125, 1613.4},
    };
    for (const Case& c : cases) {
        const QPointF at = chat::Information::placeFor(c.seat, *c.g);
        EXPECT_NEAR(at.x(), c.left, 1e-9) << c.seat;
        EXPECT_NEAR(at.y(), c.top, 1e-9) << c.seat;
    }
}

// Fills seat 1 with awkward values: markup that must appear as typed, a 15-digit credit that must
// not turn into an exponent, zero logins and a negative win count.
TEST(InfoCard, HoverShowsTheSeatsRecordAndAShownCardStays)
{
    ChatRig rig;
    rig.seats[1].Sex = 0;
    rig.seats[1].Location = "<b>city</b>";
    rig.seats[1].PlayerScore = 250;
    rig.seats[1].Credit = 123456789012345.0;
    rig.seats[1].Logins = 0;
    rig.seats[1].Wins = -3;
    rig.seats[2].Sex = 1;
    chat::Information& card = rig.chat->information();
    rig.chat->Tou_MouseMove(1);
    ASSERT_TRUE(card.Visible());
    EXPECT_DOUBLE_EQ(card.form.Left(), 120);
    EXPECT_NEAR(card.form.Top(), 1613.4, 1e-9);
    QStringList values;
    for (auto& v : card.Inf)
        values << v->Caption();
    EXPECT_EQ(values, (QStringList{QStringLiteral("乙"), QStringLiteral("女"), "<b>city</b>", "250", "123456789012345",
                                   "0", "0", "-3", "0"}));
    EXPECT_EQ(card.Inf[0]->FontSize(), 12);

    rig.chat->Tou_MouseMove(2);   // the card on view stays at seat 1
    EXPECT_EQ(card.Inf[0]->Caption(), QStringLiteral("乙"));
    // A card on view ignores other seats, so it has to be hidden before hovering over seat 2 can
    // fill and move it.
    rig.chat->HideInformation();
    rig.chat->Tou_MouseMove(2);
    EXPECT_EQ(card.Inf[0]->Caption(), QStringLiteral("丙"));
    EXPECT_EQ(card.Inf[1]->Caption(), QStringLiteral("男"));
    EXPECT_DOUBLE_EQ(card.form.Left(), 12320);

    rig.chat->HideInformation();
    // A seat without a nickname counts as empty and shows no card. Seat 7 does not exist, and the
    // rig's seat callback throws for it, so the index must be rejected before the seat is asked
    // for.
    rig.seats[2].Nickname.clear();
    rig.chat->Tou_MouseMove(2);
    rig.chat->Tou_MouseMove(7);
    EXPECT_FALSE(card.Visible());
}
