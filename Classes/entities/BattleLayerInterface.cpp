/*
 * Answers common questions about the local player's tank on top of the virtual getOwnTank, so
 * every implementation shares the same fallbacks when there is no tank. The tank is fetched anew
 * on each call and never stored here.
 */
#include "entities/BattleLayerInterface.h"

#include "common/ScreenId.h"
#include "entities/TankSprite.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

BattleLayerInterface* BattleLayerInterface::running()
{
    return findOnScreen<BattleLayerInterface>(kScreenBattle);
}

int BattleLayerInterface::getOwnSeat() const
{
    const TankSprite* tank = getOwnTank();
    return tank ? tank->getSeatIndex() : -1;
}

Vec2 BattleLayerInterface::getOwnTankPosition() const
{
    const TankSprite* tank = getOwnTank();
    return tank ? tank->getPosition() : Vec2::ZERO;
}

bool BattleLayerInterface::isOwnTankDead() const
{
    const TankSprite* tank = getOwnTank();
    return !tank || tank->_removed;
}

bool BattleLayerInterface::isOwnTankMovePending() const
{
    const TankSprite* tank = getOwnTank();
    return !tank || tank->_movePending;
}

void BattleLayerInterface::setOwnTankMovePending(bool pending)
{
    // The flag is an integer on the tank, so the bool becomes 1 or 0.
    if (TankSprite* tank = getOwnTank()) tank->_movePending = pending ? 1 : 0;
}
