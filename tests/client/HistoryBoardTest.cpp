// The history board of the assembled client: a double click on a hand's
// row loads that hand from the hand records file into the score board, and
// the rows and totals keep to their players from one table to the next.
#include "ChatRig.h"
#include "ClientRig.h"
#include "Mouse.h"
#include "TableFrames.h"
#include "Utf8.h"

#include "chat/HeroBoard.h"
#include "chat/ScoreBoard.h"
#include "platform/core/IniFile.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(HistoryBoard, DoubleClickOnAHandLoadsItFromTheHandRecords)
{
    ClientRig rig;
    ASSERT_TRUE(rig.start(NoServerLine()));
    // Hand 2 in the records file beside the program, as a settlement leaves it.
    platform::classIniFile records;
    records.setINIFileName(rig.client->programFolder() + "/info.qn");
    for (int list : {0, 1, 2, 4, 5, 6}) {
        records.WriteIniKey("juNum:2", QString("count( %1 )").arg(list), "2");
        for (int j = 0; j < 2; ++j)
            records.WriteIniKey("juNum:2", QString("count( %1 )( %2 )").arg(list).arg(j),
                                QString("h2 %1.%2").arg(list).arg(j));
    }
    chat::Chat& chat = rig.client->chat();
    for (const char* n : {"1", "2", "3"})
        chat.AddHeroNum(n);
    chat.score().State(4)->AddItem("last hand");
    chat.score().form.Move(3000, 2000);
    chat.score().Hide();
    chat.ShowHeroCentred();

    chattest::doubleClickRow(*chat.hero().Num, 1);
    EXPECT_TRUE(chat.score().Visible());
    EXPECT_DOUBLE_EQ(chat.score().form.Left(), 3000);   // where it last stood
    EXPECT_EQ(chattest::rowsOf(*chat.score().State(4)), (QStringList{"h2 4.0", "h2 4.1"}));
    EXPECT_EQ(chattest::rowsOf(*chat.score().State(0)), (QStringList{"h2 0.0", "h2 0.1"}));
}

// Two tables of one session, with other players beside the own seat: each
// column shows the rows and the total of the player seated there, his rows
// from another seat included; a player who never played shows none.
TEST(HistoryBoard, EachRowAndTotalStaysWithThePlayerItWasPlayedWith)
{
    ClientRig rig;
    SeatedTable table(rig);
    ASSERT_TRUE(table.seat());   // own bit 1, left02 at bit 2, right04 at bit 4
    ASSERT_TRUE(table.deal(PlainHand(7), 2));
    table.dispatch(SettlementFrame({{1, true, 100, 100}, {2, false, 60, 60}, {4, false, 40, 40}}));
    chat::Hero& hero = rig.client->chat().hero();
    auto grade = [](const char* coins) {   // padded on the left to 10
        const QString t = u(coins);
        return QString(10 - t.size(), ' ') + t;
    };
    ASSERT_EQ(chattest::rowsOf(*hero.Grade[1]), QStringList{grade("-60金币")});
    ASSERT_EQ(chattest::rowsOf(*hero.Grade[2]), QStringList{grade("-40金币")});

    // The server closes the table and seats the player at bit 2 of the next:
    // right04 (bit 4) is the left neighbour now, next01 (bit 1) the right.
    table.dispatch(NoticeFrame("table closed"));
    ASSERT_TRUE(rig.hall->post(TableCaption, shell::HallMsgConnect));
    ASSERT_TRUE(rig.tickUntil([&] { return rig.sh().LoggedIn == -1 && rig.sh().LinkWatchOn(); }));
    table.dispatch(LoginAcceptedFrame());
    table.dispatch(PlayerRecordFrame(2, 2, "user01"));
    table.dispatch(PlayerRecordFrame(2, 4, "right04"));
    table.dispatch(PlayerRecordFrame(2, 1, "next01"));
    ASSERT_EQ(rig.fl().PlayersPresent, 3);
    EXPECT_EQ(hero.ID[1]->Caption(), "nright04");
    EXPECT_EQ(chattest::rowsOf(*hero.Grade[1]), QStringList{grade("-40金币")});
    EXPECT_EQ(hero.sunScore[1]->Caption(), "-40");
    EXPECT_EQ(hero.ID[2]->Caption(), "nnext01");
    EXPECT_EQ(chattest::rowsOf(*hero.Grade[2]), QStringList{QString()});
    EXPECT_EQ(hero.sunScore[2]->Caption(), QString());

    ASSERT_TRUE(table.deal(PlainHand(7), 2));
    table.dispatch(SettlementFrame({{2, false, 30, 30}, {4, true, 50, 50}, {1, false, 20, 20}}));
    EXPECT_EQ(chattest::rowsOf(*hero.Num), (QStringList{QString(8, ' ') + "1", QString(8, ' ') + "2"}));
    EXPECT_EQ(chattest::rowsOf(*hero.Grade[0]), (QStringList{grade("100金币"), grade("-30金币")}));
    EXPECT_EQ(chattest::rowsOf(*hero.Grade[1]), (QStringList{grade("-40金币"), grade("50金币")}));
    EXPECT_EQ(chattest::rowsOf(*hero.Grade[2]), (QStringList{QString(), grade("-20金币")}));
    EXPECT_EQ(hero.sunScore[0]->Caption(), "70");
    EXPECT_EQ(hero.sunScore[1]->Caption(), "10");
    EXPECT_EQ(hero.sunScore[2]->Caption(), "-20");
    EXPECT_EQ(rig.fl().SessionTotals, (std::array<double, 3>{70, 10, -20}));
    rig.client->chat().ShowHeroCentred();
    hero.form.widget()->grab().save(ArtifactPath("history_two_tables.png"));
}
