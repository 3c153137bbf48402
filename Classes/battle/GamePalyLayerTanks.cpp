// GamePalyLayer: the players' tanks and their seats, the charge counters, the accessors the
// input layer and the other chapters use, and destroyObject, the one way every object leaves
// the battle.
#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kStopped = 1;
constexpr int kMonsterDeathEffect = 774;
constexpr int kBossDeathEffect = 818;
constexpr int kPlayerDeathEffect = 720;
constexpr int kBlockDestroyedEffect = 601;
constexpr int kMonsterDeathSound = 9066;
constexpr int kPlayerDeathSound = 9065;
constexpr int kPlayerDeathSound2 = 9051;
constexpr int kContactDamageAppearance = 5;

// The seat of a room record, or null for an index outside 0..7.
_RoomSeatInfo* seatOfTank(const TankSprite* tank)
{
    return tank ? battleRoomInfo.seatAt(tank->getSeatIndex()) : nullptr;
}

// The seat whose player is the given one, or null.
_RoomSeatInfo* seatOfPlayerId(int64_t playerId)
{
    return battleRoomInfo.seatAt(battleRoomInfo.seatOfPlayer(playerId));
}

} // namespace

// ---- creation --------------------------------------------------------------------------------

void GamePalyLayer::createLocalTanks()
{
    TablesManager* tables = TablesManager::getInstance();
    const int heroId = playerInfo.heroId;
    const _heroInfo* hero = tables->GetHeroInfo(heroId);
    if (!hero) return;
    TankSprite* tank = TankSprite::create(heroId);
    if (!tank) return;
    _ownTank = tank;
    tank->setControlState(0);
    tank->buildParts(TankSprite::kFacingDown);
    tank->playFootAnimation(TankSprite::kFacingDown);
    tank->buildParts(TankSprite::kFacingUp);
    tank->playFootAnimation(TankSprite::kFacingUp);
    tank->setDirection(TankSprite::kFacingUp);

    _RoomSeatInfo& seat = battleRoomInfo.seats[0];
    seat.playerId = _ownPlayerId;
    seat.heroId = heroId;
    seat.lastMoveKind = uint8_t(TankSprite::kFacingUp);
    seat.motionKind = uint8_t(TankSprite::kFacingUp);

    const int weaponId = playerInfo.values[_PlayerInfo::kValueWeaponId];
    const int skillId = playerInfo.values[_PlayerInfo::kValueSkillId];
    const int outfitId = playerInfo.values[_PlayerInfo::kValueOutfitItemId];
    const _weapon_data_Info* weapon = tables->GetWeaponDataInfo(weaponId);
    const _skill_data_Info* skill = tables->GetSkillDataInfo(skillId);
    tank->_weaponId = weaponId;
    if (weapon) seat.attackChargeMax = seat.attackChargeBase = seat.attackCharge = weapon->cooldown;
    if (skill) {
        seat.skillId = skillId;
        seat.skillChargeMax = seat.skillCharge = skill->chargeFrames;
    }
    seat.weaponId = weaponId;

    tank->setTeam(TankSprite::kTeam1);
    tank->setTeamMark(TankSprite::kTeam1);
    tank->setSeatIndex(0);
    tank->_playerId = seat.playerId;
    tank->_baseSpeed = tank->_speed = hero->speed;
    if (weapon) tank->_baseAttack = tank->_attack = tank->_attack + weapon->damage;
    tank->_skillSlots[0].id = skillId;

    if (const _item_data_Info* outfit = tables->GetItemDataInfo(outfitId)) {
        tank->addArmour(trainingLevelCounter != 0 ? trainingCarriedArmour : outfit->effectValue15);
        tank->_baseSpeed -= outfit->effectValue18;
        tank->setDecorations(outfit->outfitLeft, outfit->outfitRight, outfit->outfitUp, outfit->outfitDown);
    }
    addChild(tank, 4);
    if (GameType == kGameTypeTraining) {
        tank->setHp(trainingLevelCounter != 0 ? trainingCarriedHp : tank->_maxHp);
        tank->setHpBarPercent(TankSprite::percentOf(tank->getHp(), tank->_maxHp));
    } else {
        tank->setHp(tank->_maxHp);
    }
    const float s = cellSize();
    const Vec2 start(2.5f * s, 1.5f * s);
    tank->setPosition(start);
    battleRoomInfo.team1Size = 1;
    battleRoomInfo.team1Dead = 0;
    moveOwnTank(start);
    _playerTanks.pushBack(tank);
    _ownTeam = tank->getTeam();
}

