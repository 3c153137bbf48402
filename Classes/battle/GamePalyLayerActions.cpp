// GamePalyLayer: the players' actions. Fire, skill and item commands of a player (at once offline,
// replayed from the event list online), the own tank's moves by the joystick offline, every
// player tank's moves by its seat's motion online, and the random words a skill or item command
// carries so that every client applies the same outcome.
#include <algorithm>
#include <cmath>

#include "battle/GamePalyLayer.h"
#include "common/MapCell.h"
#include "entities/ProjectileFlight.h"
#include "entities/TankSprite.h"
#include "net/WordPacking.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kUseKindTileWord = 10;
// The tile word names one of the first this many occupied cells.
constexpr int kTileDraw = 20;
constexpr float kStepWithoutSpeed = 3.0f;
// Random steering picks from these moves.
constexpr int kSteering[4] = {3, 2, 5, 4};

bool isItemKind(int kind)
{
    return kind >= kBattleEventItem1 && kind <= kBattleEventItem3;
}

// Skill kinds whose projectiles land at random offsets, one word each.
bool scattersProjectiles(int skillKind)
{
    return skillKind == 4 || skillKind == 7 || skillKind == 42 || skillKind == 46 || skillKind == 49;
}

// Items and skills have no effect while the tank hides or is transformed.
bool actsWithItemsAndSkills(const TankSprite* tank)
{
    return !tank->_status.cloaked && !tank->_status.lifted;
}

void turn(TankSprite* tank, int facing)
{
    // Turning rebuilds the parts; only a change of facing does.
    if (tank->getDirection() != facing) tank->setDirection(facing);
}

} // namespace

// ---- the actor ----------------------------------------------------------------------------------

TankSprite* GamePalyLayer::findActor(int64_t playerId, _RoomSeatInfo** seatOut)
{
    _RoomSeatInfo* seat = nullptr;
    for (_RoomSeatInfo& s : battleRoomInfo.seats) {
        if (s.playerId != 0 && s.playerId == playerId) {
            seat = &s;
            break;
        }
    }
    if (!seat) return nullptr;
    TankSprite* tank = firstPlayerTankByPlayerId(playerId);
    if (!tank || tank->_dead || tank->_removed) return nullptr;
    // Every applied action frees the tank's commands and shows its attack, whatever follows.
    tank->setCommandLock(0);
    tank->playAttackAnimation();
    *seatOut = seat;
    return tank;
}

void GamePalyLayer::performAction(int64_t playerId, int kind, int value, const Vec2& position)
{
    _RoomSeatInfo* seat = nullptr;
    TankSprite* tank = findActor(playerId, &seat);
    if (!tank) return;
    const int facing = tank->getDirection();
    const int world = _ownTeam == 0 ? mirroredFacing(facing) : facing;
    if (isItemKind(kind)) {
        if (actsWithItemsAndSkills(tank)) useItem(tank, value, nullptr, position);
    } else if (kind == kBattleEventSkill) {
        if (!actsWithItemsAndSkills(tank)) return;
        castSkill(tank, value, nullptr, position);
        seat->skillCharge = 0;
    } else if (kind == kBattleEventFire) {
        seat->attackCharge = 0;
        // Offline the throw starts where the tank stands: (0, 0) says so.
        if (tank->_status.lifted) fireTransformedAttack(tank, Vec2::ZERO);
        else fireWeapon(tank, value, facing, world, position, false);
    }
}

void GamePalyLayer::playRemoteAction(int64_t playerId, int kind, int code, const Vec2& position, int direction,
                                     const int32_t* args)
{
    _RoomSeatInfo* seat = nullptr;
    TankSprite* tank = findActor(playerId, &seat);
    if (!tank) return;
    if (kind == kBattleEventSkill) {
        if (!actsWithItemsAndSkills(tank)) return;
        castSkill(tank, code, args, position);
        seat->skillCharge = 0;
    } else if (isItemKind(kind)) {
        if (!actsWithItemsAndSkills(tank)) return;
        _Event_Data_Info event;
        event.kind = kind;
        event.code = code;
        event.x = int32_t(position.x);
        event.y = int32_t(position.y);
        event.direction = direction;
        if (args) std::copy(args, args + _Event_Data_Info::kArgCount, event.args);
        useItem(tank, code, &event, position);
    } else if (kind == kBattleEventFire) {
        seat->attackCharge = 0;
        if (tank->_status.lifted) fireTransformedAttack(tank, position);
        else if (_bombMode == 1) placeBomb(tank, position);
        else fireWeapon(tank, code, direction, direction, position, true);
    }
}

// ---- moves ----------------------------------------------------------------------------------

float GamePalyLayer::moveStep(const TankSprite* tank) const
{
    const float framesPerCell = float(tank->_speed) / 100.0f * 60.0f;
    return framesPerCell > 0 ? cellSize() / framesPerCell : kStepWithoutSpeed;
}

