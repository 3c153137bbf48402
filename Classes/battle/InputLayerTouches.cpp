// The battle input layer's frame and touches: the stick read each frame and turned into moves,
// the touches on the stick, the buttons, the chat and pause buttons, and the camera's walk
// through the allies once the own hero is gone.
#include <cmath>

#include "battle/InputLayer.h"
#include "common/ScreenId.h"
#include "entities/BattleLayerInterface.h"
#include "entities/JoyStickCtrl.h"
#include "entities/PlayButtonSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "shell/ButtonSprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {
// Stands for a push whose direction has not been sent yet. It equals none of the directions update
// sends, so the first one always counts as a change.
constexpr int kJustMoving = 0;
constexpr GLubyte kStickIdleOpacity = 150;
} // namespace

// Turns a direction by half a circle for team 0 and leaves it alone for the others, so left
// becomes right and up becomes down. Values that are not directions, such as a stop, pass through
// unchanged.
int InputLayer::directionForTeam(int direction, int team)
{
    if (team != 0) return direction;
    switch (direction) {
    case kBattleEventMoveLeft: return kBattleEventMoveRight;
    case kBattleEventMoveRight: return kBattleEventMoveLeft;
    case kBattleEventMoveUp: return kBattleEventMoveDown;
    case kBattleEventMoveDown: return kBattleEventMoveUp;
    default: return direction;
    }
}

// Takes the axis with the larger deflection: (-0.3, 0.8) is up, (-0.8, 0.3) is left. An exact
// diagonal such as (0.5, 0.5), like a centred stick, gives 0, and update then sends nothing and
// keeps the last direction.
int InputLayer::stickDirection(const Vec2& v)
{
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    if (ax > ay) return v.x < 0 ? kBattleEventMoveLeft : kBattleEventMoveRight;
    if (ay > ax) return v.y < 0 ? kBattleEventMoveDown : kBattleEventMoveUp;
    return 0;
}

void InputLayer::updateCooldownMasks(BattleLayerInterface* battle)
{
    if (!battle) return;
    if (_attackMask) _attackMask->setPercentage(static_cast<float>(battle->getAttackChargePercent()));
    if (_skillMask) _skillMask->setPercentage(static_cast<float>(battle->getSkillChargePercent()));
}

void InputLayer::update(float)
{
    if (!_active) return;
    BattleLayerInterface* battle = BattleLayerInterface::running();
    // Done before the checks on the hero, so the masks keep following the charge while the hero is
    // encased, not ready or gone.
    updateCooldownMasks(battle);
    if (!battle || !battle->isInputEnabled()) return;
    const int team = battle->getOwnTeam();
    const bool removed = battle->isOwnTankDead();
    TankSprite* hero = battle->getOwnTank();
    if (!hero || hero->_status.encased) return;
    if (hero->_readiness < kReadinessForAction) {
        // Sent again once the hero may move: the held stick then differs from "stopped".
        _lastMoveKind = kBattleEventStop;
        return;
    }

    // A missing stick reads as centred, which also ends a move that was under way.
    const Vec2 v = _joystick ? _joystick->getVector() : Vec2::ZERO;
    if (!v.isZero()) {
        if (!_joystickMoving) {
            _joystickMoving = true;
            _lastMoveKind = kJustMoving;
        }
        if (!isOfflineGameType(GameType)) {
            const int direction = stickDirection(v);
            // A command goes out only when the direction changes, not on each frame. While a move
            // is pending _lastMoveKind is left alone, so the new direction is tried again on the
            // next frame.
            if (direction != 0 && direction != _lastMoveKind && !battle->isOwnTankMovePending()) {
                // Holds the direction as seen on the stick; only the command gets the version
                // turned for the team. Storing the turned one would make team 0 resend on each
                // frame.
                _lastMoveKind = direction;
                sendControlCommand(directionForTeam(direction, team), 0, nullptr);
            }
        }
        // Offline the hero follows the stick itself; a removed hero's body does too.
        if (removed || isOfflineGameType(GameType)) battle->moveOwnTank(v);
    } else if (_joystickMoving) {
        // Clearing the flag first makes the stop go out once per push. releaseJoystick zeroes the
        // vector, and the next update that passes the checks above ends up here.
        _joystickMoving = false;
        sendControlCommand(kBattleEventStop, 0, nullptr);
        battle->snapOwnTankToCell();
        _lastMoveKind = kBattleEventStop;
    }
}

// Returning true claims the touch, and only a claimed touch gets its move and end events. The
// tests run in order of priority: camera walk, chat, pause, stick, floating stick, then the action
// buttons.
bool InputLayer::onTouchBegan(Touch* touch, Event* event)
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    if (!battle) return false;
    if (battle->getWatchedTank()) return true; // every touch walks the camera on (touch end)
    if (!_active) return false;
    _floatingMoved = false;
    const Vec2 point = convertToNodeSpace(touch->getLocation());

    // Opens the chat without claiming the touch, so the tests below still run for the same point.
    if (_chatButton && _chatButton->getBoundingBox().containsPoint(point)) createChatBox();
    // Only claimed here. The battle is left in onTouchEnded, and only if the finger is still on
    // the button then.
    if (_pauseButton && _pauseButton->getBoundingBox().containsPoint(point)) return true;
    if (_joystick && _joystick->getBoundingBox().containsPoint(point)) {
        if (!_joystick->isActive()) {
            _joystick->activate();
            _joystick->trackTouch(point);
        } else {
            _joystick->deactivate();
        }
        return true;
    }
    // Only the left half of the window calls the stick over. The position test also ends the
    // recursion below: on the second pass the stick already stands at the point, so this branch
    // cannot be entered again.
    if (_joystick && floatingJoystick && point.x < _winSize.width / 2 && _joystick->getPosition() != point) {
        // The stick comes to the finger and takes this same touch.
        _floatingMoved = true;
        _joystick->setPosition(point);
        _joystick->setOpacity(255);
        return onTouchBegan(touch, event);
    }
    // The buttons act on touch down and need no later events, hence the false.
    pressActionButtons(point);
    return false;
}

