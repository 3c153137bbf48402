// GamePalyLayer: the players' tanks and their seats, the charge counters, the accessors the
// input layer and the other chapters use, and destroyObject, the one way every object leaves
// the battle.
#include <algorithm>

#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockAttackBullet.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "result/BattleResultGlobals.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Puts the players' tanks on the field, keeps their attack and skill charges, and takes battle
// objects off again. Creation ties a tank to its record in battleRoomInfo.seats by seat index and
// player id, and the charge queries and resets work on that record rather than on the tank.
// Removal runs through destroyObject, which holds the node, picks a handler by tag and class, and
// lets the handler detach it. The handlers test an already-removed flag first, so a second request
// for the same object changes no score or count. A skill or item projectile may leave a parked
// follow-up behind, whose delayed callback starts the next stage.
USING_NS_CC;

namespace {

constexpr int kMonsterDeathEffect = 774;
constexpr int kBossDeathEffect = 818;
constexpr int kPlayerDeathEffect = 720;
constexpr int kBlockDestroyedEffect = 601;
constexpr int kMonsterDeathSound = 9066;
constexpr int kPlayerDeathSound = 9065;
constexpr int kPlayerDeathSound2 = 9051;
constexpr float kMapItemLifeSeconds = 7.0f;

// The seat of a room record, or null for an index outside 0..7.
_RoomSeatInfo* seatOfTank(const TankSprite* tank)
{
    // A null tank gives null as well, so callers need one test for both cases.
    return tank ? battleRoomInfo.seatAt(tank->getSeatIndex()) : nullptr;
}

// The seat whose player is the given one, or null.
_RoomSeatInfo* seatOfPlayerId(int64_t playerId)
{
    // This leans on seatAt's range check: an unknown player has to come back from seatOfPlayer as
    // an index outside the seats for the result to be null.
    return battleRoomInfo.seatAt(battleRoomInfo.seatOfPlayer(playerId));
}

} // namespace

// ---- creation --------------------------------------------------------------------------------

void GamePalyLayer::createLocalTanks()
{
    // Builds a single tank from playerInfo and enters it in seat 0 under _ownPlayerId, so the
    // charge methods find it by player id just as they find a room player. A missing hero row or a
    // failed create returns before _ownTank is set, and no tank joins the battle.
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

    // The record is overwritten in place, so a field that is not assigned below keeps what it held
    // before.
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
    // The counter starts on its maximum, so the first shot is ready at once: a cooldown of 50
    // gives 50 of 50. Without a weapon row the seat's earlier numbers stay.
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
    // The weapon's damage goes on top of the attack the tank already has, and the base is set to
    // the same sum: 20 plus 15 makes both 35.
    if (weapon) tank->_baseAttack = tank->_attack = tank->_attack + weapon->damage;
    tank->_skillSlots[0].id = skillId;

    if (const _item_data_Info* outfit = tables->GetItemDataInfo(outfitId)) {
        // With a nonzero trainingLevelCounter the carried armour replaces the outfit's own value
        // instead of adding to it. Without an outfit row no armour is added at all.
        tank->addArmour(trainingLevelCounter != 0 ? trainingCarriedArmour : outfit->effectValue15);
        tank->_baseSpeed -= outfit->effectValue18;
        tank->setDecorations(outfit->outfitLeft, outfit->outfitRight, outfit->outfitUp, outfit->outfitDown);
    }
    addChild(tank, 4);
    // Only a training battle can start with carried life below _maxHp, and the bar has to show
    // that; elsewhere the tank starts full.
    if (GameType == kGameTypeTraining) {
        tank->setHp(trainingLevelCounter != 0 ? trainingCarriedHp : tank->_maxHp);
        tank->setHpBarPercent(TankSprite::percentOf(tank->getHp(), tank->_maxHp));
    } else {
        tank->setHp(tank->_maxHp);
    }
    const float s = cellSize();
    // The centre of column 2, row 1, counted from 0: with cells of 40 the tank stands at (100,
    // 60).
    const Vec2 start(2.5f * s, 1.5f * s);
    tank->setPosition(start);
    battleRoomInfo.team1Size = 1;
    battleRoomInfo.team1Dead = 0;
    _playerTanks.pushBack(tank);
    _ownTeam = tank->getTeam();
}

