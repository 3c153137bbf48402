// GamePalyLayer: the players' actions. The moves of every seat, fire, skills and items, bomb
// mode and the tower blocks come with the actions chapter; until then the frame loop calls
// these steps and they change nothing.
#include "battle/GamePalyLayer.h"

USING_NS_CC;

void GamePalyLayer::stepPlayerTanks()
{
}

void GamePalyLayer::playRemoteAction(int64_t, int, int, const Vec2&, int, const int32_t*)
{
}

void GamePalyLayer::moveOwnTank(const Vec2&)
{
}

void GamePalyLayer::updateBombs()
{
}

void GamePalyLayer::updateTowers()
{
}
