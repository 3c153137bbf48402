// Physics contacts: the answer for each pair of tags, then each family of rules once through the
// physics engine (bullets on tanks, projectiles on tanks, tanks on blocks and map items, tanks
// on tanks) and the projectile hits with who applies and who reports them.
#include "BattleItemKit.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

// Checks what happens when two bodies touch, at two levels. Some tests call handleContact directly
// and compare its answer, the hit points and the status flags; others set bodies moving and let
// the physics engine report the contact. Offline, hits are applied on the spot; in a room, damage
// and the reports sent to the server depend on whether this client owns the room. Many cases
// rewrite one table row or reuse one target, so state is reset between cases.
USING_NS_CC;

namespace {

constexpr int kMonsterHero = 101;
constexpr int kSkillId = 1001;

// A bare node of the tag: enough for the pairs whose answer does not depend on the objects.
Node* tagged(Node* parent, int tag)
{
    Node* n = Node::create();
    n->setTag(tag);
    parent->addChild(n);
    return n;
}

// Collects the low byte of field3 from each sent 1039 event whose top four bits in field1 are 15,
// in sending order. Other messages and bodies that fail to parse are skipped, so an empty result
// means that no hit was reported.
std::vector<int> hitSubKinds(const std::vector<HarnessSentFrame>& sent)
{
    std::vector<int> kinds;
    for (const HarnessSentFrame& f : sent) {
        game::ProtocolUserCtrlEvent_1039 e;
        // The cast to unsigned comes before the shift. With the top bit set, a signed value would
        // shift down to -1 instead of 15 and no event would match.
        if (f.msgId != 1039 || !e.ParseFromString(f.body) || (uint32_t(e.field1()) >> 28) != 15u) continue;
        kinds.push_back(e.field3() & 0xFF);
    }
    return kinds;
}

} // namespace

TEST_F(BattleItemTest, PairsWithAFixedAnswer)
{
    startOffline();
    struct Case {
        int first, second, result;
    };
    // The order of the two tags matters: 9 with 19 answers 1, while 19 with 9 answers -1, meaning
    // that this order is not handled. Pairs that must work both ways, such as 17 and 18, are
    // listed in both orders.
    const Case cases[] = {
        {17, 18, 0}, {18, 17, 0}, {16, 17, 0}, {17, 16, 0}, {16, 10, 0}, {10, 16, 0}, {17, 10, 0}, {10, 17, 0},
        {16, 16, 0}, {10, 19, 0}, {16, 19, 0}, {9, 19, 1},   {16, 18, 0}, {18, 18, 0}, {18, 19, 0}, {21, 18, 2},
        {21, 10, 0}, {21, 16, 0}, {21, 17, 0}, {21, 19, 0}, {21, 20, 0}, {21, 21, 0}, {22, 10, 3}, {22, 11, 0},
        {22, 16, 0}, {22, 17, 0}, {22, 18, 0}, {22, 19, 0}, {23, 10, 0}, {23, 11, 0}, {23, 16, 0}, {23, 17, 0},
        {23, 18, 0}, {23, 19, 0}, {23, 21, 0}, {23, 22, 0}, {23, 23, 0},
        // Not handled in this order: the pair is tried the other way round, and collides when
        // neither order knows it.
        {10, 9, -1}, {11, 10, -1}, {19, 9, -1}, {30, 31, -1}, {11, 11, -1},
    };
    for (const Case& c : cases) {
        Node* a = tagged(layer(), c.first);
        Node* b = tagged(layer(), c.second);
        EXPECT_EQ(layer()->handleContact(a, b, Vec2::ZERO), c.result) << c.first << "," << c.second;
        // The nodes are removed after each case so that they do not pile up on the layer while the
        // table runs.
        a->removeFromParent();
        b->removeFromParent();
    }
}

