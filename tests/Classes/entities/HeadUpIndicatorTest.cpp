// The radar, the score, the stat panel and the PvP countdown.
#include <gtest/gtest.h>

#include <map>

#include "EffectTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattleStatusSprite.h"
#include "entities/HudStatPanel.h"
#include "entities/PVPStartSprite.h"
#include "entities/RadarSprite.h"
#include "shell/NumberSprite.h"

// Checks four head-up displays by the children they hold after a call: dots on a radar, digit
// sprites in a score, trend effects on a panel, and the digits, halves and burst of a countdown.
// The fixture loads the effect tables and the battle sheet first, because the sprites take frames
// and effects from them. Timed tests put the node on the scene and advance it frame by frame, with
// frame 1 at time 0 and 60 frames to the second. Two tests set the global uiScale before creating
// their sprite, since the expected distances depend on it.
USING_NS_CC;

namespace {

class HeadUp : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        loadEffectTables();
        loadBattleSheet();
    }
};

// Goes through the texture cache, so the result is the very object a sprite with the same file
// uses and can be compared by pointer.
Texture2D* indicatorTexture(const std::string& file)
{
    return TextureCache::getInstance()->addImage(FileUtils::getInstance()->fullPathForFilename(file));
}

} // namespace

TEST_F(HeadUp, RadarDotsWithinFifteenCellsMirroredForSideZero)
{
    uiScale = 0.5f; // fifteen cells: 570 points, drawn as 73
    RadarSprite* radar = RadarSprite::create();
    ASSERT_NE(radar, nullptr);
    radar->setCenter(Vec2(1000, 1000));
    struct Case {
        int side;
        Vec2 tank;
        int kind;
        bool shown;
        Vec2 at;
        const char* dot;
    };
    // An offset is scaled by 73 / 570 and added to the middle at 73. For the first case 285
    // becomes 36.5, so side 1 draws it at 109.5 and side 0, with the sign turned, at 36.5. In the
    // fourth, 569.5 below becomes 72.94 above, hence 145.94. The limit is exclusive: an offset of
    // exactly 570 gives no dot.
    const Case cases[] = {
        {1, {1285, 1285}, 1, true, {109.5f, 109.5f}, "radar_redpoint.png"},   // right and above
        {0, {1285, 1285}, 1, true, {36.5f, 36.5f}, "radar_redpoint.png"},     // mirrored: left and below
        {1, {715, 1000}, 0, true, {36.5f, 73}, "radar_bluepoint.png"},
        {0, {1000, 430.5f}, 2, true, {73, 145.94f}, "radar_whitepoint.png"},  // just inside the rim
        {1, {1570, 1000}, 0, false, {}, nullptr},                            // exactly fifteen cells
        {1, {1000, 1000}, 3, false, {}, nullptr},                            // no such kind
        {2, {1000, 1000}, 0, false, {}, nullptr},                            // no such side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " " + std::to_string(c.tank.x) + "," + std::to_string(c.tank.y));
        // Without this the dots of the earlier cases would stay and the size check below would
        // count them as well.
        radar->clearPoints();
        radar->setPoint(c.side, c.tank, c.kind);
        ASSERT_EQ(radar->getPoints().size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        Sprite* dot = radar->getPoints().at(0);
        EXPECT_NEAR(dot->getPositionX(), c.at.x, 0.01f);
        EXPECT_NEAR(dot->getPositionY(), c.at.y, 0.01f);
        EXPECT_EQ(dot->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(dot->getTexture(), indicatorTexture(std::string("data/res/gameEffect/") + c.dot));
    }
    radar->clearPoints();
    EXPECT_EQ(radar->getChildrenCount(), 1); // the scanner alone
}

TEST_F(HeadUp, TheScannerTurnsOnceEveryTwoSeconds)
{
    RadarSprite* radar = play(RadarSprite::create());
    ASSERT_NE(radar->getScanner(), nullptr);
    // Frame 1 is time 0, so 61 steps are 60 intervals, or one second: half of a two-second turn.
    step(61);
    EXPECT_NEAR(radar->getScanner()->getRotation(), 180, 0.5f);
}

TEST_F(HeadUp, TheScoreRunsGlyphByGlyphWithTheSeparatorBetween)
{
    BattleStatusSprite* score = BattleStatusSprite::create("comm/battle");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(BattleStatusSprite::create("comm/no_such_folder"), nullptr);
    struct Case {
        std::string first, second;
        std::vector<std::string> glyphs;
    };
    // The separator is there even when both numbers are empty. The lengths 4, 1 and 3 also show
    // that setNumbers replaces the old glyphs, since the same score is reused for each case.
    const Case cases[] = {
        {"12", "3", {"1", "2", "split", "3"}},
        {"", "", {"split"}},
        {"a7", "", {"0", "7", "split"}}, // a character that is not a digit shows 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + "/" + c.second);
        score->setNumbers(c.first, c.second);
        ASSERT_EQ(score->getChildrenCount(), static_cast<ssize_t>(c.glyphs.size()));
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            auto* glyph = dynamic_cast<Sprite*>(score->getChildren().at(static_cast<ssize_t>(i)));
            // Glyphs sit in cells 24 wide and are placed by their middle: the four of 12/3 stand
            // at x 12, 36, 60 and 84, with the separator at 60.
            EXPECT_EQ(glyph->getPosition(), Vec2(24 * i + 12, 16)) << i;
            EXPECT_EQ(glyph->getTexture(), indicatorTexture("comm/battle/" + c.glyphs[i] + ".png")) << i;
        }
    }
}

TEST_F(HeadUp, TheStatPanelShowsItsValuesAndATrendEffectForZeroAndOne)
{
    HudStatPanel* panel = play(HudStatPanel::create());
    ASSERT_NE(panel, nullptr);
    panel->setSpeedValue(42);
    panel->setAttackValue(7);
    EXPECT_EQ(panel->getSpeedValue(), 42);
    EXPECT_EQ(panel->getAttackLabel()->getChildrenCount(), 1);
    // A label has one child per digit, so 42 gives two and 7 gives one.
    EXPECT_EQ(panel->getSpeedLabel()->getChildrenCount(), 2);
    const Size size = panel->getContentSize();
    struct Case {
        bool speed;
        int trend;
        int effect; // 0: none
        Vec2 at;
    };
    // Trends 0 and 1 each have their own effect id, for speed and for attack. Other values, such
    // as 2 or -1, must add no child.
    const Case cases[] = {
        {true, 0, 1099, {size.width / 2 - 18, size.height / 2 + 18}}, {true, 1, 1098, {size.width / 2 - 18, size.height / 2 + 18}},
        {false, 0, 1097, {size.width / 2 - 25, size.height / 2 - 10}}, {false, 1, 1096, {size.width / 2 - 25, size.height / 2 - 10}},
        {true, 2, 0, {}}, {false, -1, 0, {}},
    };
    for (const auto& c : cases) {
        ssize_t before = panel->getChildrenCount();
        c.speed ? panel->showSpeedTrend(c.trend) : panel->showAttackTrend(c.trend);
        if (!c.effect) {
            EXPECT_EQ(panel->getChildrenCount(), before) << c.trend;
            continue;
        }
        // A new child goes to the end of the list and no frame runs in between to sort it, so the
        // last child is the effect just added.
        auto* effect = dynamic_cast<EffectSprite*>(panel->getChildren().back());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getEffectId(), c.effect);
        EXPECT_EQ(effect->getPosition(), c.at);
        EXPECT_EQ(effect->getLocalZOrder(), 2);
        EXPECT_FALSE(effect->holdsCreatorReference()); // shown and forgotten
    }
}

