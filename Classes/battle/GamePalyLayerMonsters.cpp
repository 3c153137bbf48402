// GamePalyLayer: the level's monsters. The level monster list is queued when the match starts,
// the destructible blocks get their drop items, and every frame the HUD's hit points and radar
// are refreshed and monsters are brought onto the map up to the level's limit: by this client in
// the offline types, by the room owner's spawn request (2510) and everyone's answer (2511) online.
#include <algorithm>

#include "Game.pb.h"
#include "battle/BattleHud.h"
#include "battle/BattleLevelRow.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BlockSprite.h"
#include "entities/BossBloodSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace battlemsg = com::Qandorix::protocol::game;

namespace {

constexpr int kMaxDropSetPairs = 5;
// A destructible block may carry a drop; 29 in 100 of them do.
constexpr int kDropChance = 30;
constexpr int kSpawnGlowEffect = 923;
constexpr int kSpawnMarkEffect = 942;
constexpr float kSpawnMarkRise = 80.0f;
constexpr float kSpawnEntranceSeconds = 0.5f;

// The park points of nodes that wait off the map are (-4096, -4096) and (-2048, -2048).
bool isParkedOffMap(const Vec2& p)
{
    return p.x <= -2048 && p.y <= -2048;
}

} // namespace

// ---- set-up -------------------------------------------------------------------------------------

void GamePalyLayer::setupLevelMonsters()
{
    int levelId = roomLevelId;
    if (GameType == kGameTypePveStage) {
        levelId = pveStageId;
    } else if (GameType == kGameTypeTraining) {
        // The training round the loading transition reads.
        const int rows = TablesManager::getInstance()->GetPveLilianDataInfoCount();
        if (rows > 0) trainingPass = trainingLevelCounter / rows;
        levelId = trainingLevelCounter;
    }
    if (GameType < kGameTypePveStage || GameType > kGameTypeUnionPve) {
        setupDropItems(0);
        return;
    }
    const BattleLevelRow row = findBattleLevelRow(GameType, levelId);
    if (!row.found()) return;
    if (row.rewardId >= 0) _rewardId = row.rewardId;
    _spawnCursor = 0;
    _maxAliveMonsters = row.maxMonsters;
    _levelMonsters.clear();

    // The monster messages name a monster by 8 bits: a longer list would address the wrong
    // monsters on every client, so such a level gets none at all.
    size_t total = 0;
    for (const _monster_data_Info& block : *row.blocks) total += size_t(std::max(block.count, 0));
    if (total > kMaxLevelMonsters) {
        log("level monsters: level %d of game type %d asks for %zu monsters, more than the %zu the monster "
            "messages can name; the level's monsters are refused",
            levelId, GameType, total, kMaxLevelMonsters);
        _maxAliveMonsters = 0;
        setupDropItems(row.dropSetId);
        return;
    }
    for (const _monster_data_Info& block : *row.blocks) {
        _monster_data_Info copy = block;
        copy.attackInterval = row.attackInterval;
        // A move entry carries the move time in 8 bits too.
        if (copy.speed > kMaxMoveTime) {
            log("level monsters: hero %d moves at %d, above %d; it moves at %d", copy.heroId, copy.speed, kMaxMoveTime,
                kMaxMoveTime);
            copy.speed = kMaxMoveTime;
        }
        for (int i = 0; i < block.count; ++i) _levelMonsters.push_back(copy);
    }
    setupDropItems(row.dropSetId);
}

void GamePalyLayer::setupDropItems(int dropSetId)
{
    _dropPoolSize = 0;
    for (int32_t& entry : battleRoomInfo.dropItemPool) entry = 0;
    const _game_item_info* set = dropSetId != 0 ? TablesManager::getInstance()->GetGameItemInfo(dropSetId) : nullptr;
    if (set) {
        int taken = 0, most = 0;
        while (taken < kMaxDropSetPairs && set->drops[taken].dropItemId != 0 && set->drops[taken].dropCount != 0) {
            most = std::max(most, set->drops[taken].dropCount);
            ++taken;
        }
        // Interleaved: (7, 2) and (9, 1) give 7, 9, 7.
        for (int k = 0; k < most && _dropPoolSize < _BattleRoomInfo::kDropItemPoolSize; ++k) {
            for (int p = 0; p < taken && _dropPoolSize < _BattleRoomInfo::kDropItemPoolSize; ++p) {
                if (set->drops[p].dropCount > k) battleRoomInfo.dropItemPool[_dropPoolSize++] = set->drops[p].dropItemId;
            }
        }
    }
    // The draws come from the battle's seeded source; online, the destruction event's own drop
    // value decides what a block leaves, so every client shows the same item.
    int next = 0;
    for (const auto& cell : _blockMap) {
        BlockSprite* block = dynamic_cast<BlockSprite*>(cell.second);
        if (!block || block->_kind != kBlockDestructible) continue;
        if (_random.below(100) + 1 >= kDropChance) continue;
        if (next >= _dropPoolSize) break;
        // The block's drop is its index into the pool; the item comes out of the pool when the
        // block is destroyed.
        block->_dropSlot = next;
        ++next;
    }
}