void GamePalyLayer::createRoomTanks()
{
    TablesManager* tables = TablesManager::getInstance();
    const float s = cellSize();
    for (int i = 0; i < _BattleRoomInfo::kSeatCount; ++i) {
        _RoomSeatInfo& seat = battleRoomInfo.seats[i];
        if (seat.playerId == 0) continue;
        const _heroInfo* hero = tables->GetHeroInfo(seat.heroId);
        if (!hero) continue;
        TankSprite* tank = TankSprite::create(seat.heroId);
        if (!tank) continue;
        tank->setControlState(0);
        tank->buildParts(TankSprite::kFacingDown);
        tank->playFootAnimation(TankSprite::kFacingDown);
        tank->setMonsterFlag(0);

        const bool lowerSide = i < 4;
        const int facing = lowerSide ? TankSprite::kFacingRight : TankSprite::kFacingLeft;
        tank->buildParts(facing);
        tank->playFootAnimation(facing);
        tank->setTeam(lowerSide ? TankSprite::kTeam1 : TankSprite::kTeam0);
        tank->setTeamMark(lowerSide ? TankSprite::kTeam1 : TankSprite::kTeam0);
        seat.lastMoveKind = uint8_t(facing);
        if (lowerSide) ++battleRoomInfo.team1Size;
        else ++battleRoomInfo.team0Size;
        battleRoomInfo.team1Dead = 0;
        battleRoomInfo.team0Dead = 0;

        tank->_playerId = seat.playerId;
        tank->setSeatIndex(i);
        addChild(tank, 4);
        tank->_baseSpeed = tank->_speed = hero->speed;
        tank->_maxHp = hero->life;
        tank->setHp(hero->life);

        const int column = int16_t(seat.spawnCell & 0xFFFF);
        const int row = int16_t((uint32_t(seat.spawnCell) >> 16) & 0xFFFF);
        tank->setPosition(Vec2((column + 0.5f) * s, (row + 0.5f) * s));
        tank->setTag(kBattleTagTank);
        tank->_skillSlots[0].id = seat.skillId;
        tank->_skillSlots[1].id = seat.skillId2;

        if (const _item_data_Info* outfit = tables->GetItemDataInfo(seat.outfitItemId)) {
            tank->addArmour(outfit->effectValue15);
            tank->_baseSpeed -= outfit->effectValue18;
            tank->_speed -= outfit->effectValue18;
            tank->setDecorations(outfit->outfitLeft, outfit->outfitRight, outfit->outfitUp, outfit->outfitDown);
        }
        tank->_weaponId = hero->weaponId;
        const _weapon_data_Info* weapon = tables->GetWeaponDataInfo(seat.weaponId);
        if (weapon) {
            tank->_baseAttack += weapon->damage;
            tank->_attack += weapon->damage;
        }
        if (seat.playerId == _ownPlayerId) {
            if (weapon) seat.attackChargeMax = seat.attackChargeBase = seat.attackCharge = weapon->cooldown;
            if (const _skill_data_Info* skill =
                    tables->GetSkillDataInfo(playerInfo.values[_PlayerInfo::kValueSkillId]))
                seat.skillChargeMax = seat.skillCharge = skill->chargeFrames;
        }
        _playerTanks.pushBack(tank);
    }
    _ownTank = firstPlayerTankByPlayerId(_ownPlayerId);
    if (_ownTank) _ownTeam = _ownTank->getTeam();
    for (TankSprite* tank : _playerTanks)
        tank->setDirection(tank->getSeatIndex() < 4 ? TankSprite::kFacingUp : TankSprite::kFacingDown);
}

