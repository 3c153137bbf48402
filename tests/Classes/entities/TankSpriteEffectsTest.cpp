// The fighter's effect state: how long skill and item entries last, what each type raises while
// it runs and that it undoes exactly that when it ends, volleys, beams, guard, orbit, skeleton,
// the dead-tank hand-over, and lists cleared from inside their own walk.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TankTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/GameGlobals.h"
#include "entities/SheepSprite.h"
#include "net/PlayerInfo.h"
#include "shell/ActionProcessSprite.h"
#include "shell/TankNBodySprite.h"
#include "tables/ItemRecords.h"
#include "tables/SkillRecords.h"

// Each test sets a tank up, usually with skill or item records and a node for the entry to drive,
// runs updateEffects() alone or inside battleFrame(), and checks flags, values and nodes at known
// frames. Durations are in hundredths of a second at 60 frames a second, so an entry of 100 ends
// within its 60th update. Flags have to be read between the update and the clears that follow it,
// which is why some tests call updateEffects() directly. Items are walked before skills, and
// skills from the newest to the oldest. The battle and input layers are fakes that record what the
// tank asks of them.
USING_NS_CC;

namespace {

// holds goes into stopOnHit, which makes types such as 0 and 16 immobilize the tank, and shots is
// the number of shots in a volley. The id follows from the type, so records of different types
// never share one.
_skill_data_Info skillRow(int type, int duration, int holds = 0, int follows = 0, int shots = 0)
{
    _skill_data_Info row;
    row.id = 3000 + type;
    row.kind = type;
    row.effectLife = duration;
    row.stopOnHit = holds;
    row.followUpMode = follows;
    row.count = shots;
    return row;
}

// effectValue21 is the duration and effectValue35 the item's counterpart of a skill's stopOnHit.
// Item durations are cut to whole seconds: 150 counts as 100.
_item_data_Info itemRow(int type, int duration, int holds = 0)
{
    _item_data_Info row;
    row.id = 500 + type;
    row.useType = type;
    row.effectValue21 = duration;
    row.effectValue35 = holds;
    return row;
}

// The status flags that are raised, by name, in declaration order.
std::string raised(const TankSprite::StatusFlags& f)
{
    std::string out;
    // The blank goes only between names, so one flag gives its bare name and no flag gives the
    // empty string.
    auto add = [&out](uint8_t flag, const char* name) {
        if (flag) out += out.empty() ? name : std::string(" ") + name;
    };
    // Expected strings list the names in the order of these calls. A flag without a call here is
    // invisible to the tests that compare the whole string, so a new flag needs its own line.
    add(f.immobilized, "immobilized");
    add(f.disarmed, "disarmed");
    add(f.dashing, "dashing");
    add(f.pulling, "pulling");
    add(f.pushing, "pushing");
    add(f.guarded, "guarded");
    add(f.guardBroken, "guardBroken");
    add(f.empowered, "empowered");
    add(f.lifted, "lifted");
    add(f.sheepForm, "sheepForm");
    add(f.stealthed, "stealthed");
    add(f.reversedControls, "reversedControls");
    add(f.shrunk, "shrunk");
    add(f.confused, "confused");
    add(f.disguised, "disguised");
    add(f.cloaked, "cloaked");
    add(f.cloakBroken, "cloakBroken");
    add(f.encased, "encased");
    add(f.stunned, "stunned");
    add(f.chargeBeam, "chargeBeam");
    add(f.skillHitLock, "skillHitLock");
    add(f.shielded, "shielded");
    return out;
}

class TankEffectsTest : public TankTest {
protected:
    // Effects hide, show and colour body parts, so the parts are built first. The hit points
    // matter too: an entry that ends on a tank with none hands the tank to the battle. 300 is also
    // the value from which the withering test counts down.
    TankSprite* builtTank(int heroId = kHeroLumo)
    {
        TankSprite* t = addTank(heroId);
        t->buildParts(TankSprite::kFacingDown);
        t->setHp(300);
        return t;
    }
    // Runs battle frames until the entry lists are empty; the frame on which the last one went.
    int framesUntilNoEntries(TankSprite* t, int max = 1000)
    {
        // Counting starts at 1, so an entry that goes in its first update gives 1. The result -1
        // means that entries were still left after max frames.
        for (int frame = 1; frame <= max; ++frame) {
            battleFrame(t);
            if (t->getSkillAttacks().empty() && t->getItemAttacks().empty()) return frame;
        }
        return -1;
    }
    // The 59 frames of a one-second entry before its last: its flags, exactly, on each. Then the
    // last frame (the end, before the battle's own clears) with the tank moving.
    void runOneSecondEntry(TankSprite* t, const char* during, int type)
    {
        for (int frame = 1; frame < 60; ++frame) {
            // The flags are read right after the update because the clears below may lower them.
            // An entry whose flag is cleared has to raise it anew in each frame, not just when it
            // starts.
            t->updateEffects();
            EXPECT_EQ(raised(t->_status), during) << "type " << type << " frame " << frame;
            HeadlessDirector::step(1);
            t->clearImmobilized();
            t->clearStatusFlags();
        }
        // Moving is set just before the last update, so that a type which stops the tank as it
        // ends can be told from one that does not.
        t->setMoving(1);
        t->updateEffects();
        EXPECT_EQ(raised(t->_status), "") << "type " << type;
    }
    // A node the entry can drive, on the scene.
    Node* sceneNode()
    {
        // The held reference keeps the node readable after an entry has taken it off the scene,
        // when the tests ask for its parent.
        Node* n = hold(Node::create());
        scene->addChild(n);
        return n;
    }
};

} // namespace

