// The history board of the assembled client: a double click on a hand's
// row loads that hand from the hand records file into the score board.
#include "ChatRig.h"
#include "ClientRig.h"
#include "Mouse.h"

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
