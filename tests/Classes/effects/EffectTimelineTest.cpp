// The effect sprite's timeline: entries start at their delays, the sprite goes at its lifetime.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EffectTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"

// Checks when an effect's entries start and when its sprite leaves the scene, using sounds as the
// clock. Each test loads part and timeline rows, plays a sprite and steps it through run, which
// notes the frame of each first sound in heardAt and the frame of the removal in removedAt. Times
// are in hundredths of a second and frames are sixtieths, so a time t falls on frame 1 + t * 60 /
// 100.
USING_NS_CC;


namespace {

// Sound-only parts (a type outside 1 to 19 only plays its sound): the frame a sound is heard
// is the frame its entry started.
const std::vector<PartRow> kSoundParts = {
    {.id = 1, .type = 0, .sound = 9301},
    {.id = 2, .type = 0, .sound = 9302},
    {.id = 3, .type = 0, .sound = 9303},
};

class EffectTimeline : public EffectTest {
protected:
    // The frame at which each sound file was first heard. Frame 1 is the sprite's first frame in
    // the scene, which is its time 0: a delay of d hundredths fires at frame 1 + d * 60 / 100.
    std::map<std::string, int> heardAt;
    // Stays -1 while the sprite has a parent. A test that plays several sprites and reads this
    // must reset it, as the first removal is kept.
    int removedAt = -1;

    // Compares the list of played sounds before and after each step, so whatever was added belongs
    // to frame f. emplace keeps the first frame of a sound heard again. Frames count from 1 in
    // each call, and the sprite must still be alive after its removal because its parent is read
    // in every pass.
    void run(EffectSprite* effect, int frames)
    {
        for (int f = 1; f <= frames; ++f) {
            size_t before = audio->effectsPlayed().size();
            step();
            auto played = audio->effectsPlayed();
            for (size_t i = before; i < played.size(); ++i) heardAt.emplace(played[i].path, f);
            if (removedAt < 0 && !effect->getParent()) removedAt = f;
        }
    }
};

} // namespace

