// GamePalyLayer: the room owner's control of the monsters in the online types. Each frame the
// owner's client decides for every monster and sends the decisions as one 2500; every client,
// the owner's included, carries them out when the server echoes them as 2501. The other
// clients only animate the monsters.
#include <algorithm>
#include <cmath>

#include "Game.pb.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

// Steers the monsters of an online battle, with one client deciding and the rest following.
// runMonsterHost picks the role each time it runs; on the owner's client, hostMonsterStep collects
// entries through decideMonsterAction and sends them as one batch. Each entry squeezes monster,
// position, direction and action into four integers, and applyMonsterCtrlEvents unpacks them, so
// packing and unpacking have to change together. Movement and facing are changed by the unpacking
// side, not at the moment of decision.
USING_NS_CC;

namespace battlemsg = com::Qandorix::protocol::game;

namespace {

// These numbers travel in field1, so every client has to agree on them.
enum MonsterEntryKind : int { kEntryMove = 1, kEntryFire = 2, kEntryItem = 3, kEntrySkill = 4 };
constexpr int kLowHpPercent = 25;

// Applying it twice gives the first direction back; a value that is not a facing is returned as it
// is.
int mirrored(int direction)
{
    switch (direction) {
    case TankSprite::kFacingLeft: return TankSprite::kFacingRight;
    case TankSprite::kFacingRight: return TankSprite::kFacingLeft;
    case TankSprite::kFacingUp: return TankSprite::kFacingDown;
    case TankSprite::kFacingDown: return TankSprite::kFacingUp;
    default: return direction;
    }
}

// A position in design units, x in the low 16 bits (two's complement), y in the high.
int32_t packPosition(const Vec2& position)
{
    // For x 300 and y 200 the word is 200 * 65536 + 300 = 13107500. The mask on x matters for
    // negative values: -5 becomes 0xFFFB, and without the mask its sign bits would overwrite y.
    // Fractions are lost.
    const int x = int(position.x / uiScale), y = int(position.y / uiScale);
    return int32_t((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFFu));
}

Vec2 unpackPosition(int32_t word)
{
    // The 16-bit casts bring the sign back, so 0xFFFB reads as -5. Scaling uses the receiver's own
    // uiScale.
    const int16_t x = int16_t(uint32_t(word) & 0xFFFFu), y = int16_t(uint32_t(word) >> 16);
    return Vec2(x * uiScale, y * uiScale);
}

} // namespace

void GamePalyLayer::runMonsterHost()
{
    // A client without a seat keeps -1 and only animates.
    int seat = -1;
    for (int i = 0; i < _BattleRoomInfo::kSeatCount; ++i) {
        if (battleRoomInfo.seats[i].playerId == playerInfo.playerId) {
            seat = i;
            break;
        }
    }
    if (seat >= 0 && battleRoomInfo.seats[seat].isOwner == 1) {
        // The hit reports of this class pass this seat along, so it is set before the monsters
        // act.
        _ownerSeat = seat;
        hostMonsterStep();
    } else {
        animateHostedMonsters();
    }
}

void GamePalyLayer::placeHostedMonster(TankSprite* tank)
{
    const float c = cellSize();
    const float y = tank->getPositionY();
    // Team 0 sees the map turned round, so its drawing order is reversed. With 20 rows, a monster
    // in row 5 gets layer 4 for team 0 and layer 14 for team 1.
    if (_ownTeam == 0) tank->setLocalZOrder(int(std::floor(y / c)) - 1);
    else if (_ownTeam == 1) tank->setLocalZOrder(int(std::floor(_map.mapRows - y / c)) - 1);
}

void GamePalyLayer::hostMonsterStep()
{
    if (_computerTanks.empty()) return;
    battlemsg::ProtocolMonsterCtrlEvent_2500 batch;
    batch.set_field1(int16_t(battleRoomInfo.roomId));
    int counter = 0;
    const ssize_t count = _computerTanks.size();
    // The size is read again on each pass in case a monster leaves the list during the updates;
    // ones added meanwhile wait for the next step.
    for (ssize_t i = 0; i < count && i < _computerTanks.size(); ++i) {
        TankSprite* tank = _computerTanks.at(i);
        if (!tank) continue;
        tank->updateEffects();
        tank->advanceSecondTick();
        tank->refreshFootAnimation();
        tank->updateCooldowns();
        // The replay shows a team-0 client the monsters' facings mirrored; decide in map terms.
        if (_ownTeam == 0) tank->setDirection(mirrored(tank->getDirection()));
        placeHostedMonster(tank);
        // Such a monster has had its effects and cooldowns updated already, but it makes no
        // decision in this step.
        if (isComputerTankDisabled(tank) || tank->isImmobilized() || !tank->_active) continue;
        if (isGuardBound(tank)) {
            bobComputerTank(tank);
            continue;
        }
        tank->setRotation(_ownTeam == 0 ? 180 : 0);
        bobComputerTank(tank);
        if (tank->isMoving()) tank->setDirection(tank->getDirection());
        addMonsterDecision(tank, &batch, &counter);
        tank->clearImmobilized();
        tank->clearStatusFlags();
    }
    if (counter < 1) return;
    // Zero means the batch was sent. The logged mark is then cleared, so a later loss of the
    // connection is logged once more.
    if (MessageCommand::getInstance()->SendMonsterCtrlEvent(batch) == 0) {
        _monsterLinkDownLogged = 0;
        return;
    }
    // Without the game connection no echo comes: the monsters would keep their moving flags
    // and stand still for the rest of the battle. They go on by this client's decisions.
    if (!_monsterLinkDownLogged) {
        log("monster control: the game connection is down; the monsters follow this client's decisions");
        _monsterLinkDownLogged = 1;
    }
    // The entries are copied unchanged into an answer message, so the local path unpacks the same
    // words as a real echo would bring.
    battlemsg::ProtocolMonsterCtrlEventAck_2501 local;
    local.set_field1(batch.field1());
    *local.mutable_field2() = batch.field2();
    applyMonsterCtrlEvents(local);
}

