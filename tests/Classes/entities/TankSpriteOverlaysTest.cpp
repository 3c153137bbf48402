// The effects the battle hangs on a fighter, its chat bubble, and what a fighter looks like in
// each facing with its bars (software-rendered).
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessRenderer.h"
#include "SnapshotCompare.h"
#include "TankTestKit.h"
#include "effects/EffectSprite.h"
#include "tables/ItemRecords.h"
#include "tables/SkillRecords.h"

// Checks where a tank puts its effect sprites, chat bubble and bars. The placement tests call the
// tank's add methods, then look the new children up by tag or effect id and compare position,
// anchor, facing or local z with fixed numbers. The bubble tests also step the headless director,
// at 60 frames to the second, because a bubble goes away after a delay. The last test renders four
// tanks and compares the frame with a stored picture.
USING_NS_CC;

namespace {

// The tank's effect children with the tag, as (effect id, position, anchor, z).
struct Placed {
    int effectId;
    Vec2 position;
    Vec2 anchor;
    int z;
};
// Copies the values out in child order. Cocos2d-x sorts children by z only when a node is visited,
// so as long as no frame runs between the add calls and this one, index 0 is the effect added
// first, even if its z is higher.
std::vector<Placed> effectsTagged(TankSprite* t, int tag)
{
    std::vector<Placed> out;
    for (Node* child : t->getChildren()) {
        auto* e = dynamic_cast<EffectSprite*>(child);
        if (e && e->getTag() == tag) out.push_back({e->getEffectId(), e->getPosition(), e->getAnchorPoint(), e->getLocalZOrder()});
    }
    return out;
}

} // namespace

TEST_F(TankTest, SkillEffectsSitAtTheRowsHeightOrLowOrHighOnTheTank)
{
    struct Case {
        int which; // 0 main, 1 cast, 2 hit
        int height;
        int high;
        int onTop;
        int effectId;
        Vec2 position;
        Vec2 anchor;
        int z;
    };
    // A height of 0 falls back to y 25, or 50 when high is set, with the anchor at the bottom
    // centre. Any other height in the table is used as y directly with a centred anchor, and high
    // no longer counts: the third row has high set, yet 70 stays 70. onTop alone picks z 200 or
    // -1.
    const Case cases[] = {
        {0, 0, 0, 0, 601, Vec2(38, 25), Vec2(0.5f, 0), -1},
        {0, 0, 1, 1, 601, Vec2(38, 50), Vec2(0.5f, 0), 200},
        {0, 70, 1, 0, 601, Vec2(38, 70), Vec2(0.5f, 0.5f), -1},
        {1, 44, 0, 1, 605, Vec2(38, 44), Vec2(0.5f, 0.5f), 200},
        {2, 0, 0, 0, 650, Vec2(38, 25), Vec2(0.5f, 0), -1},
    };
    int tag = 3100;
    for (const Case& c : cases) {
        TankSprite* t = addTank(kHeroLumo);
        _skill_data_Info row;
        // The row id becomes the effect's tag, so each case searches for a tag of its own,
        // starting at 3101.
        row.id = ++tag;
        // Three different effect ids, so a method that reads the wrong column of the row shows up
        // as a wrong id.
        row.enemyEffectId = 601;
        row.castEffectId = 605;
        row.casterEffectId = 650;
        row.value44 = c.high;
        row.value42 = c.onTop;
        (c.which == 0 ? row.value62 : c.which == 1 ? row.castShift : row.value61) = c.height;
        if (c.which == 0) t->addSkillEffect(&row);
        if (c.which == 1) t->addSkillCastEffect(&row);
        if (c.which == 2) t->addSkillHitEffect(&row);
        auto placed = effectsTagged(t, tag);
        ASSERT_EQ(placed.size(), 1u) << tag;
        EXPECT_EQ(placed[0].effectId, c.effectId);
        EXPECT_EQ(placed[0].position, c.position) << tag;
        EXPECT_EQ(placed[0].anchor, c.anchor) << tag;
        EXPECT_EQ(placed[0].z, c.z) << tag;
    }
}

TEST_F(TankTest, ItemEffectsAndTheLiftedStateEffectWithItsGroundEffect)
{
    TankSprite* t = addTank(kHeroLumo);
    _item_data_Info item;
    item.id = 77;
    item.effectId28 = 601;
    item.effectId29 = 605;
    item.value36 = 1; // on top
    t->addItemEffect(&item);
    t->addItemStateEffect(&item);
    auto placed = effectsTagged(t, 77);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].position, Vec2(38, 25));
    EXPECT_EQ(placed[1].position, Vec2(38, t->getSpriteHeight() / 2)); // half the tank's height
    EXPECT_EQ(placed[1].z, 200);

    TankSprite* lifted = addTank(kHeroLumo);
    // With use type 23 and value37 set, one state call adds two sprites: the item's first effect
    // at the tank's feet and its second 30 above the sprite's height. The tank above got a single
    // state effect from the same item without these two values.
    item.useType = 23;
    item.value37 = 1;
    item.value36 = 0;
    lifted->addItemStateEffect(&item);
    placed = effectsTagged(lifted, 77);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].effectId, 601); // left on the ground
    EXPECT_EQ(placed[0].position, Vec2(38, 0));
    EXPECT_EQ(placed[0].z, 100);
    EXPECT_EQ(placed[1].effectId, 605);
    EXPECT_EQ(placed[1].position, Vec2(38, lifted->getSpriteHeight() + 30));
    EXPECT_EQ(placed[1].z, -1);
}

