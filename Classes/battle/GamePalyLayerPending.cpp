// GamePalyLayer: functions other chapters call before their own chapter has landed. Each block
// does nothing; the chapter that owns it deletes its block when it brings the real body.
#include "battle/GamePalyLayer.h"

USING_NS_CC;

// Tower blocks chapter (GamePalyLayerTowers.cpp): towers stand still until then.
void GamePalyLayer::updateTowers()
{
}