void GamePalyLayer::animateHostedMonsters()
{
    for (TankSprite* tank : _computerTanks) {
        if (!tank) continue;
        tank->updateEffects();
        tank->refreshFootAnimation();
        tank->updateCooldowns();
        placeHostedMonster(tank);
        if (!tank->_active) continue;
        if (isGuardBound(tank)) {
            bobComputerTank(tank);
            continue;
        }
        tank->setRotation(_ownTeam == 0 ? 180 : 0);
        // An immobilized monster stops bobbing for this frame; the flags are cleared right after,
        // so the state has to be set again to last.
        if (!tank->isImmobilized()) bobComputerTank(tank);
        tank->clearImmobilized();
        tank->clearStatusFlags();
    }
}

void GamePalyLayer::addMonsterDecision(TankSprite* tank, battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    // Anything that is not a tank of the monsters' team is left out without an entry.
    if (tank && tank->getTag() == kBattleTagTank && tank->getTeam() == TankSprite::kTeamMonsters)
        decideMonsterAction(tank, batch, counter);
}

void GamePalyLayer::decideMonsterAction(TankSprite* tank, battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    if (!tank || isComputerTankDisabled(tank)) return;
    // The roll runs from 1 to 100 and must be below the chance, so a chance of 30 succeeds on 1 to
    // 29. The same roll later decides between chasing and wandering.
    const int roll = _random.below(100) + 1;
    if (roll < tank->_aiFireChance) {
        const int slot = chooseItemSlot(tank);
        const int t = findTargetInLine(tank);
        // Target result 1 allows only a shot. Result 2 tries an item first if a slot is chosen and
        // the attack is ready; if the second roll then fails, neither shot nor skill follows.
        // Otherwise it tries a shot, and a skill only when no shot is ready.
        if (t == 1) {
            const int w = tank->takeReadyItem();
            if (w >= 1) addMonsterFireEntry(tank, tank->getDirection(), w, batch, counter);
        } else if (t == 2 && slot >= 0 && tank->isAttackReady() == 1) {
            if (_random.below(100) + 1 < tank->_aiAttackChance)
                addMonsterItemEntry(tank, tank->getDirection(), tank->_aiItemPairs[slot][0], batch, counter);
        } else if (t == 2) {
            const int w = tank->takeReadyItem();
            if (w >= 1) {
                addMonsterFireEntry(tank, tank->getDirection(), w, batch, counter);
            } else {
                const int h = tank->getHpPercent(), r = _random.below(100) + 1;
                // Low health makes skills likelier: 79 percent at 25 percent health or less, 49
                // percent above.
                if ((h > kLowHpPercent && r <= 49) || (h <= kLowHpPercent && r <= 79)) {
                    const int s = tank->takeReadySkill();
                    if (s != 0) addMonsterSkillEntry(tank, tank->getDirection(), s, batch, counter);
                }
            }
        }
    }
    // Attack and movement are decided separately, so a standing monster may add both in one step,
    // while a moving one can only attack.
    if (tank->isMoving()) return;
    if (findNearestPlayerTank(tank) && roll < tank->_aiFireChance) chaseTarget(tank, 1, batch, counter);
    else wanderRandomly(tank, 1, batch, counter);
}

battlemsg::ProtocolComputerCtrlEventInfo* GamePalyLayer::newMonsterEntry(battlemsg::ProtocolMonsterCtrlEvent_2500* batch,
                                                                        int* counter)
{
    // The counter has to rise with each entry, because hostMonsterStep sends nothing while it is
    // below 1. The batch owns the returned entry.
    ++*counter;
    return batch->add_field2();
}

