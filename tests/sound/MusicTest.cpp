// The music of a whole client: started by the start-up, stopped for good by
// the first minimise and by the first effect.
#include "SoundRig.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Music, StartedAtStartUpAndStoppedWhenTheWindowIsShownMinimised)
{
    SoundRig s;
    ASSERT_TRUE(s.start());
    ASSERT_NE(s.rec, nullptr);
    ASSERT_FALSE(s.rec->Plays().empty());
    const auto& first = s.rec->Plays().front();
    EXPECT_EQ(first.file, s.folders().SoundFiles[1]);
    EXPECT_TRUE(first.looping);
    EXPECT_EQ(first.volume, 0);
    EXPECT_TRUE(QFile::exists(first.file)) << first.file.toStdString();
    // The start-up shows the window minimised: the music stops and rewinds.
    auto st = s.mainState();
    ASSERT_TRUE(st);
    EXPECT_FALSE(st->playing);
    EXPECT_TRUE(st->rewound);
    // Restoring does not bring it back.
    s.rig.form().setMinimized(false);
    EXPECT_FALSE(s.mainState()->playing);
    EXPECT_EQ(s.rec->Plays().size(), 1u);
}

TEST(Music, TheFirstEffectTakesTheMainChannel)
{
    SoundRig s;
    ASSERT_TRUE(s.start());
    s.rig.form().setMinimized(false);
    s.snd().vosSet().Command2Click(sound::VosSet::MusicRow);   // off
    s.snd().vosSet().Command2Click(sound::VosSet::MusicRow);   // on again
    ASSERT_TRUE(s.mainState()->playing);
    EXPECT_TRUE(s.mainState()->looping);

    s.snd().PlayMainSound(s.folders().EffectsDir + "sys020.wav", 0);
    s.snd().SetMainVolume(3000);
    EXPECT_EQ(s.mainFile(), s.folders().EffectsDir + "sys020.wav");
    EXPECT_FALSE(s.mainState()->looping);
    EXPECT_EQ(s.rec->LiveChannels(), 1u);
}

TEST(Music, UnloadStopsTheMainChannel)
{
    SoundRig s;
    ASSERT_TRUE(s.start());
    s.snd().vosSet().Command2Click(sound::VosSet::MusicRow);
    s.snd().vosSet().Command2Click(sound::VosSet::MusicRow);
    ASSERT_TRUE(s.mainState()->playing);
    s.rig.client->entry([&] { s.rig.form().Form_Unload(); });
    EXPECT_TRUE(s.rig.client->ended());
    EXPECT_FALSE(s.mainState()->playing);
}