void GamePalyLayer::createRoomTanks()
{
    // Makes a tank for each occupied seat; a playerId of 0 marks an empty one. A seat whose hero
    // row or tank cannot be had is skipped before the team sizes are raised, so the sizes count
    // the tanks that were really made.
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

        // Seats 0 to 3 are team 1 and are built facing right, the others are team 0 and are built
        // facing left. The loop at the end of the method then turns them up and down.
        const bool lowerSide = i < 4;
        const int facing = lowerSide ? TankSprite::kFacingRight : TankSprite::kFacingLeft;
        tank->buildParts(facing);
        tank->playFootAnimation(facing);
        tank->setTeam(lowerSide ? TankSprite::kTeam1 : TankSprite::kTeam0);
        tank->setTeamMark(lowerSide ? TankSprite::kTeam1 : TankSprite::kTeam0);
        seat.lastMoveKind = uint8_t(facing);
        // The sizes are only counted up here, so they must be zero before this method runs, or an
        // earlier battle's tanks would be counted too.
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

        // spawnCell packs two signed 16-bit numbers, the column in the low half and the row in the
        // high half. 0x00030005 is column 5, row 3, and with cells of 40 its centre is (220, 140).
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
        // Only the own seat gets its charges filled here; the other seats keep the numbers they
        // already hold. The skill row is chosen by playerInfo, not by the seat's skillId.
        if (seat.playerId == _ownPlayerId) {
            if (weapon) seat.attackChargeMax = seat.attackChargeBase = seat.attackCharge = weapon->cooldown;
            if (const _skill_data_Info* skill =
                    tables->GetSkillDataInfo(playerInfo.values[_PlayerInfo::kValueSkillId]))
                seat.skillChargeMax = seat.skillCharge = skill->chargeFrames;
        }
        _playerTanks.pushBack(tank);
    }
    // Looked up after the loop, so it is null when the own seat was empty or skipped. _ownTeam
    // then keeps its former value.
    _ownTank = firstPlayerTankByPlayerId(_ownPlayerId);
    if (_ownTank) _ownTeam = _ownTank->getTeam();
    for (TankSprite* tank : _playerTanks)
        tank->setDirection(tank->getSeatIndex() < 4 ? TankSprite::kFacingUp : TankSprite::kFacingDown);
}

// ---- accessors -------------------------------------------------------------------------------

TankSprite* GamePalyLayer::firstPlayerTankByPlayerId(int64_t playerId) const
{
    // A dead tank that is still in the list is returned too, whereas findPlayerTankBySeat passes
    // over the dead.
    for (TankSprite* tank : _playerTanks) {
        if (tank->_playerId == playerId) return tank;
    }
    return nullptr;
}

void GamePalyLayer::clearMovingFlags()
{
    // The own tank is handled apart because it can be missing from _playerTanks: destroyPlayerSide
    // takes it off the list while _ownTank may still point to it.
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
    // The _dead flag is not tested here, so a caller that needs a living monster has to check it,
    // as destroyMonster does.
    for (TankSprite* tank : _computerTanks) {
        if (tank->getMonsterId() == monsterIndex) return tank;
    }
    return nullptr;
}

// ---- charges ---------------------------------------------------------------------------------

void GamePalyLayer::tickChargeCounters()
{
    // The counting itself is done by the seat record; this loop decides who gets a step. The
    // counters of a removed or dead tank stand still, and the lifted state and bomb mode are
    // handed on as flags.
    for (TankSprite* tank : _playerTanks) {
        if (tank->_removed || tank->_dead) continue;
        if (_RoomSeatInfo* seat = seatOfTank(tank)) seat->stepCharges(tank->_status.lifted != 0, _bombMode == 1);
    }
}

namespace {
int chargePercent(int32_t counter, int32_t maximum)
{
    // A maximum of 0 returns 0 instead of dividing by it. The division drops the fraction, so 25
    // of 40 gives 62, and the result is not capped: 50 of 40 gives 125. The product fits 32 bits
    // for counters up to 42949672.
    if (maximum == 0) return 0;
    return int(uint32_t(counter) * 100u / uint32_t(maximum));
}
} // namespace

int GamePalyLayer::getAttackChargePercent() const
{
    // Without an own tank, for instance after destroyTank has cleared _ownTank, there is no seat
    // to ask and the percentage is 0.
    const _RoomSeatInfo* seat = _ownTank ? seatOfPlayerId(_ownTank->_playerId) : nullptr;
    return seat ? chargePercent(seat->attackCharge, seat->attackChargeMax) : 0;
}

