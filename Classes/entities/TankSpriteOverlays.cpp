// TankSprite: the effect sprites the battle hangs on a tank (skill, item, tagged and centred
// effects), the skeleton picture of the withering skill, and the quick-chat bubble.
//
// The tank keeps no pointer to these effects: each gives its creator's reference back as soon
// as it is on the tank, and ends by itself.
#include "entities/TankSprite.h"

#include "common/ResourcePath.h"
#include "effects/EffectSprite.h"
#include "tables/ItemRecords.h"
#include "tables/SkillRecords.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kEffectOnTopZ = 200;
constexpr int kEffectBehindZ = -1;
constexpr int kSkeletonZ = 20;
constexpr int kTaggedEffectZ = 10;
constexpr int kCenterEffectZ = 60;
constexpr int kLiftExtraEffectZ = 100;
constexpr int kBubbleZ = 10;
constexpr int kBubbleTextZ = 5;
constexpr float kBubbleSeconds = 5.0f;
constexpr int kOverlayItemLift = 23;
const char* const kBubbleImage = "comm/chat/chat_dialog.png";
const Vec2 kBottomCentre(0.5f, 0.0f);
const Vec2 kCentre(0.5f, 0.5f);

} // namespace

void TankSprite::addEffectChild(int effectId, int facing, const Vec2& anchor, const Vec2& position, int z, int tag)
{
    EffectSprite* effect = EffectSprite::create(2, effectId, facing, 0);
    if (!effect) return;
    effect->setAnchorPoint(anchor);
    effect->setPosition(position);
    addChild(effect, z, tag);
    effect->releaseCreatorReference();
}

void TankSprite::addRowEffect(int effectId, int tag, const Vec2& anchor, const Vec2& position, int zFlag)
{
    addEffectChild(effectId, 0, anchor, position, zFlag ? kEffectOnTopZ : kEffectBehindZ, tag);
}

// ---- skills and items ---------------------------------------------------------------------

void TankSprite::addSkillRowEffect(const _skill_data_Info& row, int effectId, int height)
{
    // At a height of its own when the row gives one, else low or high on the tank.
    if (height != 0)
        addRowEffect(effectId, row.id, kCentre, Vec2(_spriteWidth / 2, float(height)), row.value42);
    else
        addRowEffect(effectId, row.id, kBottomCentre, Vec2(_spriteWidth / 2, row.value44 ? 50.0f : 25.0f), row.value42);
}

void TankSprite::addSkillEffect(const _skill_data_Info* row)
{
    if (row) addSkillRowEffect(*row, row->enemyEffectId, row->value62);
}

void TankSprite::addSkillCastEffect(const _skill_data_Info* row)
{
    if (row) addSkillRowEffect(*row, row->castEffectId, row->castShift);
}

void TankSprite::addSkillHitEffect(const _skill_data_Info* row)
{
    if (row) addSkillRowEffect(*row, row->casterEffectId, row->value61);
}

void TankSprite::addItemEffect(const _item_data_Info* row)
{
    if (!row) return;
    const float y = row->value53 != 0 ? float(row->value53) : (row->value37 ? 50.0f : 25.0f);
    addRowEffect(row->effectId28, row->id, kBottomCentre, Vec2(_spriteWidth / 2, y), row->value36);
}

void TankSprite::addItemStateEffect(const _item_data_Info* row)
{
    if (!row) return;
    float y = _spriteHeight * 0.5f;
    if (row->value52 != 0) {
        y = float(row->value52);
    } else if (row->value37) {
        if (row->useType == kOverlayItemLift) {
            // A lifted tank's effect rides above it, with a second one left on the ground.
            y = _lift + _spriteHeight + 30;
            addEffectChild(row->effectId28, 0, kBottomCentre, Vec2(_spriteWidth / 2, 0), kLiftExtraEffectZ, row->id);
        } else {
            y = _spriteHeight;
        }
    }
    addRowEffect(row->effectId29, row->id, kBottomCentre, Vec2(_spriteWidth / 2, y), row->value36);
}

