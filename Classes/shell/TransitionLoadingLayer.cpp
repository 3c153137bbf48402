/*
 * Shows a loading picture with a progress bar, then replaces itself with the target screen. Most
 * of the work follows the target: a battle is switched to on the first update after its sprite
 * sheets are preloaded, while other targets wait for a fixed number of frames. The bar therefore
 * counts frames, not loaded data. The glow at the bar's head is the one node the layer retains
 * itself, so each way out has to give that reference back.
 */
#include "shell/TransitionLoadingLayer.h"

#include <cstdlib>
#include <string>

#include "common/Clock.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "shell/ActionProcessSprite.h"
#include "shell/LocalizedText.h"
#include "shell/SceneRegistry.h"
#include "tables/TablesManager.h"

USING_NS_CC;

// Written for battle targets, with the number of the background picked, 0 to 4.
int loadingBackgroundIndex = 0;
// The shown tip's id plus one, left unchanged when too few rows exist to pick from.
int nextLoadingTipId = 0;

namespace {

std::function<int()>& randomSource()
{
    // Empty means std::rand(); an installed source also makes reseed() skip the seeding.
    static std::function<int()> source;
    return source;
}

void reseed()
{
    if (!randomSource()) std::srand(static_cast<unsigned>(Clock().wallSeconds()));
}

int nextRandom()
{
    return randomSource() ? randomSource()() : std::rand();
}

// Picture n of the loading backgrounds; null when it cannot be loaded.
Sprite* loadingBackground(int n)
{
    std::string path = resolveBackgroundPath("resource_loading_" + std::to_string(n) + ".png");
    return path.empty() ? nullptr : Sprite::create(path);
}

const char kLoadingTextKey[] = "LoadingYourLife";
const char kResourceSheets[] = "data/res/resources/";
const char kCommonBattleSheet[] = "IronmaulResourcesData";

} // namespace

void TransitionLoadingLayer::setRandomSource(std::function<int()> source)
{
    randomSource() = std::move(source);
}

bool TransitionLoadingLayer::switchTo(int target)
{
    Scene* loading = createScene(target);
    if (!loading) return false;
    Director::getInstance()->replaceScene(loading);
    return true;
}

bool TransitionLoadingLayer::isSwitchPending()
{
    return Director::getInstance()->hasPendingScene();
}

Scene* TransitionLoadingLayer::createScene(int target)
{
    Scene* scene = Scene::create();
    TransitionLoadingLayer* layer = TransitionLoadingLayer::create();
    if (!layer) return scene;
    scene->addChild(layer, 2);
    // Set before the view is built, because the target decides the tip and the range of
    // backgrounds. This is why init() does not build the view.
    layer->_target = target;
    layer->buildView();
    return scene;
}

bool TransitionLoadingLayer::init()
{
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    // Updates stay paused until the layer enters the running scene, so frames are not counted
    // before then.
    scheduleUpdate();
    return true;
}

void TransitionLoadingLayer::buildView()
{
    const float w = _winSize.width, h = _winSize.height, s = uiScale;
    reseed();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    _frameTotal = kFrameTotal;

    _progressBar = ActionProcessSprite::create("login_excessive1.png");
    if (_progressBar) {
        _progressBar->addBar("login_excessive2.png", Vec2(0, 1), Vec2(1, 0));
        _progressBar->setPercent(0);
        _progressBar->setScale(s);
        _progressBar->setAnchorPoint(Vec2(0.5f, 0.5f));
        _progressBar->setPosition(Vec2(w * 0.5f, h * 0.5f - 150 * s));
        addChild(_progressBar, 1);
    }

    // The tip draws its random number before the background does, so an installed source must
    // supply them in that order.
    if (_target != kScreenBattle) showLoadingTip();

    // Battles choose among pictures 0 to 4, other targets among 0 to 5: a draw of 11 gives 1 for a
    // battle and 5 otherwise. A picture that fails to load falls back to number 0.
    int n = nextRandom() % (_target == kScreenBattle ? 5 : 6);
    _background = loadingBackground(n);
    if (!_background) {
        n = 0;
        _background = loadingBackground(0);
    }
    if (_target == kScreenBattle) loadingBackgroundIndex = n;
    if (_background) {
        _background->setPosition(Vec2(w * 0.5f, h * 0.5f + 68 * s));
        _background->setScale(s);
        addChild(_background, 1);
    }

    _particle = ParticleSystemQuad::create("effect/effect_jindu.plist");
    if (_particle) {
        // This reference is released in update(), onExit() or the destructor; the first two clear
        // the pointer so that it is not released twice.
        _particle->retain();
        _particle->setPosition(_progressBar ? _progressBar->getHeadPosition() : Vec2(w * 0.5f, h * 0.5f - 150 * s));
        addChild(_particle, 2);
    }

    // As wide as the bar above it: the loading text reads whole.
    _label = Label::createWithSystemFont(getLocalizedText(kLoadingTextKey), "", 22, Size(620, 30),
                                         TextHAlignment::CENTER, TextVAlignment::TOP);
    _label->setAnchorPoint(Vec2(0.5f, 0.5f));
    _label->setScale(s);
    _label->setPosition(Vec2(w * 0.5f, h * 0.5f - 150 * s - 40 * s));
    addChild(_label, 1);
}