TEST_F(TankEffectsTest, SkillEntriesCountInFractionsAndItemEntriesInWholeSeconds)
{
    struct Case {
        bool skill;
        int duration;
        int lastFrame; // the frame on which the entry goes
    };
    // 150 is 1.5 seconds for a skill, 90 frames, but 150 / 100 = 1 whole second for an item, 60
    // frames. In the same way 199 still gives 60 and 200 gives 120. Zero and negative durations go
    // in the first update.
    const Case cases[] = {
        {true, 150, 90}, {false, 150, 60}, {true, 100, 60}, {false, 199, 60}, {false, 200, 120},
        {true, 0, 1}, {false, 0, 1}, {true, -50, 1},
    };
    for (const Case& c : cases) {
        TankSprite* t = builtTank();
        if (c.skill) {
            // The record goes out of scope before the frames run, so the entry must not need it
            // after the call below.
            const _skill_data_Info row = skillRow(19, c.duration);
            t->addSkillAttack(&row, nullptr);
        } else {
            const _item_data_Info row = itemRow(39, c.duration);
            t->addItemAttack(&row, nullptr);
        }
        EXPECT_EQ(framesUntilNoEntries(t), c.lastFrame) << (c.skill ? "skill " : "item ") << c.duration;
    }
}

TEST_F(TankEffectsTest, AnEntryWithoutADurationGoesWithoutAnyEffect)
{
    TankSprite* t = builtTank();
    const _skill_data_Info skill = skillRow(37, 0);
    const _item_data_Info item = itemRow(39, 0);
    t->addSkillAttack(&skill, nullptr);
    t->addItemAttack(&item, nullptr);
    // One bare update, without the clears that follow it in the battle, so a flag raised by an
    // ending entry would still be there to see.
    t->updateEffects();
    EXPECT_EQ(raised(t->_status), "");
    EXPECT_TRUE(t->getSkillAttacks().empty());
    EXPECT_TRUE(t->getItemAttacks().empty());
}

TEST_F(TankEffectsTest, EachSkillTypeRaisesItsFlagsAndLeavesNoneBehind)
{
    struct Case {
        int type;
        int holds;
        const char* during;
    };
    // Type 0 raises skillHitLock either way and adds immobilized when the record holds. Type 16
    // has no flag besides immobilized, so without holds it raises nothing.
    const Case cases[] = {
        {0, 1, "immobilized skillHitLock"},
        {0, 0, "skillHitLock"},
        {1, 1, "immobilized"},
        {16, 1, "immobilized"},
        {16, 0, ""},
        {19, 0, "stealthed"},
        {36, 0, "disarmed"},
        {37, 0, "empowered"},
    };
    for (const Case& c : cases) {
        TankSprite* t = builtTank();
        const _skill_data_Info row = skillRow(c.type, 100, c.holds);
        t->addSkillAttack(&row, c.type == 36 ? sceneNode() : nullptr);
        runOneSecondEntry(t, c.during, c.type);
        EXPECT_TRUE(t->getSkillAttacks().empty()) << "type " << c.type;
        // runOneSecondEntry set the tank moving before the last update, so 0 means that the end of
        // type 1 stopped it.
        if (c.type == 1) {
            EXPECT_EQ(t->isMoving(), 0);
        }
    }
}

TEST_F(TankEffectsTest, EachItemTypeRaisesItsFlagsAndLeavesNoneBehind)
{
    struct Case {
        int type;
        int holds;
        const char* during;
    };
    const Case cases[] = {
        {16, 1, "immobilized"}, {18, 0, "reversedControls"}, {20, 0, "stealthed"}, {21, 0, "disguised"},
        {23, 0, "lifted"},      {25, 0, "shrunk"},           {39, 0, "stunned"},   {41, 0, "encased"},
        {10, 0, "cloaked"},     {40, 0, ""},                 {38, 0, "confused"},
    };
    for (const Case& c : cases) {
        TankSprite* t = builtTank();
        const _item_data_Info row = itemRow(c.type, 100, c.holds);
        Node* node = sceneNode();
        t->addItemAttack(&row, node);
        // This writes 0 for the other types. For type 40 the raised flag has to be gone after the
        // very first update, since runOneSecondEntry expects no flags from frame 1 on.
        t->_status.immobilized = c.type == 40; // type 40 frees a held tank
        runOneSecondEntry(t, c.during, c.type);
        EXPECT_TRUE(t->getItemAttacks().empty()) << "type " << c.type;
        // The nodes the types drive go with them; the others are the battle's.
        const bool removesNode = c.type == 18 || c.type == 23 || c.type == 41 || c.type == 10;
        EXPECT_EQ(node->getParent() == nullptr, removesNode) << "type " << c.type;
        if (c.type == 16 || c.type == 41) {
            EXPECT_EQ(t->isMoving(), 0) << "type " << c.type;
        }
    }
}

