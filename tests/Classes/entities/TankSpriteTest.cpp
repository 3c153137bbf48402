// The fighter's creation from the hero tables (values, bars, body), its ownership, and the
// cooldown slots, readiness and second tick.
#include <gtest/gtest.h>

#include <string>

#include "TankTestKit.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "net/GameGlobals.h"
#include "tables/TablesManager.h"

// Checks how a tank is built from hero table rows and how its per-frame counters run. The creation
// tests write small CSV files, reload the tables and then create tanks, in that order, since a
// tank copies its values when it is made. The counter tests set slots and maxima directly on a
// tank and call the update methods by hand, one call standing for one frame. The take methods hand
// out a full counter once and start it again from zero, so the order of update and take calls
// decides each expected number.
USING_NS_CC;

namespace {

// hero.csv with one row whose every copied column differs from the others.
const char* const kHeroCsv =
    "id,name,res,type,u1,price,life,weapon,v8,speed,v10,ai,scan,v13,v14,foot,weapon,v17,v18,v19,centre,attack,"
    "style,v23,v24,v25,v26,u2,t28,t29,head,tank,portrait,boss,t34,t35,t36,mark,decoration,description\n"
    "7,Test,lumo,0,0,0,1234,21,0,44,0,33,6,0,9,2,3,8,11,12,1,77,2,0,0,0,0,0,,,head_lumo,tank_lumo,,,,,,55,66,x\n"
    "8,Boss,warden,3,0,0,1,1,0,50,0,0,0,0,0,2,0,0,0,0,0,80,0,0,0,0,0,0,,,,tank_warden,,,,,,0,0,x\n"
    "9,NoPicture,lumo,0,0,0,1,1,0,50,0,0,0,0,0,2,0,0,0,0,0,80,0,0,0,0,0,0,,,,tank_missing,,,,,,0,0,x\n";
// The values differ from the hero row's own, so a test can tell which table a maximum came from:
// health is capped at 2800 here, while the hero's life column says 1234.
const char* const kHeroAttrCsv = "id,maxAttack,maxArmour,maxLife,maxSpeed\n1,430,250,2800,10\n";

class TankCreationTest : public TankTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the files, then the load: tables read before the
        // files are written would not hold these rows.
        TankTest::SetUp();
        writeWritableCsv("hero.csv", kHeroCsv);
        writeWritableCsv("hero_attr.csv", kHeroAttrCsv);
        tables().LoadAll();
    }
};

} // namespace

TEST_F(TankCreationTest, CopiesTheHeroRowAndTheMaximaOfHeroAttrRowOne)
{
    // Set before the tank is made, because the expected scale of uiScale times 0.5 is part of what
    // creation works out.
    mapScale = 0.5f;
    TankSprite* t = addTank(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getHeroId(), 7);
    EXPECT_EQ(t->getHeroName(), "lumo");
    EXPECT_EQ(t->getTag(), kBattleTagTank);
    EXPECT_EQ(t->_speed, 44);
    EXPECT_EQ(t->_weaponId, 21);
    EXPECT_EQ(t->_aiFireChance, 33);
    EXPECT_EQ(t->_aiLineCells, 6);
    EXPECT_EQ(t->getAppearanceType(), 0);
    EXPECT_EQ(t->_attack, 77);
    // The four counts come from neighbouring columns, v14 to v17, and all differ, so a shift by
    // one column would be noticed.
    EXPECT_EQ(t->_frameCounts[0], 9);
    EXPECT_EQ(t->_frameCounts[1], 2);
    EXPECT_EQ(t->_frameCounts[2], 3);
    EXPECT_EQ(t->_frameCounts[3], 8);
    EXPECT_EQ(t->_displayValues[0], 11);
    EXPECT_EQ(t->_displayValues[1], 12);
    EXPECT_EQ(t->getCentreParts(), 1);
    EXPECT_EQ(t->getWeaponStyle(), 2);
    EXPECT_EQ(t->getLiftEffectOffset(), 55);
    EXPECT_EQ(t->getDecorationOffset(), 66);
    EXPECT_EQ(t->_maxArmour, 250);
    EXPECT_EQ(t->_maxHp, 2800);
    EXPECT_EQ(t->getHp(), 500); // until the battle sets it
    EXPECT_EQ(t->getArmour(), 0);
    EXPECT_EQ(t->getSpriteWidth(), 76);
    EXPECT_EQ(t->getSpriteHeight(), 18); // the ground disc the figure stands on
    EXPECT_FLOAT_EQ(t->getScale(), uiScale * 0.5f);
    EXPECT_EQ(t->getDirection(), 0);
    EXPECT_EQ(t->_readiness, 20);
    EXPECT_EQ(t->getSecondTick(), 60);
    EXPECT_EQ(t->_lastAttacker, -1);
    EXPECT_EQ(t->_bombLength, 1);
    EXPECT_EQ(t->_maxBombs, 1);
}

