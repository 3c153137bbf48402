// A part's sound starts first and a looping one ends with its part or its sprite; a missing row,
// picture, particle list or sound is logged once and skipped while the effect still ends.
#include <gtest/gtest.h>

#include <string>

#include "EffectTestKit.h"
#include "effects/EffectSprite.h"

// Plays effects built from the part and timeline rows each test gives, then reads the recorded
// audio calls and the log. A test sets its rows with useEffects, puts a sprite made from a
// timeline id into the scene with play, and moves it on frame by frame with step. Where a test
// loops over cases, the record it counts in is cleared on each pass, so a count belongs to that
// pass alone.
USING_NS_CC;

namespace {

class EffectSound : public EffectTest {
protected:
    int stops(unsigned int handle) const
    {
        int n = 0;
        for (const auto& c : audio->calls()) n += c.what == "stopEffect" && c.handle == handle;
        return n;
    }
    unsigned int lastHandle() const { return audio->effectsPlayed().back().handle; }
};

} // namespace

// Both parts live 20 hundredths, 12 frames at 60 a second, while the sprite lives 300. At frame 6
// the loop must still sound; by frame 16 both parts are gone, and just the loop has had a stop
// call.
TEST_F(EffectSound, ALoopingSoundEndsWithItsPartAndAShortOneIsLeftAlone)
{
    useEffects({{.id = 1, .type = 5, .res = "fx_1105", .sound = 9331, .soundLoop = 1, .repeat = -1},
                {.id = 2, .type = 5, .res = "fx_1105", .sound = 9332, .soundLoop = 0, .repeat = -1}},
               {{.id = 70, .lifetime = 300, .entries = {{.part = 1, .life = 20}, {.part = 2, .life = 20}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 70, 0, 0));
    step();
    ASSERT_EQ(audio->effectsPlayed().size(), 2u);
    unsigned int loop = audio->effectsPlayed()[0].handle;
    unsigned int shortOne = audio->effectsPlayed()[1].handle;
    EXPECT_TRUE(audio->effectsPlayed()[0].loop);
    step(5);
    EXPECT_EQ(stops(loop), 0);
    step(10);
    EXPECT_EQ(effect->getChildrenCount(), 0);
    EXPECT_EQ(stops(loop), 1);
    EXPECT_EQ(stops(shortOne), 0);
}

// A lifetime of 30 is 18 frames, so the 26 frames of the first way end the sprite long before part
// 1's life of 900. The other two ways cut it off right after the frame in which both loops
// started.
TEST_F(EffectSound, ALoopingSoundEndsWithTheSpriteHoweverTheSpriteGoes)
{
    // A loop on a part that outlives the sprite, and one on a part that shows nothing.
    useEffects({{.id = 1, .type = 5, .res = "fx_1105", .sound = 9331, .soundLoop = 1, .repeat = -1},
                {.id = 2, .type = 0, .sound = 9332, .soundLoop = 1}},
               {{.id = 71, .lifetime = 30, .entries = {{.part = 1, .life = 900}, {.part = 2}}}});
    const char* ways[] = {"lifetime", "removed by its holder", "scene ended"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        audio->clear();
        EffectSprite* effect = play(EffectSprite::create(1, 71, 0, 0));
        step();
        ASSERT_EQ(audio->effectsPlayed().size(), 2u);
        // The pointer is turned into a string so that the text is compared, not the address.
        if (std::string(way) == "lifetime") step(25);
        else if (std::string(way) == "removed by its holder") effect->removeFromParent();
        else endScene();
        EXPECT_TRUE(audio->activeEffects().empty());
    }
}

// The entry has no delay, so one frame both plays its sound and fails to load its picture; no
// child is added.
TEST_F(EffectSound, TheSoundStartsEvenWhenThePartsPictureIsMissing)
{
    useEffects({{.id = 1, .type = 5, .res = "nosuch_sounded", .sound = 9301, .repeat = -1}},
               {{.id = 72, .lifetime = 30, .entries = {{.part = 1, .life = 20}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 72, 0, 0));
    step();
    EXPECT_EQ(audio->effectsPlayed().size(), 1u);
    EXPECT_EQ(effect->getChildrenCount(), 0);
}

// With an empty parts table there is no row to read a sound number from, so the audio must see no
// call at all.
TEST_F(EffectSound, AMissingPartRowPlaysNotEvenItsSound)
{
    useEffects({}, {{.id = 73, .lifetime = 30, .entries = {{.part = 987}}}});
    play(EffectSprite::create(1, 73, 0, 0));
    step();
    EXPECT_TRUE(audio->calls().empty());
    EXPECT_TRUE(log.contains("effect: missing effect.csv row 987"));
}

TEST_F(EffectSound, EachMissingThingIsLoggedOnceAndTheEffectStillEnds)
{
    // Sound 7778 has a row but no file, while 7777 has no row; this keeps the two failures apart
    // in the log.
    writeCsv("sounds.csv", "id,file,isMusic,downloaded\n9301,sfx_shot_rapid.wav,0,0,\n7778,nosuch_sound.wav,0,0,\n");
    struct Case {
        PartRow part;
        std::string line;
    };
    const Case cases[] = {
        {{.type = 5, .res = "nosuch_picture", .repeat = -1}, "effect: missing data/res/gameEffect/nosuch_picture.png"},
        {{.type = 1, .res = "nosuch_particles"}, "effect: missing data/res/effect/nosuch_particles.plist"},
        {{.type = 2, .res = "fx_601", .frames = 6}, "effect: missing data/res/gameEffect/fx_601_5.png"},
        {{.type = 0, .sound = 7777}, "effect: missing sounds.csv row 7777"},
        {{.type = 0, .sound = 7778}, "effect: missing data/res/sounds/nosuch_sound.wav"},
        {{.type = 5, .res = "fx_1105", .attach = 6543}, "effect: missing effect.csv row 6543"},
    };
    // A lifetime of 20 is 12 frames: the first two sprites are gone after 15, and the third,
    // started after they ended, is up at its frame 5 and gone by its frame 15. One log line for
    // all three shows that a miss is not repeated for a sprite alongside or for a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        PartRow part = c.part;
        part.id = 1;
        useEffects({part}, {{.id = 74, .lifetime = 20, .entries = {{.part = 1, .life = 900}}}});
        EffectSprite* first = play(EffectSprite::create(1, 74, 0, 0));
        EffectSprite* second = play(EffectSprite::create(1, 74, 2, 0));
        step(15);
        EffectSprite* third = play(EffectSprite::create(1, 74, 0, 0));
        step(5);
        EXPECT_EQ(log.count(c.line), 1) << log.text();
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_NE(third->getParent(), nullptr);
        step(10);
        EXPECT_EQ(third->getParent(), nullptr);
    }
}

// Frames are numbered from 0: 0 to 3 load, and 4 to 6 give the three log lines that share the name
// prefix.
TEST_F(EffectSound, AnAnimationKeepsTheFramesThatLoad)
{
    useEffects({{.id = 1, .type = 2, .res = "fx_650", .frames = 7, .repeat = 1, .cycle = 10}},
               {{.id = 75, .lifetime = 200, .entries = {{.part = 1, .life = 900}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 75, 0, 0));
    step();
    auto* part = dynamic_cast<Sprite*>(effect->getChildren().at(0));
    ASSERT_NE(part, nullptr);
    // Four frames of 0.1 s load, three are missing: the last one shows from 0.3 s on and stays.
    step(1 + 20);
    // The texture cache hands out one texture per full path, so equal pointers mean that this very
    // picture is shown.
    EXPECT_EQ(part->getTexture(), TextureCache::getInstance()->addImage(
                                      FileUtils::getInstance()->fullPathForFilename("data/res/gameEffect/fx_650_3.png")));
    EXPECT_EQ(log.count("effect: missing data/res/gameEffect/fx_650_"), 3);
}