TEST_F(TankEffectsTest, ItemValuesHoldWhileTheItemRunsAndArePutBackExactly)
{
    for (int type : {0, 2}) {
        TankSprite* t = builtTank();
        t->_attackMalus = 7; // from elsewhere
        _item_data_Info row = itemRow(type, 100);
        row.effectValue10 = 3;  // arg 1
        row.effectValue11 = 4;  // arg 2
        row.effectValue12 = 20; // attack bonus
        row.effectValue15 = 1;  // shield
        row.effectValue17 = 10; // speed malus
        t->addItemAttack(&row, nullptr);
        // Halfway through the 60 frames. The bonus reads 20 and not 30 times 20, so the values
        // count once however many frames have passed.
        battleFrame(t, 30);
        EXPECT_EQ(t->_itemEffectArg1, 3);
        EXPECT_EQ(t->_itemEffectArg2, 4);
        EXPECT_EQ(t->_attackBonus, 20);
        EXPECT_EQ(t->_speedMalus, 10);
        EXPECT_EQ(t->_status.shielded, 1);
        // Type 0 starts every frame from nothing; type 2 leaves what it does not set.
        EXPECT_EQ(t->_attackMalus, type == 0 ? 0 : 7) << type;
        // The 60th update ends the item, and the values have to be gone in that same frame.
        battleFrame(t, 30);
        EXPECT_TRUE(t->getItemAttacks().empty());
        EXPECT_EQ(t->_itemEffectArg1, 0) << type;
        EXPECT_EQ(t->_itemEffectArg2, 0) << type;
        EXPECT_EQ(t->_attackBonus, 0) << type;
        EXPECT_EQ(t->_speedMalus, 0) << type;
        EXPECT_EQ(t->_status.shielded, 0) << type;
        EXPECT_EQ(t->_attackMalus, type == 0 ? 0 : 7) << type;
    }
}

TEST_F(TankEffectsTest, TheLocalPlayersValueItemsRefreshTheHud)
{
    playerInfo.playerId = kLocalPlayerId;
    for (int64_t owner : {int64_t(kLocalPlayerId), int64_t(9)}) {
        // The fakes keep what they recorded in the pass before, and the second owner has to find
        // them empty.
        fakes.input->speedValues.clear();
        fakes.input->attackValues.clear();
        TankSprite* t = builtTank();
        t->_playerId = owner;
        t->_baseSpeed = 50;
        t->_baseAttack = 100;
        _item_data_Info row = itemRow(2, 100);
        row.effectValue18 = 12; // speed bonus
        row.effectValue12 = 25; // attack bonus
        t->addItemAttack(&row, nullptr);
        battleFrame(t);
        if (owner != kLocalPlayerId) {
            EXPECT_TRUE(fakes.input->speedValues.empty());
            continue;
        }
        // The HUD is given the shown speed, 100 - (50 + 12) = 38, and exactly one value after one
        // frame.
        EXPECT_EQ(fakes.input->speedValues, std::vector<int>{100 - 62});
        EXPECT_EQ(fakes.input->attackValues, std::vector<int>{125});
        // The item ends in its 60th frame, the 59th of these, so the last value sent has to be the
        // one without the bonuses.
        battleFrame(t, 60);
        EXPECT_EQ(fakes.input->speedValues.back(), 50); // back to the hero's own at the end
        EXPECT_EQ(fakes.input->attackValues.back(), 100);
    }
}

TEST_F(TankEffectsTest, TheFrameRecomputesSpeedAndAttackWithTheEmpoweredBonus)
{
    TankSprite* t = builtTank();
    t->_baseSpeed = 50;
    t->_speedMalus = 40;
    t->_speedBonus = 5;
    t->_baseAttack = 100;
    t->_attackBonus = 30;
    t->_attackMalus = 10;
    t->_extraAttackBase = 40;
    t->_bulletSpeedBase = 50;
    // The update recomputes even with no entries running: 50 - 40 is raised to 30, plus 5 is 35,
    // and the attack is 100 + 30 - 10 = 120. The extra attack is half its base, 20 of 40.
    t->updateEffects();
    EXPECT_EQ(t->_speed, 35);
    EXPECT_EQ(t->_attack, 120);
    EXPECT_EQ(t->_extraAttack, 20);
    EXPECT_EQ(t->_bulletSpeedBonus, 0);
    const _skill_data_Info row = skillRow(37, 100);
    t->addSkillAttack(&row, nullptr);
    // While the tank is empowered the extra attack is the full 40, the speed goes from 35 to 50,
    // and the bullet speed bonus goes from 0 to 15 on a base of 50.
    t->updateEffects();
    EXPECT_EQ(t->_extraAttack, 40);
    EXPECT_EQ(t->_speed, 50);
    EXPECT_EQ(t->_bulletSpeedBonus, 15);
}