int GamePalyLayer::getSkillChargePercent() const
{
    const _RoomSeatInfo* seat = _ownTank ? seatOfPlayerId(_ownTank->_playerId) : nullptr;
    return seat ? chargePercent(seat->skillCharge, seat->skillChargeMax) : 0;
}

bool GamePalyLayer::isAttackReady(int64_t playerId) const
{
    const _RoomSeatInfo* seat = seatOfPlayerId(playerId);
    // An attack counter past its maximum still counts as ready, and so does 0 of 0. A player
    // without a seat is not ready.
    return seat && uint32_t(seat->attackCharge) >= uint32_t(seat->attackChargeMax);
}

bool GamePalyLayer::isSkillReady(int64_t playerId) const
{
    const _RoomSeatInfo* seat = seatOfPlayerId(playerId);
    // The skill counter has to stand exactly on its maximum, where the attack test also accepts
    // more. Creation sets both numbers from one value, so a new tank passes.
    return seat && seat->skillCharge == seat->skillChargeMax;
}

void GamePalyLayer::resetAttackCharge(int64_t playerId)
{
    // From 0 the attack is not ready again until the counter is back at its maximum. An id without
    // a seat is ignored.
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
    // The result is true when the tank is free to act, and false when it is null, encased,
    // immobilized or trapped. For a held tank the call also has side effects: the seat's motion
    // becomes a stop, and for the own player the HUD's last move command and the pending move are
    // dropped, so that the old command is not carried on.
    if (!tank) return false;
    const bool disabled = tank->_status.encased || tank->_status.immobilized;
    if (!disabled && !tank->_trapped) return true;
    if (_RoomSeatInfo* seat = seatOfTank(tank)) {
        seat->motionKind = kBattleEventStop;
        if (seat->playerId == _ownPlayerId) {
            if (BattleHud* hud = BattleHud::running()) hud->resetLastMoveCommand();
            setOwnTankMovePending(false);
        }
    }
    // A tank that is merely trapped loses its pending move here, while an encased or immobilized
    // one keeps the flag as it is.
    if (!disabled) tank->_movePending = 0;
    return false;
}

// ---- removal ---------------------------------------------------------------------------------

void GamePalyLayer::takeOutUnknown(Node* node)
{
    // A node of a removable tag that is not the battle's own kind (no list can hold it).
    node->setVisible(false);
    takeOut(node);
}

void GamePalyLayer::takeOut(Node* node)
{
    // Actions stop first so that no callback of theirs runs on a node already taken apart. The
    // creator's reference is given up last, after the node has left its parent. The caller must
    // hold a reference of its own, as destroyObject does, because the cast still reads the node
    // after removal from the parent.
    node->stopAllActions();
    node->removeAllChildrenWithCleanup(true);
    node->removeFromParentAndCleanup(true);
    if (auto* held = dynamic_cast<CreatorHeldSprite*>(node)) held->releaseCreatorReference();
}

void GamePalyLayer::showDeathEffect(int effectId, const Vec2& position)
{
    // The effect climbs one and a half cells in a second. For team 0 both the picture and its path
    // are turned round: with cells of 40 it moves by -60 instead of 60.
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(position);
    const float rise = 1.5f * cellSize();
    if (_ownTeam == 0) effect->setRotation(180);
    addChild(effect, 100);
    effect->runAction(MoveBy::create(1.0f, Vec2(0, _ownTeam == 0 ? -rise : rise)));
    // addChild has given the layer its own reference, so dropping the creator's one does not end
    // the effect.
    effect->releaseCreatorReference();
}

void GamePalyLayer::destroyObjectSafe(Node* node)
{
    if (node) destroyObject(node);
}

