// The map editor's canvas (scene 21, tag 21): the scene tiles, the obstacles placed on the grid
// of 76 x uiScale cells, taps that place and remove them, drags that scroll the map within its
// bounds, and the map text of what is drawn. The control panel above it (tag 23) hands it the
// palette choices (setupMap). Neither layer swallows touches, so both see every touch.
#pragma once
#include <string>

#include "cocos2d.h"
#include "editor/MapEditorGrid.h"
#include "windows/WindowLayer.h"

class CreateMapLayer : public WindowLayer {
public:
    // Palette kinds, as the palettes hand them over.
    static constexpr int kToolScene = 0;
    static constexpr int kToolSize = 1;
    static constexpr int kToolObstacle = 3;
    static constexpr int kStartSceneId = 1;
    static constexpr int kStartSceneKind = 1;
    static constexpr int kDefaultWidth = 16;
    static constexpr int kDefaultHeight = 12;
    // A touch that ends this close to where it began (in both directions) is a tap.
    static constexpr float kTapSlop = 10.0f;
    static constexpr int kObstacleTagBase = 10000;
    static constexpr int kCanvasZ = 3;
    static constexpr int kPreviewZ = 10;
    static constexpr int kMessageOverPanelZ = 20;

    // The editor: the event layer (the registry adds it), the canvas and the panel.
    static cocos2d::Scene* createScene();

    CREATE_FUNC(CreateMapLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override {}

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // A palette choice: a scene (lays its tiles, empties the grid), a size (the same over the
    // new size) or an obstacle tool (taps place it; id 0 removes).
    void setupMap(int kind, int id);
    // Moves the canvas by the delta, kept so that the map's edges never pass the screen centre.
    void scrollMap(const cocos2d::Vec2& delta);
    // A tap at a point of the canvas: places or removes by the tool. False when it did nothing.
    bool tapCanvasPoint(const cocos2d::Vec2& point);
    // Preview on (the map fitted to the window, above the panel) or off again.
    void togglePreview();
    // The scale that fits the whole map into the window.
    float previewScale() const;
    // The text of the upload's answer, shown on the editor.
    void showUploadResult(int result);
    // The message box stays at the window's centre however the canvas is moved.
    using WindowLayer::showMessageDialog;
    void showMessageDialog() override;

    std::string buildMapText() const;
    int getSceneKind() const { return _sceneKind; }
    int getSceneId() const { return _sceneId; }
    int getSizeId() const { return _sizeId; }
    int getMapWidth() const { return _mapWidth; }
    int getMapHeight() const { return _mapHeight; }
    int getToolKind() const { return _toolKind; }
    int getToolId() const { return _toolId; }
    const MapEditorGrid& getGrid() const { return _grid; }
    float cellSize() const;
    // The obstacle picture of a cell, or null.
    cocos2d::Node* obstacleAt(int column, int row) const;
    int obstacleTag(int column, int row) const { return column + _mapWidth * row + kObstacleTagBase; }

private:
    CreateMapLayer() = default;
    // Every picture of the canvas away.
    void clearCanvas();
    void removeObstaclePictures();
    void keepMessageBoxInView();
    // Every child away, then the tiles of the scene's picture over the tile size from the folder.
    void layTiles(int columns, int rows, bool fromMapIconFolder);
    std::string tileName() const;

    int _sceneId = kStartSceneId;
    int _sceneKind = kStartSceneKind;
    int _sizeId = 0;
    bool _sizeChosen = false;
    int _mapWidth = kDefaultWidth;
    cocos2d::Vec2 _editPosition; // the scroll the preview leaves and gives back
    int _mapHeight = kDefaultHeight;
    int _toolKind = -1; // none chosen yet
    int _toolId = 0;
    cocos2d::Vec2 _touchStart;
    cocos2d::Vec2 _touchEnd;
    MapEditorGrid _grid;
};