TEST_F(TankEffectsTest, AVolleyFiresEveryTenFramesUntilItsShotsAreSpentWhateverItsDuration)
{
    for (int type : {4, 7, 42, 46, 49}) {
        fakes.battle->volleys.clear();
        TankSprite* t = builtTank();
        const _skill_data_Info row = skillRow(type, 1000, 0, 0, 3);
        // The entries after the third are zero. Shot i aims at targets[i], so three shots use 11,
        // 12 and 13.
        const int32_t targets[50] = {11, 12, 13};
        // The volley gets the point in whole numbers with the fraction cut off: 100.7 arrives as
        // 100, not 101.
        t->addSkillAttackAt(&row, nullptr, 0x50005, targets, Vec2(100.7f, 200.2f));
        std::vector<int> firedOn;
        int frame = 0;
        // The limit of 200 keeps an entry that does not end from hanging the test. A duration of
        // 1000 is 600 frames, so an entry that went by its duration would run into the limit.
        while (!t->getSkillAttacks().empty() && frame < 200) {
            ++frame;
            const size_t before = fakes.battle->volleys.size();
            battleFrame(t);
            if (fakes.battle->volleys.size() > before) firedOn.push_back(frame);
        }
        EXPECT_EQ(firedOn, (std::vector<int>{10, 20, 30})) << type;
        // The third shot falls on frame 30, and the entry goes in the update after it.
        EXPECT_EQ(frame, 31) << type;
        ASSERT_EQ(fakes.battle->volleys.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const auto& v = fakes.battle->volleys[i];
            EXPECT_EQ(v.kind, type);
            EXPECT_EQ(v.tank, t);
            EXPECT_EQ(v.skillId, row.id);
            EXPECT_EQ(v.packedOffset, 0x50005);
            EXPECT_EQ(v.targetId, 11 + i);
            EXPECT_EQ(v.targetPoint, Vec2(100, 200));
        }
    }
}

TEST_F(TankEffectsTest, ABattleThatClearsTheListsInsideAVolleyEndsTheWalkSafely)
{
    TankSprite* t = builtTank();
    const _skill_data_Info volley = skillRow(4, 1000, 0, 0, 5);
    const _skill_data_Info other = skillRow(37, 1000);
    // Added first and so walked after the volley. When the callback empties the list, the walk
    // still has this entry ahead of it and must not touch it.
    t->addSkillAttack(&other, sceneNode());
    t->addSkillAttackAt(&volley, nullptr, 0, nullptr, Vec2::ZERO);
    // This runs inside updateEffects(), at the first shot on frame 10, and pulls the list away
    // from under the walk.
    fakes.battle->onVolley = [t](const FakeBattleLayer::Volley&) { t->clearAttacks(); };
    battleFrame(t, 10);
    EXPECT_EQ(fakes.battle->volleys.size(), 1u);
    EXPECT_EQ(fakes.battle->volleys[0].targetId, 0); // no target block: all zero
    EXPECT_TRUE(t->getSkillAttacks().empty());
}

TEST_F(TankEffectsTest, AnEffectEndingWithTheLastHitPointHandsTheTankToTheBattle)
{
    for (bool skill : {true, false}) {
        fakes.battle->destroyed.clear();
        TankSprite* t = builtTank();
        const _skill_data_Info ending = skillRow(19, 100);
        const _item_data_Info endingItem = itemRow(39, 100);
        const _skill_data_Info later = skillRow(37, 1000);
        // In the skill case this entry comes later because the list is walked from its newest end,
        // in the item case because items are walked before skills.
        t->addSkillAttack(&later, nullptr); // walked after the ending one
        if (skill) {
            t->addSkillAttack(&ending, nullptr);
        } else {
            t->addItemAttack(&endingItem, nullptr);
        }
        // One frame short of the end, so that the hit points can be taken away before the update
        // in which the entry ends.
        battleFrame(t, 59);
        t->setHp(0);
        // Lowered by hand, so that it would be raised again if the later entry still ran in the
        // next update.
        t->_status.empowered = 0;
        t->updateEffects();
        ASSERT_EQ(fakes.battle->destroyed.size(), 1u) << skill;
        EXPECT_EQ(fakes.battle->destroyed[0], t);
        // The update stopped there: the later entry did not run this frame.
        EXPECT_EQ(t->_status.empowered, 0) << skill;
        EXPECT_EQ(t->getSkillAttacks().front().frames, 59) << skill;
        // A dead tank runs nothing.
        t->_dead = 1;
        t->updateEffects();
        EXPECT_EQ(t->getSkillAttacks().front().frames, 59);
    }
}

