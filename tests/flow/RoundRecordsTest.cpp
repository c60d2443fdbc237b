// The hand records file on real files in a temporary folder.
#include "flow/RoundRecords.h"
#include "Utf8.h"

#include "platform/core/Files.h"
#include "platform/core/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace flow;

namespace {

// Saves score sheets to an ini file in a temporary folder and loads them back, checking both the
// keys on disk and the lists in memory. A hand is one section, juNum and its number, in which each
// list has a count key and then one key per line. Loading reads the lists in order and stops at
// the first count it cannot use, leaving the rest of the sheet as the caller had it. The folder
// belongs to the fixture, so a test starts without a file and leaves none behind.
struct Records : ::testing::Test {
    QTemporaryDir dir;
    QString file() const { return RoundRecordFile(dir.path()); }
    static ScoreSheet Sample()
    {
        ScoreSheet s;
        // Leading spaces, an empty line and a line of one space are what the way through the file
        // can change, so the sample holds all three.
        s.State[0] = {u("   初始：1000金币"), "", u("房间番数：5金币"), " "};
        s.State[1] = {u("   初始：2000金币")};
        s.State[2] = {};
        s.State[4] = {u("最终分：-10金币")};
        s.State[5] = {u("最终分：10金币")};
        s.State[6] = {""};
        return s;
    }
    platform::classIniFile ini() const
    {
        // A new object is pointed at the same file on each call, so the checks do not lean on one
        // the saving code used.
        platform::classIniFile i;
        i.setINIFileName(file());
        return i;
    }
};

} // namespace

TEST_F(Records, KeysAndTheTrimmedReadBack)
{
    SaveRoundRecord(file(), 1, Sample());
    EXPECT_EQ(RoundRecordFile("/a/b"), "/a/b/info.qn");
    EXPECT_EQ(ini().GetIniKey("juNum:1", "count( 0 )"), "4");
    EXPECT_EQ(ini().GetIniKey("juNum:1", "count( 0 )( 2 )"), u("房间番数：5金币"));
    // An empty list still writes its count. Without that 0 the load would stop here and never
    // reach the lists after it.
    EXPECT_EQ(ini().GetIniKey("juNum:1", "count( 2 )"), "0");

    ScoreSheet back;
    back.State[5] = {"a", "b", "c"};   // longer than the record: cut from the end
    LoadRoundRecord(file(), 1, back);
    // Two changes on the way back: the leading spaces are trimmed, and the empty line returns as
    // one space. The number of lines stays at 4.
    EXPECT_EQ(back.State[0], (QStringList{u("初始：1000金币"), " ", u("房间番数：5金币"), " "}));
    EXPECT_EQ(back.State[2], QStringList{});
    EXPECT_EQ(back.State[5], QStringList{u("最终分：10金币")});
    EXPECT_EQ(back.State[6], QStringList{" "});
}

TEST_F(Records, NothingForHandZeroOrAMissingSectionAndAStopAtAMissingCount)
{
    SaveRoundRecord(file(), 3, Sample());
    ScoreSheet keep;
    keep.State[0] = {"kept"};
    // Hand 0 has no record and hand 7 has no section; both must leave the sheet as it was, not
    // clear it.
    LoadRoundRecord(file(), 0, keep);
    LoadRoundRecord(file(), 7, keep);
    EXPECT_EQ(keep.State[0], QStringList{"kept"});

    // Lists 0 and 1 come before the missing count and are loaded; list 4 comes after it and keeps
    // the caller's text.
    ini().DelIniKey("juNum:3", "count( 2 )");
    keep.State[4] = {"kept4"};
    LoadRoundRecord(file(), 3, keep);
    EXPECT_EQ(keep.State[1], QStringList{u("初始：2000金币")});
    EXPECT_EQ(keep.State[4], QStringList{"kept4"});
}

TEST_F(Records, ACountThatIsNoPlainNumberStopsTheLoad)
{
    // These cover a sign, a fraction, letters, a value too large for a 32-bit integer and digits
    // followed by a letter. 101 is a plain number but over the limit for lines in a list.
    for (const char* bad : {"-1", "1.5", "abc", "101", "99999999999", "2x"}) {
        // Saved anew for each value, so that the count of list 0 is the one bad key in the record.
        SaveRoundRecord(file(), 2, Sample());
        ini().WriteIniKey("juNum:2", "count( 0 )", QString::fromLatin1(bad));
        ScoreSheet s;
        s.State[0] = {"kept"};
        s.State[1] = {"kept1"};
        LoadRoundRecord(file(), 2, s);
        EXPECT_EQ(s.State[0], QStringList{"kept"}) << bad;
        // List 1 has a good count in the file, but list 0 is read first and its bad count ends the
        // load.
        EXPECT_EQ(s.State[1], QStringList{"kept1"}) << bad;
    }
}

TEST_F(Records, AShorterListGrowsAndAFailedWriteStaysSilent)
{
    SaveRoundRecord(file(), 1, Sample());
    ScoreSheet s;
    LoadRoundRecord(file(), 1, s);
    EXPECT_EQ(s.State[0].size(), 4);
    // A folder that cannot be written: nothing is reported, nothing is made.
    SaveRoundRecord(dir.path() + "/missing/folder/info.qn", 1, Sample());
    EXPECT_FALSE(platform::FileExists(dir.path() + "/missing/folder/info.qn"));
}

// Files of the build before this one hold an empty row between the tax and
// the final score: such a hand still reads back as it was written, beside
// a hand written now.
TEST_F(Records, AHandWithTheEarlierEmptyRowBeforeTheFinalScoreReadsBack)
{
    const QStringList earlier{u("总分:30金币"), "", u("扣税：5%"), "", u("最终分：25金币")};
    QList<std::pair<QString, QString>> keys;
    // The keys are built by hand because this layout must not depend on what the present saving
    // code writes. Empty lists get their count of 0 too, or the load would stop after list 0.
    for (int list : ScoreSheet::Lists) {
        const QStringList lines = list == 0 ? earlier : QStringList{};
        keys.append({QString("count( %1 )").arg(list), QString::number(lines.size())});
        for (int j = 0; j < lines.size(); ++j)
            keys.append({QString("count( %1 )( %2 )").arg(list).arg(j), lines[j]});
    }
    ini().WriteIniKeys("juNum:1", keys);
    ScoreSheet now;
    now.State[0] = {u("总分:30金币"), "", u("扣税：5%"), u("最终分：25金币")};
    SaveRoundRecord(file(), 2, now);

    ScoreSheet back;
    LoadRoundRecord(file(), 1, back);
    EXPECT_EQ(back.State[0], (QStringList{u("总分:30金币"), " ", u("扣税：5%"), " ", u("最终分：25金币")}));
    LoadRoundRecord(file(), 2, back);
    // Four lines here against five above: the count in each section decides, so both layouts can
    // stand in one file.
    EXPECT_EQ(back.State[0], (QStringList{u("总分:30金币"), " ", u("扣税：5%"), u("最终分：25金币")}));
    EXPECT_EQ(ini().GetIniKey("juNum:2", "count( 0 )"), "4");
}