void TransitionLoadingLayer::showLoadingTip()
{
    // The pick leaves out the table's last row; with fewer than two rows there is nothing to
    // pick from, so no tip is shown.
    int n = TablesManager::getInstance()->GetLoadingGameDescriptionCount();
    if (n < 2) return;
    // With 10 rows the remainder is 0 to 8, so ids run from 1 to 9 and nextLoadingTipId from 2 to
    // 10. A single row would mean a remainder by zero, which the test above prevents.
    int id = nextRandom() % (n - 1) + 1;
    nextLoadingTipId = id + 1;
    const _loading_game_description* row = TablesManager::getInstance()->GetLoadingGameDescription(id);
    if (!row) return;
    const float w = _winSize.width, h = _winSize.height, s = uiScale;
    _tipLabel = Label::createWithSystemFont(row->text, "", 22);
    _tipLabel->setScale(s);
    _tipLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _tipLabel->setPosition(Vec2(w * 0.5f, h * 0.5f - 150 * s - 90 * s));
    addChild(_tipLabel, 100);
}

void TransitionLoadingLayer::update(float dt)
{
    // The layer may still be updated after asking for the switch, and the target must not be
    // created twice.
    if (_switched) return;
    int n = ++_frameCount;
    if (_target == kScreenBattle) {
        _progressBar = nullptr;
        switchToTarget();
        return;
    }
    if (_progressBar) {
        // Multiplied before the integer division, which would otherwise give 0 until the last
        // frame: frame 15 of 60 gives 25.
        _progressBar->setPercent(n * 100 / _frameTotal);
        _progressBar->update(dt);
        if (_particle) _particle->setPosition(_progressBar->getHeadPosition());
    }
    if (n >= _frameTotal) {
        _progressBar = nullptr;
        if (_particle) {
            _particle->removeFromParent();
            _particle->release();
            _particle = nullptr;
        }
        switchToTarget();
        return;
    }
    // Every tenth frame the text is set anew with one, two or three dots, as the phase runs 0, 1,
    // 2 and starts over.
    if (_label && ++_dotCounter % 10 == 0) {
        _dotCounter = 0;
        std::string text = getLocalizedText(kLoadingTextKey);
        if (!text.empty()) _label->setString(text + std::string(static_cast<size_t>(_dotPhase + 1), '.'));
        _dotPhase = (_dotPhase + 1) % 3;
    }
}

void TransitionLoadingLayer::switchToTarget()
{
    // Set first, so a target that has no scene is not tried again on every frame.
    _switched = true;
    if (!SceneRegistry::isSceneTarget(_target)) return;
    if (_target == kScreenBattle) {
        // The cache purge of the exit comes before the preload: at the exit it would drop the
        // battle's sheets before the battle has drawn from them.
        Director::getInstance()->purgeCachedData();
        // Tells onExit() to skip its own purge, which would come after the preload.
        _purged = true;
        preloadBattleSheets();
    }
    if (Scene* scene = SceneRegistry::getInstance().createScene(_target)) Director::getInstance()->replaceScene(scene);
}

void TransitionLoadingLayer::preloadBattleSheets()
{
    TablesManager* tables = TablesManager::getInstance();
    if (GameType == kGameTypeTraining) {
        // An empty training table leaves the map the lobby set instead of dividing by zero.
        int rows = tables->GetPveLilianDataInfoCount();
        if (rows > 0) {
            // The counter runs on across passes through the table: with 10 rows, a counter of 23
            // gives pass 2.
            trainingPass = trainingLevelCounter / rows;
            if (const _pve_lilian_data_Info* row = tables->GetPveLilianDataInfoForCounter(trainingLevelCounter))
                battleMapId = row->mapId;
        } else {
            log("TransitionLoadingLayer: no training levels, the battle keeps map %d", battleMapId);
        }
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    auto addSheet = [frames](const std::string& name) {
        std::string plist, texture;
        if (joinResourceName(kResourceSheets, name + ".plist", plist) &&
            joinResourceName(kResourceSheets, name + ".png", texture))
            frames->addSpriteFramesWithFile(plist, texture);
    };
    // Runs after the training branch because that may change battleMapId, which selects the sheets
    // by the map's scene id.
    if (const _mapDataInfo* map = tables->GetMapDataInfo(battleMapId)) {
        for (int i = 0;; ++i) {
            const _Game_Resource_Data* row = tables->GetGameResourceDataByIndex(i);
            // The table has no count here; the first index without a row ends the walk.
            if (!row) break;
            if (row->enabled != 0 && row->sceneId == map->sceneId) addSheet(row->sheetName);
        }
    }
    // Added even when the map has no row, so the battle's common pictures do not depend on the
    // lookup.
    addSheet(kCommonBattleSheet);
}

TransitionLoadingLayer::~TransitionLoadingLayer()
{
    // A loading scene dropped before it ran (a second switch in the same frame) never exits.
    if (_particle) _particle->release();
}

void TransitionLoadingLayer::onExit()
{
    unscheduleUpdate();
    // Frees the children, so the plain pointers to them are cleared below; the glow survives this
    // through the layer's own reference.
    removeAllChildren();
    // A loading screen replaced before its own switch still holds the glow.
    if (_particle) {
        _particle->release();
        _particle = nullptr;
    }
    _progressBar = nullptr;
    _label = nullptr;
    _tipLabel = nullptr;
    _background = nullptr;
    if (!_purged) Director::getInstance()->purgeCachedData();
    Layer::onExit();
}
