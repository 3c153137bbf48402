/*
 * Builds the stage map and leads from a tapped terrain to its stage list. init resets the shared
 * battle globals, draws the map with one button per terrain, works out how far the player has come
 * and then covers the closed terrains. A tap passes through the touch handlers to onButton, which
 * records the terrain in selectedTerrainId and opens the popup; the list reads that global and
 * GameType while it is being created, so both must be set first. Closing the list puts the pressed
 * terrain back through resetStageButtons.
 */
#include "lobby/FightChoiceLayer.h"

#include "SimpleAudioEngine.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "lobby/PveSelectLayer.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/GuideGlobals.h"
#include "shell/MenuButtonSprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

int selectedTerrainId = 0;

namespace {
// One terrain's button pictures and place. dx and dy are design units from the screen centre and
// are multiplied by uiScale when the button is placed.
struct Terrain {
    const char* normal;
    const char* pressed;
    const char* third;
    const char* shade; // the dark picture of a locked terrain
    float dx, dy;
};
// By action id 1 to 7.
const Terrain kTerrains[FightChoiceLayer::kTerrainCount] = {
    {"comm/pvemap/pve_grass1.png", "comm/pvemap/pve_grass2.png", "comm/pvemap/pve_grass2.png",
     "comm/pvemap/pve_grass_black.png", -269, 10.5f},
    {"comm/pvemap/pve_beach1.png", "comm/pvemap/pve_beach2.png", "comm/pvemap/pve_beach2.png",
     "comm/pvemap/pve_beach_black.png", -223.5f, -176},
    {"comm/pvemap/pve_snow1.png", "comm/pvemap/pve_snow2.png", "comm/pvemap/pve_snow2.png",
     "comm/pvemap/pve_snow_black.png", -111.5f, 198.5f},
    {"comm/pvemap/pve_ice1.png", "comm/pvemap/pve_ice2.png", "comm/pvemap/pve_ice2.png",
     "comm/pvemap/pve_ice_black.png", 222, 172.5f},
    {"comm/pvemap/pve_volcano1.png", "comm/pvemap/pve_volcano2.png", "comm/pvemap/pve_volcano2.png",
     "comm/pvemap/pve_volcano_black.png", 68, -82.5f},
    {"comm/pvemap/pve_death1.png", "comm/pvemap/pve_death.png", "comm/pvemap/pve_death2.png",
     "comm/pvemap/pve_death_black.png", 222.5f, -203.5f},
    {"comm/pvemap/pve_devil1.png", "comm/pvemap/pve_devil2.png", "comm/pvemap/pve_devil2.png",
     "comm/pvemap/pve_devil_black.png", 278.5f, -30.5f},
};

struct MapEffect {
    int id;
    float dx, dy;
};
// buildMap picks these by index: the first goes with terrain 1, the second with terrain 3 and the
// last two with terrain 5. A change of order here needs the same change there.
const MapEffect kTerrainEffects[] = {{861, -269, 126}, {862, -111.5f, 350}, {864, 66, -13}, {865, 124, -41}};
const MapEffect kLateEffects[] = {{863, 8.5f, 46.5f}, {858, -25, 86}};
const float kLateEffectSeconds[] = {3, 6};
constexpr int kBaseEffectId = 860;

bool isTerrainAction(int id)
{
    return id >= 1 && id <= FightChoiceLayer::kTerrainCount;
}
} // namespace

Scene* FightChoiceLayer::createScene()
{
    return createSceneWith<FightChoiceLayer>(kScreenStageChoice, true);
}