void GamePalyLayer::destroyObject(Node* node)
{
    if (!node) return;
    // Once the result is decided, nothing is removed outside training. The call leaves before any
    // flag, score or kill count is touched, so late hits cannot change the numbers.
    if (_resultDecided && GameType != kGameTypeTraining) return;
    // Keeps the node while its lists let go of it.
    node->retain();
    // The tag selects the kind and the cast confirms it. A known tag on a node of another class
    // ends in takeOutUnknown, except for the tank tag, which then does nothing, as does an unknown
    // tag.
    switch (node->getTag()) {
    case kBattleTagTank:
        if (auto* tank = dynamic_cast<TankSprite*>(node)) destroyTank(tank);
        break;
    case kBattleTagBlock:
        if (auto* block = dynamic_cast<BlockSprite*>(node)) destroyBlockSprite(block);
        else takeOutUnknown(node);
        break;
    case kBattleTagBullet:
        if (auto* bullet = dynamic_cast<BulletSprite*>(node)) destroyBullet(bullet);
        else takeOutUnknown(node);
        break;
    case kBattleTagSkillProjectile:
        if (auto* projectile = dynamic_cast<SkillBulletSprite*>(node)) destroySkillProjectile(projectile);
        else takeOutUnknown(node);
        break;
    case kBattleTagItemProjectile:
        if (auto* projectile = dynamic_cast<SkillBulletSprite*>(node)) destroyItemProjectile(projectile);
        else takeOutUnknown(node);
        break;
    case kBattleTagOtherProjectile:
    case kBattleTagFollowUpProjectile:
        if (auto* projectile = dynamic_cast<SkillBulletSprite*>(node)) {
            // This leaves the switch and not the method, so the release at the end still balances
            // the retain.
            if (isFinished(projectile)) break;
            // Marked before anything else, so a repeated call stops at the test above. Projectiles
            // with these two tags end without an effect and without a follow-up.
            projectile->_firstFlag = true;
            projectile->setVisible(false);
            stopProjectileSound(projectile->_soundId);
            _skillProjectiles.eraseObject(projectile);
            takeOut(projectile);
        } else {
            takeOutUnknown(node);
        }
        break;
    case kBattleTagTowerBullet:
        if (auto* shot = dynamic_cast<BlockAttackBullet*>(node)) {
            if (shot->_removed) break;
            shot->_removed = true;
            shot->setVisible(false);
            takeOut(shot);
        } else {
            takeOutUnknown(node);
        }
        break;
    case kBattleTagMapItem:
        if (auto* item = dynamic_cast<BulletSprite*>(node)) destroyMapItem(item);
        else takeOutUnknown(node);
        break;
    default:
        break;
    }
    // This can be the last reference, so the node must not be used after it.
    node->release();
}

void GamePalyLayer::destroyTank(TankSprite* tank)
{
    // The flag guards the counts below: score, kills and team losses must go up once for a tank.
    // Monsters are finished inside the first branch; player tanks go on to the summoned copy, the
    // watched tank and destroyPlayerSide.
    if (tank->_removed) return;
    tank->_removed = 1;
    tank->setVisible(false);
    // Copied now because the player's death effect is shown after the tank has been taken out.
    const Vec2 position = tank->getPosition();
    const int team = tank->getTeam();
    if (team == TankSprite::kTeamMonsters) {
        // Tanks of this appearance get the boss effect; other monsters get the rising one.
        if (tank->getAppearanceType() == kContactDamageAppearance) {
            addEffectAt(kBossDeathEffect, position, 100);
        } else {
            showDeathEffect(kMonsterDeathEffect, position);
        }
        playSoundEffect(kMonsterDeathSound, false);
        // The score grows only if the hero row is found, while the kill below is counted either
        // way.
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
        // The copy is removed here and not through destroyTank, so it raises the kill count but
        // shows no death effect and adds no training score.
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
        // The dying tank is still in _playerTanks at this point. Its _removed flag, set at the
        // top, is what keeps pickWatchedTank from choosing it again.
        if (!isOfflineGameType(GameType) && tank == _watchedTank) {
            _watchedTank = nullptr;
            pickWatchedTank();
        }
        if (tank == _ownTank && !isOfflineGameType(GameType)) {
            setPosition(_cameraPosition);
            // This has to come before pickWatchedTank, which does nothing while an own tank is
            // set. It also makes destroyPlayerSide treat the tank like any other and hand it to
            // takeOut.
            _ownTank = nullptr;
            _watchedTank = nullptr;
            pickWatchedTank();
        }
    }
    destroyPlayerSide(tank);
    // The lists and the parent have let go of the tank by now; the reference held by destroyObject
    // keeps this write valid.
    tank->_dead = 1;
    playSoundEffect(kPlayerDeathSound, false);
    showDeathEffect(kPlayerDeathEffect, position);
    playSoundEffect(kPlayerDeathSound2, false);
}