void InputLayer::pressActionButtons(const Vec2& point)
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    const bool bombMode = battleRoomInfo.roomGameMode == 1;
    std::vector<int32_t> arguments; // one list for every button this touch hits
    // A copy: a command may refresh the buttons while the walk is on.
    const Vector<PlayButtonSprite*> buttons = _buttons;
    for (PlayButtonSprite* button : buttons) {
        if (!button->getBoundingBox().containsPoint(point)) continue;
        const int kind = button->getType();
        if (kind == kBattleEventFire) {
            // Bomb mode fires the bomb item with an argument list; otherwise the equipped weapon's
            // id goes out without one.
            if (bombMode)
                sendControlCommand(kind, kBombItemId, &arguments);
            else
                sendControlCommand(kind, playerInfo.values[_PlayerInfo::kValueWeaponId], nullptr);
        } else if (kind == kBattleEventSkill) {
            if (bombMode) continue;
            const int skillId = playerInfo.values[_PlayerInfo::kValueSkillId];
            if (battle) battle->makeActionArguments(kind, skillId, arguments);
            sendControlCommand(kind, skillId, &arguments);
        } else if (kind >= kBattleEventItem1 && kind <= kBattleEventItem3) {
            // The distance from kBattleEventItem1 is the slot number, so kBattleEventItem2 reads
            // the word at kValueItemSlot1 + 1. The range test above keeps it within the three
            // slots that refreshItemButtons shows.
            const int32_t word = playerInfo.values[_PlayerInfo::kValueItemSlot1 + kind - kBattleEventItem1];
            const int itemId = _PlayerInfo::itemSlotId(word);
            // An empty or used-up slot sends nothing, and the walk goes on to the next button.
            if (itemId == 0 || _PlayerInfo::itemSlotCount(word) == 0) continue;
            if (battle) battle->makeActionArguments(kind, itemId, arguments);
            sendControlCommand(kind, itemId, &arguments);
        }
    }
}

void InputLayer::onTouchMoved(Touch* touch, Event*)
{
    if (_joystick && _joystick->isActive()) _joystick->trackTouch(convertToNodeSpace(touch->getLocation()));
}

// The caller must have checked _joystick. The stop command itself is not sent from here: the
// zeroed vector makes update send it.
void InputLayer::releaseJoystick()
{
    _joystick->setOpacity(kStickIdleOpacity);
    _joystick->deactivate();
    _joystick->highlightDirection(0);
    _joystick->resetVector();
    const int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    // A negative seat means the player is not in the room's list and must not be used as an index.
    if (seat >= 0) {
        battleRoomInfo.seats[seat].motionKind = kBattleEventStop;
        _lastMoveKind = kBattleEventStop;
    }
    // A repeat still waiting sends a stop instead of the move.
    _pendingMoveKind = kBattleEventStop;
}

void InputLayer::onTouchEnded(Touch* touch, Event*)
{
    // Comes before the battle check, so the stick is let go even when no battle is running any
    // more.
    if (_joystick && _joystick->isActive()) releaseJoystick();
    BattleLayerInterface* battle = BattleLayerInterface::running();
    if (!battle) return;
    if (battle->getWatchedTank()) {
        spectateNextAlly();
        return;
    }
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    if (_pauseButton && _pauseButton->getBoundingBox().containsPoint(point)) leaveBattle(battle);
}

void InputLayer::spectateNextAlly()
{
    BattleLayerInterface* battle = BattleLayerInterface::running();
    if (battle && battle->isOwnTankDead()) battle->pickWatchedTank();
}

// Needs a battle, which onTouchEnded has checked. The flags are set before anything is sent or
// switched, so the HUD is already frozen during the change of screen. Stage and training send a
// battle report, the room types give up their seat, and an unlisted type sends nothing and stays
// on this screen.
void InputLayer::leaveBattle(BattleLayerInterface* battle)
{
    battle->setQuitting();
    _hudHidden = true;
    MessageCommand* sender = MessageCommand::getInstance();
    switch (GameType) {
    case kGameTypePveStage:
        sender->SendBattleReport(0, 0, 0, -1, 0);
        TransitionLoadingLayer::switchTo(kScreenStageChoice);
        break;
    case kGameTypeTraining:
        sender->SendBattleReport(1, 0, 0, 0, -1);
        TransitionLoadingLayer::switchTo(kScreenTown);
        break;
    case kGameTypePvpRoom:
    case kGameTypeCoopPve:
    case kGameTypeUnionPvp:
    case kGameTypeBossWar:
    case kGameTypeUnionPve: {
        const int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
        // Without a seat there is nothing to give up, but the switch to the town still happens.
        if (seat >= 0) sender->SendUserExitRoom(battleRoomInfo.roomId, seat);
        TransitionLoadingLayer::switchTo(kScreenTown);
        break;
    }
    default:
        break;
    }
}