TEST_F(TankEffectsTest, ClearingEndsEveryEntryAndRemovesOnlyTheNodesOfHoldOrbitAndChargeBeam)
{
    TankSprite* t = builtTank();
    struct Case {
        int type;
        bool removed;
    };
    const Case cases[] = {{1, true}, {6, true}, {24, true}, {32, false}, {36, false}};
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        const _skill_data_Info row = skillRow(c.type, 1000);
        nodes.push_back(sceneNode());
        t->addSkillAttack(&row, nodes.back());
    }
    Node* itemNode = sceneNode();
    const _item_data_Info item = itemRow(18, 1000);
    t->addItemAttack(&item, itemNode);
    // No frame has run, so no entry has raised this flag; clearAttacks() has to lower it all the
    // same.
    t->_status.chargeBeam = 1;
    t->clearAttacks();
    EXPECT_TRUE(t->getSkillAttacks().empty());
    EXPECT_TRUE(t->getItemAttacks().empty());
    EXPECT_EQ(t->_status.chargeBeam, 0);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->getParent() == nullptr, cases[i].removed) << "type " << cases[i].type;
    // At its normal end a type 18 item removes its node, but a clear leaves the node on the scene.
    EXPECT_NE(itemNode->getParent(), nullptr);
}

TEST_F(TankEffectsTest, ANodeThatLeavesTheTreeEarlyIsStillTheEntrysUntilItEnds)
{
    TankSprite* t = builtTank();
    const _item_data_Info row = itemRow(18, 100);
    // Made without hold(), unlike the nodes of sceneNode(). Once it is off the scene and the
    // autorelease pool has been emptied, the entry's own reference is the last one. With a bare
    // pointer in the entry, the 60 frames below would use a freed node.
    Node* node = Node::create();
    scene->addChild(node);
    t->addItemAttack(&row, node);
    node->removeFromParent(); // ended by itself; only the entry holds it now
    battleFrame(t, 60);
    EXPECT_TRUE(t->getItemAttacks().empty());
}

TEST_F(TankEffectsTest, TheCloakEndsOnTheFrameAfterTheTankActs)
{
    TankSprite* t = builtTank();
    // A duration of 1000 is 600 frames, so the end seen after a few frames cannot come from the
    // time running out.
    const _item_data_Info row = itemRow(10, 1000);
    t->addItemAttack(&row, sceneNode());
    battleFrame(t, 5);
    EXPECT_EQ(t->isInvisible(), 1);
    EXPECT_FALSE(t->getPart(TankSprite::kBody)->isVisible());
    t->_status.cloakBroken = 1; // the input layer, when the cloaked tank fires
    t->updateEffects();
    EXPECT_TRUE(t->getItemAttacks().empty());
    EXPECT_EQ(t->_status.cloaked, 0);
    // Lowered together with the cloak; left raised, it could break the next cloak as well.
    EXPECT_EQ(t->_status.cloakBroken, 0);
    EXPECT_EQ(t->isInvisible(), 0);
    EXPECT_TRUE(t->getPart(TankSprite::kBody)->isVisible());
}

TEST_F(TankEffectsTest, TheSheepHidesTheFigureTurnsWithTheTankAndGoesAtTheEnd)
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist");
    TankSprite* t = builtTank();
    SheepSprite* sheep = hold(SheepSprite::create());
    ASSERT_NE(sheep, nullptr);
    // Two facings get an effect, the ones this test uses. Down is checked first because
    // builtTank() builds the tank facing down.
    sheep->addLeftEffect(865);
    sheep->addDownEffect(869);
    t->addChild(sheep, 20);
    const _item_data_Info row = itemRow(9, 100);
    t->addItemAttack(&row, sheep);
    battleFrame(t);
    EXPECT_EQ(t->_status.sheepForm, 1);
    EXPECT_FALSE(t->getPart(TankSprite::kHead)->isVisible());
    EXPECT_TRUE(sheep->getDownEffect()->isVisible());
    t->setDirection(TankSprite::kFacingLeft);
    battleFrame(t);
    EXPECT_TRUE(sheep->getLeftEffect()->isVisible());
    EXPECT_FALSE(sheep->getDownEffect()->isVisible());
    // Frames 3 to 60, the last of which ends the entry, takes the sheep away and shows the figure
    // again.
    battleFrame(t, 58);
    EXPECT_EQ(t->_status.sheepForm, 0);
    EXPECT_EQ(sheep->getParent(), nullptr);
    EXPECT_TRUE(t->getPart(TankSprite::kHead)->isVisible());
}