// ---- accessors -------------------------------------------------------------------------------

TankSprite* GamePalyLayer::firstPlayerTankByPlayerId(int64_t playerId) const
{
    for (TankSprite* tank : _playerTanks) {
        if (tank->_playerId == playerId) return tank;
    }
    return nullptr;
}

int GamePalyLayer::getOwnTankDirection() const
{
    return _ownTank ? _ownTank->getDirection() : int(TankSprite::kFacingLeft);
}

int GamePalyLayer::isOwnTankFacingHeld() const
{
    return _ownTank ? _ownTank->isFacingHeld() : 0;
}

void GamePalyLayer::clearMovingFlags()
{
    if (_ownTank) _ownTank->setMoving(0);
    for (TankSprite* tank : _playerTanks) tank->setMoving(0);
}

TankSprite* GamePalyLayer::findPlayerTankBySeat(int seat) const
{
    for (TankSprite* tank : _playerTanks) {
        if (tank->getSeatIndex() == seat && !tank->_dead) return tank;
    }
    return nullptr;
}

TankSprite* GamePalyLayer::findMonster(int monsterIndex) const
{
    for (TankSprite* tank : _computerTanks) {
        if (tank->getMonsterId() == monsterIndex) return tank;
    }
    return nullptr;
}

// ---- charges ---------------------------------------------------------------------------------

void GamePalyLayer::tickChargeCounters()
{
    for (TankSprite* tank : _playerTanks) {
        if (tank->_removed || tank->_dead) continue;
        if (_RoomSeatInfo* seat = seatOfTank(tank)) seat->stepCharges(tank->_status.lifted != 0, _bombMode == 1);
    }
}

namespace {
int chargePercent(int32_t counter, int32_t maximum)
{
    if (maximum == 0) return 0;
    return int(uint32_t(counter) * 100u / uint32_t(maximum));
}
} // namespace

int GamePalyLayer::getAttackChargePercent() const
{
    const _RoomSeatInfo* seat = _ownTank ? seatOfPlayerId(_ownTank->_playerId) : nullptr;
    return seat ? chargePercent(seat->attackCharge, seat->attackChargeMax) : 0;
}

int GamePalyLayer::getSkillChargePercent() const
{
    const _RoomSeatInfo* seat = _ownTank ? seatOfPlayerId(_ownTank->_playerId) : nullptr;
    return seat ? chargePercent(seat->skillCharge, seat->skillChargeMax) : 0;
}

int GamePalyLayer::getThirdChargePercent() const
{
    const _RoomSeatInfo* seat = _ownTank ? seatOfPlayerId(_ownTank->_playerId) : nullptr;
    return seat ? chargePercent(seat->thirdCharge, seat->thirdChargeMax) : 0;
}

bool GamePalyLayer::isAttackReady(int64_t playerId) const
{
    const _RoomSeatInfo* seat = seatOfPlayerId(playerId);
    return seat && uint32_t(seat->attackCharge) >= uint32_t(seat->attackChargeMax);
}

bool GamePalyLayer::isSkillReady(int64_t playerId) const
{
    const _RoomSeatInfo* seat = seatOfPlayerId(playerId);
    return seat && seat->skillCharge == seat->skillChargeMax;
}

void GamePalyLayer::resetAttackCharge(int64_t playerId)
{
    if (_RoomSeatInfo* seat = seatOfPlayerId(playerId)) seat->attackCharge = 0;
}

void GamePalyLayer::resetSkillCharge(int64_t playerId)
{
    if (_RoomSeatInfo* seat = seatOfPlayerId(playerId)) seat->skillCharge = 0;
}

void GamePalyLayer::refillCharges(int64_t playerId)
{
    if (_RoomSeatInfo* seat = seatOfPlayerId(playerId)) seat->refillCharges();
}

