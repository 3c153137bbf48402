/*
 * Builds the map editor's control panel: buttons to close, upload and preview, and tabs that slide
 * three palettes in and out. init places the buttons, then creates the palettes and fills them
 * from the tables. A touch is offered to the button pad first, whose release callback leads to
 * onButton; a touch on a palette is claimed as well. The map itself belongs to CreateMapLayer,
 * which is looked up on screen each time it is needed, and its absence is tolerated.
 */
#include "editor/CreateMapCtrlLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "editor/CreateMapLayer.h"
#include "editor/MapItemLayer.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr int kButtonZ = 2;
constexpr int kPaletteZ = 1;
constexpr int kItemTag = 1;
constexpr int kClickSound = 9200;
constexpr float kPlateLabelY = 45;

// A palette picture, retained for its item; null when it cannot be loaded.
Sprite* itemPicture(const std::string& path, float scale)
{
    Sprite* picture = path.empty() ? nullptr : Sprite::create(path);
    if (!picture) return nullptr;
    picture->setTag(kItemTag);
    picture->setScale(scale);
    // Sprite::create returns an autoreleased sprite. This reference keeps it alive past the end of
    // the frame even if no parent holds it by then.
    picture->retain();
    return picture;
}

// A "herobk.png" plate with a text on it.
Sprite* labelledPlate(const std::string& text, float fontSize)
{
    Sprite* plate = itemPicture("herobk.png", 1.0f);
    if (!plate) return nullptr;
    Label* label = Label::createWithSystemFont(text, "", fontSize);
    // Anchored at its left middle, the text starts at the plate's left edge and grows to the
    // right, whatever its length.
    label->setAnchorPoint(Vec2(0, 0.5f));
    // Above the plate's ellipse, which at 25 ran through the words.
    label->setPosition(Vec2(0, kPlateLabelY));
    plate->addChild(label, 1);
    return plate;
}

// The row id is what tells the entries of a palette apart. The delete entry carries 0; the others
// carry the id of their table row, not its index.
_CellDataInfo* paletteItem(Node* picture, int rowId)
{
    auto* item = new _CellDataInfo();
    item->node = picture;
    item->rowId = rowId;
    return item;
}
} // namespace

bool CreateMapCtrlLayer::init()
{
    if (!Layer::init()) return false;
    addOwnTouchListener(false);
    _pad.setLook(ButtonPad::Look::kGrow);
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    _pad.setOnRelease([this](int actionId) { onButton(actionId); });

    // The corner buttons are anchored at their middle, so half the scaled size from each edge sets
    // them flush: a picture 100 wide at u = 1.5 has its centre 75 from the side.
    const float u = uiScale;
    const Size win = Director::getInstance()->getWinSize();
    if (ButtonSprite* close = addPanelButton("closeBtn.png", kActionClose, Vec2::ANCHOR_MIDDLE)) {
        close->setPosition(Vec2(win.width - close->getWidth() * u / 2, win.height - close->getHeight() * u / 2));
    }
    ButtonSprite* keep = addPanelButton("comm/map/create_map_keep.png", kActionKeep, Vec2::ANCHOR_MIDDLE);
    if (keep) keep->setPosition(Vec2(keep->getWidth() * u / 2, win.height - keep->getHeight() * u / 2));
    if (ButtonSprite* preview = addPanelButton("comm/map/create_map_preview.png", kActionPreview, Vec2::ANCHOR_MIDDLE)) {
        // Without the keep button, the preview button takes its own half width and the window's
        // top edge as the reference, so it still lands in the left column.
        const float keepX = keep ? keep->getPositionX() : preview->getWidth() * u / 2;
        const float keepBottom = keep ? win.height - keep->getHeight() * u : win.height;
        preview->setPosition(Vec2(keepX, keepBottom - 30 * u - preview->getHeight() * u / 2));
    }
    // The probe is not added to the layer; it only lends its height to space the rows. With a
    // height of 60 and u = 1 the tab centres lie at 35, 95 and 155, and the palettes start at 5,
    // 65 and 125. If the picture is missing the height stays 0 and all the rows share one y.
    float tabHeight = 0;
    if (Sprite* probe = Sprite::create("comm/map/create_map_obstacle.png")) tabHeight = probe->getContentSize().height;
    const Vec2 tabAnchor(0, 0.5f);
    if (ButtonSprite* tab = addPanelButton("comm/map/create_map_map.png", kActionSceneTab, tabAnchor))
        tab->setPosition(Vec2(5 * u, 5 * u + 2.5f * tabHeight * u));
    if (ButtonSprite* tab = addPanelButton("comm/map/create_map_size.png", kActionSizeTab, tabAnchor))
        tab->setPosition(Vec2(5 * u, 5 * u + 1.5f * tabHeight * u));
    if (ButtonSprite* tab = addPanelButton("comm/map/create_map_obstacle.png", kActionObstacleTab, tabAnchor))
        tab->setPosition(Vec2(5 * u, 5 * u + 0.5f * tabHeight * u)); // scaled like the tabs above it

    _obstacles = addPalette(CreateMapLayer::kToolObstacle, 5 * u);
    _sizes = addPalette(CreateMapLayer::kToolSize, 5 * u + tabHeight * u);
    _scenes = addPalette(CreateMapLayer::kToolScene, 5 * u + 2 * tabHeight * u);
    // A palette that cannot be created fails the whole panel, whereas a missing button picture
    // only leaves that button out.
    if (!_obstacles || !_sizes || !_scenes) return false;
    // This is the fallback for when the canvas is not on screen yet. It must come before
    // fillObstaclePalette, which replaces it with the canvas's own kind if it finds one and then
    // filters by it.
    _sceneKind = CreateMapLayer::kStartSceneKind;
    fillObstaclePalette();
    fillScenePalette();
    fillSizePalette();
    scheduleUpdate();
    return true;
}

