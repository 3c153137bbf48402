#include "result/BattleResultLayer.h"

#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {
// The return button's action id.
constexpr int kReturnAction = 0;

void switchToScreen(int screenId)
{
    if (Scene* loading = TransitionLoadingLayer::createScene(screenId)) Director::getInstance()->replaceScene(loading);
}
} // namespace

bool BattleResultLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    _winSize = Director::getInstance()->getWinSize();
    buildPanel();
    scheduleUpdate();
    runAction(Sequence::create(DelayTime::create(kAutoReturnSeconds),
                               CallFuncN::create([this](Node* sender) { autoReturn(sender); }), nullptr));
    markNewUnlocks(playerInfo.values[_PlayerInfo::kValueLevel]);
    return true;
}

void BattleResultLayer::onEnter()
{
    BaseLayer::onEnter();
}

void BattleResultLayer::onExit()
{
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
    _buttons.clear();
    _pointsABar = _pointsBBar = _expBar = nullptr;
    _pointsALabel = _pointsBLabel = _expLabel = nullptr;
    // The battle's pictures are not needed on the lobby screens.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}

void BattleResultLayer::update(float dt)
{
    BaseLayer::update(dt);
    const RollUpStep step = _model.update(GameType);
    if (step.expChanged) {
        if (step.levelUpEffect) playLevelUpEffect();
        showExp();
    }
    if (step.pointsBChanged) showPointsB();
    if (step.pointsAChanged) showPointsA();
}

bool BattleResultLayer::onTouchBegan(Touch* touch, Event*)
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    for (ButtonSprite* button : _buttons) {
        if (button->containsPoint(point) && button->getActionId() == kReturnAction) {
            button->pressDown();
            break;
        }
    }
    return true; // the result screen takes every touch while it is up
}

void BattleResultLayer::onTouchMoved(Touch*, Event*) {}

void BattleResultLayer::onTouchEnded(Touch* touch, Event*)
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    // A copy: the switch below may end this layer's scene, not this walk.
    const Vector<ButtonSprite*> buttons = _buttons;
    for (ButtonSprite* button : buttons) {
        button->pressUp();
        if (!button->containsPoint(point)) continue;
        advanceGuide(kGuideTargetControl);
        if (button->getActionId() != kReturnAction) continue;
        returnToLobby();
        if (GameType == kGameTypePvpRoom) break;
    }
}

void BattleResultLayer::returnToLobby()
{
    if (BattleResultModel::sendsExitRoom(GameType)) {
        const int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
        if (seat >= 0) MessageCommand::getInstance()->SendUserExitRoom(battleRoomInfo.roomId, seat);
    }
    switchToScreen(BattleResultModel::returnTarget(GameType));
}

void BattleResultLayer::autoReturn(Node*)
{
    if (BattleResultModel::returnsByItself(GameType)) switchToScreen(BattleResultModel::returnTarget(GameType));
}

void BattleResultLayer::markNewUnlocks(int newLevel)
{
    // Bits are only raised here; the town clears them.
    newContentFlags |= BattleResultModel::unlockBits(levelAtBattleStart, newLevel);
}

Vec2 BattleResultLayer::at(float x, float y) const
{
    return Vec2(_winSize.width / 2 + x, _winSize.height / 2 + y);
}