TEST_F(TankCreationTest, HpAndArmourBarsSitOverTheFigureAndABossHasNone)
{
    struct Case {
        int hero;
        bool hpBarShown;
    };
    // Hero 8 has type 3 in its row. Its health bar is still created and placed like the other's,
    // only hidden, so code may use getHpBar on a boss without a null check.
    for (const Case& c : {Case{7, true}, Case{8, false}}) {
        TankSprite* t = addTank(c.hero);
        ASSERT_NE(t, nullptr);
        ProgressTimer* hp = t->getHpBar();
        ProgressTimer* armour = t->getArmourBar();
        ASSERT_NE(hp, nullptr);
        ASSERT_NE(armour, nullptr);
        // For hero 7, 76 wide and 18 high, this is (38, 68). Both bars share the point, and their
        // z values alone decide which is drawn over the other.
        const Vec2 over(t->getSpriteWidth() / 2, t->getSpriteHeight() + 50);
        EXPECT_EQ(hp->getPosition(), over);
        EXPECT_EQ(armour->getPosition(), over);
        EXPECT_EQ(hp->getLocalZOrder(), TankSprite::kHpBarZ);
        EXPECT_EQ(armour->getLocalZOrder(), TankSprite::kArmourBarZ);
        // A new bar is full whatever the numbers say: with 500 health out of 2800 a computed value
        // would be about 18.
        EXPECT_FLOAT_EQ(hp->getPercentage(), 100);
        EXPECT_FLOAT_EQ(armour->getPercentage(), 0);
        EXPECT_EQ(hp->getType(), ProgressTimer::Type::BAR);
        // Midpoint x 0 with a change rate of (1, 0) makes the bar shrink towards its left end and
        // keep its full height.
        EXPECT_EQ(hp->getMidpoint(), Vec2(0, 0));
        EXPECT_EQ(hp->getBarChangeRate(), Vec2(1, 0));
        EXPECT_EQ(hp->getChildrenCount(), 2u); // frame under, light over
        EXPECT_EQ(armour->getChildrenCount(), 0u);
        EXPECT_EQ(hp->isVisible(), c.hpBarShown) << c.hero;
    }
}

TEST_F(TankCreationTest, TheBodyIsAHalfWidthCircleWithTheBattleRules)
{
    TankSprite* t = addTank(7);
    ASSERT_NE(t, nullptr);
    PhysicsBody* body = t->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isDynamic());
    EXPECT_EQ(body->getTag(), kBattleTagTank);
    EXPECT_FLOAT_EQ(body->getMass(), 1.0f);
    // -1 has every bit set, so the masks exclude nothing: the body is in all categories, and any
    // filtering has to happen in the contact handling.
    EXPECT_EQ(body->getContactTestBitmask(), -1);
    EXPECT_EQ(body->getCategoryBitmask(), -1);
    EXPECT_EQ(body->getCollisionBitmask(), -1);
    ASSERT_EQ(body->getShapes().size(), 1u);
    PhysicsShape* shape = body->getFirstShape();
    EXPECT_EQ(shape->getType(), PhysicsShape::Type::CIRCLE);
    EXPECT_FLOAT_EQ(shape->getMaterial().density, 0.01f);
    EXPECT_FLOAT_EQ(shape->getMaterial().restitution, 0);
    EXPECT_FLOAT_EQ(shape->getMaterial().friction, 0);
}

TEST_F(TankCreationTest, WeaponStyleChoosesTheWeaponAnimationMode)
{
    const int modes[] = {1, 0, 0, 1, 0}; // styles 0 to 4
    for (int style = 0; style < 5; ++style) {
        // The header names just four columns while the row carries them all, so this relies on the
        // loader going by position. The style is the 23rd value, right after the attack of 80.
        std::string csv = "id,name,res,type";
        csv += "\n7,T,lumo,0,0,0,1,1,0,50,0,0,0,0,0,2,0,0,0,0,0,80," + std::to_string(style) +
               ",0,0,0,0,0,,,,tank_lumo,,,,,,0,0,x\n";
        writeWritableCsv("hero.csv", csv);
        // The tables must be loaded again in each round, or every tank would get the style of the
        // file read before.
        tables().LoadAll();
        TankSprite* t = addTank(7);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getWeaponAnimMode(), modes[style]) << "style " << style;
    }
}

TEST_F(TankCreationTest, NoRowOrNoTankPictureMakesNoTank)
{
    EXPECT_EQ(TankSprite::create(4242), nullptr);
    // Row 9 exists, so this reaches the picture check, unlike 4242, which has no row. Both give
    // null, which callers must test for.
    EXPECT_EQ(TankSprite::create(9), nullptr); // its picture does not exist
}

