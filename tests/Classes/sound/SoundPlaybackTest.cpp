/*
 * Checks which calls sound playback makes to the audio engine for a given sound id. A small sounds
 * table is written and loaded for each test, and a recording backend stands in for real audio, so
 * paths, loop flags and handles can be read back. The global switch soundEnabled is shared by the
 * tests and has to be put back after use.
 */
#include <gtest/gtest.h>

#include <string>

#include "RecordingAudioBackend.h"
#include "TablesTestSupport.h"
#include "sound/SoundPlayback.h"

namespace {

class SoundPlaybackFixture : public TempTables {
protected:
    RecordingAudioBackend* audio = nullptr;

    void SetUp() override
    {
        TempTables::SetUp();
        // The last two rows are well formed and load like the others; their names are turned down
        // only when they are played.
        writeBundleCsv("sounds.csv", "id,file,isMusic,downloaded\n"
                                     "9001,music_town.ogg,1,0,\n"
                                     "9002,sfx_hit.wav,0,0,\n"
                                     "9003,sfx_new.wav,0,1,\n"
                                     "9004,../GameSave.ini,0,1,\n"
                                     "9005,/etc/passwd,0,0,\n");
        ASSERT_EQ(tm().LoadSoundsDataTables(), 0);
        audio = RecordingAudioBackend::install();
        soundEnabled = 1;
    }
    void TearDown() override
    {
        // The flag is global, so the 0 set by the last test must not reach a later one.
        soundEnabled = 1;
        CocosDenshion::SimpleAudioEngine::end();
        TempTables::TearDown();
    }
};

} // namespace

TEST_F(SoundPlaybackFixture, EffectsPlayTheRowsFileFromTheTreeTheRowNames)
{
    struct Case {
        int id;
        bool loop;
        std::string path; // empty: nothing plays
    };
    const Case cases[] = {
        {9002, false, "data/res/sounds/sfx_hit.wav"},
        {9002, true, "data/res/sounds/sfx_hit.wav"},
        // Downloaded: the writable tree's file, with no test that it is there.
        {9003, false, "<writable>data/res/sounds/sfx_new.wav"},
        {0, false, ""},
        {4242, false, ""},
        // Names that would leave the sound folder count as missing.
        {9004, false, ""},
        {9005, false, ""},
    };
    for (const auto& c : cases) {
        // The record is emptied so that the counts below belong to this case alone.
        audio->clear();
        unsigned int handle = playSoundEffect(c.id, c.loop);
        std::string want = c.path;
        // The writable folder is known only at run time, so the table holds a ten-character marker
        // that is cut off here and replaced by the real path.
        if (want.rfind("<writable>", 0) == 0) want = writable + want.substr(10);
        if (want.empty()) {
            EXPECT_EQ(handle, kNoSoundEffect) << c.id;
            EXPECT_TRUE(audio->calls().empty()) << c.id;
            continue;
        }
        // Stops the test before index 0 is read from an empty list.
        ASSERT_EQ(audio->effectsPlayed().size(), 1u) << c.id;
        const auto call = audio->effectsPlayed()[0];
        EXPECT_EQ(call.path, want) << c.id;
        EXPECT_EQ(call.loop, c.loop) << c.id;
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.gain, 1.0f);
        EXPECT_EQ(handle, call.handle) << c.id;
    }
    EXPECT_TRUE(log.contains("refused resource name \"../GameSave.ini\""));
}

TEST_F(SoundPlaybackFixture, MusicLoopsAndStopsWithTheEffectItWasGiven)
{
    playMusic(9001);
    EXPECT_EQ(audio->currentMusic(), "data/res/sounds/music_town.ogg");
    EXPECT_TRUE(audio->musicLooping());

    // With the town music's calls wiped, an empty record shows that an unknown id makes no call at
    // all, not even one that stops the running music.
    audio->clear();
    playMusic(0);
    playMusic(4242);
    EXPECT_TRUE(audio->calls().empty());

    unsigned int handle = playSoundEffect(9002, true);
    ASSERT_EQ(audio->activeEffects().count(handle), 1u);
    stopSoundEffect(handle);
    EXPECT_EQ(audio->activeEffects().count(handle), 0u);
}

TEST_F(SoundPlaybackFixture, NothingPlaysWhileSoundIsOff)
{
    soundEnabled = 0;
    EXPECT_EQ(playSoundEffect(9002, false), kNoSoundEffect);
    playMusic(9001);
    EXPECT_TRUE(audio->calls().empty());
}