TEST_F(BattleItemTest, PairsThatLookAtTheirObjects)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 8, 8);
    BulletSprite* item = placeMapItem(kPickItem, Vec2(9 * cell(), 9 * cell()));
    EXPECT_EQ(layer()->handleContact(item, own, Vec2::ZERO), 1) << "a map item stops a player tank";
    EXPECT_EQ(layer()->handleContact(item, monster, Vec2::ZERO), 0) << "and lets a monster pass";

    RowGuard row(kItemId);
    row->useType = 0;
    // One projectile and one block serve the whole table. Each case only rewrites the id and the
    // row's fields, so handleContact must read them at the moment of contact and not when the
    // projectile was made.
    SkillBulletSprite* p = SkillBulletSprite::create(row->projectileImage, 0, 1);
    p->setBodyTag(17);
    layer()->addChild(p);
    p->releaseCreatorReference();
    BlockSprite* block = placeBlock(1, 10, 10);
    ASSERT_NE(block, nullptr);
    struct Case {
        int itemId, type, passThrough, result;
    };
    // Ids 501 and 502 pass blocks by id alone, types 43 and 44 by type, and any other item only
    // with passThrough set. The pair {kItemId, 0, 1} and {kItemId, 0, 0} differs in that flag
    // alone and answers 0 and 1.
    const Case cases[] = {
        {501, 0, 0, 0}, {502, 0, 0, 0}, {kItemId, 43, 0, 0}, {kItemId, 44, 0, 0},
        {kItemId, 0, 1, 0}, {kItemId, 0, 0, 1}, {99999, 0, 0, 1},
    };
    for (const Case& c : cases) {
        p->_actionId = c.itemId;
        row->useType = c.type;
        row->passThrough = c.passThrough;
        EXPECT_EQ(layer()->handleContact(p, block, Vec2::ZERO), c.result) << "item " << c.itemId << " type " << c.type;
    }

    struct TankBlock {
        int kind;
        bool stealthed, lifted;
        int result;
    };
    // The answer depends on the block's kind and on the tank's state. Kind 3 stops an ordinary
    // tank but not a stealthed one, and a lifted tank passes over kind 1.
    const TankBlock tankBlocks[] = {
        {2, false, false, 1}, {5, false, false, 0}, {8, false, false, 0}, {3, false, false, 1},
        {3, true, false, 0},  {1, false, true, 0},
    };
    for (const TankBlock& c : tankBlocks) {
        block->_kind = c.kind;
        own->_status.stealthed = c.stealthed;
        own->_status.lifted = c.lifted;
        EXPECT_EQ(layer()->handleContact(own, block, Vec2::ZERO), c.result) << "block type " << c.kind;
    }
}

// ---- through the physics engine --------------------------------------------------------------

TEST_F(BattleItemTest, ABulletThatReachesAMonsterHurtsItAndIsGone)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 6, 6);
    const int hp = monster->getHp();
    // Weapon id 0 means that the tank has none, so row 1 is used to get a bullet at all.
    BulletSprite* bullet = BulletSprite::create(own->_weaponId ? own->_weaponId : 1, TankSprite::kFacingRight);
    ASSERT_NE(bullet, nullptr);
    bullet->setTeam(own->getTeam());
    bullet->_ownerTank = own;
    bullet->_damage = 40;
    bullet->setPosition(monster->getPosition() - Vec2(cell(), 0));
    layer()->addChild(bullet, 5);
    // The extra reference keeps the bullet valid after the hit takes it off the layer, because
    // getParent() is still read then. The release() at the end of the test pairs with it.
    bullet->retain();
    bullet->releaseCreatorReference();
    // The bullet starts one cell to the left and travels two cells in half a second, so it would
    // cross the monster's centre after about 15 frames. The limit of 60 only ends the wait if no
    // hit happens.
    bullet->runAction(MoveBy::create(0.5f, Vec2(2 * cell(), 0)));
    harness->stepUntil([&] { return bullet->getParent() == nullptr; }, 60);
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(monster->getHp(), hp - 40);
    bullet->release();
}

