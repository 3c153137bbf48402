// GamePalyLayer: the map file and its blocks, the physics edges, positions and cells, drawing
// depths and the camera.
#include <cmath>

#include "battle/GamePalyLayer.h"
#include "common/MapCell.h"
#include "common/RegularFile.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Turns a map text into the battlefield and keeps what stands on it drawn in the right order.
// loadMapFile fills _map, then createMapBackground reads that grid and makes one block per filled
// cell, which also collects the spawn, base and exit points; so loading has to come first. Blocks
// take their turn and depth from _ownTeam once, at creation, while the sort functions work out
// tanks and projectiles afresh on each call. Team 0 sees the layer turned by 180 degrees, which is
// why depths, sprite rotations and camera limits come in two mirrored forms.
USING_NS_CC;

namespace {

// Music by the map's scene.
int musicForScene(int sceneId)
{
    switch (sceneId) {
    case 1:
    case 2:
        return 9004;
    case 5:
    case 6:
    case 7:
        return 9203;
    default:
        return 9202;
    }
}

// A map text is a few kilobytes; anything much longer is no map and is not read whole.
constexpr size_t kMaxMapFileBytes = 1 << 20;

// Reading stops once the text passes the limit, so at most one buffer more than kMaxMapFileBytes
// is held. An overlong file still returns true; the caller has to compare the size.
bool readMapText(const std::string& path, std::string* text)
{
    FILE* file = openRegularFile(path);
    if (!file) return false;
    text->clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text->append(buffer, n);
        if (text->size() > kMaxMapFileBytes) break;
    }
    std::fclose(file);
    return true;
}

// Hands the grid a lookup into the obstacle table. An id without a row returns false and leaves
// the output untouched.
BattleMapGrid::ObstacleLookup obstacleTable()
{
    return [](int id, BattleMapGrid::Obstacle* out) {
        const _pyItemInfo* row = TablesManager::getInstance()->GetPyItemInfo(id);
        if (!row) return false;
        out->blockType = row->blockType;
        out->hitPoints = row->hitPoints;
        return true;
    };
}

// The edges of the map carry the layer's tag as their body tag.
constexpr int kEdgeTag = 19;
// These are bit masks, not ids: 19 is binary 10011 and 27 is 11011. Contact callbacks depend on
// one body's category sharing a bit with the other's contact test mask.
constexpr int kEdgeCategory = 19;
constexpr int kEdgeContactTest = 27;

} // namespace

float GamePalyLayer::cellSize() const
{
    return kMapCellSize * uiScale;
}

// The music is chosen before the file is opened, so a map with a table row gets its music even
// when its text is refused. An unknown map id changes nothing at all, and each failure returns
// before _map is read into.
void GamePalyLayer::loadMapFile(int mapId)
{
    const _mapDataInfo* row = TablesManager::getInstance()->GetMapDataInfo(mapId);
    if (!row) return;
    const std::string path = resolveMapPath(row->mapFile);
    _musicId = musicForScene(row->sceneId);
    std::string text;
    if (!readMapText(path, &text)) {
        log("map %d: %s cannot be opened", mapId, row->mapFile.c_str());
        return;
    }
    // readMapText reports a cut-off text as success, so this check is what keeps half a map out of
    // the grid.
    if (text.size() > kMaxMapFileBytes) {
        log("map refused: %s is longer than any map", row->mapFile.c_str());
        return;
    }
    _map.read(text, obstacleTable());
}

// Changes the grid only; the block sprite on that cell and its _blockMap entry stay as they are.
void GamePalyLayer::setCell(int column, int row, int id)
{
    _map.setCell(column, row, id, obstacleTable());
}

