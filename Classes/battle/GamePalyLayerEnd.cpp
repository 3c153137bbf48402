// GamePalyLayer: the end-of-battle tests per game type, the report and its answer, and the HUD
// feeds that run beside them (radar, kill counter, chat bubbles).
#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenId.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Ends a battle and brings its result to the screen. checkBattleEnd tests the lost bases, the
// wiped teams and the monster count; an end settled on this client goes through decide, and one
// that waits for an answer goes through report and gets its result in onBattleReportAck. Both
// raise _endReported and _resultDecided, and checkBattleEnd returns at once while either is set.
// The radar and chat methods only pass tank state on and leave those flags alone.
USING_NS_CC;

namespace {
constexpr int kLostSound = 9189;
constexpr int kWonSound = 9188;
constexpr int kExitEffect = 938;
// Report field 6: the stage ended by a base or by the player's death.
constexpr int kEndedByLoss = 1;
constexpr int kNoValue = -1;
} // namespace

// Settles the result on this client and sends nothing. _result has to be set before showResult,
// which reads it for the banner.
void GamePalyLayer::decide(int result)
{
    battleOverFlag = 1;
    _result = result;
    battleResultCode = result;
    _endReported = 1;
    showResult();
    _resultDecided = 1;
    if (BattleHud* hud = BattleHud::running()) hud->scheduleBattleResult();
    _battleEnded = 1;
}

// Chooses no result: _result keeps the value it has, from decide if that ran first, until
// onBattleReportAck sets it.
void GamePalyLayer::report(int fieldSix)
{
    _endReported = 1;
    battleOverFlag = 1;
    const bool offline = isOfflineGameType(GameType);
    // Only the low 16 bits go out, read as a signed number: room 5 stays 5, room 40000 becomes
    // -25536.
    const int room = offline ? 0 : int(int16_t(battleRoomInfo.roomId & 0xFFFF));
    const int level = offline ? playerInfo.values[_PlayerInfo::kValueMainTask] : roomLevelId;
    MessageCommand::getInstance()->SendBattleReport(GameType, level, room, kNoValue, fieldSix);
    _resultDecided = 1;
    _battleEnded = 1;
}

bool GamePalyLayer::levelCleared() const
{
    // A level without monsters is not won by killing none of them.
    return battleRoomInfo.levelMonsterCount > 0 && battleRoomInfo.monstersKilled == battleRoomInfo.levelMonsterCount;
}

void GamePalyLayer::checkBattleEnd()
{
    if (_endReported || _resultDecided || GameType > kGameTypeUnionPve) return;
    const _BattleRoomInfo& room = battleRoomInfo;
    const bool team1Wiped = room.team1Dead == room.team1Size;
    const bool team0Wiped = room.team0Dead == room.team0Size;
    switch (GameType) {
    case kGameTypePveStage:
        // The first match wins: when both bases are lost in one frame the lower one decides, so
        // own team 1 loses and any other team wins.
        if (_lowerBaseLost) {
            decide(_ownTeam == 1 ? kBattleResultLost : kBattleResultWon);
            report(kEndedByLoss);
        } else if (_upperBaseLost) {
            decide(_ownTeam == 1 ? kBattleResultWon : kBattleResultLost);
            report(kEndedByLoss);
        } else if (team1Wiped) {
            decide(kBattleResultLost);
            report(kEndedByLoss);
        } else if (levelCleared()) {
            // The stage the player's current task names is reported and its answer decides;
            // any other stage is won at once.
            const _task_data_info* task =
                TablesManager::getInstance()->GetTaskDataInfo(playerInfo.values[_PlayerInfo::kValueMainTask]);
            if (task && task->stageId == pveStageId) report(kNoValue);
            else decide(kBattleResultWon);
        }
        return;
    case kGameTypeTraining:
        if (team1Wiped) {
            _endReported = 1;
            battleOverFlag = 1;
            _result = kBattleResultLost;
            showResult();
            _resultDecided = 1;
            _battleEnded = 1;
            if (BattleHud* hud = BattleHud::running()) hud->scheduleBattleResult();
        }
        // Clearing the level only shows the exit: _resultDecided stops further checks, but this
        // branch leaves _battleEnded alone.
        if (levelCleared() && !_exitShown) {
            showExitMarker();
            _exitShown = 1;
            _resultDecided = 1;
        }
        return;
    default:
        break;
    }
    // Online, only the room owner's client tests and reports.
    const int own = room.seatOfPlayer(_ownPlayerId);
    if (own < 0 || room.seats[own].isOwner != 1) return;
    // replayStateSync compares senders with this seat to drop this client's own hit point reports
    // when they come back.
    _ownerSeat = own;
    // One report per battle, also when both ends come in the same frame.
    if (GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp) {
        if (team0Wiped || team1Wiped) report(kNoValue);
    } else if (team1Wiped) {
        report(kNoValue);
        // The wipe is tested before the clear, so a last tank and a last monster falling in one
        // frame give the lost code.
        battleResultCode = kBattleResultLost;
    } else if (levelCleared()) {
        report(kNoValue);
    }
}

