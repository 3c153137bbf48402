/*
 * Builds the title screen and leads the player from its enter button to a login. init() first
 * clears the network and game state of an earlier session, then builds the title and starts the
 * per-frame update. The button opens the store login if that is enabled, otherwise the account
 * dialog. A store login is polled for in update() and ends at the server panel, while account
 * requests go through startAccountConnection() with a waiting box over them. Popups are children
 * held by plain pointers, where null means not open, so a pointer must be cleared whenever its
 * popup is removed.
 */
#include "login/UserLoginLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "login/LoginDialogLayer.h"
#include "login/StoreAccountLayer.h"
#include "net/GameGlobals.h"
#include "net/GameState.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "shell/ScreenFanOut.h"
#include "shell/StoreAccount.h"
#include "shell/StoreLoginCheck.h"
#include "shell/WaitingBox.h"
#include "sound/SoundPlayback.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

#include "SimpleAudioEngine.h"

USING_NS_CC;

namespace {
constexpr int kLoginMusic = 9001;
constexpr int kTitleEffect = 789;
constexpr int kWaitingZ = 30;
constexpr int kVersionPromptZ = 10;
constexpr int kLoginDialogZ = 20;
constexpr int kStoreLayerZ = 40;
// The longest part of a server-given update address the prompt shows.
constexpr size_t kShownAddressLength = 96;

// Printable ASCII of the server's text, cut to what fits the prompt: the address is only read.
std::string shownAddress(const std::string& address)
{
    std::string shown;
    for (unsigned char c : address) {
        if (shown.size() == kShownAddressLength) break;
        shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return shown;
}
} // namespace

Scene* UserLoginLayer::createScene()
{
    Scene* scene = Scene::create();
    if (UserLoginLayer* layer = UserLoginLayer::create()) scene->addChild(layer, 2, kScreenLogin);
    return scene;
}

bool UserLoginLayer::init()
{
    if (!PendingMessageLayer::init()) return false;
    // A flag left from an earlier visit would make the first update() finish a store login that
    // did not take place now.
    storeLoginReady = 0;
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    resetLoginState();
    addOwnTouchListener(true);
    buildTitle();
    preloadSounds();
    playMusic(kLoginMusic);
    if (EffectSprite* effect = EffectSprite::create(1, kTitleEffect, 0, 1)) {
        effect->setPosition(Vec2(_winSize.width / 2 + 100, 0));
        addChild(effect, 2);
        // Given up only after addChild(), when the layer holds its own reference to the effect.
        effect->releaseCreatorReference();
    }
    scheduleUpdate();
    return true;
}

void UserLoginLayer::resetLoginState()
{
    // The threads go first and are waited for, so nothing they do can reach the state or the
    // rings after they were emptied.
    resetNetwork();
    // The server name and the current screen are written after this reset, so they hold the values
    // of the login screen whatever the reset does.
    resetGameState();
    setNetHostText(gameServerName, "");
    hoursWestOfUtc = localHoursWestOfUtc(MessageCommand::getInstance()->clock().wallSeconds());
    currentSceneId = kScreenLogin;
}

void UserLoginLayer::buildTitle()
{
    const Vec2 centre(_winSize.width / 2, _winSize.height / 2);
    Sprite* background = Sprite::create(isIPad ? "login/login_bk_ipad.png" : "login/login_bk.png");
    if (background) {
        background->setPosition(centre);
        background->setScale(uiScale);
        addChild(background, 0);
        if (betaBadgeEnabled) {
            if (Sprite* badge = Sprite::create("login/kelkel_background_gongce.png")) {
                badge->setScale(uiScale);
                badge->setPosition(centre + (isIPad ? Vec2(236, 129) : Vec2(280, 108)));
                addChild(badge, 1);
            }
        }
    }
    // Stands outside the block above, so the player can still get in when the background picture
    // is missing.
    showEnterButton();
}

// The :: inside picks the global function of the same name; without it this method would call
// itself without end.
void UserLoginLayer::preloadSounds()
{
    ::preloadSounds();
}

UserLoginLayer::UserLoginLayer()
{
    // Only the enter button takes a touch; the panels over the title take theirs themselves.
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    _pad.setOnRelease([this](int) { openStoreLogin(); });
}

void UserLoginLayer::showEnterButton()
{
    // Makes repeated calls harmless: a second button would lie over the first and be added to the
    // pad as well.
    if (_enterButton) return;
    _enterButton = ButtonSprite::create("login/login_game1.png", "login/login_game2.png", "login/login_game2.png");
    if (!_enterButton) return;
    _enterButton->setBaseScale(uiScale);
    _enterButton->setActionId(kActionEnter);
    _enterButton->setPosition(Vec2(_winSize.width / 2, 100 * uiScale));
    addChild(_enterButton, 3);
    // Touches reach the button only through the pad, so drawing it as a child is not enough to
    // make it work.
    _pad.add(_enterButton);
}

void UserLoginLayer::onExit()
{
    // The update goes first, so that no frame callback runs on a layer whose children and pointers
    // are being cleared.
    unscheduleAllCallbacks();
    CocosDenshion::SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    removeAllChildren();
    // removeAllChildren() does not touch these pointers. Left as they were, they would refer to
    // removed nodes and make the open checks, such as the one in showWaiting(), give the wrong
    // answer.
    _serverPanel = _serverListPopup = _waitingBox = _registerPanel = _versionPrompt = nullptr;
    _loginDialog = nullptr;
    _serverList = nullptr;
    _enterButton = nullptr;
    _pad.clear();
    Director::getInstance()->purgeCachedData();
    PendingMessageLayer::onExit();
}

void UserLoginLayer::update(float)
{
    // Polled before the flag is tested, so a result that raises the flag here is acted on in the
    // same frame.
    StoreLoginCheck::getInstance().poll();
    if (storeLoginReady) finishStoreLogin();
}

void UserLoginLayer::finishStoreLogin()
{
    // Cleared at once, or update() would run this whole sequence again in the next frame.
    storeLoginReady = 0;
    // The network threads are stopped before the login is recorded and the screen changes, as in
    // resetLoginState(), so an account exchange still under way does not run on beside the new
    // state.
    stopNetworkThreads();
    accountLoggedIn = 1;
    clearPanels();
    hideWaiting();
    closePanel();
    slideOutPanel();
    // An older server panel is taken away first, so that showServerPanel() starts without one.
    removePopup(_serverPanel);
    showServerPanel();
}

// --- touches: the title's enter button --------------------------------------------------

bool UserLoginLayer::onTouchBegan(Touch* touch, Event*)
{
    // Refusing the touch here means the pad does not see its start, so the enter button under an
    // open panel or waiting box does not react.
    if (_serverListPopup || _loginDialog || _registerPanel || _waitingBox) return false;
    return _pad.touchBegan(touch);
}

void UserLoginLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void UserLoginLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void UserLoginLayer::openStoreLogin()
{
    // Without the store account service the account-server form is the way in.
    if (!storeAccountSettings.enabled()) {
        showLoginDialog();
        return;
    }
    // Finds a store view that is already open by the tag it gives itself, so a second tap on the
    // enter button does not stack another one.
    if (getChildByTag(StoreAccountLayer::kTag)) return;
    if (StoreAccountLayer* store = StoreAccountLayer::create(StoreAccountLayer::View::Login))
        addCentredPopup(store, store->getContentSize(), kStoreLayerZ);
}

void UserLoginLayer::onButtonAction(int actionId)
{
    switch (actionId) {
    case kActionServerList:
        // The registration panel locks both server actions while it is open.
        if (!_registerPanel) showServerList();
        break;
    case kActionEnterGame:
        // Entering also needs a finished login; without one the tap has no effect.
        if (!_registerPanel && accountLoggedIn.load()) enterGame();
        break;
    case kActionVersionYes:
        // The address stays on the prompt only: nothing the server sent is opened or run.
        removePopup(_versionPrompt);
        break;
    default:
        break;
    }
}

// --- popups ----------------------------------------------------------------------------------

Vec2 UserLoginLayer::centredPosition(const Size& size) const
{
    // Gives the lower left corner, as addCentredPopup() sets the anchor to zero. The size is the
    // unscaled one: 512 x 237 in a 1136 x 640 window at scale 1 gives (312, 201.5).
    return Vec2(_winSize.width / 2 - size.width / 2 * uiScale, _winSize.height / 2 - size.height / 2 * uiScale);
}

void UserLoginLayer::addCentredPopup(Node* popup, const Size& size, int z)
{
    popup->setAnchorPoint(Vec2::ZERO);
    popup->setScale(uiScale);
    popup->setPosition(centredPosition(size));
    addChild(popup, z);
}

void UserLoginLayer::showWaiting()
{
    if (_waitingBox) return;
    // The callback is for a box that runs out unanswered: removeWaiting() takes it down and
    // reports a failed connection, whereas hideWaiting() removes it without a message. An open box
    // is kept, so a second request does not add another.
    _waitingBox = WaitingBox::show(this, kWaitingZ, [this] { removeWaiting(); });
}

void UserLoginLayer::hideWaiting()
{
    removePopup(_waitingBox);
}

void UserLoginLayer::removeWaiting()
{
    removePopup(_waitingBox);
    showMessage(getLocalizedText("ConnectionFailed"));
}

void UserLoginLayer::showConnectionFailed()
{
    showMessageOnScreen(getLocalizedText("ConnectionFailed"));
}

void UserLoginLayer::showVersionUpdatePrompt(const std::string& address)
{
    // While a prompt is open, a further address is ignored and the first one stays.
    if (_versionPrompt) return;
    // The full text is kept here; only the label below gets the cut and filtered form.
    _updateAddress = address;
    const Size size(512, 237);
    _versionPrompt = DialogLayer::create(size);
    if (!_versionPrompt) return;
    _versionPrompt->setKind(DialogLayer::kKindLogin);
    _versionPrompt->addNode(Sprite::create("SandUI/tip_box.png"), Vec2(256, 118.5f), 0, -1);
    Label* text = Label::createWithSystemFont(getLocalizedText("newVersionUPdate"), "", 33);
    text->setColor(Color3B(142, 73, 53));
    _versionPrompt->addNode(text, Vec2(256, 148.5f), 1, -1);
    Label* where = Label::createWithSystemFont(shownAddress(address), "", 20);
    where->setColor(Color3B(142, 73, 53));
    _versionPrompt->addNode(where, Vec2(256, 110), 1, -1);
    ButtonSprite* yes = ButtonSprite::create("comm/union/union_pop_up_box_yes.png", "comm/union/union_pop_up_box_yes.png",
                                             "comm/union/union_pop_up_box_yes.png");
    if (yes) yes->setActionId(kActionVersionYes);
    _versionPrompt->addButton(yes, Vec2(256, 68.5f), 1, kActionVersionYes);
    addCentredPopup(_versionPrompt, size, kVersionPromptZ);
}

void UserLoginLayer::showLoginDialog()
{
    if (_loginDialog) return;
    _loginDialog = LoginDialogLayer::create();
    if (_loginDialog) addChild(_loginDialog, kLoginDialogZ);
}

void UserLoginLayer::hideLoginDialog()
{
    removePopup(_loginDialog);
}

void UserLoginLayer::refillLoginDialog()
{
    // Does nothing while the dialog is closed, so callers need not check for it.
    if (_loginDialog) _loginDialog->refillAccount();
}

void UserLoginLayer::clearPanels()
{
    removePopup(_loginDialog);
    removePopup(_enterButton);
    // The enter button has just been removed, so the pad must let go of it too. showEnterButton()
    // adds a new one to the pad when it is needed again.
    _pad.clear();
}

void UserLoginLayer::closePanel()
{
    removePopup(_registerPanel);
}

// --- the account server -----------------------------------------------------------------

bool UserLoginLayer::startAccountConnection(int mode)
{
    // Shown before the thread starts, so the wait is covered from the beginning; the failure path
    // below deals with the box again.
    showWaiting();
    // The thread of the exchange just answered (a registration before its login) may still be
    // ending: it goes first, or no new connection would start and the box would run out.
    if (accountThreadRunning.load()) stopNetworkThreads();
    // Set before the start, so that the mode is already in place when the new thread runs.
    // Connecting from connectAccountServer() uses mode 0, and mode 1 is the registration.
    accountLoginMode = mode;
    // Zero means the thread was started. That says nothing about the connection itself, so the
    // waiting box stays up for the answer.
    if (startAccountServerThread() == 0) return true;
    // The registration form leaves its waiting box to run out; the other ways take it down.
    if (mode != 1) hideWaiting();
    showConnectionFailed();
    return false;
}

void UserLoginLayer::connectAccountServer()
{
    startAccountConnection(0);
}

void UserLoginLayer::saveAndLogin()
{
    TablesManager* tables = TablesManager::getInstance();
    // The account is taken from the save values and not from a form, so name and password must
    // have been stored there before this call.
    const std::string name = tables->GetGameSaveValue("UserName");
    const std::string password = tables->GetGameSaveValue("UserPass");
    // Written to the file before the request goes out, so the account is saved whatever the server
    // answers.
    tables->SaveGameSaveFile();
    MessageCommand::getInstance()->SendServerPlayerLogin(name, password);
}