// The picture needs both a map row and a scene row, but the blocks are made without them too. At
// depth -7 it lies below the blocks, whose depths start at 0.
void GamePalyLayer::createMapBackground()
{
    TablesManager* tables = TablesManager::getInstance();
    const _mapDataInfo* map = tables->GetMapDataInfo(battleMapId);
    if (map && tables->GetSceneInfo(map->sceneId)) {
        const std::string path = resolveBackgroundPath(_map.backgroundName);
        if (Sprite* background = path.empty() ? nullptr : Sprite::create(path)) {
            background->setAnchorPoint(Vec2::ZERO);
            background->setPosition(Vec2::ZERO);
            background->setScale(mapScale * uiScale);
            addChild(background, -7);
        }
    }
    for (int row = 0; row < _map.mapRows; ++row) {
        for (int column = 0; column < _map.mapCols; ++column) {
            const _map_cell_info* cell = _map.cell(column, row);
            if (cell && cell->tileId != 0) createBlock(cell->tileId, column, row);
        }
    }
}

void GamePalyLayer::createBlock(int id, int column, int row)
{
    if (id == 0) return;
    const _pyItemInfo* obstacle = TablesManager::getInstance()->GetPyItemInfo(id);
    if (!obstacle) return;
    BlockSprite* block = BlockSprite::create(id, obstacle->blockImage);
    if (!block) return;
    // The drop step gives chosen blocks an index into the drop pool; every other block has none
    // (index 0 would hand out the pool's first item).
    block->_dropSlot = -1;
    const float s = cellSize();
    block->setAnchorPoint(Vec2::ZERO);
    // x is the middle of the first cell, moved half a cell on for even widths. With cells of 40,
    // column 3 gives 140 for a width of 1 and 160 for a width of 2, the line between the two
    // covered cells.
    float x = column * s + s / 2;
    if (obstacle->widthCells % 2 == 0) x += s / 2;
    const float y = row * s + mapScale * block->getContentSize().height / 2;
    block->setPosition(Vec2(x, y));
    block->setTag(kBattleTagBlock);
    // The block is turned back against the turned layer. Higher rows are nearer the bottom of team
    // 0's screen and so are drawn later; for the other side, row 0 of 20 gets depth 19 and row 19
    // gets 0.
    if (_ownTeam == 0) {
        block->setRotation(180);
        addChild(block, row);
    } else {
        addChild(block, obstacle->blockType == kBlockSpawnPoint ? 0 : _map.mapRows - 1 - row);
    }
    block->_column = column;
    block->_row = row;
    switch (obstacle->blockType) {
    case kBlockSpawnPoint:
        _spawnPoints.push_back({column, row});
        break;
    case kBlockBase:
        _kind7Points.push_back({column, row});
        // Marks the lower half of the map. The division drops the remainder: with 15 rows, rows 0
        // to 6 get 1 and the middle row 7 gets 0.
        block->_sideFlag = row < _map.mapRows / 2 ? 1 : 0;
        break;
    case kBlockExit:
        _exitPoints.push_back({column, row});
        break;
    default:
        break;
    }
    _blocks.pushBack(block);
    _blockMap[BattleMapGrid::cellKey(column, row)] = block;
    // In this mode the whole footprint leads to the block: a 2 by 2 block at (4, 6) is also found
    // from (5, 6), (4, 7) and (5, 7). Otherwise findBlock sees it from its first cell only. A
    // later block on the same cell replaces the entry.
    if (_bombMode == 1) {
        for (int c = column; c < column + obstacle->widthCells; ++c) {
            for (int r = row; r < row + obstacle->heightCells; ++r) _blockMap[BattleMapGrid::cellKey(c, r)] = block;
        }
    }
}

BlockSprite* GamePalyLayer::findBlock(int column, int row) const
{
    auto it = _blockMap.find(BattleMapGrid::cellKey(column, row));
    return it == _blockMap.end() ? nullptr : it->second;
}