TEST_F(BattleItemTest, AnItemProjectileFiredAtAMonsterHurtsItOnceAndEnds)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 2, 4);
    const int hp = monster->getHp();
    RowGuard row(kItemId);
    row->useType = 0;
    row->bodyKind = 1;
    row->effectValue21 = 100;
    own->setDirection(TankSprite::kFacingUp);
    layer()->useItem(own, kItemId, nullptr, own->getPosition());
    // The projectile overlaps the monster for more than one frame while it flies, so the single
    // entry in getItemAttacks() shows that repeated contact does not hurt twice.
    harness->stepUntil([&] { return projectiles().empty(); }, 70);
    EXPECT_EQ(monster->getHp(), hp - 77);
    EXPECT_EQ(monster->getItemAttacks().size(), 1u);
}

TEST_F(BattleItemTest, ATankDrivingOntoAMapItemPicksItUp)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    // The three item slots are emptied first so that the picked item must go into slot 1, where
    // the test looks for it.
    for (int i = 0; i < 3; ++i) playerInfo.values[_PlayerInfo::kValueItemSlot1 + i] = 0;
    BulletSprite* item = placeMapItem(kPickItem, own->getPosition() + Vec2(cell(), 0));
    item->retain();
    own->runAction(MoveBy::create(0.5f, Vec2(cell(), 0)));
    harness->step(40);
    EXPECT_EQ(item->getParent(), nullptr);
    // A slot packs the item id into the upper 16 bits and 0x101, a 1 in each of the two low bytes,
    // into the lower half. The id is made unsigned before the shift so that a large one cannot
    // overflow a signed int.
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot1], int32_t((uint32_t(kPickItem) << 16) | 0x101u));
    item->release();
}

TEST_F(BattleItemTest, ATankInsideAHidingBlockIsHiddenAndShownWhenItLeaves)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    BlockSprite* block = placeBlock(1, 4, 1);
    ASSERT_NE(block, nullptr);
    block->_kind = 3;
    // The tank starts four points off the block's centre. It must end exactly on the block's
    // position, which shows that entering also pulls the tank to the centre.
    own->setPosition(block->getPosition() + Vec2(4, 0));
    harness->step(2);
    EXPECT_FALSE(own->isVisible());
    EXPECT_TRUE(own->_insideHidingBlock);
    EXPECT_EQ(own->getPosition(), block->getPosition());
    EXPECT_EQ(soundPlays(9125), 1);
    // Three cells away the bodies no longer touch, and the end of the contact must undo both the
    // invisibility and the flag.
    own->setPosition(block->getPosition() + Vec2(3 * cell(), 0));
    harness->step(2);
    EXPECT_TRUE(own->isVisible());
    EXPECT_FALSE(own->_insideHidingBlock);
}

TEST_F(BattleItemTest, AContactDamageMonsterHurtsTheTankItTouches)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    BattleHarness::setLevelMonsterCount(layer(), 1, kMonsterHero);
    _heroInfo* hero = tables().GetHeroInfo(kMonsterHero);
    ASSERT_NE(hero, nullptr);
    const int savedType = hero->appearanceType, savedAttack = hero->attack;
    // The monster is created from this row, so the type has to be changed before it is placed and
    // can be put back right after. The attack value is needed later, at the contact, and is
    // restored only after the step.
    hero->appearanceType = 5;
    hero->attack = 33;
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 2, 2);
    hero->appearanceType = savedType;
    const int hp = own->getHp();
    own->setArmour(0);
    // At 0.6 of a cell the two bodies overlap, so a single step is enough to report the contact.
    // Armour is set to 0 beforehand so that the loss is the full attack of 33.
    own->setPosition(monster->getPosition() - Vec2(0, cell() * 0.6f));
    harness->step(1);
    hero->attack = savedAttack;
    EXPECT_EQ(own->getHp(), hp - 33);
    EXPECT_EQ(monster->getHp(), monster->_maxHp) << "the monster takes nothing";
}

// ---- projectile hits -------------------------------------------------------------------------

