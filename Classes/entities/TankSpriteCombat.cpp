// TankSprite: hit points, armour, damage with guard, the hit and death reports of online
// battles, and the speed and attack values.
//
// In the online game types only the room owner's client changes hit points and armour and
// reports them; every other client takes the values from the relayed state-sync events.
#include "entities/TankSprite.h"

#include <algorithm>

#include "entities/BattleLayerInterface.h"
#include "entities/BossBloodSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {

constexpr int kSpeedFloor = 30;
constexpr int kSpeedCeiling = 80;
constexpr int kAttackFloor = 10;
constexpr int kAttackCeiling = 430;
// The hit report's values travel as 16-bit halves; "none" leaves the second word out.
constexpr int kCombatNoValue = -1;

bool isOnlineGameType(int type)
{
    return type >= kGameTypePvpRoom && type <= kGameTypeUnionPve;
}

// The local player's seat when it is the room owner's, else -1.
int ownerSeatOfLocalPlayer()
{
    const int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    if (seat < 0 || !battleRoomInfo.seats[seat].isOwner) return -1;
    return seat;
}

} // namespace

int TankSprite::percentOf(int value, int maximum)
{
    if (maximum <= 0) return 0;
    return int(int64_t(value) * 100 / maximum);
}

void TankSprite::applyDamage(int damage)
{
    // Training goes on after its end (the player walks to the exit); every other battle stops.
    if (GameType != kGameTypeTraining && battleOverFlag) return;
    takeDamage(damage, kCombatNoValue, false);
}

void TankSprite::applyHitDamage(int damage, int attacker)
{
    if (battleOverFlag) return;
    if (BattleLayerInterface* layer = BattleLayerInterface::running(); layer && layer->isResultDecided()) return;
    takeDamage(damage, attacker, true);
}

void TankSprite::takeDamage(int damage, int attacker, bool namesAttacker)
{
    if (_hp < 1) return;
    if (!isOfflineGameType(GameType)) {
        if (!isOnlineGameType(GameType)) return;
        const int seat = ownerSeatOfLocalPlayer();
        if (seat < 0) return;
        _reporterSeat = seat;
    }
    // A damage below 0 from a broken table heals nobody.
    damage = std::max(damage, 0);
    if (_team == kTeam0 || _team == kTeam1) setExpression(kExpressionHurt);

    if (_guardTank) {
        if (_guardTank->_hp >= 1) {
            // A living guard takes the whole hit; this tank loses nothing and reports nothing.
            _guardTank->_hp -= damage;
            if (_guardTank->_hp > 0) return;
            _guardTank->_hp = 0;
            _status.guardBroken = 1;
            return;
        }
        _guardTank->setHpBarPercent(_guardTank->getHpPercent());
    }

    if (_armour >= 1) {
        _armour -= damage;
        if (_armour < 0) {
            _hp = std::max(_hp + _armour, 0);
            _armour = 0;
        }
    } else {
        _hp = std::max(_hp - damage, 0);
    }
    setHpBarPercent(getHpPercent());
    if (_armourBar) _armourBar->setPercentage(float(percentOf(_armour, _maxArmour)));

    if (!isOnlineGameType(GameType)) return;
    if (_team == kTeamMonsters) {
        // A boss's hit report also names who hit it and how hard.
        const bool named = namesAttacker && _appearanceType > 1;
        MessageCommand::getInstance()->SendUserCtrlEventHit(1, _hp, _armour, _monsterId, _reporterSeat,
                                                            named ? attacker : kCombatNoValue, named ? damage : kCombatNoValue);
    } else if (_team == kTeam0 || _team == kTeam1) {
        MessageCommand::getInstance()->SendUserCtrlEventHit(0, _hp, _armour, _seatIndex, _reporterSeat, kCombatNoValue,
                                                            kCombatNoValue);
    }
}

int TankSprite::reportDeath(int killer, int flag)
{
    if (_hp != 0) return -1;
    if (isOfflineGameType(GameType)) return 1;
    if (isOnlineGameType(GameType)) {
        const int seat = ownerSeatOfLocalPlayer();
        if (seat >= 0) {
            _reporterSeat = seat;
            if (_team == kTeamMonsters) {
                MessageCommand::getInstance()->SendUserCtrlEventMonsterDeath(_monsterId, _reporterSeat, killer);
            } else if (_team == kTeam0 || _team == kTeam1) {
                MessageCommand::getInstance()->SendUserCtrlEventPlayerDeath(_seatIndex, _reporterSeat, killer);
            }
        }
    }
    return flag ? 2 : 0;
}

void TankSprite::reduceArmour(int n)
{
    if (_armour > 0) _armour = std::max(_armour - n, 0);
}

void TankSprite::heal(int n)
{
    setHp(_hp + n);
}

void TankSprite::setHp(int hp)
{
    _hp = std::max(std::min(hp, _maxHp), 0);
    setHpBarPercent(getHpPercent());
}

int TankSprite::getHpPercent() const
{
    return percentOf(_hp, _maxHp);
}

void TankSprite::setArmour(int armour)
{
    _armour = std::max(std::min(armour, _maxArmour), 0);
    if (_armourBar) _armourBar->setPercentage(float(percentOf(_armour, _maxArmour)));
}

void TankSprite::addArmour(int n)
{
    setArmour(_armour + n);
}

void TankSprite::setHpBarPercent(int percent)
{
    if (!_hpBar) return;
    _hpBar->setPercentage(float(percent));
    if (_bossBloodBar) _bossBloodBar->setPercent(percent);
}

int TankSprite::updateSpeed()
{
    int v = std::max(_baseSpeed - _speedMalus, kSpeedFloor);
    v += _speedBonus;
    _speed = std::min(std::max(v, kSpeedFloor), kSpeedCeiling);
    return 100 - _speed;
}

int TankSprite::updateAttackPower()
{
    _attack = std::min(std::max(_baseAttack + _attackBonus - _attackMalus, kAttackFloor), kAttackCeiling);
    return _attack;
}
