/*
 * Drives the process-wide audio engine through its public calls and checks what comes out below
 * it. Two tests install a recording backend and read the calls back from it; the other two run
 * against SDL, once with its dummy driver and once with a driver name that does not exist. The
 * engine is a singleton, so each test picks its backend or driver before its first call on the
 * engine, and the fixture ends it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordingAudioBackend.h"
#include "SimpleAudioEngine.h"
#include "base/Log.h"

using CocosDenshion::SimpleAudioEngine;

namespace {
struct AudioTest : ::testing::Test {
    void TearDown() override { SimpleAudioEngine::end(); }
};
} // namespace

TEST_F(AudioTest, RecordingBackendSeesWhatWasPlayedAndStopped)
{
    auto* rec = RecordingAudioBackend::install();
    auto* audio = SimpleAudioEngine::getInstance();
    audio->playBackgroundMusic("data/res/sounds/town.ogg", true);
    unsigned a = audio->playEffect("data/res/sounds/click.wav");
    // Loop, pan and gain differ from one another, so a swapped argument would show: the record
    // must hold -0.5 as pan and 0.8 as gain.
    unsigned b = audio->playEffect("data/res/sounds/loop.wav", true, 1.0f, -0.5f, 0.8f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    audio->stopEffect(a);
    EXPECT_EQ(audio->playEffect(""), 0u) << "an empty path plays nothing";

    auto played = rec->effectsPlayed();
    // Three calls but two records: the empty path must not reach the backend. ASSERT stops here
    // because played[0] and played[1] are read next.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].path, "data/res/sounds/click.wav");
    EXPECT_FALSE(played[0].loop);
    EXPECT_TRUE(played[1].loop);
    EXPECT_FLOAT_EQ(played[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(played[1].gain, 0.8f);
    EXPECT_EQ(rec->activeEffects(), std::set<unsigned>{b});
    EXPECT_EQ(rec->currentMusic(), "data/res/sounds/town.ogg");
    EXPECT_TRUE(rec->musicLooping());

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(rec->calls().back().release);
}

TEST_F(AudioTest, VolumesAreClampedAndForwarded)
{
    auto* rec = RecordingAudioBackend::install();
    auto* audio = SimpleAudioEngine::getInstance();
    // One value inside the range and one on each side of it: -1 must reach the backend as 0, and 7
    // as 1.
    const struct {
        float in, out;
    } cases[] = {{0.4f, 0.4f}, {-1.0f, 0.0f}, {7.0f, 1.0f}};
    for (const auto& c : cases) {
        audio->setBackgroundMusicVolume(c.in);
        audio->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.out);
        EXPECT_FLOAT_EQ(rec->musicVolume(), c.out);
        EXPECT_FLOAT_EQ(rec->effectsVolume(), c.out);
    }
}

TEST_F(AudioTest, MixerPlaysGeneratedWavAndOggAndRefusesMissingFiles)
{
    // The dummy driver opens a real mixer without a sound card; set here so the test does
    // not depend on the environment it is started from.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    auto* audio = SimpleAudioEngine::getInstance();
    unsigned wav = audio->playEffect("engine_test/tone.wav", true);
    unsigned ogg = audio->playEffect("engine_test/tone.ogg");
    unsigned missing = audio->playEffect("engine_test/no_such.wav");
    audio->playBackgroundMusic("engine_test/tone.ogg", true);
    // Read now, since the music is stopped before the checks run.
    bool musicPlaying = audio->isBackgroundMusicPlaying();
    audio->stopEffect(wav);
    audio->stopAllEffects();
    audio->unloadEffect("engine_test/tone.wav");
    audio->stopBackgroundMusic(true);

    EXPECT_NE(wav, 0u);
    EXPECT_NE(ogg, 0u);
    EXPECT_NE(wav, ogg);
    EXPECT_TRUE(musicPlaying);
    EXPECT_EQ(missing, 0u);
    EXPECT_TRUE(log.contains("no_such.wav"));
}

TEST_F(AudioTest, FallsBackToSilenceWithoutASoundDevice)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because a later setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    unsigned h = SimpleAudioEngine::getInstance()->playEffect("engine_test/tone.wav");
    SimpleAudioEngine::getInstance()->playBackgroundMusic("engine_test/tone.ogg");
    const std::vector<std::string> lines = log.lines();
    // Restored before the checks, since a failing ASSERT returns at once. By now old serves only
    // as a flag.
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    EXPECT_NE(h, 0u) << "the game's calls still succeed";
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("silently"), std::string::npos) << lines[0];
}
