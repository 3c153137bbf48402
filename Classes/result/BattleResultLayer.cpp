/*
 * Runs the result screen from its creation to the scene switch: init builds the panel, starts the
 * frame updates and the return timer, and raises the unlock badges. Each frame goes to the model,
 * whose answer says which bars to redraw, and touches go to the button pad. The button and the
 * timer both leave through switchToScreen, with the model choosing the target from GameType.
 */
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

BattleResultLayer::BattleResultLayer()
{
    _pad.setPresses([](int actionId) { return actionId == kReturnAction; });
    _pad.setOnRelease([this](int actionId) {
        advanceGuide(kGuideTargetControl);
        if (actionId == kReturnAction) returnToLobby();
    });
}

bool BattleResultLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    // Must be set before buildPanel: at() measures from it, and a zero size would centre
    // everything on the window's corner.
    _winSize = Director::getInstance()->getWinSize();
    buildPanel();
    scheduleUpdate();
    // The timer runs for every game type; autoReturn decides at its end whether to leave.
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
    _pad.clear();
    // The children are gone by now, so these pointers would dangle.
    _pointsABar = _pointsBBar = _expBar = nullptr;
    _pointsALabel = _pointsBLabel = _expLabel = nullptr;
    // The battle's pictures are not needed on the lobby screens.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}

void BattleResultLayer::update(float dt)
{
    BaseLayer::update(dt);
    // The model counts frames itself; between steps all flags are false and nothing is redrawn.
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
    return _pad.touchBegan(touch); // the result screen takes every touch while it is up
}

void BattleResultLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void BattleResultLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void BattleResultLayer::returnToLobby()
{
    if (BattleResultModel::sendsExitRoom(GameType)) {
        const int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
        // Without a seat no message goes out, but the screen still changes.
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
    // In a 960 x 640 window the offset (100, -50) gives (580, 270).
    return Vec2(_winSize.width / 2 + x, _winSize.height / 2 + y);
}
