// The one place where the local player's input becomes a battle command: the gate every
// command passes, then the offline branch (applied at once through the battle layer, nothing
// sent) or the online branch (the move bookkeeping of the own seat, then the command sent by
// UDP and TCP). A direction change while moving goes out as a stop and, 0.02 s later, as the
// new move, so that every client sees the hero stop on the same spot before it turns.
#include <memory>

#include "battle/InputLayer.h"
#include "common/ScreenScale.h"
#include "entities/BattleLayerInterface.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

bool isMove(int kind)
{
    return kind >= kBattleEventMoveLeft && kind <= kBattleEventMoveDown;
}

bool isMoveOrStop(int kind)
{
    return kind >= kBattleEventStop && kind <= kBattleEventMoveDown;
}

bool isItem(int kind)
{
    return kind >= kBattleEventItem1 && kind <= kBattleEventItem3;
}

bool isSkillOrItem(int kind)
{
    return kind == kBattleEventSkill || isItem(kind);
}

bool isAction(int kind)
{
    return kind >= kBattleEventFire && kind <= kBattleEventItem3;
}

int32_t& slotWord(int kind)
{
    return playerInfo.values[_PlayerInfo::kValueItemSlot1 + kind - kBattleEventItem1];
}

bool inBombMode()
{
    return battleRoomInfo.roomGameMode == 1;
}

// Item effects that hide or change the hero's body cannot stack on one another.
bool isConcealingItemEffect(int type)
{
    return type == 10 || type == 20 || type == 23 || type == 25;
}
} // namespace

bool InputLayer::isHeroDisabled(const TankSprite* hero)
{
    const TankSprite::StatusFlags& f = hero->_status;
    return f.immobilized || f.dashing || f.pulling || f.pushing || f.encased || f.stunned;
}

bool InputLayer::isItemUseBlocked(int kind)
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    TankSprite* hero = battle ? battle->getOwnTank() : nullptr;
    if (!hero) return false;
    if (!isItem(kind)) return true;
    const int32_t word = slotWord(kind);
    const int itemId = _PlayerInfo::itemSlotId(word);
    if (_PlayerInfo::itemSlotCount(word) == 0 || itemId == 0) return true;
    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(itemId);
    if (!item) return true;
    const TankSprite::StatusFlags& f = hero->_status;
    return (f.cloaked || f.stealthed || f.shrunk || f.lifted) && isConcealingItemEffect(item->useType);
}

void InputLayer::sendControlCommand(int kind, int value, const std::vector<int32_t>* arguments)
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    Vec2 position;
    if (!passesCommonGate(battle, kind, &position)) return;
    if (isOfflineGameType(GameType))
        runOffline(battle, kind, value, position);
    else
        runOnline(battle, kind, value, arguments, position);
}

bool InputLayer::passesCommonGate(BattleLayerInterface* battle, int kind, Vec2* position)
{
    if (_resultShown) return false;
    if (!battle || !battle->isInputEnabled()) return false;
    *position = battle->getOwnTankPosition();
    const int64_t playerId = playerInfo.playerId;
    // A skill waits for the attack charge too.
    if ((kind == kBattleEventFire || kind == kBattleEventSkill) && !battle->isAttackReady(playerId)) return false;
    // A second bomb is not laid where one lies; moves go on, so the player can leave it.
    if (inBombMode() && kind == kBattleEventFire && battle->hasBombAtPosition(*position)) return false;
    if (TankSprite* hero = battle->getOwnTank()) {
        if (hero->_trapped) return false;
        if (inBombMode() && kind == kBattleEventFire && hero->_bombsPlaced == hero->_maxBombs) return false;
    }
    if (isItem(kind) && isItemUseBlocked(kind)) return false;
    return true;
}

bool InputLayer::passesStatusChecks(TankSprite* hero, int kind, int value)
{
    TankSprite::StatusFlags& f = hero->_status;
    if (f.cloaked && isSkillOrItem(kind)) {
        if (value == kCloakKeepingValue) return false;
        // Acting breaks the invisibility; the hero's effects end it at their next frame.
        f.cloaked = 0;
        f.cloakBroken = 1;
    }
    if (f.guarded && isSkillOrItem(kind)) return false;
    return true;
}