void TankSprite::addTaggedEffect(int effectId, int, int tag)
{
    if (getChildByTag(tag)) return;
    addEffectChild(effectId, 0, kBottomCentre, Vec2(_spriteWidth / 2, 35), kTaggedEffectZ, tag);
}

void TankSprite::addCenterEffect(int effectId, int facing)
{
    addEffectChild(effectId, facing, kCentre, Vec2(_spriteWidth / 2, _spriteHeight / 2), kCenterEffectZ,
                   Node::INVALID_TAG);
}

// ---- skeleton -----------------------------------------------------------------------------

void TankSprite::setSkeletonImage(const std::string& file)
{
    // The withering skill asks every frame; only a new picture is loaded.
    if (_skeletonSprite && file == _skeletonFile) return;
    const std::string path = resolveGameEffectPath(file);
    Sprite* picture = path.empty() ? nullptr : Sprite::create(path);
    if (!picture) return;
    _skeletonFile = file;
    if (_skeletonSprite) {
        _skeletonSprite->setSpriteFrame(picture->getSpriteFrame());
        return;
    }
    _skeletonSprite = picture;
    _skeletonSprite->setAnchorPoint(Vec2(0, 0));
    _skeletonSprite->setPosition((_spriteWidth - _skeletonSprite->getContentSize().width) / 2, float(_lift));
    addChild(_skeletonSprite, kSkeletonZ);
}

// ---- chat bubble --------------------------------------------------------------------------

void TankSprite::keepBubbleOnScreen(Sprite* bubble)
{
    // Over a hero in the top row the bubble would leave the screen (and lie under the HUD's
    // portrait): it goes under the hero instead, and is pushed in from a side edge.
    const Size win = Director::getInstance()->getWinSize();
    const Size size = bubble->getContentSize();
    const Vec2 low = bubble->convertToWorldSpace(Vec2::ZERO);
    const Vec2 high = bubble->convertToWorldSpace(Vec2(size.width, size.height));
    Vec2 at = bubble->getPosition();
    const float scale = high.x > low.x ? (high.x - low.x) / size.width : 1;
    if (high.y > win.height) at.y = _lift - size.height / 2;
    if (low.x < 0) at.x -= low.x / scale;
    else if (high.x > win.width) at.x -= (high.x - win.width) / scale;
    bubble->setPosition(at);
}

void TankSprite::showChatBubble(int talkId)
{
    const _game_talk* talk = TablesManager::getInstance()->GetGameTalk(talkId);
    if (!talk) return;
    if (_overheadSprite) {
        _overheadSprite->stopAllActions();
        _overheadSprite->removeFromParent();
        _overheadSprite = nullptr;
    }
    Sprite* bubble = Sprite::create(kBubbleImage);
    if (!bubble) return;
    bubble->setPosition(_spriteWidth / 2, _spriteHeight + 85 + _lift);
    addChild(bubble, kBubbleZ);
    keepBubbleOnScreen(bubble);
    Label* text = Label::createWithSystemFont(talk->text, "", 17, Size(120, 55), TextHAlignment::LEFT,
                                              TextVAlignment::TOP);
    text->setAnchorPoint(Vec2(0, 0.5f));
    text->setPosition(5, bubble->getContentSize().height / 2);
    text->setColor(Color3B(142, 73, 53));
    bubble->addChild(text, kBubbleTextZ);
    _overheadSprite = bubble;
    // The timer runs on the bubble itself: a bubble that was replaced takes its timer with it.
    bubble->runAction(Sequence::create(DelayTime::create(kBubbleSeconds), CallFunc::create([this, bubble] {
                                           if (_overheadSprite == bubble) _overheadSprite = nullptr;
                                       }),
                                       RemoveSelf::create(), nullptr));
}