// Counts the tanks still in _playerTanks, whatever their _dead flag, so a team is wiped only once
// its tanks have left the list. It sends no report and does not set _result.
void GamePalyLayer::checkTeamWipe()
{
    BattleHud* hud = BattleHud::running();
    if (!hud) return;
    int team1 = 0, team0 = 0;
    for (TankSprite* tank : _playerTanks) {
        if (tank->getTeam() == TankSprite::kTeam1) ++team1;
        else if (tank->getTeam() == TankSprite::kTeam0) ++team0;
    }
    if (team1 == 0) {
        _battleEnded = 1;
        hud->scheduleBattleResult();
        playSoundEffect(_ownTeam == 1 ? kLostSound : kWonSound, false);
    }
    if (team0 == 0) {
        _battleEnded = 1;
        hud->scheduleBattleResult();
        playSoundEffect(_ownTeam == 0 ? kLostSound : kWonSound, false);
    }
}

void GamePalyLayer::onBattleReportAck()
{
    if (GameType > kGameTypeUnionPve || GameType < 0) return;
    // Offline the answer is read from seat 0.
    int own = 0;
    if (!isOfflineGameType(GameType)) {
        // Raised before the seat lookup, so the battle ends even on a client that finds no seat of
        // its own.
        _resultDecided = 1;
        _battleEnded = 1;
        own = battleRoomInfo.seatOfPlayer(_ownPlayerId);
        if (own < 0) return;
    }
    if (battleRoomInfo.seats[own].lostFlag != 0) {
        playSoundEffect(kLostSound, false);
        _result = kBattleResultLost;
    } else {
        playSoundEffect(kWonSound, false);
        _result = kBattleResultWon;
    }
    showResult();
    if (BattleHud* hud = BattleHud::running()) hud->scheduleBattleResult();
}

// True only once the result node hangs under the HUD; from the end of the battle until then it is
// false although _battleEnded is set.
bool GamePalyLayer::isResultScreenUp()
{
    GamePalyLayer* layer = running();
    if (!layer || !layer->_battleEnded || !layer->_scene) return false;
    Node* hud = layer->_scene->getChildByTag(kTagBattleInput);
    return hud && hud->getChildByTag(kTagBattleResult) != nullptr;
}

void GamePalyLayer::showResult()
{
    if (BattleHud* hud = BattleHud::running()) hud->showEndBanner(_result);
}

void GamePalyLayer::showExitMarker()
{
    if (_exitPoints.empty()) return;
    const float s = cellSize();
    const _monster_show_postion& exit = _exitPoints.front();
    // Half a cell is added to reach the cell's centre: column 3, row 2 with cells of 40 gives
    // (140, 100).
    addEffectAt(kExitEffect, Vec2((exit.col + 0.5f) * s, (exit.row + 0.5f) * s), 1);
}

void GamePalyLayer::releaseKeptNodes()
{
    for (auto& entry : _blastMap) entry.first->removeFromParentAndCleanup(true);
    _blastMap.clear();
}

void GamePalyLayer::updateRadar()
{
    BattleHud* hud = BattleHud::running();
    if (!_inputEnabled || _quitting || !hud) return;
    hud->clearRadar();
    // With the own tank gone the last centre is kept, so the radar stays where it was.
    if (_ownTank) _radarCentre = _ownTank->getPosition();
    hud->setRadarCenter(_radarCentre);
    for (TankSprite* tank : _playerTanks) {
        hud->setHeroBloodPercent(tank->_playerId, float(TankSprite::percentOf(tank->getHp(), tank->_maxHp)));
        if (!tank->_dead && tank->_playerId != _ownPlayerId)
            hud->setRadarPoint(_ownTeam, tank->getPosition(), tank->getTeam());
    }
}

void GamePalyLayer::showChatBubble(int seat, int roomId, int talkId)
{
    if (!battleRoomInfo.isCurrentRoom(roomId)) return;
    for (TankSprite* tank : _playerTanks) {
        if (tank->getSeatIndex() == seat) {
            tank->showChatBubble(talkId);
            return;
        }
    }
}