void GamePalyLayer::addMonsterCtrlEntry(int kind, int monsterIndex, int durationHundredths, int cells, int moveTime,
                                        const Vec2& position, int direction,
                                        battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    // Cells and move time travel in 8 bits each: a longer move is cut to what travels, so every
    // client moves the monster the same way.
    cells = std::min(std::max(cells, 0), kMaxMoveCells);
    // Without these limits the 8-bit masks below would wrap: 256 would travel as 0.
    moveTime = std::min(std::max(moveTime, 0), kMaxMoveTime);
    battlemsg::ProtocolComputerCtrlEventInfo* e = newMonsterEntry(batch, counter);
    e->set_field1(kind);
    // From the lowest byte up: monster, duration, cells, move time. Monster 3 moving 2 cells at
    // move time 50 with duration 0 gives 0x32020003.
    e->set_field2(int32_t((uint32_t(monsterIndex) & 0xFFu) | ((uint32_t(durationHundredths) & 0xFFu) << 8) |
                          ((uint32_t(cells) & 0xFFu) << 16) | ((uint32_t(moveTime) & 0xFFu) << 24)));
    e->set_field3(packPosition(position));
    e->set_field4(direction & 0xFFFF);
}

void GamePalyLayer::addMonsterActionEntry(int kind, TankSprite* tank, int direction, int id,
                                          battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    battlemsg::ProtocolComputerCtrlEventInfo* e = newMonsterEntry(batch, counter);
    e->set_field1(kind);
    e->set_field2(int32_t(uint32_t(tank->getMonsterId()) & 0xFFu));
    e->set_field3(packPosition(tank->getPosition()));
    // Direction goes in the high half and the id in the low half: direction 2 with id 7 gives
    // 131079. A move entry differs, with its direction in the low half.
    e->set_field4(int32_t((uint32_t(direction) << 16) | (uint32_t(id) & 0xFFFFu)));
}

void GamePalyLayer::addMonsterFireEntry(TankSprite* tank, int direction, int weaponId,
                                        battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    addMonsterActionEntry(kEntryFire, tank, direction, weaponId, batch, counter);
}

void GamePalyLayer::addMonsterItemEntry(TankSprite* tank, int facing, int itemId,
                                        battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    addMonsterActionEntry(kEntryItem, tank, facing, itemId, batch, counter);
}

void GamePalyLayer::addMonsterSkillEntry(TankSprite* tank, int facing, int skillId,
                                         battlemsg::ProtocolMonsterCtrlEvent_2500* batch, int* counter)
{
    addMonsterActionEntry(kEntrySkill, tank, facing, skillId, batch, counter);
}

void GamePalyLayer::applyMonsterCtrlEvents(const battlemsg::ProtocolMonsterCtrlEventAck_2501& answer)
{
    // A union PvP battle has no monsters to steer.
    if (GameType == kGameTypeUnionPvp) return;
    const float c = cellSize();
    for (const battlemsg::ProtocolComputerCtrlEventInfo& e : answer.field2()) {
        const uint32_t word = uint32_t(e.field2());
        // Only 8 bits name the monster, so ids must stay within 0 to 255. An entry for a monster
        // no longer found is skipped.
        TankSprite* m = findMonster(int(word & 0xFFu));
        if (!m) continue;
        const uint32_t value = uint32_t(e.field4());
        switch (e.field1()) {
        case kEntryMove: {
            // The earlier move must end before the monster is placed, or it would go on pulling it
            // towards the old target. Stopping by tag leaves its other actions running.
            m->stopActionByTag(kComputerMoveTag);
            const int D = int(value & 0xFFFFu);
            m->setDirection(D);
            const Vec2 from = unpackPosition(e.field3());
            m->setPosition(from);
            const float L = float((word >> 16) & 0xFFu) * c;
            Vec2 end = from;
            switch (D) {
            case TankSprite::kFacingLeft: end.x -= L; break;
            case TankSprite::kFacingRight: end.x += L; break;
            case TankSprite::kFacingUp: end.y += L; break;
            case TankSprite::kFacingDown: end.y -= L; break;
            default:
                // A direction no monster moves in: it stays where it was placed.
                log("monster control: move of monster %u in direction %d ignored", word & 0xFFu, D);
                break;
            }
            // The end point was worked out from the unmirrored direction; only the facing shown to
            // team 0 is turned.
            if (_ownTeam == 0) m->setDirection(mirrored(D));
            // Move time is in hundredths of a second per cell: 50 over 3 cells gives 0.5 * 3 = 1.5
            // seconds. The cell size cancels out, so the move lasts equally long on every screen.
            const float T = float((word >> 24) & 0xFFu) / 100.0f * L / c;
            // While this flag is set decideMonsterAction picks no new move; onMonsterMoveDone
            // follows at the end. An ignored direction still runs the sequence, with its end equal
            // to its start.
            m->setMoving(1);
            Action* move = Sequence::create(MoveTo::create(T, end),
                                            CallFunc::create([this, m] { onMonsterMoveDone(m); }), nullptr);
            move->setTag(kComputerMoveTag);
            m->runAction(move);
            break;
        }
        case kEntryFire:
            applyMonsterFire(m, int(value >> 16), int(value & 0xFFFFu));
            break;
        case kEntryItem:
            // Items and skills start from where the monster stands on this client and use neither
            // the position nor the direction sent; a shot does take the direction.
            applyMonsterItem(m, int(value & 0xFFFFu), m->getPosition());
            break;
        case kEntrySkill:
            applyMonsterSkill(m, int(value & 0xFFFFu), m->getPosition());
            break;
        default:
            break;
        }
    }
}
