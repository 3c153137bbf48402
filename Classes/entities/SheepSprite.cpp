/*
 * Keeps one effect for each of four facings as children of a one-cell sprite and switches between
 * them by visibility. Each effect is held twice, by the parent link and by the creator's
 * reference, which is given back on replacement or in the destructor. Adding an effect does not
 * set its visibility, so setDirection has to follow the add calls.
 */
#include "entities/SheepSprite.h"

#include "base/AutoreleaseCreate.h"
#include "effects/EffectSprite.h"

USING_NS_CC;

SheepSprite* SheepSprite::create()
{
    return autoreleaseIfInit(new SheepSprite(), [](SheepSprite* s) { return s->initWithFrame(); });
}

SheepSprite::~SheepSprite()
{
    // The children are still attached here; the base class lets go of them afterwards.
    for (EffectSprite* e : {_leftEffect, _rightEffect, _upEffect, _downEffect})
        if (e) e->releaseCreatorReference();
}

bool SheepSprite::init()
{
    return Sprite::init();
}

bool SheepSprite::initWithFrame()
{
    if (!initWithSpriteFrameName("block1x1.png")) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}

// A second call for the same facing replaces the first effect.
EffectSprite* SheepSprite::addEffect(EffectSprite* old, int effectId, bool flipped)
{
    if (old) {
        // The creator's reference keeps the old effect alive while it leaves its parent.
        old->removeFromParent();
        old->releaseCreatorReference();
    }
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    // The old effect is already gone by now, so a failure leaves this facing empty.
    if (!effect) return nullptr;
    effect->setAnchorPoint(Vec2(0.5f, 0.5f));
    effect->setPosition(_width / 2, _height / 2);
    effect->setFlippedX(flipped);
    addChild(effect, 1);
    return effect;
}

void SheepSprite::addLeftEffect(int effectId)
{
    _leftEffect = addEffect(_leftEffect, effectId, false);
}

void SheepSprite::addRightEffect(int effectId)
{
    _rightEffect = addEffect(_rightEffect, effectId, true);
}

void SheepSprite::addUpEffect(int effectId)
{
    _upEffect = addEffect(_upEffect, effectId, true);
}

void SheepSprite::addDownEffect(int effectId)
{
    _downEffect = addEffect(_downEffect, effectId, true);
}

void SheepSprite::setDirection(int facing)
{
    if (facing < 2 || facing > 5) return;
    EffectSprite* byFacing[] = {_leftEffect, _rightEffect, _upEffect, _downEffect};
    // Facings 2 to 5 map to indexes 0 to 3: facing 4 shows index 2, the up effect. Empty slots are
    // skipped.
    for (int i = 0; i < 4; ++i)
        if (byFacing[i]) byFacing[i]->setVisible(i == facing - 2);
}
