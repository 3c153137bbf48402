/*
 * Opens and closes the windows, boxes and signs that lie over the town, and keeps the flag that
 * blocks the town in step with them. A press reaches openFeature, which passes the level gate and
 * then switches scene, raises the message box or has openFeatureWindow host a window. The dimmer
 * is shown after a window is known to exist and taken down when the popups close. _popupOpen is
 * the shared state: the touch handlers refuse input while it is set, so a path that opens or
 * closes something must leave it right.
 */
#include "town/MainMenuExtLayer.h"

#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "shell/NumberSprite.h"
#include "shell/ScreenFanOut.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

// Raised just for the length of one openFeature call in onButton, so a shop window built inside
// that call can read it.
int shopOpensOnProps = 0;

namespace {
constexpr float kSignRiseSeconds = 0.5f;
// Shorter than the rise, so the digits have faded out by the time the sign is removed.
constexpr float kSignFadeSeconds = 0.4f;
constexpr float kSignRise = 80;
constexpr float kSignScale = 0.5f;
} // namespace

bool MainMenuExtLayer::init()
{
    if (!initWindow(true)) return false;
    // The town below hears every touch beside the buttons; a press only grows (one picture).
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    _pad.setLook(ButtonPad::Look::kGrow);
    mapScale = 1.0f;
    battleRoomInfo.clear();
    shopOpensOnProps = 0;
    // At z 300 the message box lies above the windows (100) and the dimmer (90).
    setMessageBoxPlace(kMessageBoxZ, kTagMessageBox);
    buildChatPreview(1, 2);
    buildButtons();
    buildPlayerPanel();
    refreshChatBox();
    showNotice();
    // Without this update() is not called, and neither badges nor invitations would appear.
    scheduleUpdate();
    return true;
}

void MainMenuExtLayer::onExit()
{
    WindowLayer::onExit();
}

// --- windows ---------------------------------------------------------------------------------

void MainMenuExtLayer::openFeature(int tag)
{
    playSoundEffect(kClickSound, false);
    advanceGuide(kGuideTargetControl);
    // A tag without a build row has no gate. A level equal to the required one passes: with 5
    // required, level 5 opens the feature and level 4 gets the sign. The click and the guide step
    // come first, so a locked press has them too.
    if (const _build_data_info* gate = TablesManager::getInstance()->GetBuildDataInfo(tag)) {
        if (gate->requiredLevel > playerInfo.values[_PlayerInfo::kValueLevel]) {
            showLevelLockTip(gate->requiredLevel);
            return;
        }
    }
    switch (tag) {
    case kScreenArenaRoomList:
    case kScreenStageChoice:
        showDimBackground();
        TransitionLoadingLayer::switchTo(tag);
        return;
    case kScreenMessageDialog:
        // No dimmer: the box is modal by itself.
        if (getMessageBox()) return;
        WindowLayer::showMessageDialog();
        // Set only when a box really came up; otherwise the town would stay blocked with nothing
        // on screen to close.
        if (getMessageBox()) _popupOpen = 1;
        return;
    default:
        break;
    }
    // The window is already open, so only the dimmer is put back and no second copy is built.
    if (getPopup(tag)) {
        showDimBackground();
        return;
    }
    // A feature with no window gets no dimmer either: nothing would ever take it away.
    if (openFeatureWindow(tag)) showDimBackground();
}

bool MainMenuExtLayer::openFeatureWindow(int tag)
{
    bool flat = false;
    Node* window = makeFeatureWindow(tag, &flat);
    if (!window) return false;
    // Read before the window is hosted, so that the sign-in window can put back the earlier state:
    // a block set by another window stays, and a free town stays free.
    const unsigned char wasOpen = _popupOpen;
    hostPopup(window, tag, kPopupZ, flat ? 1.0f : kPopPeak, flat ? 1.0f : kPopupScale);
    // The sign-in window leaves the town pressable behind it.
    if (tag == kScreenDailySignIn) _popupOpen = wasOpen;
    return true;
}

bool MainMenuExtLayer::blockingWindowOpen() const
{
    return hasPopupOtherThan(kScreenDailySignIn);
}