// Meant to run once per layer: a second call would add another four edges and a second contact
// listener, and contacts would be reported twice.
void GamePalyLayer::setupPhysics()
{
    const float s = uiScale;
    const float vx = _visibleOrigin.x, vy = _visibleOrigin.y;
    const float mapW = mapWidth(), mapH = mapHeight();
    // Bottom, top, left and right. The bottom and top edges lie 12 scaled units outside the map,
    // the side edges right on its border.
    const std::pair<Vec2, Vec2> segments[] = {
        {Vec2(vx, vy - 12 * s), Vec2(mapW, vy - 12 * s)},
        {Vec2(vx, mapH + 12 * s), Vec2(mapW, mapH + 12 * s)},
        {Vec2(vx, vy), Vec2(vx, mapH)},
        {Vec2(mapW, vy), Vec2(mapW, mapH)},
    };
    for (const auto& segment : segments) {
        PhysicsBody* body = PhysicsBody::createEdgeSegment(segment.first, segment.second,
                                                           PhysicsMaterial(0.01f, 1.0f, 0.0f), 1.0f);
        body->setTag(kScreenBattle);
        body->setMass(1.0f);
        body->setCategoryBitmask(kEdgeCategory);
        body->setContactTestBitmask(kEdgeContactTest);
        Node* edge = Node::create();
        edge->setTag(kEdgeTag);
        edge->setPhysicsBody(body);
        addChild(edge);
    }
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = CC_CALLBACK_1(GamePalyLayer::onContactBegin, this);
    listener->onContactPreSolve = CC_CALLBACK_2(GamePalyLayer::onContactPreSolve, this);
    listener->onContactSeparate = CC_CALLBACK_1(GamePalyLayer::onContactSeparate, this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

// ---- positions, cells and depths -----------------------------------------------------------

int GamePalyLayer::getDepthForPosition(const Vec2& position) const
{
    // Works in whole units, and the cell > 0 tests avoid a division by zero. With 20 rows, cells
    // of 40 and y = 100, d is 2 and e is 20: team 0 gets 1, team 1 gets 16. Standing partly in the
    // next row costs team 1 one more step back.
    const int cell = int(cellSize());
    const int y = int(position.y);
    const int d = cell > 0 ? y / cell : 0;
    const int e = cell > 0 ? y % cell : 0;
    if (_ownTeam == 0) return d - 1;
    if (_ownTeam == 1) return _map.mapRows - 1 - d - (e != 0 ? 1 : 0);
    return 0;
}

// Same as getDepthForPosition, but one step further back for direction 5 on team 0 and direction 4
// on team 1.
int GamePalyLayer::getProjectileDepth(const Vec2& position, int direction) const
{
    const int cell = int(cellSize());
    const int y = int(position.y);
    const int d = cell > 0 ? y / cell : 0;
    const int e = cell > 0 ? y % cell : 0;
    if (_ownTeam == 0) return direction == 5 ? d - 2 : d - 1;
    if (_ownTeam == 1) return _map.mapRows - 1 - d - (e != 0 ? 1 : 0) - (direction == 4 ? 1 : 0);
    return 0;
}

// With cells of 40, (100, 79) becomes (100, 60). Truncation goes towards zero, so a point slightly
// below 0 lands in the first cell, not outside the map.
Vec2 GamePalyLayer::snapToCellCentre(const Vec2& p) const
{
    const float s = cellSize();
    return Vec2(s / 2 + s * std::trunc(p.x / s), s / 2 + s * std::trunc(p.y / s));
}

void GamePalyLayer::snapOwnTankToCell()
{
    if (_ownTank && _ownTank->_contactFlag) _ownTank->setPosition(snapToCellCentre(_ownTank->getPosition()));
}

// A tank past an edge is put half a cell inside it: with a width of 800 and cells of 40, x = 805
// becomes 780, while exactly 800 stays. Parked tanks must not be passed in, since they would be
// pulled back onto the map; updateHudAndSpawns checks for that.
void GamePalyLayer::clampToMap(TankSprite* tank)
{
    if (!tank) return;
    const float s = cellSize(), mapW = mapWidth(), mapH = mapHeight();
    Vec2 p = tank->getPosition();
    if (p.x < 0) p.x = s / 2;
    else if (p.x > mapW) p.x = mapW - s / 2;
    if (p.y < 0) p.y = s / 2;
    else if (p.y > mapH) p.y = mapH - s / 2;
    tank->setPosition(p);
}

void GamePalyLayer::sortTankDepth()
{
    const float s = cellSize();
    for (TankSprite* tank : _playerTanks) {
        const float y = tank->getPositionY();
        // Matches getDepthForPosition: 20 rows, cells of 40 and y = 100 give 1 for team 0 and 16
        // otherwise.
        int z = _ownTeam == 0 ? int(y / s) - 1 : int(_map.mapRows - y / s) - 1;
        if (tank->_status.lifted) z += 30;
        reorderChild(tank, z);
        tank->setRotation(_ownTeam == 0 ? 180 : 0);
    }
}

void GamePalyLayer::sortMonsterDepth()
{
    const float s = cellSize();
    for (TankSprite* tank : _computerTanks) {
        if (!tank->_active) continue;
        const float y = tank->getPositionY();
        reorderChild(tank, _ownTeam == 0 ? int(y / s) - 1 : int(_map.mapRows - y / s) - 1);
    }
}

// Only projectiles that are still alive and direct children of this layer are reordered, as the
// depth counts among siblings.
void GamePalyLayer::sortProjectileDepth()
{
    for (SkillBulletSprite* projectile : _skillProjectiles) {
        if (!isFinished(projectile) && projectile->getParent() == this)
            reorderChild(projectile, getProjectileDepth(projectile->getPosition(), projectile->_direction));
    }
    for (BulletSprite* bullet : _bullets) {
        if (!bullet->_removed && bullet->getParent() == this)
            reorderChild(bullet, getProjectileDepth(bullet->getPosition(), bullet->_flightFacing));
    }
}

// Follows the own tank, or the watched one when there is none; with neither, the last stored
// camera position is kept. The limits stop the view at the map's border. For team 1 with a view
// height of 640, a map height of 1000 and a tank at y = 900, the wanted -580 becomes -360; team 0
// mirrors this to 360.
void GamePalyLayer::followOwnTank()
{
    TankSprite* target = _ownTank ? _ownTank : _watchedTank;
    if (!target) {
        setPosition(_cameraPosition);
        return;
    }
    const Vec2 t = target->getPosition();
    const float W = _winSize.width, H = _winSize.height, G = logicalScreenWidth;
    const float mapW = mapWidth(), mapH = mapHeight();
    float x = getPositionX(), y = getPositionY();
    if (_ownTeam == 0) {
        x = t.x - mapW / 2;
        if (x < 0) x = 0;
        if (x > mapW - W) x = mapW - W;
        y = t.y - H / 2;
        if (y < 0) y = 0;
        if (y > mapH - H) y = mapH - H;
    } else if (_ownTeam == 1) {
        y = H / 2 - t.y;
        if (y < H - mapH) y = H - mapH;
        if (y >= 0) y = 0;
        x = G / 2 - t.x;
        if (x >= 0) x = 0;
        if (x < W - mapW) x = W - mapW;
    } else {
        return;
    }
    setPosition(Vec2(x, y));
    _cameraPosition = Vec2(x, y);
}

// The starting position is the far limit that followOwnTank allows team 0, so the first view
// already lies within the map.
void GamePalyLayer::rotateForTeam()
{
    if (_ownTeam != 0) return;
    setRotation(180);
    for (TankSprite* tank : _playerTanks) tank->setRotation(180);
    setPosition(Vec2(mapWidth() - _winSize.width, mapHeight() - _winSize.height));
}

void GamePalyLayer::addEffectAt(int effectId, const Vec2& position, int z)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(position);
    if (_ownTeam == 0) effect->setRotation(180);
    addChild(effect, z);
    // Given back only after addChild, when the layer holds the effect itself.
    effect->releaseCreatorReference();
}
