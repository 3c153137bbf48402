#include "entities/BattleLayerInterface.h"

#include "common/ScreenId.h"

USING_NS_CC;

BattleLayerInterface* BattleLayerInterface::running()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<BattleLayerInterface*>(scene->getChildByTag(kScreenBattle)) : nullptr;
}
