#include "editor/CreateMapLayer.h"

#include <algorithm>
#include <cmath>

#include "common/MapCell.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "editor/CreateMapCtrlLayer.h"
#include "net/GameGlobals.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr int kTileZ = -1;

// A picture of the editor's folders; null when it cannot be loaded.
Sprite* editorPicture(const std::string& path)
{
    return path.empty() ? nullptr : Sprite::create(path);
}
} // namespace

Scene* CreateMapLayer::createScene()
{
    CreateMapLayer* canvas = CreateMapLayer::create();
    CreateMapCtrlLayer* panel = CreateMapCtrlLayer::create();
    if (!canvas || !panel) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(canvas, kCanvasZ, kScreenMapEditor);
    scene->addChild(panel, 4, kTagMapEditorPanel);
    return scene;
}

bool CreateMapLayer::init()
{
    if (!initWindow(false)) return false;
    battleRoomInfo.clear();
    if (Sprite* start = Sprite::create("beijing.png")) {
        start->setScale(uiScale);
        start->setPosition(fromCentre(0, 0));
        addChild(start, 0);
    }
    scheduleUpdate();
    return true;
}

void CreateMapLayer::onExit()
{
    editedMapId = 0;
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
    WindowLayer::onExit();
}

float CreateMapLayer::cellSize() const
{
    return kMapCellSize * uiScale;
}

std::string CreateMapLayer::tileName() const
{
    const _SceneInfo* scene = TablesManager::getInstance()->GetSceneInfo(_sceneId);
    return scene ? scene->backgroundImage + ".png" : std::string();
}

void CreateMapLayer::clearCanvas()
{
    // The message box stays: it is the canvas's child only so that it shows on the editor.
    const Vector<Node*> children = getChildren();
    for (Node* child : children)
        if (child != getMessageBox() && child != getWaitingBox()) removeChild(child, true);
}

void CreateMapLayer::removeObstaclePictures()
{
    const Vector<Node*> children = getChildren();
    for (Node* child : children) {
        const int tag = child->getTag();
        if (tag >= kObstacleTagBase && tag < kObstacleTagBase + MapEditorGrid::kMaxSide * MapEditorGrid::kMaxSide)
            removeChild(child, true);
    }
}

void CreateMapLayer::layTiles(int columns, int rows, bool fromMapIconFolder)
{
    clearCanvas();
    const std::string name = tileName();
    if (name.empty()) return;
    const std::string path = fromMapIconFolder ? resolveMapIconPath(name) : resolveScenePath(name);
    const float c = cellSize();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Sprite* tile = editorPicture(path);
            if (!tile) return; // one missing picture is missing for every tile
            tile->setScale(uiScale);
            tile->setAnchorPoint(Vec2::ZERO);
            tile->setPosition(Vec2(float(j) * c, float(i) * c));
            addChild(tile, kTileZ);
        }
    }
}

void CreateMapLayer::setupMap(int kind, int id)
{
    if (kind == kToolObstacle && id > MapEditorGrid::kMaxTileCode &&
        TablesManager::getInstance()->GetPyItemInfo(id)) {
        // A cell keeps one byte of the id: this obstacle would come back as another one.
        cocos2d::log("map editor: obstacle %d does not fit a map cell, refused", id);
        showMessage(getLocalizedText("MapObstacleTooLarge"));
        return;
    }
    _toolKind = kind;
    _toolId = id;
    TablesManager* tables = TablesManager::getInstance();
    if (kind == kToolScene) {
        _grid.clear();
        _sceneId = id;
        if (const _SceneInfo* scene = tables->GetSceneInfo(id)) _sceneKind = scene->sceneKind;
        if (auto* panel = findOnScreen<CreateMapCtrlLayer>(kTagMapEditorPanel)) {
            panel->clearPalette();
            panel->fillObstaclePalette();
        }
        const _SceneSizeInfo* size = _sizeChosen ? tables->GetSceneSizeInfo(_sizeId) : nullptr;
        const int columns = size ? std::clamp(size->width, 1, MapEditorGrid::kMaxSide) : kDefaultWidth;
        const int rows = size ? std::clamp(size->height, 1, MapEditorGrid::kMaxSide) : kDefaultHeight;
        layTiles(columns, rows, false);
    } else if (kind == kToolSize) {
        _grid.clear();
        _sizeId = id;
        _sizeChosen = true;
        if (const _SceneSizeInfo* size = tables->GetSceneSizeInfo(id)) {
            // The grid holds 26 x 26 cells: a larger row is cut to it.
            _mapWidth = std::clamp(size->width, 1, MapEditorGrid::kMaxSide);
            _mapHeight = std::clamp(size->height, 1, MapEditorGrid::kMaxSide);
            layTiles(_mapWidth, _mapHeight, true);
        } else {
            // The grid is empty now: no obstacle may stay drawn on the tiles that stay.
            removeObstaclePictures();
        }
    }
}