// The pad is cleared before the children go, because its buttons are children of this layer. The
// palette pointers are nulled so that the functions testing them do nothing afterwards. The
// contents are built in init, so a layer that has exited would be empty if it were added again.
void CreateMapCtrlLayer::onExit()
{
    unscheduleUpdate();
    _pad.clear();
    removeAllChildrenWithCleanup(true);
    _obstacles = _sizes = _scenes = nullptr;
    Layer::onExit();
}

// The button joins both the layer, which draws it, and the pad, which gets the touches. The result
// is null when the picture cannot be loaded, so callers test it before placing the button.
ButtonSprite* CreateMapCtrlLayer::addPanelButton(const std::string& image, int actionId, const Vec2& anchor)
{
    ButtonSprite* button = ButtonSprite::create(image, image, image);
    if (!button) return nullptr;
    button->setActionId(actionId);
    button->setAnchorPoint(anchor);
    button->setBaseScale(uiScale);
    addChild(button, kButtonZ);
    return _pad.add(button);
}

MapItemLayer* CreateMapCtrlLayer::addPalette(int kind, float y)
{
    MapItemLayer* palette = MapItemLayer::create(kind);
    if (!palette) return nullptr;
    palette->setScale(uiScale);
    // The palette scales about its own corner, so it lies where it is put.
    palette->ignoreAnchorPointForPosition(false);
    palette->setAnchorPoint(Vec2::ZERO);
    // Only x is scaled here; y arrives already multiplied by uiScale.
    palette->setPosition(Vec2(70 * uiScale, y));
    addChild(palette, kPaletteZ);
    return palette;
}

// Only the obstacles depend on the scene kind, so only they are emptied. fillObstaclePalette adds
// without clearing, so a refill must call this first or the entries would appear twice.
void CreateMapCtrlLayer::clearPalette()
{
    if (_obstacles) _obstacles->clearItems();
}

