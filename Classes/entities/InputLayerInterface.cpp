/*
 * Looks the input layer up by its tag at each call and keeps no pointer.
 */
#include "entities/InputLayerInterface.h"

#include "common/ScreenId.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

InputLayerInterface* InputLayerInterface::running()
{
    return findOnScreen<InputLayerInterface>(kTagBattleInput);
}