TEST_F(HeadUp, TheCountdownTicksThreeTimesThenTheHalvesMeetAndBurst)
{
    uiScale = 0.5f;
    PVPStartSprite* start = play(PVPStartSprite::create("effect_knife_merge_empty.png"), 100);
    ASSERT_NE(start, nullptr);
    const Size size = start->getContentSize();
    // At this scale the halves start 800 * 0.5 = 400 points to the left and right of the centre.
    start->addLeftImage("effect_knife_left.png", Vec2(size.width / 2 - 800 * uiScale, size.height / 2));
    start->addRightImage("effect_knife_right.png", Vec2(size.width / 2 + 800 * uiScale, size.height / 2));
    start->playCountdown();

    std::map<std::string, std::vector<int>> soundFrames;
    int burstAt = -1;
    int digitsShown = 0;
    int lastFrameWithHalves = -1;
    for (int frame = 1; frame <= 260; ++frame) {
        // The sound log only grows during the loop, so the entries past this index are the ones
        // this frame played.
        size_t before = audio->effectsPlayed().size();
        step();
        for (size_t i = before; i < audio->effectsPlayed().size(); ++i)
            soundFrames[audio->effectsPlayed()[i].path].push_back(frame);
        int visibleDigits = 0;
        for (Node* child : start->getChildren()) {
            if (dynamic_cast<EffectSprite*>(child) && burstAt < 0) burstAt = frame;
            // A digit is recognised by what it is not: a visible child at the exact centre that is
            // neither half nor an effect. The halves have to be excluded by pointer because they
            // move towards that same centre.
            visibleDigits += child->isVisible() && child->getPosition() == Vec2(size.width / 2, size.height / 2) &&
                             child != start->getLeftImage() && child != start->getRightImage() &&
                             !dynamic_cast<EffectSprite*>(child);
        }
        digitsShown = std::max(digitsShown, visibleDigits);
        if (start->getLeftImage() || start->getRightImage()) lastFrameWithHalves = frame;
        // Frame 211 is 210 / 60 = 3.5 s, a few frames after the halves were last seen at 205,
        // which leaves room for the late starts.
        if (frame == 211) {
            // Past 3.4 s (each chained step starts a frame late): only the burst is left.
            ASSERT_EQ(start->getChildrenCount(), 1);
            EXPECT_NE(dynamic_cast<EffectSprite*>(start->getChildren().at(0)), nullptr);
        }
    }
    // Frame 1 is time 0: 0.1 s is frame 7, 1 s frame 61, 2 s frame 121, 3 s frame 181.
    EXPECT_EQ(soundFrames["data/res/sounds/sfx_count.wav"], (std::vector<int>{7, 61, 121}));
    // Indexing the map with a sound that never played yields an empty list, so a missing sound
    // shows up as a failed comparison.
    EXPECT_EQ(soundFrames["data/res/sounds/sfx_go.wav"], (std::vector<int>{181}));
    EXPECT_EQ(digitsShown, 1); // one digit at a time
    EXPECT_EQ(burstAt, 193);   // the right half arrives 0.2 s after 3 s
    // That is 12 frames, or 0.2 s, after the burst appears at 193: the halves outlast its start
    // and then go.
    EXPECT_EQ(lastFrameWithHalves, 205);
    EXPECT_EQ(start->getChildrenCount(), 0); // the burst ended too
}

TEST_F(HeadUp, IndicatorsWithoutTheirPicturesAreNotMade)
{
    // Empties the frame cache that SetUp filled, so whatever depends on a frame of the sheet can't
    // be made from here on.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(RadarSprite::create(), nullptr);
    EXPECT_EQ(PVPStartSprite::create("no_such_emblem.png"), nullptr);
    // This emblem can still be made with the frame cache emptied, unlike the radar above.
    PVPStartSprite* start = PVPStartSprite::create("effect_knife_merge_empty.png");
    start->addLeftImage("no_such_half.png", Vec2::ZERO);
    EXPECT_EQ(start->getLeftImage(), nullptr);
    // The countdown must start without either half: the left one failed to load and the right one
    // was never added.
    start->playCountdown(); // digits and the timer only
    EXPECT_EQ(start->getChildrenCount(), 4);
}