TEST_F(TankTest, ATaggedEffectIsAddedOnceAndACentreEffectTakesItsFacing)
{
    TankSprite* t = addTank(kHeroLumo);
    t->addTaggedEffect(601, 99, 4400);
    // The tag decides, not the effect id: 605 under the tag already in use is dropped, and 601
    // stays as it was.
    t->addTaggedEffect(605, 99, 4400);
    auto placed = effectsTagged(t, 4400);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].effectId, 601);
    EXPECT_EQ(placed[0].position, Vec2(38, 35));
    EXPECT_EQ(placed[0].z, 10);
    t->addCenterEffect(650, TankSprite::kFacingRight);
    // The centre effect is found by its id, since no tag is passed for it. Without this flag the
    // loop would pass silently if no such child existed.
    bool found = false;
    for (Node* child : t->getChildren()) {
        auto* e = dynamic_cast<EffectSprite*>(child);
        if (!e || e->getEffectId() != 650) continue;
        found = true;
        EXPECT_EQ(e->getFacing(), TankSprite::kFacingRight);
        EXPECT_EQ(e->getPosition(), Vec2(38, t->getSpriteHeight() / 2));
        EXPECT_EQ(e->getLocalZOrder(), 60);
    }
    EXPECT_TRUE(found);
}

TEST_F(TankTest, ASecondChatBubbleReplacesTheFirstAndKeepsItsOwnFiveSeconds)
{
    TankSprite* t = addTank(kHeroLumo);
    t->showChatBubble(4242); // no such talk row
    EXPECT_EQ(t->getOverheadSprite(), nullptr);
    t->showChatBubble(1);
    // Both bubbles are looked at after the tank has let go of them, so they go through hold. It
    // also keeps the comparison with the second honest, as a freed sprite's address could be used
    // again.
    Sprite* first = hold(t->getOverheadSprite());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vec2(38, t->getSpriteHeight() + 85));
    auto* text = dynamic_cast<Label*>(first->getChildren().at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "加油！");
    EXPECT_EQ(text->getColor(), Color3B(142, 73, 53));
    HeadlessDirector::step(180); // 3 s
    t->showChatBubble(2);
    Sprite* second = hold(t->getOverheadSprite());
    EXPECT_NE(second, first);
    // Frame 330 of the test: the first bubble's time would have ended at 300, the second's runs
    // from 180 to 480. A timer left over from the first would remove the second here.
    HeadlessDirector::step(150); // the first one's 5 s are over
    EXPECT_EQ(t->getOverheadSprite(), second);
    EXPECT_NE(second->getParent(), nullptr);
    HeadlessDirector::step(160); // and now the second's
    EXPECT_EQ(t->getOverheadSprite(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(TankTest, ABubbleThatWouldLeaveTheScreenGoesUnderTheHeroAndInFromTheEdge)
{
    const Size win = Director::getInstance()->getWinSize();
    TankSprite* t = addTank(kHeroLumo);
    t->setPosition(Vec2(-20, win.height - 60)); // top-left corner, partly off the left edge
    t->showChatBubble(1);
    Sprite* bubble = t->getOverheadSprite();
    ASSERT_NE(bubble, nullptr);
    // The bubble's own corners in world space, which take in the tank's position and scale. The
    // top edge must stay within the window height and the left edge at or right of 0, with a small
    // margin for float rounding.
    const Vec2 low = bubble->convertToWorldSpace(Vec2::ZERO);
    const Vec2 high = bubble->convertToWorldSpace(Vec2(bubble->getContentSize()));
    EXPECT_LE(high.y, win.height);
    EXPECT_LT(bubble->getPositionY(), 76) << "under the hero";
    EXPECT_GE(low.x, -0.01f);
}

TEST_F(TankTest, AHeroInEachFacingWithItsBars)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    Scene* view = Scene::create();
    view->addChild(LayerColor::create(Color4B(90, 120, 90, 255)));
    installBattleFakes(view);
    const int facings[] = {TankSprite::kFacingLeft, TankSprite::kFacingRight, TankSprite::kFacingUp,
                           TankSprite::kFacingDown};
    for (int i = 0; i < 4; ++i) {
        TankSprite* t = TankSprite::create(kHeroLumo);
        ASSERT_NE(t, nullptr);
        t->_maxHp = 100;
        t->_maxArmour = 100;
        // Health goes 100, 80, 60, 40 and armour 0, 25, 50, 75 from left to right, so each tank
        // shows a different pair of bar lengths.
        t->setHp(100 - 20 * i);
        t->setArmour(25 * i);
        t->buildParts(facings[i]);
        t->setPosition(Vec2(80 + 135 * i, 130));
        view->addChild(t);
        // Only after addChild, when the view holds its own reference; given back earlier, the tank
        // could lose its last owner.
        t->releaseCreatorReference();
    }
    renderer.show(view);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/") + "hero_facings.png", 8, 60);
    // The surface belongs to the caller. The comparison is finished and its result kept in r, so
    // the pixels can go before the check, whatever its outcome.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