void GamePalyLayer::destroyPlayerSide(TankSprite* tank)
{
    if (BattleHud* hud = BattleHud::running()) hud->setHeroBloodPercent(tank->_playerId, 0);
    // Anything that is not team 1 counts for team 0. That holds because destroyTank has already
    // dealt with monsters and higher team numbers.
    if (tank->getTeam() == TankSprite::kTeam1) ++battleRoomInfo.team1Dead;
    else ++battleRoomInfo.team0Dead;
    tank->clearAttacks();
    // The own tank of an offline battle stays referenced after its death (its dead flag tells).
    if (tank != _ownTank) {
        _playerTanks.eraseObject(tank);
        takeOut(tank);
    } else {
        // These are takeOut's steps without the last one: the creator's reference is kept, so the
        // object behind _ownTank can still be read.
        _playerTanks.eraseObject(tank);
        tank->stopAllActions();
        tank->removeAllChildrenWithCleanup(true);
        tank->removeFromParentAndCleanup(true);
    }
}

void GamePalyLayer::destroyBlockSprite(BlockSprite* block)
{
    // _destroyed is set at once as the guard against a second run, _removed only when the block
    // has left the scene.
    if (block->_destroyed) return;
    block->_destroyed = true;
    // Losing a base sets a flag for its side, and a nonzero _sideFlag means the lower one. The
    // outcome of the battle is not settled here.
    if (block->_kind == kBlockBase) {
        if (block->_sideFlag != 0) _lowerBaseLost = 1;
        else _upperBaseLost = 1;
    }
    block->setVisible(false);
    _blocks.eraseObject(block);
    addEffectAt(kBlockDestroyedEffect, block->getPosition(), 100);
    // The drawing order is passed on to the dropped item, which takes the block's place in the
    // scene.
    const int depth = block->getLocalZOrder();
    block->stopAllActions();
    block->removeAllChildrenWithCleanup(true);
    block->removeFromParentAndCleanup(true);
    block->_removed = true;
    // A bomb-mode block stands under every cell it covers; none of them may keep it.
    for (auto it = _blockMap.begin(); it != _blockMap.end();)
        it = it->second == block ? _blockMap.erase(it) : std::next(it);
    // The block is detached but still alive, and the drop reads its slot, cell and position. That
    // is why the creator's reference is released after this call.
    dropItemFromBlock(block, depth);
    block->releaseCreatorReference();
}

void GamePalyLayer::dropItemFromBlock(BlockSprite* block, int depth)
{
    // The slot is an index into the shared drop pool. An index outside the pool or an entry of 0
    // means that the block drops nothing.
    const int index = block->_dropSlot;
    if (index < 0 || index >= _BattleRoomInfo::kDropItemPoolSize) return;
    const int itemId = battleRoomInfo.dropItemPool[index];
    if (itemId == 0) return;
    // The entry is emptied before the pickup is made, so another block with the same slot cannot
    // drop the item again. It is used up even if the pickup cannot be created.
    battleRoomInfo.dropItemPool[index] = 0;
    BulletSprite* item = BulletSprite::createPickup(itemId);
    if (!item) return;
    item->setTag(kBattleTagMapItem);
    item->_dropSlot = index;
    item->_dropCell = BattleMapGrid::cellKey(block->_column, block->_row);
    item->setPosition(block->getPosition());
    if (_ownTeam == 0) item->setRotation(180);
    addChild(item, depth);
    _mapItems.pushBack(item);
    // The list holds the item now; an uncollected one blinks from 7 s and is gone at 10 s.
    item->releaseCreatorReference();
    item->runAction(Sequence::create(DelayTime::create(kMapItemLifeSeconds),
                                     CallFuncN::create([this](Node* n) { blinkThenDestroy(n); }), nullptr));
}

void GamePalyLayer::stopProjectileSound(int32_t& soundId)
{
    // -1 means that no sound is playing. Because the id comes in by reference, the caller's own
    // field is reset and a second call stops nothing.
    if (soundId != -1) stopSoundEffect(unsigned(soundId));
    soundId = -1;
}

void GamePalyLayer::destroyBullet(BulletSprite* bullet)
{
    if (bullet->_removed) return;
    bullet->_removed = true;
    bullet->setVisible(false);
    stopProjectileSound(bullet->_soundId);
    // Only flying bullets (weapon kind 0) are in the list; erasing is harmless for the others.
    _bullets.eraseObject(bullet);
    takeOut(bullet);
}

