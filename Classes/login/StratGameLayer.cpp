/*
 * Runs the resource update on a loading screen and leaves for the login once it has finished.
 * init() builds the picture, bar and labels and starts an updater; update() then advances it by
 * one step per frame, lets afterStep() react to its state and refreshes the percentage and the
 * moving dots. A finished run loads sheets and tables and switches screen, while a failed one
 * stops the stepping and waits for the retry button, which resets the display and starts a new
 * updater with the same address.
 */
#include "login/StratGameLayer.h"

#include "account/ResourceUpdater.h"
#include "account/UpdateServerChoice.h"
#include "common/RandomSource.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "shell/ActionProcessSprite.h"
#include "shell/ButtonSprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
constexpr int kBackgroundCount = 5;
constexpr int kRetryZ = 20;
// The bar's frame animation takes one tick of this value per shown frame.
constexpr float kBarTick = 10.0f;

const char kChecking[] = "检查更新中...";
const char kUpdating[] = "资源更新中...";
const char kUpdated[] = "资源更新完成";
const char kFailed[] = "资源更新失败";
const char* const kDots[] = {"资源更新中.", "资源更新中..", "资源更新中..."};
const char* const kHeroSheets[] = {"IronmaulResourcesData", "IronmaulResourcesbk"};
const char kSheetFolder[] = "data/res/resources/";

// A function static outlives the layers, and startUpdate() reads it at each start, so changed
// settings also reach a later retry.
UpdateSettings& updateSettings()
{
    static UpdateSettings settings;
    return settings;
}

Clock& updateClock()
{
    static Clock clock;
    return clock;
}

RandomSource& pictureRandom()
{
    static RandomSource source;
    return source;
}

Sprite* loadingPicture(int n)
{
    return Sprite::create(resolveBackgroundPath("resource_loading_" + std::to_string(n) + ".png"));
}

// A sheet the update downloaded replaces the bundle's.
void addHeroSheet(const std::string& name)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string downloaded = writableRoot + kSheetFolder + name;
    // The plist alone decides the folder for both files, so the frame list and its picture are
    // taken from the same place.
    const std::string base = files->isFileExist(downloaded + ".plist") ? downloaded : kSheetFolder + name;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist", base + ".png");
}
} // namespace

Scene* StratGameLayer::createScene()
{
    Scene* scene = Scene::create();
    if (StratGameLayer* layer = StratGameLayer::create()) scene->addChild(layer, kScreenResourceUpdate);
    return scene;
}

StratGameLayer::StratGameLayer()
{
    // Only the retry button takes a touch.
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    _pad.setOnRelease([this](int) { retry(); });
}

// Defined here and not in the header, where ResourceUpdater is only declared: the unique_ptr needs
// the full type to delete it.
StratGameLayer::~StratGameLayer() = default;

void StratGameLayer::setUpdateSettings(const UpdateSettings& settings)
{
    updateSettings() = settings;
}

void StratGameLayer::setClock(Clock clock)
{
    updateClock() = std::move(clock);
}

void StratGameLayer::setRandomSource(std::function<int()> source)
{
    pictureRandom().set(std::move(source));
}

bool StratGameLayer::init()
{
    if (!BaseLayer::init()) return false;
    m_winSize = Director::getInstance()->getWinSize();
    const Vec2 centre(m_winSize.width / 2, m_winSize.height / 2);
    // Also points the account connection at the chosen row's account server.
    m_updateUrl = useChosenUpdateServer();

    m_progressBar = ActionProcessSprite::create("login_excessive1.png");
    if (m_progressBar) {
        for (int i = 0; i < 2; ++i) m_progressBar->addBar("login_excessive2.png", Vec2(0, 1), Vec2(1, 0));
        m_progressBar->setPercent(0);
        m_progressBar->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_progressBar->setScale(uiScale);
        m_progressBar->setPosition(centre + Vec2(0, -150 * uiScale));
        addChild(m_progressBar, 3);
    }

    m_statusLabel = Label::createWithSystemFont(kChecking, "", 22, Size(140, 30), TextHAlignment::LEFT,
                                                TextVAlignment::TOP);
    m_statusLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_statusLabel->setScale(uiScale);
    m_statusLabel->setPosition(centre + Vec2(0, -190 * uiScale));
    addChild(m_statusLabel, 1);

    m_percentLabel = Label::createWithSystemFont("", "", 20);
    m_percentLabel->setPosition(centre + Vec2(0, -220 * uiScale));
    addChild(m_percentLabel, 20);

    // The remainder picks picture 0 to 4: a random number of 12 gives resource_loading_2.png.
    // Picture 0 stands in when the chosen one cannot be loaded.
    m_background = loadingPicture(pictureRandom().next() % kBackgroundCount);
    if (!m_background) m_background = loadingPicture(0);
    if (m_background) {
        m_background->setPosition(centre + Vec2(0, 68 * uiScale));
        m_background->setScale(uiScale);
        addChild(m_background, 1);
    }

    addOwnTouchListener(true);
    // Comes after the labels are made, because a start that fails at once already writes to the
    // status label.
    startUpdate();
    scheduleUpdate();
    return true;
}

void StratGameLayer::startUpdate()
{
    // Each run gets a new updater, and the assignment destroys the one of a failed run. The clock
    // is set before start() so that it is in place when the run begins.
    _updater = std::make_unique<ResourceUpdater>(updateSettings());
    _updater->setClock(updateClock());
    // The failure has to be shown here, as update() returns early for an updater that is already
    // in the Failed state.
    if (!_updater->start(m_updateUrl)) showFailure();
}

