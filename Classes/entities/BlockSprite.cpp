/*
 * Builds a map block from its obstacle row and then keeps its animation, attack counter, overlay
 * timer and hit points. The base texture gives the size of the cell and body, while a child sprite
 * shows the visible picture and carries the animation and hit tint. Damage takes one of two paths:
 * offline it destroys at once, online only the owner's client counts it and reports the end. Once
 * _removed is set, most of these steps do nothing.
 */
#include "entities/BlockSprite.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "entities/BattleBodyShape.h"
#include "entities/BattleLayerInterface.h"
#include "entities/BattlePhysics.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

// The highest game type a battle is played in.
constexpr int kLastGameType = kGameTypeUnionPve;

} // namespace

BlockSprite* BlockSprite::create(int obstacleId, const std::string& name)
{
    const _pyItemInfo* row = TablesManager::getInstance()->GetPyItemInfo(obstacleId);
    if (!row) return nullptr;
    return holdIfInit(new BlockSprite(), [&](BlockSprite* b) { return b->initWithRow(*row, obstacleId, name); });
}

bool BlockSprite::init()
{
    return Sprite::init();
}

void BlockSprite::update(float)
{
}

bool BlockSprite::initWithRow(const _pyItemInfo& row, int obstacleId, const std::string& name)
{
    if (!initWithFile(resolveScenePath(row.sceneImage + ".png"))) return false;
    _hitPoints = row.hitPoints;
    _obstacleId = obstacleId;
    _bodyShape = row.bodyShape;
    _width = getContentSize().width;
    _height = getContentSize().height;
    // Needs _width from the base texture, which it uses to centre the picture.
    setImage(name + ".png");
    _obstacleId2 = obstacleId;
    _kind = row.blockType;
    setTag(kBattleTagBlock);
    _frameCount = row.idleFrameCount;
    _imageName = name;
    _rowValue14 = row.towerEffectId;
    _rowValues17to20[0] = row.beamDirection;
    _rowValues17to20[1] = row.shotEffectId;
    _rowValues17to20[2] = row.value20;
    _rowValues17to20[3] = row.attackCooldown;
    _loopFlag = row.idleLoop;
    // Lasts only for a block without a body, since attaching one centres the anchor.
    setAnchorPoint(Vec2::ZERO);
    createPhysicsBody();
    // Comes after the kind, frame count, image name, loop flag and picture are set, because it
    // reads them all.
    playIdleAnimation();
    setScale(uiScale);
    return true;
}

void BlockSprite::setImage(const std::string& fileName)
{
    if (_removed) return;
    _image = Sprite::create(resolveScenePath(fileName));
    if (!_image) return;
    _image->setAnchorPoint(Vec2::ZERO);
    // Centred across, resting on the bottom edge: a picture 60 wide on a base 80 wide sits at x =
    // 10.
    _image->setPosition(Vec2((_width - _image->getContentSize().width) * 0.5f, 0));
    addChild(_image);
}

void BlockSprite::createPhysicsBody()
{
    if (!_hasBody) return;
    // Blocks never move: a static body (attaching it centres the anchor).
    if (PhysicsBody* body = makeBattleBody(_bodyShape, Size(_width, _height))) attachBattleBody(this, body, false);
}

void BlockSprite::playIdleAnimation()
{
    if (_removed) return;
    if (_kind == kKindSpawnPoint || _kind == kKindExitPoint || _kind == kKindInvisible) {
        if (_image) _image->setVisible(false);
        return;
    }
    // With fewer than two frames the still picture stays as it is.
    if (!_image || _frameCount < 2) return;
    _image->stopAllActions();
    Animation* animation = Animation::create();
    const int frames = std::min(_frameCount, kMaxIdleFrames);
    for (int i = 0; i < frames; ++i)
        animation->addSpriteFrameWithFile(resolveScenePath(_imageName + "_" + std::to_string(i) + ".png"));
    // The plain picture closes the cycle, so a single run ends on it. A frame count of 3 gives
    // four pictures: 0.8 seconds for kinds 0 to 2, 0.4 for the others.
    animation->addSpriteFrameWithFile(resolveScenePath(_imageName + ".png"));
    animation->setDelayPerUnit(_kind >= 0 && _kind <= 2 ? 0.2f : 0.1f);
    Action* play = _loopFlag != 0 ? static_cast<Action*>(RepeatForever::create(Animate::create(animation)))
                                  : static_cast<Action*>(Repeat::create(Animate::create(animation), 1));
    play->setTag(kIdleActionTag);
    _image->stopAllActions();
    // White ends a hit tint that the stop cut short.
    _image->setColor(Color3B::WHITE);
    _image->runAction(play);
}

void BlockSprite::advanceAttackCounter()
{
    // Stops at the cooldown because isAttackReady tests for equality; counting past it would make
    // the tower never ready. With a cooldown of 3, the third step makes it ready and further steps
    // change nothing until the reset.
    if (_shotCounter < _rowValues17to20[3]) ++_shotCounter;
}

void BlockSprite::tickOverlay()
{
    if (_removed || _overlayFrames < 1) return;
    // The node goes on the step that reaches 0, and the pointer is cleared so that it cannot be
    // used afterwards.
    if (--_overlayFrames == 0 && _overlayNode) {
        _overlayNode->removeFromParentAndCleanup(true);
        _overlayNode = nullptr;
    }
}

bool BlockSprite::findLocalSeat()
{
    if (_removed) return false;
    const int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    // The seat test comes first, since a negative seat would index outside the array.
    if (seat < 0 || !battleRoomInfo.seats[seat].isOwner) return false;
    _ownerSeat = seat;
    return true;
}

int BlockSprite::applyDamage(int amount)
{
    // Training goes on after its end; every other battle stops taking damage.
    if (GameType != kGameTypeTraining) {
        BattleLayerInterface* layer = BattleLayerInterface::running();
        if (layer && layer->isResultDecided()) return 0;
    }
    // A block already at 0 ignores hits, so its destruction is returned or reported only once.
    if (_hitPoints < 1) return 0;
    // A negative damage from a broken table neither heals the block nor overflows.
    amount = std::max(amount, 0);
    if (isOfflineGameType(GameType)) {
        // Clamped at 0: 30 hit points less 50 leaves 0 and returns 1, while 30 less 10 leaves 20
        // and returns -1.
        _hitPoints = std::max(_hitPoints - amount, 0);
        return _hitPoints == 0 ? 1 : -1;
    }
    // findLocalSeat also stores _ownerSeat, which the report below sends, so it must run before
    // that point.
    if (GameType > kLastGameType || !findLocalSeat() || _overlayFrames > 0) return 0;
    _hitPoints = std::max(_hitPoints - amount, 0);
    if (_hitPoints > 0) return -1;
    // The block stays until the relayed event destroys it on every client; later hits find 0
    // hit points, so the report goes once.
    MessageCommand::getInstance()->SendUserCtrlEventBlock(_column, _row, _ownerSeat);
    return 0;
}

void BlockSprite::flashHit()
{
    if (!_image) return;
    // Tints, holds and returns to white in 0.3 seconds, without stopping the idle animation.
    _image->runAction(Sequence::create(TintTo::create(0.1f, 192, 44, 110), DelayTime::create(0.1f),
                                       TintTo::create(0.1f, 255, 255, 255), nullptr));
}

BlockSprite::~BlockSprite() = default;
