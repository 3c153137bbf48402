// GamePalyLayer: the players' actions. The moves of every seat, fire, skills and items, bomb
// mode and the tower blocks come with the actions chapter; until then the frame loop calls
// these steps and they change nothing. The bomb map is the battle's own (it empties it at
// the end), so the question whether a cell holds a bomb is answered here already.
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

void GamePalyLayer::performAction(int64_t, int, int, const Vec2&)
{
}

void GamePalyLayer::makeActionArguments(int, int, std::vector<int32_t>&)
{
}

bool GamePalyLayer::hasBombAtPosition(const Vec2& point) const
{
    const float s = cellSize();
    if (s <= 0) return false;
    const int column = int(point.x / s), row = int(point.y / s);
    for (const auto& bomb : _bombMap) {
        const Vec2& p = bomb.first->getPosition();
        if (int(p.x / s) == column && int(p.y / s) == row) return true;
    }
    return false;
}

void GamePalyLayer::updateBombs()
{
}

void GamePalyLayer::updateTowers()
{
}