void GamePalyLayer::destroyMapItem(BulletSprite* item)
{
    if (item->_removed) return;
    // Ends the waiting or blinking sequence first, so an item removed early gets no later removal
    // callback.
    item->stopAllActions();
    _mapItems.eraseObject(item);
    item->_removed = true;
    item->setVisible(false);
    stopProjectileSound(item->_soundId);
    takeOut(item);
}

bool GamePalyLayer::isFinished(const SkillBulletSprite* projectile)
{
    // In a skill or item projectile _firstFlag is the mark of having ended; destroyObject and its
    // two projectile handlers set it.
    return projectile->_firstFlag;
}

SkillBulletSprite* GamePalyLayer::placeFollowUp(SkillBulletSprite* ended, const std::string& image, int bodyKind)
{
    // Makes the carrier of a projectile's second stage. It takes the action id, the team and the
    // landing point from the ended one and then waits; the caller adds the delayed action that
    // starts the stage. Null means that it could not be created.
    SkillBulletSprite* next = SkillBulletSprite::create(image, 0, bodyKind);
    if (!next) return nullptr;
    // The owner may have left while the projectile flew: a gone one is not read nor passed on.
    TankSprite* owner = liveTank(ended->_ownerTank);
    next->_ownerTank = owner;
    // With the owner gone, the team and owner point stored in the ended projectile are used
    // instead.
    next->setTeam(owner ? owner->getTeam() : ended->getTeam());
    next->setKind(2);
    next->setBodyTag(kBattleTagFollowUpProjectile);
    next->_actionId = ended->_actionId;
    next->_landingPoint = ended->getPosition();
    next->_ownerPoint = owner ? owner->getPosition() : ended->_ownerPoint;
    // The carrier waits far outside the field; the place where the next stage belongs is in
    // _landingPoint.
    next->setPosition(Vec2(-2048, -2048));
    addChild(next, 30);
    // From here the layer holds the carrier, and the returned pointer is only borrowed.
    next->releaseCreatorReference();
    return next;
}

void GamePalyLayer::destroySkillProjectile(SkillBulletSprite* projectile)
{
    if (isFinished(projectile)) return;
    projectile->_firstFlag = true;
    projectile->setVisible(false);
    stopProjectileSound(projectile->_soundId);
    const Vec2 at = projectile->getPosition();
    // Rows are counted down from the top, so an effect lower on the map is drawn over a higher
    // one. With 13 rows, cells of 40 and y at 100, the depth is 13 - 2 = 11.
    const int depth = _map.mapRows - int(at.y / cellSize());
    if (const _skill_data_Info* skill = TablesManager::getInstance()->GetSkillDataInfo(projectile->_actionId)) {
        switch (skill->kind) {
        // These kinds end without an effect. Kind 42 draws its effect at a fixed 100, above the
        // row depth used by the other kinds.
        case 0:
        case 4:
        case 7:
        case 33:
        case 47:
            break;
        case 42:
            addEffectAt(skill->enemyEffectId, at, 100);
            break;
        case 43:
        case 48:
            addEffectAt(skill->casterEffectId, at, depth);
            if (SkillBulletSprite* next = placeFollowUp(projectile, skill->followImage, 1)) {
                // The sound id is stored in the carrier, so removing the carrier also stops a
                // looping sound.
                next->_soundId = int32_t(playSoundEffect(skill->soundId, skill->soundLoop != 0));
                // bossPause is in hundredths of a second: 150 starts the second stage after 1.5 s.
                // The action runs on the carrier itself, so it ends if the carrier is removed
                // earlier.
                next->runAction(Sequence::create(
                    DelayTime::create(skill->bossPause / 100.0f),
                    CallFuncN::create([this](Node* n) { spawnSkillProjectileForTeam(n); }), nullptr));
            }
            break;
        default:
            addEffectAt(skill->enemyEffectId, at, depth);
            break;
        }
    }
    // Reached for each kind and also without a skill row, so the projectile leaves even when its
    // table entry is missing.
    _skillProjectiles.eraseObject(projectile);
    takeOut(projectile);
}