// ---- the per-frame step -----------------------------------------------------------------------

void GamePalyLayer::updateHudAndSpawns()
{
    if (_quitting) return;
    BattleHud* hud = BattleHud::running();
    if (!hud) return;

    hud->clearRadar();
    if (_ownTank) hud->setRadarCenter(_ownTank->getPosition());
    for (TankSprite* tank : _playerTanks) {
        // A tank parked off the map (a teleporting caster) stays parked, out of every contact.
        if (!isParkedOffMap(tank->getPosition())) clampToMap(tank);
        // A tank without maximum hit points shows 0 rather than a division by zero.
        hud->setHeroBloodPercent(tank->_playerId, float(TankSprite::percentOf(tank->getHp(), tank->_maxHp)));
        if (!tank->_removed && tank->_playerId != playerInfo.playerId)
            hud->setRadarPoint(_ownTeam, tank->getPosition(), tank->getTeam());
    }
    for (TankSprite* tank : _computerTanks) {
        if (!tank->_active) continue;
        if (!isParkedOffMap(tank->getPosition())) clampToMap(tank);
        hud->setRadarPoint(_ownTeam, tank->getPosition(), tank->getTeam());
    }

    if (GameType >= kGameTypePvpRoom && GameType <= kGameTypeUnionPve) {
        int seat = -1;
        for (int i = 0; i < _BattleRoomInfo::kSeatCount; ++i) {
            if (battleRoomInfo.seats[i].playerId == playerInfo.playerId) {
                seat = i;
                break;
            }
        }
        if (seat < 0 || battleRoomInfo.seats[seat].isOwner != 1) return;
        _ownerSeat = seat;
        if (int(_computerTanks.size()) < _maxAliveMonsters && _pendingSpawnCount == 0 &&
            size_t(_spawnCursor) < _levelMonsters.size())
            requestMonsterSpawn();
    } else if (isOfflineGameType(GameType)) {
        spawnLocalMonsters();
    }
}

void GamePalyLayer::requestMonsterSpawn()
{
    battlemsg::ProtocolMonsterShowEvent_2510 request;
    request.set_field1(int16_t(battleRoomInfo.roomId));
    request.set_field2(_spawnCursor);
    const int spawnPoints = int(_spawnPoints.size());
    int added = 0;
    while (int(_computerTanks.size()) + added < _maxAliveMonsters) {
        int k = _spawnPointCursor;
        if (k < 0 || k >= spawnPoints) k = 0;
        _spawnPointCursor = k + 1;
        request.add_field4()->set_field1(int32_t((uint32_t(k) << 16) | (uint32_t(_spawnCursor) & 0xFFFFu)));
        ++_spawnCursor;
        ++_pendingSpawnCount;
        ++added;
        if (size_t(_spawnCursor) >= _levelMonsters.size()) break;
    }
    request.set_field3(_spawnCursor);
    MessageCommand::getInstance()->SendMonsterShowEvent(request);
}

void GamePalyLayer::spawnLocalMonsters()
{
    int alive = int(_computerTanks.size());
    for (size_t i = size_t(std::max(_spawnCursor, 0)); i < _levelMonsters.size(); ++i) {
        if (alive >= _maxAliveMonsters) break;
        // A monster whose hero is missing is passed over, the cursor staying where it is.
        if (!TablesManager::getInstance()->GetHeroInfo(_levelMonsters[i].heroId)) continue;
        if (!createMonster(int(i), -1, false)) continue;
        _spawnCursor = int(i) + 1;
        ++alive;
    }
}

// ---- monsters ---------------------------------------------------------------------------------

bool GamePalyLayer::spawnMonster(int monsterIndex, int spawnPointIndex)
{
    if (monsterIndex < 0 || size_t(monsterIndex) >= _levelMonsters.size()) return false;
    if (findMonster(monsterIndex)) return false;
    return createMonster(monsterIndex, spawnPointIndex, true) != nullptr;
}

void GamePalyLayer::applyMonsterShowEvents(const battlemsg::ProtocolMonsterShowEventAck_2511& message)
{
    // A hostile answer may name one monster many times over; each costs a whole tank.
    const size_t most = _levelMonsters.size();
    size_t made = 0, refused = 0;
    for (const battlemsg::ProtocolMonsterShowEventInfo& e : message.field4()) {
        const uint32_t word = uint32_t(e.field1());
        if (made >= most || !spawnMonster(int(word & 0xFFFFu), int(word >> 16))) {
            ++refused;
            continue;
        }
        ++made;
    }
    if (refused > 0)
        log("monster spawn: %zu of %d entries refused (outside the level's %zu monsters, already on the map or "
            "past the level's count)",
            refused, message.field4_size(), most);
    clearSpawnPending();
    setSpawnCursor(message.field3());
}