bool FightChoiceLayer::init()
{
    if (!initWindow(true)) return false;
    // A touch beside every button goes on to the map below.
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    mapScale = 1.0f;
    battleRoomInfo.clear();
    // PveSelectLayer chooses which table to list from GameType, so this must be set before a
    // terrain can be tapped.
    GameType = kGameTypePveStage;
    pveStageId = 0;
    currentSceneId = kScreenStageChoice;
    setMessageBoxPlace(kMessageBoxZ, -1);
    buildMap();
    // The count must be known before buildStageButtons runs, because isTerrainLocked compares
    // against it; the buttons it covers come from buildMap above.
    _unlockedTerrainCount = computeUnlockedTerrainCount();
    playMusic(kMapMusic);
    buildStageButtons();
    refreshChatBoard();
    // The late effects run as actions of the layer itself, so the captured this cannot outlive the
    // layer. The first appears after 3 seconds, the second after 6, both counted from the start of
    // the layer's actions.
    for (size_t i = 0; i < 2; ++i) {
        const MapEffect late = kLateEffects[i];
        runAction(Sequence::create(DelayTime::create(kLateEffectSeconds[i]),
                                   CallFunc::create([this, late] { addMapEffect(late.id, late.dx, late.dy, 3); }),
                                   nullptr));
    }
    return true;
}

void FightChoiceLayer::onExit()
{
    CocosDenshion::SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    WindowLayer::onExit();
}

void FightChoiceLayer::addMapEffect(int effectId, float dx, float dy, int z)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(fromCentre(dx * uiScale, dy * uiScale));
    addChild(effect, z);
    // addChild has taken its own reference by now, so the creator's can be given up; doing this
    // earlier could destroy the effect before it is on the map.
    effect->releaseCreatorReference();
}

void FightChoiceLayer::buildMap()
{
    const float u = uiScale;
    auto picture = [&](const char* file, float dx, float dy, int z) {
        if (Sprite* s = Sprite::create(file)) {
            s->setScale(u);
            s->setPosition(fromCentre(dx * u, dy * u));
            addChild(s, z);
        }
    };
    picture("comm/pvemap/pve_bk.png", 0, 0, 0);
    picture("comm/pvemap/pve_yun.png", 0, 0, 10);
    addMapEffect(kBaseEffectId, 0, 0, 0);
    picture("comm/pvemap/pve.png", 0, 0, 0);
    const char* back = "comm/pveui/pve_ui_return.png";
    if (ButtonSprite* b = addButton(back, back, back, kBackAction, Vec2::ZERO, 20)) {
        b->setBaseScale(u);
        // Keeps a margin of 10 design units to the right and bottom edges. The position is the
        // button's middle, hence the half sizes: at uiScale 2 a button 80 wide has its middle 20 +
        // 80 = 100 from the right edge.
        b->setPosition(Vec2(_winSize.width - 10 * u - u * b->getWidth() / 2, 10 * u + u * b->getHeight() / 2));
    }
    for (int id = 1; id <= kTerrainCount; ++id) {
        const Terrain& t = kTerrains[id - 1];
        if (ButtonSprite* b = addButton(t.normal, t.pressed, t.third, id, fromCentre(t.dx * u, t.dy * u), 2))
            b->setBaseScale(u);
        if (id == 1) addMapEffect(kTerrainEffects[0].id, kTerrainEffects[0].dx, kTerrainEffects[0].dy, 3);
        if (id == 3) addMapEffect(kTerrainEffects[1].id, kTerrainEffects[1].dx, kTerrainEffects[1].dy, 3);
        if (id == 5) {
            addMapEffect(kTerrainEffects[2].id, kTerrainEffects[2].dx, kTerrainEffects[2].dy, 3);
            addMapEffect(kTerrainEffects[3].id, kTerrainEffects[3].dx, kTerrainEffects[3].dy, 3);
        }
    }
    picture("comm/pvemap/pve_shark.png", 8.5f, 46.5f, 1);
    buildChatPreview(10, 10);
    _chatButton = addChatButton(30);
}

// Follows the main task to its stage and takes that stage's chapter as the count. A task whose
// stage lies in chapter 3 gives 3, so terrains 1 to 3 are open. A task or stage without a table
// row gives 0.
int FightChoiceLayer::computeUnlockedTerrainCount()
{
    TablesManager* tables = TablesManager::getInstance();
    const _task_data_info* task = tables->GetTaskDataInfo(playerInfo.values[_PlayerInfo::kValueMainTask]);
    if (!task) return 0;
    const _pve_data_Info* stage = tables->GetPveDataInfo(task->stageId);
    return stage ? stage->chapter : 0;
}