bool CreateMapLayer::onTouchBegan(Touch* touch, Event*)
{
    _touchStart = touch->getLocation();
    return true;
}

void CreateMapLayer::onTouchMoved(Touch* touch, Event*)
{
    scrollMap(touch->getLocation() - touch->getPreviousLocation());
}

void CreateMapLayer::onTouchEnded(Touch* touch, Event*)
{
    _touchEnd = touch->getLocation();
    if (std::fabs(_touchEnd.x - _touchStart.x) >= kTapSlop || std::fabs(_touchEnd.y - _touchStart.y) >= kTapSlop)
        return;
    tapCanvasPoint(convertToNodeSpace(_touchEnd));
}

bool CreateMapLayer::tapCanvasPoint(const Vec2& point)
{
    const float c = cellSize();
    const float x = point.x, y = point.y;
    if (_toolKind != kToolObstacle || x < 0 || y < 0 || x > float(_mapWidth) * c || y > float(_mapHeight) * c)
        return false;
    // 1-based: the cell whose far edge the point reaches.
    const int wholeCell = std::max(1, int(c));
    const int column = int(std::floor(x / c)) + (int(x) % wholeCell != 0 ? 1 : 0);
    const int row = int(std::floor(y / c)) + (int(y) % wholeCell != 0 ? 1 : 0);
    const int col0 = column - 1, row0 = row - 1;
    // The strip along the left and bottom edges counts as no cell; nothing past the map either.
    if (col0 < 0 || row0 < 0 || col0 >= _mapWidth || row0 >= _mapHeight) return false;

    const _pyItemInfo* obstacle = TablesManager::getInstance()->GetPyItemInfo(_toolId);
    if (!obstacle) {
        removeChildByTag(obstacleTag(col0, row0), true);
        _grid.erase(col0, row0);
        return true;
    }
    if (!_grid.isEmpty(col0, row0)) return false;
    if (!_grid.place(col0, row0, obstacle->id, obstacle->blockType, obstacle->hitPoints)) return false;
    if (Sprite* picture = editorPicture(resolveScenePath(obstacle->blockImage + ".png"))) {
        picture->setAnchorPoint(Vec2::ZERO);
        picture->setPosition(Vec2(float(col0) * c, float(row0) * c));
        picture->setScale(uiScale);
        addChild(picture, _mapHeight - row0 + 1, obstacleTag(col0, row0));
    }
    return true;
}

Node* CreateMapLayer::obstacleAt(int column, int row) const
{
    return getChildByTag(obstacleTag(column, row));
}

void CreateMapLayer::scrollMap(const Vec2& delta)
{
    const float c = cellSize();
    Vec2 p = getPosition() + delta;
    const float halfW = _winSize.width / 2, halfH = _winSize.height / 2;
    p.x = std::max(std::min(p.x, halfW), halfW - float(_mapWidth) * c);
    p.y = std::max(std::min(p.y, halfH), halfH - float(_mapHeight) * c);
    setPosition(p);
    keepMessageBoxInView();
}

void CreateMapLayer::keepMessageBoxInView()
{
    if (Node* box = getMessageBox())
        if (box->getParent() == this) box->setPosition(-getPosition() / getScale());
}

void CreateMapLayer::showMessageDialog()
{
    WindowLayer::showMessageDialog();
    // The panel lies over the canvas: a box of the canvas would be drawn under the palettes'
    // words, so it goes to the scene, over both, where the screen's origin is its own.
    Node* box = getMessageBox();
    Node* scene = getParent();
    if (!box || !scene || box->getParent() != this) {
        keepMessageBoxInView();
        return;
    }
    box->retain();
    box->removeFromParentAndCleanup(false);
    box->setPosition(Vec2::ZERO);
    scene->addChild(box, kMessageOverPanelZ);
    box->release();
}

float CreateMapLayer::previewScale() const
{
    const float c = cellSize();
    return std::min(_winSize.width / (float(_mapWidth) * c), _winSize.height / (float(_mapHeight) * c));
}

void CreateMapLayer::togglePreview()
{
    if (getScale() != 1.0f) {
        setScale(1.0f);
        setLocalZOrder(kCanvasZ);
        setPosition(_editPosition);
    } else {
        const float scale = previewScale();
        setScale(scale);
        setLocalZOrder(kPreviewZ);
        // The canvas scales about the window's centre, but the map was scrolled: without this
        // the fitted map kept the scroll and its edge rows left the window.
        _editPosition = getPosition();
        const float c = cellSize();
        setPosition(Vec2(-scale * (float(_mapWidth) * c / 2 - _winSize.width / 2),
                         -scale * (float(_mapHeight) * c / 2 - _winSize.height / 2)));
    }
    keepMessageBoxInView();
}

void CreateMapLayer::showUploadResult(int result)
{
    showMessage(getLocalizedText(result == 0 ? "SuccessfulOperation" : "OperationFailed"));
}

std::string CreateMapLayer::buildMapText() const
{
    return _grid.buildMapText(_mapWidth, _mapHeight, tileName());
}
