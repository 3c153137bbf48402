// GamePalyLayer: the computer tanks' decisions. Offline every monster decides on this client
// each frame (fire at what lies ahead, use an item, chase the player or wander); summoned allies
// decide locally in every game type. Online the room owner's client uses the same chase and
// wander in host mode: they append the decision to the frame's batch instead of moving the tank.
#include <cmath>

#include "Game.pb.h"
#include "battle/GamePalyLayer.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "tables/TablesManager.h"

// Runs computer tanks through one decision per frame: a team check picks the monster or ally
// routine, which looks along the current facing, may fire, and then deals with movement. A new
// move is picked as a direction, measured in cells by scanMove and carried out by runComputerMove.
// The tank's moving flag ties the frames together: it goes up when a move or a firing hold starts,
// and while it is up the routines choose no new move. A finished local move lowers it through a
// callback. In host mode the same path writes batch entries and schedules no callback.
USING_NS_CC;

namespace {

constexpr int kIdleRollSeconds = 4;
// Compared with <= against a roll of 1 to 100, so it passes 59 times in 100. The chances stored on
// the tanks are compared with < instead, so a value of 30 passes 29 times in 100.
constexpr int kIdleChance = 59;
constexpr int kAllyAttackRequest = 2;

bool isTargetBlock(const BlockSprite* block)
{
    const int kind = block->_kind;
    // The two flags rule out a block that is already on its way out, so a tank does not spend a
    // shot on it.
    return (kind == 1 || kind == 4 || kind == 7) && !block->_removalScheduled && !block->_destroyed;
}

bool isWall(const BlockSprite* block)
{
    return block->_kind == 2;
}

// One cell along a facing.
void stepCell(int direction, int& column, int& row)
{
    switch (direction) {
    case TankSprite::kFacingLeft: --column; break;
    case TankSprite::kFacingRight: ++column; break;
    case TankSprite::kFacingUp: ++row; break;
    case TankSprite::kFacingDown: --row; break;
    // An unknown facing leaves the cell unchanged; the scans end before reaching this because
    // cellInBounds rejects such a facing.
    default: break;
    }
}

double tankDistance(const Vec2& a, const Vec2& b)
{
    // Each axis gap is cut to whole units before the root: gaps of 3.9 and 4.2 count as 3 and 4
    // and give 5. The result is meant for ranking candidates, not as an exact length.
    const double ax = int(std::fabs(a.x - b.x)), ay = int(std::fabs(a.y - b.y));
    return std::sqrt(ax * ax + ay * ay);
}

} // namespace

bool GamePalyLayer::isGuardBound(const TankSprite* tank)
{
    return tank->_guardedTank != nullptr;
}

bool GamePalyLayer::isComputerTankDisabled(const TankSprite* tank)
{
    return tank->_status.encased != 0;
}

void GamePalyLayer::bobComputerTank(TankSprite* tank)
{
    tank->playBobAnimation(tank->isMoving() ? 0.1f : 0.2f);
}

BlockSprite* GamePalyLayer::blockAt(int column, int row) const
{
    // The key holds the row above the low 16 bits and the column inside them, so column 3 in row 2
    // is 2 * 65536 + 3 = 131075. Code that fills _blockMap has to pack its keys the same way. The
    // mask keeps a negative column from spilling into the row bits.
    auto it = _blockMap.find((row << 16) | (column & 0xFFFF));
    return it == _blockMap.end() ? nullptr : it->second;
}

// Tests just the coordinate along the facing, for a tank about to leave this cell. With 20
// columns, facing right passes up to column 18 in a chase and up to 19 otherwise; facing left
// needs column 1 or more. chaseBounds makes no difference for left and down.
bool GamePalyLayer::cellInBounds(int direction, int column, int row, bool chaseBounds) const
{
    const int edge = chaseBounds ? 2 : 1;
    switch (direction) {
    case TankSprite::kFacingLeft: return column >= 1;
    case TankSprite::kFacingRight: return column <= _map.mapCols - edge;
    case TankSprite::kFacingUp: return row <= _map.mapRows - edge;
    case TankSprite::kFacingDown: return row >= 1;
    default: return false;
    }
}