void MainMenuExtLayer::onPopupsClosed(Node* sender)
{
    WindowLayer::onPopupsClosed(sender);
    hideDimmer();
}

void MainMenuExtLayer::hideDimBackground()
{
    // With the flag cleared, a waiting timeout that still arrives returns early and shows no text.
    _waitingShown = 0;
    hideDimmer();
}

// --- boxes -----------------------------------------------------------------------------------

void MainMenuExtLayer::showChallengeWaiting(int kind)
{
    openWaitingBox(kind, kind == kChallengeWaitingKind ? kChallengeWaitingEffectId : kWaitingEffectId);
}

void MainMenuExtLayer::onWaitingTimeout(Node*)
{
    // A late timeout finds the flag or the box gone and does nothing. The kind is read before
    // hideWaiting ends the wait.
    if (!_waitingShown || !getWaitingBox()) return;
    if (getWaitingKind() == kChallengeWaitingKind) showMessageOnScreen(getLocalizedText("TheOtherDidNotRespond"));
    hideWaiting();
}

void MainMenuExtLayer::closeMessageDialog()
{
    if (!getMessageBox()) return;
    WindowLayer::closeMessageDialog();
    // The town stays blocked while a window is still open behind the box.
    _popupOpen = blockingWindowOpen() ? 1 : 0;
}

// --- signs -----------------------------------------------------------------------------------

void MainMenuExtLayer::showLevelLockTip(int requiredLevel)
{
    showFloatingSign(requiredLevel, true);
}

void MainMenuExtLayer::showGemReward(int amount)
{
    showFloatingSign(amount, false);
}

// The digits are the parent and the pictures its children, so one position, scale and move carry
// the whole sign.
void MainMenuExtLayer::showFloatingSign(int number, bool levelLock)
{
    NumberSprite* digits = NumberSprite::create("comm/number");
    if (!digits) return;
    const std::string text = std::to_string(number);
    digits->setNumber(text);
    // One cell per character: "250" with cells 20 wide gives 60.
    const float numberWidth = static_cast<float>(text.size()) * digits->getCellWidth();
    const float middle = digits->getCellHeight() / 2;
    float signWidth = numberWidth;
    if (levelLock) {
        if (Sprite* open = Sprite::create("SandUIMore/openlevel.png")) {
            open->setAnchorPoint(Vec2(0, 0.5f));
            open->setPosition(Vec2(numberWidth, middle));
            digits->addChild(open, 1);
            signWidth += open->getContentSize().width;
        }
    } else {
        if (Sprite* gem = Sprite::create("SandUIMore/gem.png")) {
            gem->setAnchorPoint(Vec2(0, 0.5f));
            gem->setPosition(Vec2(numberWidth, middle));
            digits->addChild(gem, 1);
        }
        if (Sprite* get = Sprite::create("SandUIMore/get.png")) {
            get->setAnchorPoint(Vec2(1, 0.5f));
            get->setPosition(Vec2(0, middle));
            digits->addChild(get, 1);
        }
    }
    // The anchor is at the left edge, so the start lies half the scaled width left of the middle:
    // width 200 at uiScale 1 gives 200 * 0.5 * 0.5 = 50. The gem sign counts its digits alone,
    // which centres the number between its two pictures.
    const Vec2 start(_winSize.width / 2 - signWidth * 0.5f * uiScale * kSignScale, _winSize.height / 2);
    digits->setAnchorPoint(Vec2(0, 0.5f));
    digits->setPosition(start);
    digits->setScale(uiScale * kSignScale);
    addChild(digits, levelLock ? kLevelSignZ : kGemSignZ);
    _floatingSign = digits;
    // The pointer is cleared before RemoveSelf can free the sign, and only if no newer sign has
    // taken its place.
    digits->runAction(Sequence::create(MoveTo::create(kSignRiseSeconds, start + Vec2(0, kSignRise * uiScale)),
                                       CallFuncN::create([this](Node* sign) {
                                           if (sign == _floatingSign) _floatingSign = nullptr;
                                       }),
                                       RemoveSelf::create(), nullptr));
    digits->runAction(FadeTo::create(kSignFadeSeconds, 0));
}