TankSprite* GamePalyLayer::createMonster(int index, int spawnPointIndex, bool announced)
{
    const _monster_data_Info& block = _levelMonsters[size_t(index)];
    TablesManager* tables = TablesManager::getInstance();
    const _heroInfo* hero = tables->GetHeroInfo(block.heroId);
    if (!hero) return nullptr;
    TankSprite* tank = TankSprite::create(block.heroId);
    if (!tank) return nullptr;
    tank->setWeaponAnimMode(0);
    tank->setMonsterFlag(1);
    tank->setControlState(0);
    tank->buildParts(TankSprite::kFacingDown);
    tank->playFootAnimation(TankSprite::kFacingDown);
    tank->setTeam(TankSprite::kTeamMonsters);
    tank->setTeamMark(TankSprite::kTeamMonsters);
    tank->setMonsterId(index);

    // Only the monsters every client creates from 2511 carry the HUD's boss bar.
    if (announced && hero->appearanceType > 1) {
        if (BossBloodSprite* bar = BossBloodSprite::create()) {
            bar->setPortrait("comm/bossblood/" + hero->bossBloodImage + ".png");
            if (BattleHud* hud = BattleHud::running()) {
                hud->addBossBloodBar(bar);
                tank->setBossBloodBar(bar);
            }
        }
    }

    for (int k = 0; k < 3; ++k) {
        tank->_aiItemPairs[k][0] = block.items[k].itemId;
        tank->_aiItemPairs[k][1] = block.items[k].amount;
    }
    for (int k = 0; k < TankSprite::kSkillSlotCount; ++k) {
        const int id = block.skillIds[k];
        const _skill_data_Info* skill = id != 0 ? tables->GetSkillDataInfo(id) : nullptr;
        tank->_skillSlots[k] = {id, skill ? skill->chargeFrames : 0, 0};
    }
    for (int k = 0; k < TankSprite::kItemSlotCount; ++k) {
        const int id = block.weaponIds[k];
        const _weapon_data_Info* weapon = id != 0 ? tables->GetWeaponDataInfo(id) : nullptr;
        const int most = weapon ? weapon->cooldown : 0;
        tank->_itemSlots[k] = {id, most, most, 0};
    }
    tank->_maxHp = block.hp;
    tank->setHp(block.hp);
    tank->_aiFireChance = block.aiChance;
    tank->_aiAttackChance = block.itemChance;
    tank->_baseSpeed = tank->_speed = block.speed;
    // The first main attack is ready at once.
    tank->_attackMax = tank->_attackCounter = block.attackInterval;
    tank->_active = 0;
    tank->darkenParts();
    tank->restoreParts();

    const Vec2 point = announced ? showSpawnPoint(spawnPointIndex) : showNextSpawnPoint();
    addChild(tank, getDepthForPosition(point) + 1);
    tank->setPosition(point);
    tank->_active = 1;

    tank->setMoving(1);
    tank->setVisible(false);
    tank->runAction(Sequence::create(DelayTime::create(kSpawnEntranceSeconds), CallFunc::create([this, tank] {
                                         onSpawnEffectDone(tank);
                                     }),
                                     nullptr));
    // The list keeps the creator's reference; removal gives it back.
    _computerTanks.pushBack(tank);
    return tank;
}

Vec2 GamePalyLayer::showNextSpawnPoint()
{
    int k = _spawnPointCursor;
    if (k < 0 || k >= int(_spawnPoints.size())) k = 0;
    _spawnPointCursor = k + 1;
    return showSpawnPointAt(k, 0);
}

Vec2 GamePalyLayer::showSpawnPoint(int spawnPointIndex)
{
    const int k = spawnPointIndex >= 0 && spawnPointIndex < int(_spawnPoints.size()) ? spawnPointIndex : 0;
    return showSpawnPointAt(k, 100);
}

Vec2 GamePalyLayer::showSpawnPointAt(int k, int markZ)
{
    if (_spawnPoints.empty()) return Vec2::ZERO;
    const float c = cellSize();
    const _monster_show_postion& cell = _spawnPoints[size_t(k)];
    const Vec2 point(cell.col * c + c / 2, cell.row * c + c / 2);
    addPlainEffect(kSpawnGlowEffect, point, -5, 0);
    addPlainEffect(kSpawnMarkEffect, Vec2(point.x, point.y + kSpawnMarkRise), markZ, 0);
    return point;
}

void GamePalyLayer::onSpawnEffectDone(TankSprite* tank)
{
    if (!tank) return;
    tank->setMoving(0);
    tank->setVisible(true);
}