void InputLayer::runOffline(BattleLayerInterface* battle, int kind, int value, const Vec2& position)
{
    TankSprite* hero = battle->getOwnTank();
    if (!hero || hero->_readiness < kReadinessForAction) return;
    if (hero->_status.lifted && kind != kBattleEventFire) return;
    if (!passesStatusChecks(hero, kind, value)) return;
    const TankSprite::StatusFlags& f = hero->_status;
    if (f.immobilized || f.dashing || f.pulling || f.pushing || f.sheepForm || f.encased || f.stunned ||
        f.chargeBeam)
        return;
    if (f.disarmed && isSkillOrItem(kind)) return;

    if (isMove(kind)) {
        _RoomSeatInfo& seat = battleRoomInfo.seats[0];
        seat.lastMoveKind = static_cast<uint8_t>(kind);
        seat.motionKind = static_cast<uint8_t>(kind);
    }
    const int64_t playerId = playerInfo.playerId;
    if (kind == kBattleEventFire) {
        if (battle->isAttackReady(playerId)) {
            battle->performAction(playerId, kind, value, position);
            battle->resetAttackCharge(playerId);
        }
    } else if (kind == kBattleEventSkill) {
        if (battle->isSkillReady(playerId)) {
            battle->performAction(playerId, kind, value, position);
            battle->resetSkillCharge(playerId);
        }
    } else if (isItem(kind)) {
        int32_t& word = slotWord(kind);
        const int count = _PlayerInfo::itemSlotCount(word);
        if (count != 0) {
            battle->performAction(playerId, kind, value, position);
            // The last one empties the whole slot, item id included.
            word = count - 1 == 0 ? 0 : static_cast<int32_t>((static_cast<uint32_t>(word) & ~0xFFu) | (count - 1));
        } else {
            word = 0;
        }
    }
    refreshItemButtons();
}

void InputLayer::runOnline(BattleLayerInterface* battle, int kind, int value, const std::vector<int32_t>* arguments,
                           const Vec2& position)
{
    TankSprite* hero = battle->getOwnTank();
    if (!hero) return;
    if (hero->_status.lifted && kind > kBattleEventFire) return;
    if (!passesStatusChecks(hero, kind, value)) return;
    if (hero->_status.chargeBeam && isAction(kind)) return;
    if (isHeroDisabled(hero)) {
        _lastMoveKind = kBattleEventStop;
        if (_RoomSeatInfo* seat = battleRoomInfo.seatAt(hero->getSeatIndex())) seat->motionKind = kBattleEventStop;
        return;
    }
    if (hero->_status.disarmed && isSkillOrItem(kind)) return;

    const int64_t playerId = playerInfo.playerId;
    if (isAction(kind)) {
        if (hero->_readiness < kReadinessForAction || hero->_status.sheepForm) return;
        if (kind == kBattleEventFire) {
            if (!battle->isAttackReady(playerId)) return;
            battle->resetAttackCharge(playerId);
        } else if (kind == kBattleEventSkill) {
            if (!battle->isSkillReady(playerId)) return;
            battle->resetSkillCharge(playerId);
        } else if (_PlayerInfo::itemSlotCount(slotWord(kind)) == 0) {
            // The count itself is the server's: its player-value updates lower it.
            return;
        }
    }

    const int seatIndex = battle->getOwnSeat();
    if (_RoomSeatInfo* seat = battleRoomInfo.seatAt(seatIndex)) {
        const int current = seat->motionKind;
        const bool moving = isMove(current);
        if (isMoveOrStop(kind) && (current == 0 || current == kBattleEventStop)) {
            seat->motionKind = static_cast<uint8_t>(kind);
        } else if (kind == kBattleEventStop && moving) {
            seat->motionKind = kBattleEventStop;
        } else if (isMove(kind) && moving) {
            scheduleMoveRepeat(battle, hero, kind);
            seat->motionKind = kBattleEventStop;
            kind = kBattleEventStop;
        }
    }
    if (isItem(kind)) {
        hero->_pickupLock = 0;
        hero->_pickupLockFrames = 0;
    }

    static const std::vector<int32_t> kNoArguments;
    MessageCommand::getInstance()->SendUserCtrlEventCommand(
        kind, seatIndex, toDesignUnits(position.x, uiScale), toDesignUnits(position.y, uiScale), value,
        directionForTeam(hero->getDirection(), battle->getOwnTeam()), hero->_speed,
        arguments ? *arguments : kNoArguments);
}

void InputLayer::scheduleMoveRepeat(BattleLayerInterface* battle, TankSprite* hero, int kind)
{
    battle->setOwnTankMovePending(true);
    _pendingMoveKind = kind;
    // The repeat runs on the hero, so it ends with the hero; it keeps this layer alive meanwhile.
    retain();
    std::shared_ptr<InputLayer> self(this, [](InputLayer* layer) { layer->release(); });
    auto* repeat = Sequence::create(DelayTime::create(kMoveRepeatSeconds),
                                    CallFunc::create([self, hero] { self->onMoveRepeat(hero); }), nullptr);
    repeat->setTag(moveRepeatActionTag);
    hero->runAction(repeat);
}

void InputLayer::onMoveRepeat(TankSprite*)
{
    // Runs the whole command again: the seat now stands, so the move goes out as itself.
    if (_pendingMoveKind > 0) sendControlCommand(_pendingMoveKind, 0, nullptr);
    _pendingMoveKind = -1;
    if (BattleLayerInterface* battle = BattleLayerInterface::running()) battle->setOwnTankMovePending(false);
}
