#include "battle/BattleHud.h"

#include "common/ScreenId.h"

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
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<BattleHud*>(scene->getChildByTag(kTagBattleInput)) : nullptr;
}

void BattleHud::setFactory(Factory factory)
{
    hudFactory() = std::move(factory);
}

Layer* BattleHud::createLayer()
{
    return hudFactory() ? hudFactory()() : nullptr;
}