void StratGameLayer::update(float)
{
    // After a failure the layer stays scheduled but does nothing until retry() puts a new updater
    // in place.
    if (m_finished || !_updater || _updater->state() == ResourceUpdater::State::Failed) return;
    _updater->update();
    afterStep();
    // The step may just have ended the run. Going on would let the moving dots overwrite the final
    // status text.
    if (m_finished || _updater->state() == ResourceUpdater::State::Failed) return;
    showProgress();
    // The counter runs from 0 to 29, so the text changes on the 30th frame and then every 30
    // frames; the three texts take 90 frames to come round.
    if (m_frameCounter++ >= kStatusFrames - 1) {
        setStatus(kDots[m_dotPhase]);
        m_frameCounter = 0;
        m_dotPhase = (m_dotPhase + 1) % 3;
    }
}

void StratGameLayer::afterStep()
{
    switch (_updater->state()) {
    case ResourceUpdater::State::Files:
        // The Files state lasts for many frames, so the flag sets this text once and leaves the
        // later ones to the dots in update().
        if (!_filesStarted) {
            _filesStarted = true;
            setStatus(kUpdating);
        }
        break;
    case ResourceUpdater::State::Finished:
        finishUpdate();
        break;
    case ResourceUpdater::State::Failed:
        showFailure();
        break;
    default:
        break;
    }
}

void StratGameLayer::showProgress()
{
    // Shown from the first response on: a head read, or the time list already done.
    if (!_progressShown) {
        if (_updater->client().contentLength() < 1 && _updater->state() == ResourceUpdater::State::TimeList) return;
        // Stays set until retry(), so the test above is not made again during this run.
        _progressShown = true;
    }
    const int percent = _updater->percent();
    m_percentLabel->setString(std::to_string(percent) + "%");
    if (m_progressBar) {
        m_progressBar->setPercent(percent);
        m_progressBar->update(kBarTick);
    }
}

void StratGameLayer::finishUpdate()
{
    // Set first, because update() tests it to stop stepping the updater and to leave the status
    // text alone.
    m_finished = true;
    if (_updater->needUpdate()) {
        setStatus(kUpdated);
        // Needed for the final percentage: update() returns before its own showProgress() once
        // m_finished is set. A run that had nothing to update keeps the display as it is.
        showProgress();
    }
    // Sheets and tables are loaded only after the downloads, so that new files are already in
    // place when they are read, and before the switch to the login screen.
    for (const char* sheet : kHeroSheets) addHeroSheet(sheet);
    TablesManager::getInstance()->LoadAll();
    TransitionLoadingLayer::switchTo(kScreenLogin);
}

void StratGameLayer::showFailure()
{
    // A retry button on screen means this failure is already shown, so a second call adds no
    // second label or button.
    if (_retryButton) return;
    setStatus(kFailed);
    // The updater's reason is a technical line for the log (it is logged there); the player reads
    // the game's own words: an unreachable server is named, anything else is the status above.
    const std::string reason = _updater ? _updater->failureReason() : std::string();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // "cannot connect to host" passes, "host cannot connect" does not.
    const bool unreachable = reason.rfind("cannot connect", 0) == 0;
    _failureLabel = Label::createWithSystemFont(unreachable ? "连接升级服务器失败" : "", "", 20, Size(600, 0),
                                                TextHAlignment::CENTER);
    _failureLabel->setPosition(Vec2(m_winSize.width / 2, m_winSize.height / 2 - 250 * uiScale));
    addChild(_failureLabel, kRetryZ);
    _retryButton = ButtonSprite::create("login/login_retry1.png", "login/login_retry2.png", "login/login_retry2.png");
    if (_retryButton) {
        _retryButton->setActionId(kRetryAction);
        _retryButton->setBaseScale(uiScale);
        _retryButton->setPosition(Vec2(m_winSize.width / 2 + 400 * uiScale, m_winSize.height / 2 - 190 * uiScale));
        addChild(_retryButton, kRetryZ);
        _pad.add(_retryButton);
    }
}

// Both nodes belong to the layer as children, and the pad also refers to the button. All three are
// cleared together, and the null pointer lets showFailure() build them again.
void StratGameLayer::hideFailure()
{
    if (_failureLabel) _failureLabel->removeFromParent();
    if (_retryButton) _retryButton->removeFromParent();
    _pad.clear();
    _failureLabel = nullptr;
    _retryButton = nullptr;
}

void StratGameLayer::retry()
{
    // The display is put back before startUpdate(), since a start that fails at once sets its own
    // status and failure nodes, which a later reset would wipe out. m_finished needs no reset, as
    // only an unfinished run shows the button.
    hideFailure();
    m_frameCounter = 0;
    m_dotPhase = 0;
    _progressShown = false;
    _filesStarted = false;
    setStatus(kChecking);
    m_percentLabel->setString("");
    if (m_progressBar) m_progressBar->setPercent(0);
    startUpdate();
}

void StratGameLayer::setStatus(const char* text)
{
    m_statusLabel->setString(text);
}

bool StratGameLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch);
}

void StratGameLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void StratGameLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void StratGameLayer::onExit()
{
    // Stops update() first, because the labels it writes to are removed and their pointers cleared
    // below.
    unscheduleAllCallbacks();
    removeAllChildren();
    m_percentLabel = nullptr;
    m_statusLabel = nullptr;
    m_progressBar = nullptr;
    m_background = nullptr;
    _failureLabel = nullptr;
    _retryButton = nullptr;
    _pad.clear();
    // An update cut short by the switch closes its connection here.
    _updater.reset();
    // Comes after the children are gone, since the purge frees only cached textures that nothing
    // uses any more.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
