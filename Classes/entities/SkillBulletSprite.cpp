/*
 * Makes a projectile from a picture, gives it a physics body of the picture's size and lets a
 * table row add a flight effect as a child. It also remembers which ids it has hit. The facing
 * given at creation is the one its flight effects use, and the team has to be set before an item
 * effect is attached.
 */
#include "entities/SkillBulletSprite.h"

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattleBodyShape.h"
#include "entities/BattlePhysics.h"
#include "tables/TablesManager.h"

USING_NS_CC;

SkillBulletSprite* SkillBulletSprite::create(const std::string& imageName, int facing, int kind)
{
    return holdIfInit(new SkillBulletSprite(),
                      [&](SkillBulletSprite* p) { return p->initWithImage(imageName, facing, kind); });
}

bool SkillBulletSprite::init()
{
    return Sprite::init();
}

void SkillBulletSprite::update(float)
{
}

bool SkillBulletSprite::initWithImage(const std::string& imageName, int facing, int kind)
{
    if (!initWithFile(resolveGameEffectPath(imageName + ".png"))) return false;
    // Read before createPhysicsBody, which sizes the body from these values. They stay unscaled,
    // since the node's scale is set last.
    _width = getContentSize().width;
    _height = getContentSize().height;
    _effectFacing = facing;
    _kind = kind;
    setTag(kBattleTagSkillProjectile);
    createPhysicsBody();
    setScale(uiScale);
    return true;
}

Node* SkillBulletSprite::addFlightEffect(int effectId)
{
    EffectSprite* effect = EffectSprite::create(2, effectId, _effectFacing, 0);
    if (!effect) return nullptr;
    effect->setPosition(Vec2(_width / 2, _height / 2));
    addChild(effect, 1);
    // The parent now holds the effect, so this must come after addChild. The returned pointer is
    // borrowed.
    effect->releaseCreatorReference(); // it goes with the projectile
    return effect;
}

void SkillBulletSprite::attachSkillEffect(const _skill_data_Info* row)
{
    if (row) addFlightEffect(row->effectId);
}

void SkillBulletSprite::attachItemEffect(const _item_data_Info* row)
{
    if (!row) return;
    // The team is read right after this, and an unset team counts as 0, so setTeam has to come
    // first.
    Node* effect = addFlightEffect(row->effectId26);
    // Team 0 sees the battlefield turned round.
    if (effect && _team == 0) effect->setRotation(180);
}

void SkillBulletSprite::createPhysicsBody()
{
    attachProjectileBody(this, _kind, Size(_width, _height));
}

void SkillBulletSprite::setBodyTag(int tag)
{
    // The node tag is what the battle's removal routes by, so it follows even without a body.
    setTag(tag);
    if (PhysicsBody* body = getPhysicsBody()) body->setTag(tag);
}

void SkillBulletSprite::setBodyDynamic(bool dynamic)
{
    if (PhysicsBody* body = getPhysicsBody()) body->setDynamic(dynamic);
}

void SkillBulletSprite::markHit(uint64_t id)
{
    // Marking an id twice keeps one entry, so a single forgetHit clears it.
    _hitMap.emplace(id, 1);
}

bool SkillBulletSprite::hasHit(uint64_t id) const
{
    return _hitMap.count(id) != 0;
}

void SkillBulletSprite::forgetHit(uint64_t id)
{
    _hitMap.erase(id);
}

void SkillBulletSprite::removeTrailEffects()
{
    // The entries are borrowed: each one that is set must still be a live node here, and must not
    // be used afterwards unless something else holds it.
    for (Node* trail : _trailEffects)
        if (trail) trail->removeFromParentAndCleanup(true);
}

SkillBulletSprite::~SkillBulletSprite() = default;