TEST_F(TankEffectsTest, TheSubstituteFigureJittersByTheBattlesRandomSourceAndTurns)
{
    TankSprite* t = builtTank();
    TankNBodySprite* figure = hold(TankNBodySprite::create(kHeroLumo));
    ASSERT_NE(figure, nullptr);
    t->addChild(figure);
    // Each frame takes one draw and uses it modulo 76 as the x offset: 50 stays 50, and 100
    // becomes 24.
    fakes.battle->randomDraws = {50, 100};
    const _item_data_Info row = itemRow(8, 100);
    t->addItemAttack(&row, figure);
    battleFrame(t);
    EXPECT_EQ(figure->getPosition(), Vec2(50, 0));
    EXPECT_EQ(figure->getDirection(), TankSprite::kFacingDown);
    battleFrame(t);
    EXPECT_EQ(figure->getPosition(), Vec2(100 % 76, 0));
    battleFrame(t, 58);
    EXPECT_EQ(figure->getParent(), nullptr);
}

TEST_F(TankEffectsTest, LiftRaisesTheTankAndItsEndRefillsOnlyTheLocalPlayer)
{
    playerInfo.playerId = kLocalPlayerId;
    for (int64_t owner : {int64_t(kLocalPlayerId), int64_t(42)}) {
        fakes.battle->refilled.clear();
        fakes.input->attackIconRefreshes = 0;
        TankSprite* t = builtTank();
        t->_playerId = owner;
        t->setTeamMark(1);
        t->setDecorations(865, 867, 868, 869);
        const _item_data_Info row = itemRow(23, 100);
        t->addItemAttack(&row, sceneNode());
        battleFrame(t);
        EXPECT_EQ(t->getLift(), 70);
        EXPECT_EQ(t->getLocalZOrder(), 100);
        // The lift of 70 is added to the mark's resting height, which is the same expression
        // without the 70, checked after the end. The decoration moves up by the same 70, so both
        // stay with the raised figure.
        EXPECT_EQ(t->getChildByTag(TankSprite::kTeamMarkTag)->getPosition(), Vec2(38, 70 + t->getSpriteHeight() / 2 - 17));
        EXPECT_EQ(t->getDecoration(TankSprite::kFacingUp)->getPosition(), Vec2(38, t->getSpriteHeight() + 70));
        // 59 frames after the first make 60, the end of the item.
        battleFrame(t, 59);
        EXPECT_EQ(t->getLift(), 0);
        EXPECT_EQ(t->getChildByTag(TankSprite::kTeamMarkTag)->getPosition(), Vec2(38, t->getSpriteHeight() / 2 - 17));
        const bool local = owner == kLocalPlayerId;
        EXPECT_EQ(fakes.input->attackIconRefreshes, local ? 1 : 0);
        EXPECT_EQ(fakes.battle->refilled, local ? std::vector<int64_t>{kLocalPlayerId} : std::vector<int64_t>{});
    }
}

TEST_F(TankEffectsTest, ShrinkEndsAtTheTanksOwnScaleTurnedForTeamZero)
{
    mapScale = 0.8f;
    for (int ownTeam : {0, 1}) {
        fakes.battle->ownTeam = ownTeam;
        TankSprite* t = builtTank();
        const _item_data_Info row = itemRow(25, 100);
        t->addItemAttack(&row, nullptr);
        t->setScale(0.3f); // the battle shrinks it
        battleFrame(t, 60);
        // The tank's own scale is uiScale times mapScale, so the 0.3 set during the shrink has no
        // part in the result.
        EXPECT_FLOAT_EQ(t->getScale(), uiScale * 0.8f);
        EXPECT_FLOAT_EQ(t->getRotation(), ownTeam == 0 ? 180 : 0);
    }
}

TEST_F(TankEffectsTest, SummonDisguiseStealthAndActionEndsPutTheTankBack)
{
    TankSprite* t = builtTank();
    t->setTeam(1);
    TankSprite* summoned = addTank(kHeroMudling);
    const _item_data_Info summon = itemRow(12, 100);
    const _item_data_Info disguise = itemRow(21, 100);
    const _item_data_Info stealth = itemRow(20, 100);
    const _item_data_Info action = itemRow(42, 100);
    // For type 12 the node is the summoned tank itself, which the end hands to the battle for
    // removal.
    t->addItemAttack(&summon, summoned);
    t->addItemAttack(&disguise, nullptr);
    t->addItemAttack(&stealth, nullptr);
    t->addItemAttack(&action, nullptr);
    t->_actionMode = 3;
    t->setPartsOpacity(40);
    // All four entries end in the same update, so each removal has to leave the walk intact for
    // the next. Type 12 gives up the summon, 21 brings back the team mark, 20 the opacity and 42
    // the action mode.
    battleFrame(t, 60);
    EXPECT_EQ(fakes.battle->removedSummons, std::vector<TankSprite*>{summoned});
    auto* mark = dynamic_cast<EffectSprite*>(t->getChildByTag(TankSprite::kTeamMarkTag));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getEffectId(), 687); // team 1's mark again
    EXPECT_EQ(t->getPart(TankSprite::kHead)->getOpacity(), 255);
    EXPECT_EQ(t->_actionMode, 0);
}