// Parts 1, 2 and 3 play the rapid, beam and bolt sounds. A delay of 25 is 15 frames, so beam falls
// on frame 16; 50 gives 31, and the lifetime of 100 gives 61. The empty entries must neither play
// anything nor hide the ones behind them.
TEST_F(EffectTimeline, EntriesStartAtTheirDelaysInAnyOrderAndTheSpriteGoesAtItsLifetime)
{
    // Entries out of order, with empty ones between them.
    useEffects(kSoundParts, {{.id = 100, .lifetime = 100,
                              .entries = {{.part = 3, .delay = 50}, {}, {.part = 1, .delay = 0}, {},
                                          {.part = 2, .delay = 25}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 100, 0, 0));
    ASSERT_NE(effect, nullptr);
    run(effect, 70);
    EXPECT_EQ(heardAt["data/res/sounds/sfx_shot_rapid.wav"], 1);
    EXPECT_EQ(heardAt["data/res/sounds/sfx_shot_beam.wav"], 16);
    EXPECT_EQ(heardAt["data/res/sounds/sfx_shot_bolt.wav"], 31);
    EXPECT_EQ(removedAt, 61);
    EXPECT_EQ(heardAt.size(), 3u);
}

// The lifetime of 50 ends the sprite at frame 31, while the delay of 60 would fall on frame 37.
TEST_F(EffectTimeline, AnEntryLaterThanTheLifetimeNeverStarts)
{
    useEffects(kSoundParts, {{.id = 101, .lifetime = 50, .entries = {{.part = 1, .delay = 10}, {.part = 2, .delay = 60}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 101, 0, 0));
    run(effect, 120);
    // count is used because the map's index operator would add the sound it is asked for.
    EXPECT_EQ(heardAt.count("data/res/sounds/sfx_shot_rapid.wav"), 1u);
    EXPECT_EQ(heardAt.count("data/res/sounds/sfx_shot_beam.wav"), 0u);
    EXPECT_EQ(removedAt, 31);
}

// Entries without delay start before the lifetime is acted on, both in frame 1. In the other order
// the sound would be lost.
TEST_F(EffectTimeline, ALifetimeOfZeroOrLessEndsInTheFirstFrameAfterTheFirstEntriesStarted)
{
    for (int lifetime : {0, -20}) {
        SCOPED_TRACE(lifetime);
        // The fixture lives through both passes, so the results of the first lifetime would
        // otherwise hide those of the second.
        heardAt.clear();
        removedAt = -1;
        useEffects({{.id = 1, .type = 0, .sound = 9301}, {.id = 4, .type = 5, .res = "fx_1105", .repeat = -1}},
                   {{.id = 102, .lifetime = lifetime,
                     .entries = {{.part = 1, .delay = 0}, {.part = 4, .delay = 0, .life = 500}}}});
        EffectSprite* effect = play(EffectSprite::create(1, 102, 0, 0));
        run(effect, 3);
        // The sound is heard, the picture is gone with the sprite.
        EXPECT_EQ(heardAt["data/res/sounds/sfx_shot_rapid.wav"], 1);
        EXPECT_EQ(removedAt, 1);
        EXPECT_EQ(effect->getChildrenCount(), 0);
    }
}

// Kind 2 runs a timeline as kind 1 does: 30 hundredths are 18 frames, so the sprite goes at frame
// 19.
TEST_F(EffectTimeline, ARowWithoutEntriesOnlyWaitsForItsLifetime)
{
    useEffects(kSoundParts, {{.id = 103, .lifetime = 30}});
    EffectSprite* effect = play(EffectSprite::create(2, 103, 0, 0));
    run(effect, 40);
    EXPECT_TRUE(heardAt.empty());
    EXPECT_EQ(removedAt, 19);
}

// These kinds hold no timeline row and run no action, so the lifetime of 10, over by frame 7, does
// not touch them and they are still there after 60 frames.
TEST_F(EffectTimeline, KindsOtherThanOneAndTwoShowTheBaseAndStayUntilRemoved)
{
    useEffects(kSoundParts, {{.id = 104, .lifetime = 10, .entries = {{.part = 1}}}});
    for (int kind : {0, 3, -1}) {
        EffectSprite* effect = play(EffectSprite::create(kind, 104, 0, 0));
        ASSERT_NE(effect, nullptr) << kind;
        EXPECT_EQ(effect->getTimelineRow(), nullptr) << kind;
        EXPECT_EQ(effect->getNumberOfRunningActions(), 0) << kind;
        run(effect, 60);
        EXPECT_NE(effect->getParent(), nullptr) << kind;
        EXPECT_EQ(effect->getKind(), kind);
        effect->removeFromParent();
    }
    EXPECT_TRUE(heardAt.empty());
}

// Without a row there is no lifetime to wait for, so both sprites go in their first frame and
// share one log line.
TEST_F(EffectTimeline, AMissingRowIsLoggedOnceAndTheEffectStillEnds)
{
    useEffects(kSoundParts, {});
    EffectSprite* first = play(EffectSprite::create(1, 4242, 0, 0));
    EffectSprite* second = play(EffectSprite::create(1, 4242, 3, 0));
    ASSERT_NE(first, nullptr);
    step();
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(log.count("effect: missing effect_time.csv row 4242"), 1) << log.text();
}

TEST_F(EffectTimeline, OnlyScaleFlagOneScalesByTheInterfaceScale)
{
    useEffects(kSoundParts, {{.id = 105, .lifetime = 10}});
    uiScale = 1.5f;
    const struct {
        int flag;
        float scale;
    } cases[] = {{1, 1.5f}, {0, 1.0f}, {2, 1.0f}, {-1, 1.0f}};
    for (const auto& c : cases) {
        EffectSprite* effect = EffectSprite::create(1, 105, 0, c.flag);
        EXPECT_FLOAT_EQ(effect->getScale(), c.scale) << c.flag;
        // These sprites never enter the scene, so the reference that create left with the caller
        // is given back here; the sprite must not be used afterwards.
        effect->releaseCreatorReference();
    }
}

// The second entry is due at frame 31 and the sprite is taken out after frame 10, well inside its
// lifetime of 200.
TEST_F(EffectTimeline, RemovingTheSpriteBeforeAnEntrysDelayMeansItNeverStarts)
{
    useEffects(kSoundParts, {{.id = 106, .lifetime = 200, .entries = {{.part = 1, .delay = 0}, {.part = 2, .delay = 50}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 106, 0, 0));
    run(effect, 10);
    effect->removeFromParent();
    run(effect, 60);
    EXPECT_EQ(heardAt.count("data/res/sounds/sfx_shot_rapid.wav"), 1u);
    EXPECT_EQ(heardAt.count("data/res/sounds/sfx_shot_beam.wav"), 0u);
}

// The sprite ends at frame 4. Removing it again, while it has no parent, must do no harm, and once
// added back it must not be taken out by its earlier end.
TEST_F(EffectTimeline, AnEndedEffectCanStillBeRemovedHiddenMovedAndAddedBack)
{
    useEffects(kSoundParts, {{.id = 107, .lifetime = 5}});
    EffectSprite* effect = play(EffectSprite::create(1, 107, 0, 0));
    run(effect, 10);
    ASSERT_EQ(effect->getParent(), nullptr);
    // What holders of decorations and marks do with an effect that already ended.
    effect->removeFromParent();
    effect->setVisible(false);
    effect->setPosition(40, 50);
    scene->addChild(effect);
    step(3);
    EXPECT_EQ(effect->getParent(), scene);
    EXPECT_EQ(effect->getPosition(), Vec2(40, 50));
    effect->removeFromParentAndCleanup(true);
}

// The entry is due at frame 13 and the tables change after frame 2. Hearing part 3 shows that the
// part is looked up at the start of the entry, not kept from the sprite's creation.
TEST_F(EffectTimeline, AnEntryReadsTheRowWhenItStartsSoATableReloadLeavesNothingStale)
{
    useEffects(kSoundParts, {{.id = 108, .lifetime = 100, .entries = {{.part = 1, .delay = 20}}}});
    EffectSprite* effect = play(EffectSprite::create(1, 108, 0, 0));
    run(effect, 2);
    // The resource update reloads every table: the rows the sprite started with are freed.
    useEffects(kSoundParts, {{.id = 108, .lifetime = 100, .entries = {{.part = 3, .delay = 20}}}});
    run(effect, 20);
    EXPECT_EQ(heardAt.count("data/res/sounds/sfx_shot_bolt.wav"), 1u);
    EXPECT_EQ(heardAt.count("data/res/sounds/sfx_shot_rapid.wav"), 0u);
}
