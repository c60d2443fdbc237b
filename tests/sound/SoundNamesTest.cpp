// The names of the sound table and the folder a seat's phrase voice comes from.
#include "SoundRig.h"
#include "TableFrames.h"

#include "rules/CardCode.h"
#include "table/TableView.h"

#include "platform/core/Files.h"
#include "sound/SoundNames.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace sound;

TEST(SoundNames, SeatLinesResultsAndPhrases)
{
    EXPECT_EQ(SeatVoiceLine("2", 1, SeatLineKind::Bomb, 1), "v3pelk2010501.wav");
    EXPECT_EQ(SeatVoiceLine("3", 0, SeatLineKind::CardWarning, 2), "v3pelk3000602.wav");
    EXPECT_EQ(ResultVoice(true, false, 1), "dizhuwin1.wav");
    EXPECT_EQ(ResultVoice(false, true, 2), "wdizhufail2.wav");
    EXPECT_EQ(PhraseVoiceFile("2", 1, 2, 3), "v2010203.wav");
    EXPECT_EQ(PhraseVoiceFile("1", 0, 1, 12), "v1000112.wav");
    EXPECT_EQ(PhraseVoiceFile("1", 0, 1, 5), "v1000105.wav");
    // Nothing from a record or a frame that is out of range reaches a path.
    for (const QString& set : {QString(), QString("0"), QString("4"), QString("../1"), QString("12")}) {
        EXPECT_TRUE(SeatVoiceLine(set, 1, SeatLineKind::Bomb, 1).isEmpty()) << set.toStdString();
        EXPECT_TRUE(PhraseVoiceFile(set, 1, 1, 1).isEmpty()) << set.toStdString();
    }
    EXPECT_TRUE(PhraseVoiceFile("1", -1, 1, 1).isEmpty());
    EXPECT_TRUE(PhraseVoiceFile("1", 256, 1, 1).isEmpty());
    EXPECT_TRUE(PhraseVoiceFile("1", 1, 3, 1).isEmpty());
    EXPECT_TRUE(PhraseVoiceFile("1", 1, 1, 0).isEmpty());
    EXPECT_TRUE(PhraseVoiceFile("1", 1, 1, 256).isEmpty());
    EXPECT_TRUE(ResultVoice(true, false, 3).isEmpty());
}

TEST(SoundNames, PhraseVoiceFromTheDialectFolderOnlyForFourDigits)
{
    SoundRig s;
    s.snd().InitSoundPaths();
    const SoundFolders& f = s.folders();
    // The generated tree: 0027 has every phrase, 0031 the first list only.
    const struct { const char* code; const char* file; bool own; } cases[] = {
        {"0010", "v2010203.wav", false},
        {"0027", "v2010203.wav", true},
        {"0031", "v2010103.wav", true},
        {"0031", "v2010203.wav", false},   // not there: the standard voice
        {"0042", "v2010203.wav", false},   // no such folder
        {"27", "v2010203.wav", false},
        {"00271", "v2010203.wav", false},
        {"../0027", "v2010203.wav", false},
        {"0\\27", "v2010203.wav", false},
        {"", "v2010203.wav", false},
    };
    for (const auto& c : cases) {
        const QString path = PhraseVoicePath(f, c.code, c.file);
        const QString expect = c.own ? f.CommonSoundDir + c.code + "\\" + c.file : f.EffectsDir + c.file;
        EXPECT_EQ(path, expect) << c.code << " " << c.file;
        EXPECT_TRUE(platform::FileExists(path)) << path.toStdString();
    }
    EXPECT_TRUE(PhraseVoicePath(f, "0027", QString()).isEmpty());
}