TEST_F(TankEffectsTest, TheChargeBeamCarriesTheTankAlongItsHead)
{
    TankSprite* t = builtTank();
    ActionProcessSprite* beam = hold(ActionProcessSprite::create("login_excessive1.png"));
    ASSERT_NE(beam, nullptr);
    beam->setHeadImage("block1x1.png");
    beam->setStep(10);
    beam->setPosition(Vec2(200, 300));
    scene->addChild(beam);
    const _skill_data_Info row = skillRow(24, 100);
    t->addSkillAttack(&row, beam);
    // Called directly because the flags are compared before any clear. One step of 10 leaves the
    // beam at 90 percent.
    t->updateEffects();
    EXPECT_EQ(beam->getPercent(), 90);
    EXPECT_EQ(raised(t->_status), "dashing chargeBeam");
    // The tank hangs below the beam's head: the beam's position plus the turned head offset, then
    // down by the tank's height and another 25.
    EXPECT_EQ(t->getPosition(), Vec2(200, 300) + beam->getRotatedHeadOffset() - Vec2(0, t->getSpriteHeight() + 25));
    // This finishes the first frame by hand, so that the frames below start without its flags.
    t->clearStatusFlags();
    battleFrame(t, 60);
    EXPECT_EQ(t->_status.chargeBeam, 0);
    EXPECT_EQ(beam->getParent(), nullptr);
}

TEST_F(TankEffectsTest, ThePullBeamReachesOutThenComesHomeCarryingItsProjectile)
{
    TankSprite* t = builtTank();
    ActionProcessSprite* beam = hold(ActionProcessSprite::create("login_excessive1.png"));
    ASSERT_NE(beam, nullptr);
    beam->addHeadEffect(652);
    beam->setAnchorPoint(Vec2(0, 0.5f));
    beam->setPercent(0);
    // Steps of 50 take the beam through 50 and 100, then back through 50 to 0. The duration of 600
    // frames is not reached, so it is the beam's return that ends the entry.
    beam->setStep(50);
    beam->setPosition(Vec2(100, 300));
    scene->addChild(beam);
    Node* hook = sceneNode();
    beam->setLinkedNode(hook);
    const _skill_data_Info row = skillRow(29, 1000);
    t->addSkillAttack(&row, beam);
    t->updateEffects();
    EXPECT_EQ(beam->getPercent(), 50);
    EXPECT_EQ(t->_status.pulling, 1);
    // With the anchor at the beam's left end, the tip at 50 percent is at 100 plus half the width.
    // The linked node sits there on the way out and again on the way back.
    EXPECT_EQ(hook->getPosition(), Vec2(100 + beam->getWidth() / 2, 300));
    battleFrame(t);
    EXPECT_EQ(beam->getPercent(), 100);
    EXPECT_EQ(t->isPullPhaseDone(), 1);
    EXPECT_EQ(beam->getHeadEffect()->getParent(), nullptr);
    battleFrame(t); // back to 50
    EXPECT_EQ(hook->getPosition(), Vec2(100 + beam->getWidth() / 2, 300));
    battleFrame(t); // home: the entry ends
    EXPECT_TRUE(t->getSkillAttacks().empty());
    EXPECT_EQ(beam->getParent(), nullptr);
    // Reset with the end of the entry, so that a later pull does not begin as one already on its
    // way home.
    EXPECT_EQ(t->isPullPhaseDone(), 0);
}

TEST_F(TankEffectsTest, ThePushBeamEndsWhenItIsStoppedOrTheFrameAfterItIsFull)
{
    for (bool stopped : {false, true}) {
        TankSprite* t = builtTank();
        ActionProcessSprite* beam = hold(ActionProcessSprite::create("login_excessive1.png"));
        beam->setPercent(0);
        beam->setStep(50);
        scene->addChild(beam);
        const _skill_data_Info row = skillRow(30, 1000);
        t->addSkillAttack(&row, beam);
        battleFrame(t);
        EXPECT_EQ(beam->getPercent(), 50);
        if (stopped) beam->setStopped(true);
        battleFrame(t);
        // Stopped at 50 percent, the entry goes in the next update. Otherwise that update fills
        // the beam to 100, and the entry stays until the one after.
        EXPECT_EQ(t->getSkillAttacks().empty(), stopped) << stopped;
        if (!stopped) {
            EXPECT_EQ(beam->getPercent(), 100);
            battleFrame(t);
            EXPECT_TRUE(t->getSkillAttacks().empty());
        }
        EXPECT_EQ(beam->getParent(), nullptr);
    }
}