// With a count of 3 terrain 3 is open and terrain 4 is locked. The debug switch or a main task of
// 0 opens the whole map whatever the count is; with a task set, a count of 0 locks all seven.
bool FightChoiceLayer::isTerrainLocked(int terrain) const
{
    return !pveDebugEnabled && playerInfo.values[_PlayerInfo::kValueMainTask] != 0 && _unlockedTerrainCount < terrain;
}

void FightChoiceLayer::buildStageButtons()
{
    for (ButtonSprite* b : getButtons()) {
        const int id = b->getActionId();
        if (!isTerrainAction(id) || !isTerrainLocked(id)) continue;
        // The marks are children of the button, so they are centred in its own unscaled
        // coordinates and follow its scale and movement.
        const Vec2 middle(b->getContentSize().width / 2, b->getContentSize().height / 2);
        if (Sprite* shade = Sprite::create(kTerrains[id - 1].shade)) {
            shade->setPosition(middle);
            b->addChild(shade, kLockShadeZ);
        }
        if (Sprite* lock = Sprite::create("comm/pvemap/pve_lock.png")) {
            lock->setPosition(middle);
            b->addChild(lock, kLockZ);
        }
    }
}

// State 1 is the pressed look that onButton gives a terrain as its list opens. Nothing else here
// takes it back, so whoever closes the list has to call this.
void FightChoiceLayer::resetStageButtons()
{
    for (ButtonSprite* b : getButtons())
        if (isTerrainAction(b->getActionId()) && b->getState() == 1) b->setState(0);
}

// Opens one window per screen id: a second request while it is already up returns early. The
// background is dimmed only after hostPopup has succeeded, so a window that could not be made
// leaves the map undimmed.
void FightChoiceLayer::openPopup(int id)
{
    playSoundEffect(kClickSound, false);
    Node* window = nullptr;
    if (id == kChatPopupId) {
        if (getPopup(kScreenChatDialog)) return;
        window = makeFeatureWindow(kScreenChatDialog);
        // The chat window closes here with a first step to 1.1 x uiScale.
        if (!hostPopup(window, kScreenChatDialog, kPopupZ, kPopPeak, kPopupScale, kPopupScale)) return;
    } else if (isTerrainAction(id)) {
        if (getPopup(kScreenStageList)) return;
        PveSelectLayer* list = PveSelectLayer::create();
        // The list passes its scale on to the cell list inside it, so it gets the scale before it
        // is hosted.
        if (list) list->setPopupScale(uiScale * kPopupScale);
        if (!hostPopup(list, kScreenStageList, kPopupZ)) return;
    } else {
        return;
    }
    showDimBackground();
}

void FightChoiceLayer::onPopupsClosed(Node* sender)
{
    WindowLayer::onPopupsClosed(sender);
    hideDimmer();
}

// The chat button is tested apart from the other buttons and comes first; the touch must be
// claimed here or onTouchEnded would not be called for it. While a popup is open the map takes no
// touches.
bool FightChoiceLayer::onTouchBegan(Touch* touch, Event* event)
{
    if (_popupOpen) return false;
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_chatButton && _chatButton->getBoundingBox().containsPoint(point)) return true;
    return WindowLayer::onTouchBegan(touch, event);
}

void FightChoiceLayer::onTouchEnded(Touch* touch, Event* event)
{
    if (_popupOpen) return;
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_chatButton && _chatButton->getBoundingBox().containsPoint(point)) {
        // A tap while the button is still animating is swallowed, which keeps a quick double tap
        // from asking for the chat twice.
        if (_chatButton->getNumberOfRunningActions() == 0) openPopup(kChatPopupId);
        return;
    }
    WindowLayer::onTouchEnded(touch, event);
}

void FightChoiceLayer::onButton(int id)
{
    playSoundEffect(kClickSound, false);
    advanceGuideStep();
    if (isTerrainAction(id)) {
        if (isTerrainLocked(id)) return;
        if (ButtonSprite* terrain = getButton(id)) terrain->setState(1);
        // Must come before openPopup: PveSelectLayer reads this global in its init, and a later
        // assignment would fill the list with the stages of the terrain tapped before.
        selectedTerrainId = id;
        openPopup(id);
    } else if (id == kBackAction) {
        TransitionLoadingLayer::switchTo(kScreenTown);
    }
}