// ---- the per-frame steps ------------------------------------------------------------------------

void GamePalyLayer::stepLocalMonsters()
{
    const int now = nowSeconds();
    const ssize_t count = _computerTanks.size();
    // The count is taken before the loop, so a tank appended during a step waits for the next
    // frame. The second test keeps the index valid if a step shortens the list.
    for (ssize_t i = 0; i < count && i < _computerTanks.size(); ++i) {
        TankSprite* tank = _computerTanks.at(i);
        if (!tank) continue;
        tank->updateCooldowns();
        tank->updateEffects();
        tank->refreshFootAnimation();
        if (now - tank->getLastIdleTime() >= kIdleRollSeconds) {
            // The time is stored before the roll, so a failed roll also waits the full interval
            // instead of rolling again on the next frame.
            tank->setLastIdleTime(now);
            if (_random.below(100) + 1 <= kIdleChance) tank->playIdleExpression();
        }
        tank->advanceSecondTick();
        // Cooldowns, effects, the idle roll and the second tick above run for an inactive tank
        // too; from here on it makes no decision.
        if (!tank->_active) continue;
        if (isGuardBound(tank)) {
            bobComputerTank(tank);
        } else if (!isComputerTankDisabled(tank) && !tank->isImmobilized()) {
            if (_ownTeam == 1) tank->setRotation(0);
            bobComputerTank(tank);
            stepComputerTank(tank);
            tank->clearImmobilized();
            tank->clearStatusFlags();
        }
    }
}

void GamePalyLayer::stepSummonedTanks()
{
    const ssize_t count = _summonedTanks.size();
    for (ssize_t i = 0; i < count && i < _summonedTanks.size(); ++i) {
        TankSprite* tank = _summonedTanks.at(i);
        if (!tank || tank->isImmobilized()) continue;
        tank->updateEffects();
        stepComputerTank(tank);
        tank->clearImmobilized();
    }
}

void GamePalyLayer::stepComputerTank(TankSprite* tank)
{
    // _inputEnabled gates computer tanks as well, so switching it off halts new decisions for
    // monsters and allies alike. A move already running is not stopped here.
    if (!_inputEnabled || !tank || tank->getTag() != kBattleTagTank) return;
    const int team = tank->getTeam();
    if (team == TankSprite::kTeamMonsters) stepMonsterAi(tank);
    else if (team == TankSprite::kTeam0 || team == TankSprite::kTeam1) stepAllyAi(tank);
}

// Collects the slots that have an item id and uses left, then picks one with equal chance, or
// returns -1 if there are none. With slots 0 and 2 usable the list is {0, 2}, and a roll of 1
// returns slot 2.
int GamePalyLayer::chooseItemSlot(const TankSprite* tank)
{
    int usable[3], n = 0;
    for (int k = 0; k < 3; ++k)
        if (tank->_aiItemPairs[k][0] >= 1 && tank->_aiItemPairs[k][1] > 0) usable[n++] = k;
    if (n < 1) return -1;
    return usable[_random.below(n)];
}

void GamePalyLayer::stepMonsterAi(TankSprite* tank)
{
    // Drawn once per frame and used below to choose between chasing and wandering; the item use
    // has its own roll.
    const int roll = _random.below(100);
    const int slot = chooseItemSlot(tank);
    const int t = findTargetInLine(tank);
    bool usedItem = false;
    if (t == 2 && slot >= 0 && tank->isAttackReady() == 1) {
        if (_random.below(100) + 1 < tank->_aiAttackChance) {
            monsterUseItem(tank, tank->_aiItemPairs[slot][0], nullptr);
            // The use is counted down on the tank itself; at 0 chooseItemSlot stops offering the
            // slot. Having used an item also rules out the weapon shot below for this frame.
            --tank->_aiItemPairs[slot][1];
            usedItem = true;
        }
    }
    if (!usedItem && t >= 1) {
        const int w = tank->takeReadyItem();
        if (w >= 1) fireComputerWeapon(tank, tank->getDirection(), w);
    }
    if (tank->isMoving()) {
        tank->setDirection(tank->getDirection());
    } else if (_ownTank && roll + 1 < tank->_aiFireChance) {
        chaseTarget(tank, 0, nullptr, nullptr);
    } else {
        wanderRandomly(tank, 0, nullptr, nullptr);
    }
}