TEST_F(TankEffectsTest, AGuardFollowsTheFacingUntilItBreaksAndADeadGuardIsDestroyed)
{
    TankSprite* guard = builtTank();
    TankSprite* t = builtTank();
    // The link and the guard's flag are set by hand, outside the entry, yet the end of the entry
    // has to undo both, as checked below.
    t->_guardTank = guard;
    guard->_status.guarded = 1;
    const _skill_data_Info row = skillRow(33, 1000);
    t->addSkillAttack(&row, guard);
    t->setDirection(TankSprite::kFacingLeft);
    battleFrame(t);
    EXPECT_EQ(guard->getDirection(), TankSprite::kFacingLeft);
    EXPECT_EQ(t->_status.guarded, 1);
    // The guard dies taking a hit: the next frame ends the guard.
    GameType = 0;
    // 5 hit points against a hit of 50: the guard falls to 0 and guardBroken is raised on t, which
    // the next update takes as the end of the entry.
    guard->setHp(5);
    t->applyDamage(50);
    EXPECT_EQ(t->_status.guardBroken, 1);
    battleFrame(t);
    EXPECT_TRUE(t->getSkillAttacks().empty());
    EXPECT_EQ(t->_status.guarded, 0);
    EXPECT_EQ(t->_status.guardBroken, 0);
    EXPECT_EQ(guard->_status.guarded, 0);
    // The guard goes to the battle to be destroyed, so a link left here would send the next hit to
    // a tank that is gone.
    EXPECT_EQ(t->_guardTank, nullptr);
    EXPECT_EQ(fakes.battle->destroyed, std::vector<Node*>{guard});
}

TEST_F(TankEffectsTest, AnOrbitingNodeCirclesThreeCellsOutUntilTheTankHasNoHitPoints)
{
    TankSprite* t = builtTank();
    Node* orb = sceneNode();
    const _skill_data_Info row = skillRow(6, 1000);
    t->addSkillAttack(&row, orb);
    // The angle grows by 10 degrees a frame, so 9 frames put the node straight above the tank and
    // 36 make a full turn.
    battleFrame(t, 9); // 90 degrees
    // Three cells of 76, scaled: 228 * uiScale.
    const float r = 3 * 76 * uiScale;
    EXPECT_NEAR(orb->getPosition().x, t->getPosition().x, 0.01f);
    EXPECT_NEAR(orb->getPosition().y, t->getPosition().y + r, 0.01f);
    battleFrame(t, 27); // a full turn back to 0
    EXPECT_NEAR(orb->getPosition().x, t->getPosition().x + r, 0.01f);
    // Only 36 of the 600 frames have passed, so it is the loss of the hit points that ends the
    // entry.
    t->setHp(0);
    battleFrame(t);
    EXPECT_TRUE(t->getSkillAttacks().empty());
    EXPECT_EQ(orb->getParent(), nullptr);
}

TEST_F(TankEffectsTest, TheWitheringSkillPulsesEverySecondAndLeavesNoSkeleton)
{
    TankSprite* t = builtTank();
    // 250 is 2.5 seconds, 150 frames. Pulses of 30 fall on frames 1, 60 and 120, so the hit points
    // go from 300 to 270, 240 and 210, and the last frame ends the entry without another pulse.
    _skill_data_Info row = skillRow(47, 250);
    row.projectileValue = 30; // damage per pulse
    t->addSkillAttack(&row, nullptr);
    std::vector<int> hpByFrame;
    for (int frame = 1; frame <= 150; ++frame) {
        battleFrame(t);
        hpByFrame.push_back(t->getHp());
        if (frame == 2) {
            ASSERT_NE(t->getSkeletonSprite(), nullptr);
            EXPECT_TRUE(t->getSkeletonSprite()->isVisible());
            EXPECT_EQ(t->getPart(TankSprite::kBody)->getColor(), Color3B::BLACK);
        }
        // By frame 40 the skeleton is hidden but still exists, and the body has its colour back.
        // The sprite itself goes with the end of the entry.
        if (frame == 40) {
            EXPECT_FALSE(t->getSkeletonSprite()->isVisible());
            EXPECT_EQ(t->getPart(TankSprite::kBody)->getColor(), Color3B::WHITE);
        }
    }
    EXPECT_EQ(hpByFrame[0], 270);   // frame 1
    EXPECT_EQ(hpByFrame[58], 270);  // frame 59
    EXPECT_EQ(hpByFrame[59], 240);  // frame 60
    EXPECT_EQ(hpByFrame[119], 210); // frame 120
    EXPECT_EQ(hpByFrame[149], 210); // ended on frame 150
    EXPECT_TRUE(t->getSkillAttacks().empty());
    EXPECT_EQ(t->getSkeletonSprite(), nullptr);
}