void GamePalyLayer::moveOwnTank(const Vec2& vector)
{
    TankSprite* tank = _ownTank;
    if (!tank || tank->_readiness < TankSprite::kReadinessFull) return;
    tank->prepareMove();
    const float s = moveStep(tank);
    const TankSprite::StatusFlags& f = tank->_status;
    if (f.immobilized || f.pulling || f.disarmed || f.chargeBeam) return;

    // Reversed controls invert the motion and the facing; a team-0 tank faces the other way
    // round, as its side sees the map turned.
    const bool reversed = f.reversedControls != 0;
    const int team = tank->getTeam();
    const bool turns = team == TankSprite::kTeam0 || team == TankSprite::kTeam1;
    auto facingFor = [&](int direction) {
        if (reversed) direction = mirroredFacing(direction);
        return team == TankSprite::kTeam0 ? mirroredFacing(direction) : direction;
    };
    Vec2 p = tank->getPosition();
    const float ax = std::fabs(vector.x), ay = std::fabs(vector.y);
    if (ax >= ay && vector.x != 0) {
        const int d = vector.x < 0 ? TankSprite::kFacingLeft : TankSprite::kFacingRight;
        p.x += (d == TankSprite::kFacingLeft ? -s : s) * (reversed ? -1 : 1);
        if (turns) turn(tank, facingFor(d));
    }
    if (ay >= ax && vector.y != 0) {
        const int d = vector.y > 0 ? TankSprite::kFacingUp : TankSprite::kFacingDown;
        p.y += (d == TankSprite::kFacingDown ? -s : s) * (reversed ? -1 : 1);
        if (turns) turn(tank, facingFor(d));
    }
    tank->setMoving(1);
    tank->playBobAnimation(0.1f);
    tank->setPosition(p);
}

void GamePalyLayer::stepPlayerTanks()
{
    const int now = nowSeconds();
    // A copy that holds the tanks: an effect may take a tank out of the list during the walk.
    _stepTanks = _playerTanks;
    for (TankSprite* tank : _stepTanks) {
        if (tank->_dead || tank->_removed) continue;
        if (_ownTeam == 0) tank->setRotation(180);
        else if (_ownTeam == 1) tank->setRotation(0);
        tank->updateEffects();
        if (tank->_dead || tank->_removed) continue;
        ++tank->_readiness;
        if (!checkTankDisabled(tank) || tank->_readiness < TankSprite::kReadinessFull) continue;
        tank->_readiness = TankSprite::kReadinessFull;

        if (now - tank->getLastIdleTime() > 5) {
            tank->setLastIdleTime(now);
            if (_random.next() % 100 + 1 <= 59) tank->playIdleExpression();
        }
        tank->prepareMove();
        const float s = moveStep(tank);
        if (!tank->isImmobilized()) {
            for (const _RoomSeatInfo& seat : battleRoomInfo.seats) {
                if (seat.playerId != tank->_playerId) continue;
                stepBySeat(tank, seat.motionKind, s);
            }
        }
        tank->clearImmobilized();
        tank->clearStatusFlags();
    }
    _stepTanks.clear();
}

void GamePalyLayer::stepBySeat(TankSprite* tank, int k, float s)
{
    const TankSprite::StatusFlags& f = tank->_status;
    if (f.reversedControls && k >= TankSprite::kFacingLeft && k <= TankSprite::kFacingDown) k = mirroredFacing(k);
    // Every client draws its own steering here: the event carries none.
    if (f.confused) k = kSteering[_random.next() % 4];
    Vec2 p = tank->getPosition();
    // The facing follows the viewer's side: a team-0 viewer sees the map turned.
    const bool turned = _ownTeam == 0;
    switch (k) {
    case TankSprite::kFacingLeft:
        p.x -= s;
        turn(tank, turned ? TankSprite::kFacingRight : TankSprite::kFacingLeft);
        break;
    case TankSprite::kFacingRight:
        p.x += s;
        turn(tank, turned ? TankSprite::kFacingLeft : TankSprite::kFacingRight);
        break;
    case TankSprite::kFacingUp:
        p.y += s;
        turn(tank, turned ? TankSprite::kFacingDown : TankSprite::kFacingUp);
        break;
    case TankSprite::kFacingDown:
        p.y -= s;
        turn(tank, turned ? TankSprite::kFacingUp : TankSprite::kFacingDown);
        break;
    default:
        break;
    }
    tank->setMoving(1);
    if (const _RoomSeatInfo* own = battleRoomInfo.seatAt(tank->getSeatIndex()))
        tank->playBobAnimation(own->motionKind == kBattleEventStop ? 0.2f : 0.1f);
    tank->setPosition(p);
}

// ---- action arguments -----------------------------------------------------------------------

void GamePalyLayer::makeActionArguments(int kind, int id, std::vector<int32_t>& arguments)
{
    TablesManager* tables = TablesManager::getInstance();
    if (isItemKind(kind)) {
        const _item_data_Info* item = tables->GetItemDataInfo(id);
        if (!item || item->useType != kUseKindTileWord) return;
        const int r = _random.next() % kTileDraw;
        int32_t word = 0;
        int seen = 0;
        for (int row = 0; row < _map.mapRows && word == 0; ++row) {
            for (int column = 0; column < _map.mapCols; ++column) {
                const _map_cell_info* cell = _map.cell(column, row);
                if (!cell || cell->tileId == 0) continue;
                if (seen++ == r) {
                    word = cell->tileId;
                    break;
                }
            }
        }
        arguments.push_back(word);
        return;
    }
    if (kind != kBattleEventSkill) return;
    const _skill_data_Info* skill = tables->GetSkillDataInfo(id);
    if (!skill || !scattersProjectiles(skill->kind)) return;
    // A downloaded count is bounded by the words an event carries.
    const int count = std::min(skill->count, _Event_Data_Info::kArgCount);
    const int n = skill->reach;
    const int cell = int(kMapCellSize);
    const int range = 2 * cell * n; // n cells either side
    for (int i = 0; i < count; ++i) {
        // Both draws happen whatever the reach, so the draws that follow stay where they were;
        // a reach of 0 or less gives no range to draw in and lands on the spot.
        const int drawX = _random.next();
        const int drawY = _random.next();
        const int dx = range > 0 ? drawX % range - cell * n : 0;
        const int dy = range > 0 ? drawY % range - cell * n : 0;
        arguments.push_back(int32_t((uint32_t(dy) << 16) | (uint32_t(dx) & 0xFFFFu)));
    }
}
