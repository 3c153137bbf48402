#include "entities/InputLayerInterface.h"

#include "common/ScreenId.h"

USING_NS_CC;

InputLayerInterface* InputLayerInterface::running()
{
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<InputLayerInterface*>(scene->getChildByTag(kTagBattleInput)) : nullptr;
}