TEST_F(BattleItemTest, ItemProjectileHitsOffline)
{
    startOffline();
    // The sheep's pictures come from this sheet, which the loading view let go.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data/res/resources/IronmaulResourcesData.plist");
    TankSprite* own = layer()->getOwnTank();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 6, 6);
    RowGuard row(kItemId);
    row->effectValue21 = 100;
    struct Case {
        int type;
        int keep;
        int result;
        int hpLoss;
    };
    // Result 2 ends the projectile and 0 lets it fly on, as the first two cases show: they differ
    // only in keepOnHit. Types 18, 39 and 41 act without costing hit points, and 43 and 44 ignore
    // the tank altogether.
    const Case cases[] = {
        {0, 0, 2, 77}, {0, 1, 0, 77}, {11, 0, 2, 77}, {18, 0, 2, 0}, {38, 0, 2, 77}, {39, 0, 2, 0},
        {40, 0, 2, 77}, {41, 0, 2, 0}, {43, 0, 0, 0}, {44, 0, 0, 0}, {9, 0, 2, 77},
    };
    for (const Case& c : cases) {
        // The same monster takes each hit. Hit points, armour, recorded attacks and status are
        // reset, or a stun or wound from one case would be counted in the next.
        monster->setHp(monster->_maxHp);
        monster->setArmour(0);
        monster->clearAttacks();
        monster->_status = TankSprite::StatusFlags();
        row->useType = c.type;
        row->keepOnHit = c.keep;
        SkillBulletSprite* p = addProjectile(own, kItemId, 17);
        p->_flightDirection = TankSprite::kFacingRight;
        EXPECT_EQ(layer()->handleContact(p, monster, Vec2::ZERO), c.result) << "type " << c.type;
        EXPECT_EQ(monster->_maxHp - monster->getHp(), c.hpLoss) << "type " << c.type;
        if (c.type == 9) { EXPECT_TRUE(monster->_status.sheepForm); }
        if (c.type == 39 || c.type == 40) { EXPECT_TRUE(monster->_status.stunned) << "pushed, type " << c.type; }
        // The same projectile is handed to the monster's side and tried again, so nothing but the
        // team differs. Types 43 and 44 are left out because they already answered 0 as enemies.
        p->setTeam(TankSprite::kTeamMonsters);
        if (c.type != 43 && c.type != 44) {
            EXPECT_EQ(layer()->handleContact(p, monster, Vec2::ZERO), 0) << "its own team passes, type " << c.type;
        }
        p->removeFromParent();
    }
    // A hit that kills destroys the tank and lets the projectile fly on.
    row->useType = 0;
    // The row again has type 0 with keepOnHit off, which answered 2 in the first case. Only the
    // hit points differ: 10 is less than the loss of 77, so the hit kills and the answer becomes
    // 3.
    monster->setHp(10);
    SkillBulletSprite* p = addProjectile(own, kItemId, 17);
    EXPECT_EQ(layer()->handleContact(p, monster, Vec2::ZERO), 3);
}

TEST_F(BattleItemTest, OnlineOnlyTheRoomOwnersClientDamagesAndReports)
{
    // Each role gets a fresh room, so that neither damage nor sent messages carry over from the
    // other.
    for (bool owner : {true, false}) {
        restartHarness();
        startDuel(kGameTypePvpRoom, 1, owner);
        TankSprite* own = layer()->getOwnTank();
        TankSprite* other = layer()->findPlayerTankBySeat(4);
        RowGuard row(kItemId);
        struct Case {
            int type, subKind;
        };
        const Case cases[] = {{9, 2}, {18, 5}, {41, 4}, {40, 3}};
        // Drops what was sent while the room started, leaving only the messages caused by the hits
        // below.
        harness->takeSent();
        for (const Case& c : cases) {
            row->useType = c.type;
            other->_status = TankSprite::StatusFlags();
            other->setHp(other->_maxHp);
            SkillBulletSprite* p = addProjectile(own, kItemId, 17);
            layer()->handleContact(p, other, Vec2::ZERO);
            EXPECT_FALSE(other->_status.sheepForm) << "the sheep waits for the event";
            p->removeFromParent();
        }
        harness->step(1);
        const std::vector<int> kinds = hitSubKinds(harness->sent());
        if (owner) {
            // Read by case, the list is 2 and 0 for type 9, 5 for type 18, 4 for type 41, then 0
            // and 3 for type 40. Types 18 and 41 cost no hit points and so send no 0. Type 9
            // reports its state before the damage, type 40 after it.
            EXPECT_EQ(kinds, (std::vector<int>{2, 0, 5, 4, 0, 3})) << "hit points (0) and the state reports";
        } else {
            EXPECT_TRUE(kinds.empty());
            EXPECT_EQ(other->getHp(), other->_maxHp) << "no damage off the owner's client";
        }
    }
}