namespace {

// A client at a three-seat table playing into the recording device.
struct TableSounds {
    SoundRig s;
    SeatedTable table{s.rig};
    table::TableView& view() { return s.rig.client->table().view(); }
    flow::SeatRecord& own() { return s.rig.fl().Seats[0]; }
    // The combination sounds played since `from`: files of the card and
    // effects folders (a seat's own voice lines left out), by folder.
    std::vector<std::string> heard(size_t from)
    {
        std::vector<std::string> out;
        const auto& plays = s.rec->Plays();
        for (size_t i = from; i < plays.size(); ++i) {
            QString file = plays[i].file;
            if (file.startsWith(s.folders().CardSoundDir))
                out.push_back("card/" + file.mid(s.folders().CardSoundDir.size()).toStdString());
            else if (file.startsWith(s.folders().EffectsDir))
                out.push_back("fx/" + file.mid(s.folders().EffectsDir.size()).toStdString());
        }
        return out;
    }
    size_t mark() const { return s.rec->Plays().size(); }
    // Another seat plays n cards of a type (ids from 100 on), the turn going to `next`.
    void otherPlays(uint8_t seat, uint8_t next, int type, int n)
    {
        std::vector<uint32_t> cards;
        for (int k = 0; k < n; ++k)
            cards.push_back(CardCodeOf(3 + k, 1, nextId++));
        table.dispatch(PlayReportFrame(seat, next, false, uint8_t(type), cards));
    }
    // The others pass and the own seat leads a new trick.
    void ownLead() { table.dispatch(PlayReportFrame(4, 1, true)); }
    // Raises one own card of each rank and plays them with the Play
    // button: what the play sounded (nothing when it was not made).
    std::vector<std::string> ownPlays(const std::vector<int>& ranks)
    {
        for (int r : ranks) {
            for (int j = 0; j < own().CardCount; ++j) {
                const auto code = rules::CardCode(own().Slot[size_t(j)].Card);
                const int m = own().Slot[size_t(j)].Image;
                if (rules::CardRank(code) == r && !view().IsRaised(m)) {
                    press(view().cardImage0[m].widget());
                    break;
                }
            }
        }
        const int16_t before = own().CardCount;
        const size_t from = mark();
        press(view().Operation[0].widget());
        if (own().CardCount != before - int16_t(ranks.size()))
            return {"not played"};
        return heard(from);
    }
    static void press(QWidget* w)
    {
        const QPointF at(5, 5);
        QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(w, &up);
    }
    int nextId = 60;   // ids stay below 128
};

} // namespace

TEST(SoundNames, CombinationSoundsOfThePlaysAtTheTable)
{
    // Another seat's combinations: the announcement on channel 3, a single
    // the click on the main channel, the two jokers nothing. Two tables, so
    // that no seat runs short of cards (its warnings have sounds of their own).
    struct Row {
        uint8_t seat;
        int type, cards;
        std::vector<std::string> heard;
    };
    const std::vector<std::vector<Row>> tables = {
        {{2, 3, 5, {"card/shunzi.wav"}}, {4, 4, 6, {"card/liandui.wav"}}, {2, 6, 6, {"card/feiji.wav"}},
         {4, 8, 6, {"card/sidai.wav"}}},
        {{2, 7, 5, {"card/sandai.wav"}}, {4, 12, 2, {}}, {2, 1, 1, {"fx/sys070.wav"}}},
    };
    for (const auto& rows : tables) {
        TableSounds t;
        ASSERT_TRUE(t.table.seat());
        ASSERT_TRUE(t.table.deal(PlainHand(), 2));   // the left seat leads
        for (const Row& r : rows) {
            const size_t from = t.mark();
            t.otherPlays(r.seat, r.seat == 2 ? 4 : 2, r.type, r.cards);
            EXPECT_EQ(t.heard(from), r.heard) << r.type << " " << r.cards;
            if (!r.heard.empty()) {
                EXPECT_TRUE(QFile::exists(t.s.rec->Plays().back().file));
            }
            if (r.type == 1) {
                EXPECT_EQ(t.s.mainFile(), t.s.folders().EffectsDir + "sys070.wav");
            }
        }
        if (&rows != &tables.back())
            continue;

        // The own straight: on channel 3.
        t.ownLead();
        EXPECT_EQ(t.ownPlays({3, 4, 5, 6, 7}), std::vector<std::string>{"card/shunzi.wav"});

        // Effects off: another seat's announcement and click stay silent,
        // the own single still sounds, the own straight does not.
        t.s.snd().EffectsOn = 0;
        const size_t from = t.mark();
        t.otherPlays(2, 4, 3, 5);
        t.otherPlays(4, 2, 1, 1);
        EXPECT_TRUE(t.heard(from).empty());
        t.ownLead();
        EXPECT_EQ(t.ownPlays({15}), std::vector<std::string>{"fx/sys070.wav"});
        t.ownLead();
        EXPECT_TRUE(t.ownPlays({8, 9, 10, 11, 12}).empty());
    }
}