TEST_F(TankCreationTest, TheCreatorHoldsAReferenceUntilItGivesItBack)
{
    TankSprite* t = TankSprite::create(7);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->holdsCreatorReference());
    scene->addChild(t);
    // The battle removes a tank and then gives its reference back.
    t->removeFromParent();
    // Removal dropped the scene's reference, so the creator's is what keeps the pointer usable up
    // to this call. Nothing may touch the tank afterwards.
    t->releaseCreatorReference();
    // A tank the battle never gave back is reclaimed with its scene (the leak checker tells).
    TankSprite* kept = TankSprite::create(7);
    scene->addChild(kept);
    HeadlessDirector::step(1);
    EXPECT_TRUE(kept->holdsCreatorReference());
}

TEST_F(TankCreationTest, NewTanksTakeTheIdleTimerFromTheClock)
{
    // The clock goes in before the tank is made, as the timer is read during creation. The idle
    // time is the clock's value divided by 1,000,000, hence 1234.
    TankSprite::setClock(Clock([] { return int64_t(1234) * 1000000; }));
    TankSprite* t = addTank(7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getLastIdleTime(), 1234);
}

// ---- cooldowns ----------------------------------------------------------------------------

TEST_F(TankTest, SkillSlotsAreReadyOnceWhenTheyHaveAnIdAndAMaximum)
{
    TankSprite* t = addTank(kHeroLumo);
    // Each slot is id, maximum, counter.
    t->_skillSlots[0] = {0, 3, 0};   // no skill
    t->_skillSlots[1] = {301, 0, 0}; // no cooldown
    t->_skillSlots[2] = {302, 3, 0};
    t->_skillSlots[3] = {303, 2, 0};
    std::vector<int> ready;
    for (int frame = 0; frame < 8; ++frame) {
        t->updateCooldowns();
        // One call hands out at most one skill, the lowest full slot first. In the sixth frame
        // slots 2 and 3 are both full: 302 is taken, slot 3 waits at its maximum of 2, and 303
        // follows a frame later.
        ready.push_back(t->takeReadySkill());
    }
    // Slot 3 fills first (two frames), slot 2 a frame later; each counts again from 0.
    EXPECT_EQ(ready, (std::vector<int>{0, 303, 302, 303, 0, 302, 303, 0}));
    EXPECT_EQ(t->_skillSlots[0].counter, 3); // counts, though never ready
    EXPECT_EQ(t->_skillSlots[1].counter, 0);
}

TEST_F(TankTest, ItemSlotsFillToTheirBaseAndAttackToItsMaximum)
{
    TankSprite* t = addTank(kHeroLumo);
    // Item slots are id, maximum, base, counter. The first update turns the maximum of 5 into 2,
    // so the item is ready after two updates, not five.
    t->_itemSlots[0] = {401, 5, 2, 0}; // a lowered maximum goes back to the base while it fills
    t->_itemSlots[1] = {402, 0, 4, 0}; // no maximum: never counts
    t->_attackMax = 2;
    t->updateCooldowns();
    EXPECT_EQ(t->_itemSlots[0].max, 2);
    EXPECT_EQ(t->_itemSlots[0].counter, 1);
    EXPECT_EQ(t->takeReadyItem(), 0);
    EXPECT_EQ(t->isAttackReady(), 0);
    t->updateCooldowns();
    EXPECT_EQ(t->takeReadyItem(), 401);
    EXPECT_EQ(t->_itemSlots[0].counter, 0);
    EXPECT_EQ(t->_itemSlots[1].counter, 0);
    // Asking also takes: a yes puts the attack counter back to 0, so a second question in the same
    // frame would get a no. The earlier no left the count alone, or it could not be full by now.
    EXPECT_EQ(t->isAttackReady(), 1);
    EXPECT_EQ(t->_attackCounter, 0);
    t->updateCooldowns();
    t->updateCooldowns();
    t->updateCooldowns();
    EXPECT_EQ(t->_attackCounter, 2); // capped at the maximum
}

TEST_F(TankTest, APickUpLockClearsAfterASecond)
{
    TankSprite* t = addTank(kHeroLumo);
    t->_pickupLock = 1;
    // The lock has to survive 59 updates and open on the 60th. The frame count returns to 0 with
    // it, so the next lock gets its full second.
    for (int i = 0; i < 59; ++i) t->updateCooldowns();
    EXPECT_EQ(t->_pickupLock, 1);
    t->updateCooldowns();
    EXPECT_EQ(t->_pickupLock, 0);
    EXPECT_EQ(t->_pickupLockFrames, 0);
}

TEST_F(TankTest, TheSecondTickIsTakenAtMostOncePerSixtyAdvances)
{
    TankSprite* t = addTank(kHeroLumo);
    // One tick is there at once, as the counter starts at 60. The 180 advances bring three more,
    // at 60, 120 and 180, which makes four. The last was taken in the final round, so the call
    // after the loop finds nothing.
    int taken = t->takeSecondTick(); // a new tank starts full
    for (int i = 0; i < 180; ++i) {
        t->advanceSecondTick();
        taken += t->takeSecondTick();
    }
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(t->takeSecondTick(), 0);
}