void GamePalyLayer::stepAllyAi(TankSprite* tank)
{
    const int f = tank->getDirection();
    // One roll gates both the shot and the approach, so an ally that fails it neither fires from
    // here nor heads for an enemy, but takes a random move.
    const int roll = _random.below(100) + 1;
    if (roll < tank->_aiFireChance && findTargetInLine(tank) != 0) {
        const int w = tank->takeReadyItem();
        if (w >= 1) fireComputerWeapon(tank, f, w);
    }
    if (tank->isMoving()) {
        tank->setDirection(tank->getDirection());
        return;
    }
    TankSprite* monster = findNearestMonster(tank);
    if (monster && roll < tank->_aiFireChance) turnComputerTank(tank, monster);
    else moveComputerTank(tank);
}

// ---- looking around -----------------------------------------------------------------------------

void GamePalyLayer::tankCell(const TankSprite* tank, int& column, int& row) const
{
    const float c = cellSize();
    column = int(tank->getPositionX() / c);
    row = int(tank->getPositionY() / c);
}

// Returns 0 for no target, 1 for a target block in range, and 2 for a stored base point or live
// player straight ahead. The block scan comes first and can settle the answer: a player behind a
// wall in range gives 0, one behind a target block gives 1. Monsters use items for 2 alone, but
// fire weapons for 1 as well.
int GamePalyLayer::findTargetInLine(TankSprite* tank)
{
    if (!tank) return 0;
    const int f = tank->getDirection();
    int col = 0, row = 0;
    tankCell(tank, col, row);
    const int range = tank->_aiLineCells;
    if (f < TankSprite::kFacingLeft || f > TankSprite::kFacingDown) return 0;
    // Nothing to aim at without a live player; the blocks and base cells ahead are the same for
    // every player, so they are looked at once.
    bool anyPlayer = false;
    for (TankSprite* player : _playerTanks) anyPlayer = anyPlayer || (!player->_dead && !player->_removed);
    if (!anyPlayer) return 0;
    // Blocks ahead within the scan range: a target block gives 1, a wall ends the search.
    int c = col, r = row;
    // The scan starts in the tank's own cell, which uses up one cell of the range: a range of 5
    // covers that cell and four ahead.
    for (int k = 0; k < range && cellInBounds(f, c, r, true); ++k, stepCell(f, c, r)) {
        const BlockSprite* block = blockAt(c, r);
        if (!block) continue;
        if (isTargetBlock(block)) return 1;
        if (isWall(block)) return 0;
    }
    // A base block or a player anywhere ahead in the same line, whatever lies between.
    auto ahead = [&](int c2, int r2) {
        // The comparisons are strict, so a player in the tank's own cell is not ahead. The default
        // case can stand for down because other values have returned above.
        switch (f) {
        case TankSprite::kFacingLeft: return r2 == row && c2 < col;
        case TankSprite::kFacingRight: return r2 == row && c2 > col;
        case TankSprite::kFacingUp: return c2 == col && r2 > row;
        default: return c2 == col && r2 < row;
        }
    };
    for (const _monster_show_postion& p : _kind7Points)
        if (ahead(p.col, p.row)) return 2;
    for (TankSprite* player : _playerTanks) {
        if (player->_dead || player->_removed) continue;
        int pc = 0, pr = 0;
        tankCell(player, pc, pr);
        if (ahead(pc, pr)) return 2;
    }
    return 0;
}

// Compares the nearest active monster with the nearest player tank of another team, so the result
// may be a player. On equal distances the player is returned.
TankSprite* GamePalyLayer::findNearestMonster(TankSprite* tank)
{
    TankSprite* monster = nullptr;
    double monsterDistance = 0;
    for (TankSprite* m : _computerTanks) {
        if (!m->_active) continue;
        const double d = tankDistance(m->getPosition(), tank->getPosition());
        if (monsterDistance == 0 || monsterDistance > d) monster = m, monsterDistance = d;
    }
    TankSprite* player = nullptr;
    double playerDistance = 0;
    for (TankSprite* p : _playerTanks) {
        if (p->getTeam() == tank->getTeam()) continue;
        const double d = tankDistance(p->getPosition(), tank->getPosition());
        if (playerDistance == 0 || playerDistance > d) player = p, playerDistance = d;
    }
    if (monsterDistance > 0 && playerDistance > 0) return monsterDistance < playerDistance ? monster : player;
    if (monsterDistance > 0) return monster;
    if (playerDistance > 0) return player;
    return nullptr;
}