TEST_F(BattleItemTest, SkillAndFollowUpProjectileHits)
{
    startOffline();
    TankSprite* own = layer()->getOwnTank();
    BattleHarness::setLevelMonsterCount(layer(), 1);
    TankSprite* monster = BattleHarness::placeMonster(layer(), 0, 6, 6);
    _skill_data_Info* skill = tables().GetSkillDataInfo(kSkillId);
    ASSERT_NE(skill, nullptr);
    // A full copy of the row, because the test edits the shared table in place. It is written back
    // once the last skill hit is done.
    const _skill_data_Info saved = *skill;
    skill->projectileValue = 25;
    skill->keepOnHit = 0;
    skill->stopOnHit = 0;
    struct Case {
        int kind, tag, result, hpLoss;
    };
    // Under tag 16 the kind decides the answer: kind 31 ends the projectile without damage, 27
    // answers 1, and 0 lets it go on after hurting. The two kinds tried under tag 18 both hurt and
    // pass. Armour is 0, so a loss is exactly the row's 25.
    const Case cases[] = {
        {4, 16, 2, 25}, {31, 16, 2, 0}, {27, 16, 1, 25}, {0, 16, 0, 25}, {99, 16, 2, 25},
        {1, 18, 0, 25}, {5, 18, 0, 25},
    };
    for (const Case& c : cases) {
        monster->setHp(monster->_maxHp);
        monster->setArmour(0);
        monster->clearAttacks();
        monster->_status = TankSprite::StatusFlags();
        skill->kind = c.kind;
        SkillBulletSprite* p = addProjectile(own, skill->id, c.tag);
        EXPECT_EQ(layer()->handleContact(p, monster, Vec2::ZERO), c.result) << "kind " << c.kind << " tag " << c.tag;
        EXPECT_EQ(monster->_maxHp - monster->getHp(), c.hpLoss) << "kind " << c.kind << " tag " << c.tag;
        p->removeFromParent();
    }
    // The last case above, kind 5 under tag 18, let its projectile pass. Here the shield makes the
    // answer 2, so the projectile is used up.
    monster->_status.shielded = 1;
    SkillBulletSprite* p = addProjectile(own, skill->id, 16);
    EXPECT_EQ(layer()->handleContact(p, monster, Vec2::ZERO), 2) << "a shield takes the projectile";
    *skill = saved;

    // A follow-up hurts whoever it touches and gives a surviving enemy the item's effect.
    RowGuard row(kItemId);
    row->effectValue21 = 100;
    monster->_status = TankSprite::StatusFlags();
    monster->setHp(monster->_maxHp);
    // The projectile from the shield check is turned into a follow-up by changing its tag and id.
    // The id now names an item instead of a skill, so the loss comes from the item's row: 77 for a
    // value of 100, as with direct item hits.
    p->setBodyTag(21);
    p->_actionId = kItemId;
    EXPECT_EQ(layer()->handleContact(p, monster, Vec2::ZERO), 0);
    EXPECT_EQ(monster->_maxHp - monster->getHp(), 77);
    EXPECT_EQ(monster->getItemAttacks().size(), 1u);
}