bool GamePalyLayer::checkTankDisabled(TankSprite* tank)
{
    if (!tank) return false;
    const bool disabled = tank->_status.encased || tank->_status.immobilized;
    if (!disabled && !tank->_trapped) return true;
    if (_RoomSeatInfo* seat = seatOfTank(tank)) {
        seat->motionKind = kStopped;
        if (seat->playerId == _ownPlayerId) {
            if (BattleHud* hud = BattleHud::running()) hud->resetLastMoveCommand();
            setOwnTankMovePending(false);
        }
    }
    if (!disabled) tank->_movePending = 0;
    return false;
}

// ---- removal ---------------------------------------------------------------------------------

void GamePalyLayer::takeOut(Node* node)
{
    node->stopAllActions();
    node->removeAllChildrenWithCleanup(true);
    node->removeFromParentAndCleanup(true);
    if (auto* held = dynamic_cast<CreatorHeldSprite*>(node)) held->releaseCreatorReference();
}

void GamePalyLayer::showDeathEffect(int effectId, const Vec2& position)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(position);
    const float rise = 1.5f * cellSize();
    if (_ownTeam == 0) effect->setRotation(180);
    addChild(effect, 100);
    effect->runAction(MoveBy::create(1.0f, Vec2(0, _ownTeam == 0 ? -rise : rise)));
    effect->releaseCreatorReference();
}

void GamePalyLayer::destroyObjectSafe(Node* node)
{
    if (node) destroyObject(node);
}

void GamePalyLayer::destroyObject(Node* node)
{
    if (!node) return;
    if (_resultDecided && GameType != kGameTypeTraining) return;
    // Keeps the node while its lists let go of it.
    node->retain();
    switch (node->getTag()) {
    case kBattleTagTank:
        if (auto* tank = dynamic_cast<TankSprite*>(node)) destroyTank(tank);
        break;
    case kBattleTagBlock:
        if (auto* block = dynamic_cast<Sprite*>(node)) destroyBlockSprite(block);
        break;
    case kBattleTagBullet:
    case kBattleTagSkillProjectile:
    case kBattleTagItemProjectile:
    case kBattleTagOtherProjectile:
    case kBattleTagFollowUpProjectile:
    case kBattleTagTowerBullet:
    case kBattleTagMapItem:
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            sprite->setVisible(false);
            _bullets.eraseObject(sprite);
            _skillProjectiles.eraseObject(sprite);
            _mapItems.eraseObject(sprite);
            takeOut(sprite);
        }
        break;
    default:
        break;
    }
    node->release();
}

void GamePalyLayer::destroyTank(TankSprite* tank)
{
    if (tank->_removed) return;
    tank->_removed = 1;
    tank->setVisible(false);
    const Vec2 position = tank->getPosition();
    const int team = tank->getTeam();
    if (team == TankSprite::kTeamMonsters) {
        if (tank->getAppearanceType() == kContactDamageAppearance) {
            addEffectAt(kBossDeathEffect, position, 100);
        } else {
            showDeathEffect(kMonsterDeathEffect, position);
        }
        playSoundEffect(kMonsterDeathSound, false);
        if (const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(tank->getHeroId()))
            trainingScore += hero->value25;
        tank->clearAttacks();
        _computerTanks.eraseObject(tank);
        takeOut(tank);
        ++battleRoomInfo.monstersKilled;
        refreshKillCounter();
        return;
    }
    if (team > TankSprite::kTeamMonsters) return;
    // A summoned copy rides on the tank's item effect; it dies with its summoner.
    TankSprite* summoned = nullptr;
    for (const _item_attack_data_info& e : tank->getItemAttacks()) {
        if (auto* copy = dynamic_cast<TankSprite*>(e.attached)) summoned = copy;
    }
    if (summoned) {
        if (!summoned->_removed) {
            summoned->_removed = 1;
            _computerTanks.eraseObject(summoned);
            _summonedTanks.eraseObject(summoned);
            summoned->clearAttacks();
            takeOut(summoned);
            ++battleRoomInfo.monstersKilled;
            refreshKillCounter();
        }
        if (tank == _ownTank) _ownTank = nullptr;
    } else {
        if (!isOfflineGameType(GameType) && tank == _watchedTank) {
            _watchedTank = nullptr;
            pickWatchedTank();
        }
        if (tank == _ownTank && !isOfflineGameType(GameType)) {
            setPosition(_cameraPosition);
            _ownTank = nullptr;
            _watchedTank = nullptr;
            pickWatchedTank();
        }
    }
    destroyPlayerSide(tank);
    tank->_dead = 1;
    playSoundEffect(kPlayerDeathSound, false);
    showDeathEffect(kPlayerDeathEffect, position);
    playSoundEffect(kPlayerDeathSound2, false);
}