void CreateMapCtrlLayer::fillObstaclePalette()
{
    if (!_obstacles) return;
    if (auto* canvas = findOnScreen<CreateMapLayer>(kScreenMapEditor)) _sceneKind = canvas->getSceneKind();
    if (Sprite* remove = itemPicture("comm/map/create_map_delete.png", kItemScale))
        _obstacles->addItem(paletteItem(remove, 0));
    TablesManager* tables = TablesManager::getInstance();
    for (int index = 0;; ++index) {
        const _pyItemInfo* row = tables->GetPyItemInfoByIndex(index);
        if (!row) break;
        // Kind 0 fits every scene: with _sceneKind 2, rows of kinds 0 and 2 are kept and a row of
        // kind 1 is skipped.
        if (row->sceneKind != _sceneKind && row->sceneKind != 0) continue;
        Sprite* icon = itemPicture(resolveMapIconPath(row->paletteIcon + ".png"), kItemScale);
        if (!icon) {
            cocos2d::log("map editor: obstacle %d has no palette icon \"%s\"", row->id, row->paletteIcon.c_str());
            continue;
        }
        _obstacles->addItem(paletteItem(icon, row->id));
    }
}

void CreateMapCtrlLayer::fillScenePalette()
{
    if (!_scenes) return;
    TablesManager* tables = TablesManager::getInstance();
    for (int index = 0;; ++index) {
        const _SceneInfo* row = tables->GetSceneInfoByIndex(index);
        if (!row) break;
        if (Sprite* plate = labelledPlate(row->name, 30)) _scenes->addItem(paletteItem(plate, row->id));
    }
}

void CreateMapCtrlLayer::fillSizePalette()
{
    if (!_sizes) return;
    TablesManager* tables = TablesManager::getInstance();
    for (int index = 0;; ++index) {
        const _SceneSizeInfo* row = tables->GetSceneSizeInfoByIndex(index);
        if (!row) break;
        const std::string text = std::to_string(row->width) + "X" + std::to_string(row->height);
        if (Sprite* plate = labelledPlate(text, 25)) _sizes->addItem(paletteItem(plate, row->id));
    }
}

bool CreateMapCtrlLayer::onTouchBegan(Touch* touch, Event*)
{
    if (_pad.touchBegan(touch)) {
        playSoundEffect(kClickSound, false);
        return true;
    }
    // getBoundingBox is given in the parent's coordinates, and this layer is the palettes' parent,
    // so the point is converted to the layer's space and not to each palette's.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    for (MapItemLayer* palette : {_obstacles, _sizes, _scenes})
        if (palette && palette->getBoundingBox().containsPoint(point)) return true;
    return false;
}

void CreateMapCtrlLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void CreateMapCtrlLayer::onButton(int actionId)
{
    switch (actionId) {
    case kActionClose:
        TransitionLoadingLayer::switchTo(kScreenTown);
        break;
    case kActionKeep:
        uploadMap();
        break;
    case kActionPreview:
        if (auto* canvas = findOnScreen<CreateMapLayer>(kScreenMapEditor)) canvas->togglePreview();
        break;
    case kActionSceneTab:
        slidePalette(_scenes);
        break;
    case kActionSizeTab:
        slidePalette(_sizes);
        break;
    case kActionObstacleTab:
        slidePalette(_obstacles);
        break;
    default:
        break;
    }
}

// Returns -1 when no canvas is on screen, otherwise what SendCreateMap returns. onButton ignores
// the result.
int CreateMapCtrlLayer::uploadMap()
{
    auto* canvas = findOnScreen<CreateMapLayer>(kScreenMapEditor);
    if (!canvas) return -1;
    return MessageCommand::getInstance()->SendCreateMap(canvas->getSceneKind(), kUploadName, editedMapId,
                                                        canvas->buildMapText());
}

void CreateMapCtrlLayer::slidePalette(MapItemLayer* palette)
{
    if (!palette) return;
    const float y = palette->getPositionY();
    // This must be read before stopAllActions, which would bring the count to 0. Only a palette at
    // rest left of x = 0 is sent to kShownX; one that is showing or still moving goes to kHiddenX,
    // so a second tap during the slide turns an opening palette back.
    const bool still = palette->getNumberOfRunningActions() == 0;
    const float x = palette->getPositionX() < 0 && still ? kShownX : kHiddenX;
    palette->stopAllActions();
    palette->runAction(MoveTo::create(kSlideSeconds, Vec2(x, y)));
}
