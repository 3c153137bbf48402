/*
 * Keeps the input layer's factory in a function-local static, built on first use, so createLayer
 * gives null until setFactory has run.
 */
#include "battle/BattleHud.h"

#include "common/ScreenId.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

namespace {
BattleHud::Factory& hudFactory()
{
    static BattleHud::Factory factory;
    return factory;
}
} // namespace

BattleHud* BattleHud::running()
{
    return findOnScreen<BattleHud>(kTagBattleInput);
}

void BattleHud::setFactory(Factory factory)
{
    hudFactory() = std::move(factory);
}

Layer* BattleHud::createLayer()
{
    return hudFactory() ? hudFactory()() : nullptr;
}