void GamePalyLayer::destroyPlayerSide(TankSprite* tank)
{
    if (BattleHud* hud = BattleHud::running()) hud->setHeroBloodPercent(tank->_playerId, 0);
    if (tank->getTeam() == TankSprite::kTeam1) ++battleRoomInfo.team1Dead;
    else ++battleRoomInfo.team0Dead;
    tank->clearAttacks();
    // The own tank of an offline battle stays referenced after its death (its dead flag tells).
    if (tank != _ownTank) {
        _playerTanks.eraseObject(tank);
        takeOut(tank);
    } else {
        _playerTanks.eraseObject(tank);
        tank->stopAllActions();
        tank->removeAllChildrenWithCleanup(true);
        tank->removeFromParentAndCleanup(true);
    }
}

void GamePalyLayer::destroyBlockSprite(Sprite* block)
{
    block->setVisible(false);
    _blocks.eraseObject(block);
    addEffectAt(kBlockDestroyedEffect, block->getPosition(), 100);
    for (auto it = _blockMap.begin(); it != _blockMap.end();) {
        it = it->second == block ? _blockMap.erase(it) : std::next(it);
    }
    takeOut(block);
}

void GamePalyLayer::destroyPlayerTank(int seat)
{
    for (TankSprite* tank : _playerTanks) {
        if (tank->getSeatIndex() != seat) continue;
        if (!tank->_dead) {
            tank->_dead = 1;
            destroyObject(tank);
        }
        return;
    }
}

void GamePalyLayer::destroyMonster(int monsterIndex)
{
    TankSprite* tank = findMonster(monsterIndex);
    if (!tank || tank->_dead) return;
    tank->_dead = 1;
    destroyObject(tank);
}

void GamePalyLayer::destroyBlock(int column, int row, int dropValue)
{
    Sprite* block = findBlock(column, row);
    if (!block) return;
    _map.clearCell(column, row);
    (void)dropValue;
}

void GamePalyLayer::onPlayerLeft(int seat)
{
    if (seat < 0 || seat >= _BattleRoomInfo::kSeatCount) return;
    TankSprite* tank = nullptr;
    for (TankSprite* t : _playerTanks) {
        if (t->getSeatIndex() == seat) {
            tank = t;
            break;
        }
    }
    if (!tank) return;
    tank->retain();
    _playerTanks.eraseObject(tank);
    battleRoomInfo.seats[seat].reset();
    destroyObject(tank);
    tank->release();
}

void GamePalyLayer::pickWatchedTank()
{
    if (_ownTank) return;
    for (TankSprite* tank : _playerTanks) {
        // A tank on its way out (removed, not yet dead) is no view to follow.
        if (tank->_dead || tank->_removed || tank->getTeam() != _ownTeam) continue;
        if (_watchedTank && tank->getSeatIndex() == _watchedTank->getSeatIndex()) continue;
        _watchedTank = tank;
        return;
    }
}

void GamePalyLayer::removeSummonedTank(TankSprite* tank)
{
    if (!tank) return;
    tank->retain();
    _summonedTanks.eraseObject(tank);
    takeOut(tank);
    tank->release();
}

void GamePalyLayer::blinkThenDestroy(Node* node)
{
    if (!node) return;
    node->runAction(Sequence::create(Blink::create(3.0f, 7), CallFuncN::create([this](Node* n) { destroyObject(n); }),
                                     nullptr));
}