TankSprite* GamePalyLayer::findNearestPlayerTank(TankSprite* tank)
{
    if (!tank) return nullptr;
    TankSprite* best = nullptr;
    double bestDistance = 0;
    for (TankSprite* p : _playerTanks) {
        if (!p) continue;
        const double d = tankDistance(p->getPosition(), tank->getPosition());
        if (!best || d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

// ---- movement -----------------------------------------------------------------------------------

int GamePalyLayer::directionTowards(const TankSprite* tank, const Vec2& target, int* cells) const
{
    const Vec2 p = tank->getPosition();
    const int ax = int(std::fabs(target.x - p.x)), ay = int(std::fabs(target.y - p.y));
    const float c = cellSize();
    const int col = int(p.x / c), row = int(p.y / c);
    const int targetCol = int(target.x / c), targetRow = int(target.y / c);
    // The axis with the larger gap wins and a tie goes to the vertical one. With 60-unit cells, a
    // tank at (90, 90) and a target at (300, 150) have gaps of 210 and 60, so the tank faces right
    // and cells is 5 - 1 = 4. The count can be 0, and then the caller turns the tank without
    // moving it.
    if (ay < ax) {
        *cells = std::abs(targetCol - col);
        return targetCol < col ? TankSprite::kFacingLeft : TankSprite::kFacingRight;
    }
    *cells = std::abs(targetRow - row);
    return targetRow < row ? TankSprite::kFacingDown : TankSprite::kFacingUp;
}

// Returns the number of cells to travel and handles blocks met on the way. Counting starts in the
// own cell, so a tank in column 2 facing right with a wall in column 5 gets 3, a count that
// reaches the wall's cell. Target blocks do not end the scan. Callers must set the tank's
// direction first, because findTargetInLine reads the facing from the tank and not from the
// argument.
int GamePalyLayer::scanMove(TankSprite* tank, int direction, int limit, bool chaseBounds, ScanTargets targets,
                            int host, com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch,
                            int* counter)
{
    int col = 0, row = 0;
    tankCell(tank, col, row);
    int k = 0;
    for (; k < limit && cellInBounds(direction, col, row, chaseBounds); ++k, stepCell(direction, col, row)) {
        const BlockSprite* block = blockAt(col, row);
        if (!block) continue;
        if (isWall(block)) {
            // Not the own cell: a tank that passes blocks (the contact-damage model) ends a move in
            // the wall that stopped it, and would never move again.
            if (k == 0) continue;
            break;
        }
        if (targets == ScanTargets::Shoot && isTargetBlock(block)) {
            if (findTargetInLine(tank) != 0) {
                const int w = tank->takeReadyItem();
                if (w >= 1) {
                    if (host) addMonsterFireEntry(tank, direction, w, batch, counter);
                    else fireComputerWeapon(tank, direction, w);
                }
            }
        } else if (targets == ScanTargets::AllyRequest && block->_kind == 1) {
            // The request names value 2, which the computer attack does not act on: the ally
            // does not fire here.
            const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(tank->getHeroId());
            performComputerAttack(tank, kAllyAttackRequest, hero ? hero->weaponId : 0, tank->getPosition());
        }
    }
    return k;
}

void GamePalyLayer::runComputerMove(TankSprite* tank, int direction, int cells, bool tagged, int host,
                                    com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    const float c = cellSize();
    const float L = cells * c;
    // _speed is the time per cell in hundredths of a second, so a larger value is slower: 50 over
    // 3 cells takes 1.5 seconds, sent to the batch as 150.
    const float T = (tank->_speed / 100.0f) * float(cells);
    if (host) {
        tank->setMoving(1);
        addMonsterCtrlEntry(1, tank->getMonsterId(), int(T * 100), cells, tank->_speed, tank->getPosition(), direction,
                            batch, counter);
        return;
    }
    Vec2 target = tank->getPosition();
    switch (direction) {
    case TankSprite::kFacingLeft: target.x -= L; break;
    case TankSprite::kFacingRight: target.x += L; break;
    case TankSprite::kFacingUp: target.y += L; break;
    case TankSprite::kFacingDown: target.y -= L; break;
    default: break;
    }
    tank->setMoving(1);
    // The callback is part of the action, so stopping the move early skips it and leaves the
    // moving flag up. Whoever stops the action has to take over that flag, as prepareComputerShot
    // does with its hold.
    Action* move = Sequence::create(MoveTo::create(T, target),
                                    CallFunc::create([this, tank] { onMonsterMoveDone(tank); }), nullptr);
    // The tag lets a shot stop this move. Ally moves are started untagged, so stopping by tag
    // leaves them running.
    if (tagged) move->setTag(kComputerMoveTag);
    tank->runAction(move);
}

void GamePalyLayer::chaseTarget(TankSprite* tank, int host, com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch,
                                int* counter)
{
    Vec2 target = Vec2::ZERO;
    if (isOfflineGameType(GameType)) {
        if (!_ownTank) return;
        target = _ownTank->getPosition();
    } else if (GameType >= kGameTypePvpRoom && GameType <= kGameTypeUnionPve) {
        const TankSprite* nearest = nullptr;
        int best = 0;
        for (TankSprite* p : _playerTanks) {
            if (!p) continue;
            const int d = int(tankDistance(p->getPosition(), tank->getPosition()));
            if (!nearest || d < best) nearest = p, best = d;
        }
        if (nearest) target = nearest->getPosition();
    }
    int cells = 0;
    const int direction = directionTowards(tank, target, &cells);
    tank->setDirection(direction);
    const int k = scanMove(tank, direction, cells, true, ScanTargets::Shoot, host, batch, counter);
    // scanMove may have fired on the way, and the firing hold raises the moving flag. Starting a
    // move now would run against that hold.
    if (k < 1 || tank->isMoving()) return;
    runComputerMove(tank, direction, k, true, host, batch, counter);
}

int GamePalyLayer::randomDirection()
{
    static const int kDirections[] = {TankSprite::kFacingLeft, TankSprite::kFacingRight, TankSprite::kFacingUp,
                                      TankSprite::kFacingDown};
    return kDirections[_random.below(4)];
}

void GamePalyLayer::wanderRandomly(TankSprite* tank, int host,
                                   com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    const int direction = randomDirection();
    tank->setDirection(direction);
    // Only tested for null: the reference does not steer the move. Without one the tank has turned
    // but stays where it is.
    const TankSprite* reference = host ? findNearestPlayerTank(tank) : _ownTank;
    if (!reference) return;
    const int limit = _random.below(8) + 1;
    const int k = scanMove(tank, direction, limit, false, ScanTargets::Shoot, host, batch, counter);
    if (k < 1 || tank->isMoving()) return;
    runComputerMove(tank, direction, k, true, host, batch, counter);
}

void GamePalyLayer::moveComputerTank(TankSprite* tank)
{
    const int direction = randomDirection();
    tank->setDirection(direction);
    const int limit = _random.below(8) + 1;
    const int k = scanMove(tank, direction, limit, false, ScanTargets::AllyRequest, 0, nullptr, nullptr);
    if (k < 1) return;
    runComputerMove(tank, direction, k, false, 0, nullptr, nullptr);
}

void GamePalyLayer::turnComputerTank(TankSprite* tank, TankSprite* target)
{
    int cells = 0;
    const int direction = directionTowards(tank, target->getPosition(), &cells);
    tank->setDirection(direction);
    // Measures the way without shooting, since stepAllyAi has already had its chance to fire this
    // frame.
    const int k = scanMove(tank, direction, cells, true, ScanTargets::None, 0, nullptr, nullptr);
    if (k < 1) return;
    runComputerMove(tank, direction, k, false, 0, nullptr, nullptr);
}

void GamePalyLayer::onMonsterMoveDone(TankSprite* tank)
{
    if (tank) tank->setMoving(0);
}
