// The names of the sound table and the folder a seat's phrase voice comes from.
#include "SoundRig.h"

#include "platform/core/Files.h"
#include "sound/SoundNames.h"

#include <QDir>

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

TEST(SoundNames, CombinationSoundsAndTheTwoJokers)
{
    SoundRig s;
    ASSERT_TRUE(s.start());
    sound::Sound& snd = s.snd();
    const auto& f = s.folders();
    s.rec->ClearPlays();

    snd.PlayCombinationSound(3, 5, false);   // another seat's straight
    ASSERT_EQ(s.rec->Plays().size(), 1u);
    EXPECT_EQ(s.rec->Plays().back().file, f.CardSoundDir + "shunzi.wav");
    EXPECT_EQ(s.rec->Plays().back().volume, -1200);
    EXPECT_EQ(snd.SoundPath, f.CardSoundDir + "shunzi.wav");

    snd.PlayCombinationSound(12, 2, false);   // the two jokers: nothing, no stale path
    EXPECT_EQ(s.rec->Plays().size(), 1u);
    EXPECT_TRUE(snd.SoundPath.isEmpty());

    const struct { int type, cards; const char* file; } rows[] = {
        {4, 6, "liandui.wav"}, {5, 4, "sandai.wav"}, {7, 5, "sandai.wav"}, {6, 6, "feiji.wav"}, {8, 6, "sidai.wav"},
    };
    for (const auto& r : rows) {
        snd.PlayCombinationSound(r.type, r.cards, false);
        EXPECT_EQ(s.rec->Plays().back().file, f.CardSoundDir + r.file) << r.type << " " << r.cards;
        EXPECT_TRUE(QFile::exists(s.rec->Plays().back().file));
    }

    // A single: the click on the main channel for another seat, on channel 3 for the own.
    snd.PlayCombinationSound(1, 1, false);
    EXPECT_EQ(s.mainFile(), f.EffectsDir + "sys070.wav");
    snd.PlayCombinationSound(2, 2, true);
    EXPECT_EQ(s.rec->Plays().back().volume, -1200);

    // Effects off: the announcements and another seat's click stay silent,
    // the own single still sounds.
    snd.EffectsOn = 0;
    const auto n = s.rec->Plays().size();
    snd.PlayCombinationSound(3, 5, false);
    snd.PlayCombinationSound(3, 5, true);
    snd.PlayCombinationSound(1, 1, false);
    EXPECT_EQ(s.rec->Plays().size(), n);
    snd.PlayCombinationSound(1, 1, true);
    EXPECT_EQ(s.rec->Plays().size(), n + 1);
}
