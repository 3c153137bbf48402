/*
 * Sets up battles for casting skills and finds the resulting projectiles among the battle layer's
 * children. The start helpers open the field once the battle exists, which keeps projectiles from
 * being stopped by contacts. Tests then compare the children before and after a frame to learn
 * where new projectiles appear. The contact listener is the state kept between calls, and TearDown
 * removes it.
 */
#include "SkillTestKit.h"

#include <algorithm>

#include "tables/TablesManager.h"

USING_NS_CC;

// Changes the loaded table row in place and returns a reference to it, so a caller can adjust more
// fields, and a second call overwrites the first one's values.
_skill_data_Info& SkillTest::skillOfKind(int kind)
{
    _skill_data_Info& row = *tables().GetSkillDataInfo(kSkillId);
    row.kind = kind;
    row.count = 5;
    row.flightTime = 100;
    row.length = 6;
    row.reach = 3;
    row.effectLife = 300;
    row.projectileValue = 80;
    row.bodyKind = 1;
    row.effectId = 1226;
    row.casterEffectId = 1227;
    row.castEffectId = 1224;
    row.enemyEffectId = 1221;
    row.followImage = "skill_proj_3001";
    return row;
}

std::vector<SkillBulletSprite*> SkillTest::shots() const
{
    std::vector<SkillBulletSprite*> found;
    for (Node* child : layer()->getChildren())
        if (auto* p = dynamic_cast<SkillBulletSprite*>(child)) found.push_back(p);
    return found;
}

std::vector<SkillBulletSprite*> SkillTest::shotsOnMap() const
{
    std::vector<SkillBulletSprite*> found;
    for (SkillBulletSprite* p : shots())
        if (p->getPosition().x > -1000) found.push_back(p);
    return found;
}

std::vector<SkillBulletSprite*> SkillTest::newShots(const std::vector<SkillBulletSprite*>& before) const
{
    std::vector<SkillBulletSprite*> found;
    for (SkillBulletSprite* p : shots())
        if (std::find(before.begin(), before.end(), p) == before.end()) found.push_back(p);
    return found;
}

GamePalyLayer* SkillTest::startDuelAsTeam(int ownTeam)
{
    if (ownTeam == 1) startDuel();
    else startRoom(kGameTypePvpRoom, 1, {{0, 6000, 2, 2, 1}, {4, kOwnId, kHero, 4, 6}}, 4, 4);
    openField();
    return layer();
}

GamePalyLayer* SkillTest::startStage()
{
    startOffline();
    openField();
    return layer();
}

void SkillTest::openField()
{
    // Ahead of the battle's own listener, so the contact rules never see a skill projectile.
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (_passListener) dispatcher->removeEventListener(_passListener);
    _passListener = EventListenerPhysicsContact::create();
    auto involvesShot = [](PhysicsContact& contact) {
        for (PhysicsShape* shape : {contact.getShapeA(), contact.getShapeB()})
            if (dynamic_cast<SkillBulletSprite*>(shape->getBody()->getNode())) return true;
        return false;
    };
    // Returning false makes the physics ignore the contact, and stopPropagation keeps it from
    // later listeners. Contacts without a skill projectile go on to them as usual.
    _passListener->onContactBegin = [involvesShot](PhysicsContact& contact) {
        if (!involvesShot(contact)) return true;
        contact.stopPropagation();
        return false;
    };
    _passListener->onContactSeparate = [involvesShot](PhysicsContact& contact) {
        if (involvesShot(contact)) contact.stopPropagation();
    };
    // A negative fixed priority runs before listeners tied to scene nodes, which count as priority
    // 0.
    dispatcher->addEventListenerWithFixedPriority(_passListener, -1);
}

void SkillTest::TearDown()
{
    // A fixed-priority listener belongs to no node, so it would outlive the scene if it were not
    // removed by hand.
    if (_passListener) Director::getInstance()->getEventDispatcher()->removeEventListener(_passListener);
    _passListener = nullptr;
    BattleTest::TearDown();
}

// Takes a new snapshot before each single frame, so a projectile is recorded once, at its position
// after the frame it first appears in.
std::vector<Vec2> SkillTest::strikePoints(int frames)
{
    std::vector<Vec2> points;
    for (int f = 0; f < frames; ++f) {
        const auto before = shots();
        harness->step(1);
        for (SkillBulletSprite* p : newShots(before)) points.push_back(p->getPosition());
    }
    return points;
}
