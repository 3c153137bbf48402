// The map editor's control panel (tag 23, over the canvas): close (back to the town), keep (the
// map's upload), preview (the whole map fitted to the window, or back), and three tabs that
// slide the scene, size and obstacle palettes in and out. Its touch listener does not swallow:
// the canvas below sees every touch too.
#pragma once
#include "cocos2d.h"
#include "shell/ButtonPad.h"

class MapItemLayer;

class CreateMapCtrlLayer : public cocos2d::Layer {
public:
    enum Action {
        kActionClose = 0,
        kActionKeep = 1,
        kActionPreview = 2,
        kActionSceneTab = 3,
        kActionSizeTab = 4,
        kActionObstacleTab = 6,
    };
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kShownX = 80;
    static constexpr float kHiddenX = -2048;
    static constexpr float kItemScale = 0.7f;
    // The map text the upload sends goes with this name.
    static constexpr const char* kUploadName = "abc";

    CREATE_FUNC(CreateMapCtrlLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override {}

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override {}
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // The obstacle palette emptied, and filled again for the canvas's scene kind.
    void clearPalette();
    void fillObstaclePalette();
    void fillScenePalette();
    void fillSizePalette();

    // What a button does.
    void onButton(int actionId);
    // The upload of the canvas's map; the sender's result (-1: the game connection is closed),
    // or -1 without a canvas.
    int uploadMap();
    // Slides a palette in (when hidden and still) or out.
    void slidePalette(MapItemLayer* palette);

    ButtonSprite* getButton(int actionId) const { return _pad.find(actionId); }
    MapItemLayer* getObstaclePalette() const { return _obstacles; }
    MapItemLayer* getSizePalette() const { return _sizes; }
    MapItemLayer* getScenePalette() const { return _scenes; }
    int getSceneKind() const { return _sceneKind; }

private:
    CreateMapCtrlLayer() = default;
    ButtonSprite* addPanelButton(const std::string& image, int actionId, const cocos2d::Vec2& anchor);
    MapItemLayer* addPalette(int kind, float y);

    ButtonPad _pad{this};
    MapItemLayer* _obstacles = nullptr; // children
    MapItemLayer* _sizes = nullptr;
    MapItemLayer* _scenes = nullptr;
    int _sceneKind = 1;
};