void GamePalyLayer::destroyItemProjectile(SkillBulletSprite* projectile)
{
    if (isFinished(projectile)) return;
    projectile->_firstFlag = true;
    projectile->removeTrailEffects();
    projectile->setVisible(false);
    stopProjectileSound(projectile->_soundId);
    const Vec2 at = projectile->getPosition();
    // For this projectile _actionId is an item id, while destroySkillProjectile reads the same
    // field as a skill id.
    const int itemId = projectile->_actionId;
    if (const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(itemId)) {
        switch (item->useType) {
        case 43:
            addEffectAt(item->effectId29, at, 30);
            // The same two-stage scheme as for skills, with stationaryLife as the wait in
            // hundredths: 80 gives 0.8 s. No sound is started for this carrier.
            if (SkillBulletSprite* next = placeFollowUp(projectile, item->followImage, 2)) {
                next->runAction(Sequence::create(
                    DelayTime::create(item->stationaryLife / 100.0f),
                    CallFuncN::create([this](Node* n) { spawnItemProjectileForTeam(n); }), nullptr));
            }
            break;
        case 44:
            addEffectAt(item->effectId28, at, 100);
            break;
        case 54: // the bomb item ships as a stationary type-54 row; its owner still gets the bomb back
        case 55:
            if (itemId == kBombItem) {
                // An owner who has left the battle is passed over. The lower bound keeps the count
                // at 0 when no bomb is noted as placed.
                if (TankSprite* owner = liveTank(projectile->_ownerTank))
                    owner->_bombsPlaced = std::max(owner->_bombsPlaced - 1, 0);
            } else if (itemId == kBlastItem) {
                // The map is keyed by the projectile's address, so the entry has to go before the
                // projectile can be freed.
                _blastMap.erase(projectile);
            }
            break;
        default:
            break;
        }
    }
    _skillProjectiles.eraseObject(projectile);
    takeOut(projectile);
}

void GamePalyLayer::destroyPlayerTank(int seat)
{
    for (TankSprite* tank : _playerTanks) {
        if (tank->getSeatIndex() != seat) continue;
        if (!tank->_dead) {
            tank->_dead = 1;
            destroyObject(tank);
        }
        // Leaving right after the match matters: destroyObject may have taken the tank off
        // _playerTanks, and the loop could not go on over the changed list.
        return;
    }
}

void GamePalyLayer::destroyMonster(int monsterIndex)
{
    // An unknown index or a monster already marked dead changes nothing.
    TankSprite* tank = findMonster(monsterIndex);
    if (!tank || tank->_dead) return;
    tank->_dead = 1;
    destroyObject(tank);
}

void GamePalyLayer::destroyBlock(int column, int row, int dropValue)
{
    BlockSprite* block = findBlock(column, row);
    if (!block) return;
    _map.clearCell(column, row);
    // The received value is kept for what the block's owner reported; the drop itself comes
    // from the block's own index into the drop pool.
    block->_dropValue = dropValue;
    const int kind = block->_kind;
    // Only the two destructible kinds and a base can go this way. The two flags turn away a block
    // that has been destroyed or is already waiting for its removal.
    if ((kind != kBlockDestructible && kind != kBlockDestructible4 && kind != kBlockBase) || block->_destroyed || block->_removalScheduled) return;
    block->_removalScheduled = true;
    block->stopAllActions();
    destroyObject(block);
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
    // The tank is held across the whole method because the list gives up its reference before
    // destroyObject takes one.
    tank->retain();
    _playerTanks.eraseObject(tank);
    // The seat can be cleared first, since destroyTank and destroyPlayerSide read the player id
    // and the team from the tank, not from the seat.
    battleRoomInfo.seats[seat].reset();
    destroyObject(tank);
    tank->release();
}

void GamePalyLayer::pickWatchedTank()
{
    // Takes the first living tank of the own team in list order that is not the one watched now.
    // With A, B and C alive, watching A leads to B and watching B leads back to A. If none fits,
    // _watchedTank stays as it was.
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
    // takeOut reads the node after detaching it, so a reference is needed here. Unlike
    // destroyTank, this raises no kill count and shows no effect.
    tank->retain();
    _summonedTanks.eraseObject(tank);
    takeOut(tank);
    tank->release();
}

void GamePalyLayer::blinkThenDestroy(Node* node)
{
    if (!node) return;
    // Seven blinks in three seconds, then the normal removal. destroyObject still applies its own
    // checks, so the item stays if the result has been decided outside training.
    node->runAction(Sequence::create(Blink::create(3.0f, 7), CallFuncN::create([this](Node* n) { destroyObject(n); }),
                                     nullptr));
}
