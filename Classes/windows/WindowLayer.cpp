/*
 * Gives screens and windows their shared behaviour: touches go through the button pad to onButton,
 * and the waiting box, message box and hosted popups run as children with scale or delay actions.
 * Those actions end in callbacks that remove the child and reset its pointer or flag, so the state
 * here follows the animations and not the moment of the request. Hosted windows are also retained
 * in _popups, and lookups count only those still parented here. A subclass calls initWindow before
 * it lays anything out, because positions depend on the window size read there.
 */
#include "windows/WindowLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/MessageInfo.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/GuideLayer.h"
#include "shell/MenuButtonSprite.h"
#include "shell/MessageDialogLayer.h"
#include "tables/GameSwitches.h"
#include "windows/ChatBoardLayer.h"
#include "windows/FeatureWindowRegistry.h"

USING_NS_CC;

namespace {
constexpr float kMessageStepSeconds = 0.08f;
constexpr float kPopInSeconds = 0.2f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kCloseStepSeconds = 0.1f;
const Size kWaitingBoxSize(300, 200);

// The hosts whose waiting box a window opened by several of them borrows.
const int kWaitingHosts[] = {kTagTownOverlay, kScreenPvpRoom, kScreenArenaRoomList};
} // namespace

WindowLayer::WindowLayer()
{
    // The lambdas run at touch time, after construction, so the calls reach the subclass's
    // overrides.
    _pad.setPresses([this](int actionId) { return pressesButton(actionId); });
    _pad.setOnRelease([this](int actionId) {
        if (_buttonsAdvanceGuide) advanceGuide(kGuideTargetControl);
        onButton(actionId);
    });
}

Scene* WindowLayer::wrapInScene(WindowLayer* screen, int screenId, bool guided)
{
    Scene* scene = Scene::create();
    // The screen id becomes the node's tag, by which refreshOpenWindow recognises a screen.
    scene->addChild(screen, 2, screenId);
    if (guided) {
        if (GuideLayer* guide = GuideLayer::create()) scene->addChild(guide, 3, kTagGuideLayer);
    }
    return scene;
}

bool WindowLayer::initWindow(bool swallowTouches)
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(swallowTouches);
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    return true;
}

void WindowLayer::onEnter()
{
    BaseLayer::onEnter();
}

WindowLayer::~WindowLayer()
{
    // Balances only the retain made in hostPopup; the reference held by the child list is dropped
    // by the Node base.
    for (HostedPopup& p : _popups) p.window->release();
}

void WindowLayer::onExit()
{
    // Drops cached textures and sprite frames that nothing uses. This screen's children still hold
    // theirs at this point, so those outlast this purge.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}

Vec2 WindowLayer::fromCentre(float dx, float dy) const
{
    return Vec2(_winSize.width / 2 + dx, _winSize.height / 2 + dy);
}

// --- buttons ---------------------------------------------------------------------------------

ButtonSprite* WindowLayer::addButton(const std::string& normal, const std::string& pressed, const std::string& third,
                                     int actionId, const Vec2& position, int z)
{
    ButtonSprite* button = ButtonSprite::create(normal, pressed, third);
    if (!button) return nullptr;
    button->setActionId(actionId);
    button->setPosition(position);
    addChild(button, z);
    return _pad.add(button);
}

ButtonSprite* WindowLayer::addCloseButton(float dx, float dy, int z)
{
    // All three pictures are the same, so a press does not change the button's image.
    return addButton("closeBtn.png", "closeBtn.png", "closeBtn.png", 0, fromCentre(dx, dy), z);
}

void WindowLayer::addBackground(const std::string& picture)
{
    if (Sprite* background = Sprite::create(picture)) {
        background->setPosition(fromCentre(0, 0));
        addChild(background, 0);
    }
}

bool WindowLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch);
}

void WindowLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void WindowLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

// --- waiting box -----------------------------------------------------------------------------

void WindowLayer::showWaiting()
{
    openWaitingBox(kWaitingBoxKind, kWaitingEffectId);
}

void WindowLayer::openWaitingBox(int kind, int effectId)
{
    // hideWaiting clears both the pointer and the flag. When the box cannot be created neither is
    // set, so a later call can try again.
    if (_waitingBox || _waitingShown) return;
    DialogLayer* box = DialogLayer::create(kWaitingBoxSize);
    if (!box) return;
    _waitingShown = 1;
    _waitingKind = kind;
    box->setKind(kWaitingBoxKind);
    box->setSwallowAll(true);
    // Places the box by its lower-left corner. In a 960 by 640 window that is (330, 220), and the
    // spinner at (150, 100) inside it lands on the centre, (480, 320).
    box->setPosition(Vec2((_winSize.width - kWaitingBoxSize.width) / 2, (_winSize.height - kWaitingBoxSize.height) / 2));
    if (EffectSprite* spinner = EffectSprite::create(1, effectId, 0, 1)) {
        spinner->setPosition(Vec2(kWaitingBoxSize.width / 2, kWaitingBoxSize.height / 2));
        box->addChild(spinner, 10);
        spinner->releaseCreatorReference();
    }
    addChild(box, kWaitingBoxZ);
    _waitingBox = box;
    // The time-out runs on the box itself, so it ends with the box. It goes through the virtual
    // removeWaiting, where a subclass can add its own reaction.
    box->runAction(Sequence::create(DelayTime::create(static_cast<float>(waitingSeconds)),
                                    CallFuncN::create([this](Node* b) { removeWaiting(b); }), nullptr));
}

void WindowLayer::removeWaiting(Node*)
{
    hideWaiting();
}

void WindowLayer::hideWaiting()
{
    if (_waitingBox) {
        // Stopped first, so its time-out can never fire for a box already gone.
        _waitingBox->stopAllActions();
        _waitingBox->removeAllChildrenWithCleanup(true);
        _waitingBox->removeFromParentAndCleanup(true);
        _waitingBox = nullptr;
    }
    _waitingShown = 0;
    _waitingKind = 0;
}

void WindowLayer::showHostWaiting()
{
    // Only the first host found, in the array's order, shows its box.
    for (int tag : kWaitingHosts) {
        if (auto* host = findOnScreen<WindowLayer>(tag)) {
            host->showWaiting();
            return;
        }
    }
}

// --- message box -----------------------------------------------------------------------------

void WindowLayer::showMessage(const std::string& text)
{
    if (_messageBox) {
        // One box at a time: the text waits until the player has closed the one up.
        if (_queuedMessages.size() >= kMessageQueueLimit) {
            log("WindowLayer: message dropped, %zu already wait", _queuedMessages.size());
            return;
        }
        _queuedMessages.push_back(text);
        return;
    }
    // Stored first, because showMessageDialog takes its text from this field.
    _messageText = text;
    showMessageDialog();
}

void WindowLayer::showMessageDialog()
{
    if (_messageBox) return;
    MessageDialogLayer* box = MessageDialogLayer::create();
    if (!box) return;
    box->setScale(0);
    if (_messageBoxTag >= 0) box->setTag(_messageBoxTag);
    // The length is in bytes, so a character of several bytes counts more than once.
    box->setMessage(_messageText, static_cast<int>(_messageText.size()));
    addChild(box, _messageBoxZ);
    _messageBox = box;
    box->runAction(Sequence::create(ScaleTo::create(kMessageStepSeconds, uiScale * kPopPeak),
                                    ScaleTo::create(kMessageStepSeconds, uiScale * kPopupScale), nullptr));
}

void WindowLayer::closeMessageDialog()
{
    // _messageBox stays set until the closing sequence ends, so a text that arrives during the
    // animation is queued and not shown over the shrinking box.
    if (!_messageBox) return;
    // One closing sequence, however often the close is asked for.
    _messageBox->stopAllActions();
    // Stopping the actions may have cut the pop-in short, so the box first goes to its resting
    // size from whatever scale it had reached.
    _messageBox->runAction(Sequence::create(ScaleTo::create(kMessageStepSeconds, uiScale * kPopupScale),
                                            ScaleTo::create(kMessageStepSeconds, 0.0f),
                                            CallFuncN::create([this](Node* box) { onMessageDialogClosed(box); }),
                                            nullptr));
}

void WindowLayer::onMessageDialogClosed(Node*)
{
    if (_messageBox) {
        _messageBox->removeFromParentAndCleanup(true);
        // Must be null before the next text is shown, or showMessage would find a box up and put
        // the text back in the queue.
        _messageBox = nullptr;
    }
    _messageText.clear();
    showNextQueuedMessage();
}

void WindowLayer::showNextQueuedMessage()
{
    if (_queuedMessages.empty()) return;
    // Taken off the queue before it is shown. One text leaves per closed box, in order of arrival.
    std::string next = std::move(_queuedMessages.front());
    _queuedMessages.pop_front();
    showMessage(next);
}

// --- popups ----------------------------------------------------------------------------------

bool WindowLayer::hostPopup(Node* window, int tag, int popupZ, float peak, float rest, float closePeak)
{
    // The tag is the key for finding a popup, so a second window with an open tag is refused. A
    // refused window is left untouched.
    if (!window || getPopup(tag)) return false;
    window->setScale(0);
    window->setTag(tag);
    addChild(window, popupZ);
    // Keeps the pointer in _popups valid even if the window is taken off its parent elsewhere.
    window->retain();
    _popups.push_back({window, closePeak > 0 ? closePeak : peak});
    // With uiScale 2 and the default factors, the window grows from 0 to 2.3 in 0.2 seconds and
    // settles at 2.2 in 0.1.
    window->runAction(Sequence::create(ScaleTo::create(kPopInSeconds, uiScale * peak),
                                       ScaleTo::create(kSettleSeconds, uiScale * rest), nullptr));
    _popupOpen = 1;
    return true;
}

void WindowLayer::refreshOpenWindow(int tag)
{
    for (Node* screen : screensOnScene()) {
        auto* window = dynamic_cast<WindowLayer*>(screen);
        if (!window) continue;
        // On each screen the screen itself is tried before its popups, and the search ends at the
        // first match.
        if (window->getTag() == tag) {
            window->refreshFromRecord();
            return;
        }
        // The cast also covers null: no popup of that tag, or one that is not a WindowLayer, lets
        // the search go on to the next screen.
        if (auto* hosted = dynamic_cast<WindowLayer*>(window->getPopup(tag))) {
            hosted->refreshFromRecord();
            return;
        }
    }
}

Node* WindowLayer::getPopup(int tag) const
{
    for (const HostedPopup& p : _popups)
        if (p.window->getTag() == tag && p.window->getParent() == this) return p.window;
    return nullptr;
}

bool WindowLayer::hasPopupOtherThan(int tag) const
{
    for (const HostedPopup& p : _popups)
        if (p.window->getTag() != tag && p.window->getParent() == this) return true;
    return false;
}

// The windows stay children while they shrink, so getPopup still finds them and hostPopup refuses
// their tags until they are removed.
void WindowLayer::closePopups()
{
    for (const HostedPopup& p : _popups) {
        p.window->stopAllActions();
        // Each window has its own sequence and callback, but the first callback to run removes
        // them all; the clean-up then cancels the sequences of the others.
        p.window->runAction(Sequence::create(ScaleTo::create(kCloseStepSeconds, uiScale * p.closePeak),
                                             ScaleTo::create(kCloseStepSeconds, 0.0f),
                                             CallFuncN::create([this](Node* w) { onPopupsClosed(w); }), nullptr));
    }
}

void WindowLayer::onPopupsClosed(Node*)
{
    removePopups();
    _popupOpen = 0;
}

void WindowLayer::removePopups()
{
    // Taken out first: a window's exit may ask this host for its windows.
    std::vector<HostedPopup> popups;
    popups.swap(_popups);
    for (HostedPopup& p : popups) {
        // A window that has already left this host only loses the reference taken in hostPopup.
        if (p.window->getParent() == this) p.window->removeFromParentAndCleanup(true);
        p.window->release();
    }
}

// Only makes the window; showing it takes a separate hostPopup call by the caller.
Node* WindowLayer::makeFeatureWindow(int tag, bool* flatPopIn)
{
    const FeatureWindowRegistry::Entry* entry = FeatureWindowRegistry::getInstance().find(tag);
    if (!entry) {
        // The insert succeeds only the first time for a tag, which limits this log to one line per
        // feature.
        if (_featuresLogged.insert(tag).second) log("screen %d: feature %d has no window yet", getTag(), tag);
        return nullptr;
    }
    Node* window = entry->create(*this, uiScale * kPopupScale);
    if (!window) {
        log("screen %d: the window of feature %d could not be built", getTag(), tag);
        return nullptr;
    }
    // Written only on success, so the caller should give the flag a value beforehand.
    if (flatPopIn) *flatPopIn = entry->popIn == FeatureWindowRegistry::PopIn::Flat;
    return window;
}

void WindowLayer::setPopupScale(float scale)
{
    _popupScale = scale;
    // addScaledList only stores a list, so one added after this call keeps its former scale until
    // the next call.
    for (CellListCtronller* list : _scaledLists) list->setPopupScale(scale);
}

// --- chat preview ----------------------------------------------------------------------------

void WindowLayer::onChatMessage()
{
    // The chat window is a WindowLayer too and handles the message through its own override or
    // this same method; then the host's preview follows.
    if (auto* chat = getPopupAs<WindowLayer>(kScreenChatDialog)) chat->onChatMessage();
    refreshChatBoard();
}

void WindowLayer::showDimmer(int z)
{
    if (_dimmer) {
        _dimmer->setVisible(true);
        return;
    }
    // The z of the first successful call stays in force. If the picture cannot be loaded the
    // pointer stays null, and the next call tries again.
    _dimmer = Sprite::create("blockbk.png");
    if (!_dimmer) return;
    _dimmer->setScale(uiScale);
    _dimmer->setPosition(fromCentre(0, 0));
    addChild(_dimmer, z);
}

void WindowLayer::hideDimmer()
{
    if (_dimmer) _dimmer->setVisible(false);
}

void WindowLayer::buildChatPreview(int frameZ, int boardZ)
{
    const float u = uiScale;
    Sprite* frame = Sprite::create("SandUI/sandbox_button_dialog_box.png");
    if (!frame) return;
    const Size box = frame->getContentSize();
    frame->setScale(u);
    // The sprite is placed by its centre. At scale 1 a 400 by 100 frame goes to (200, 55), so its
    // left edge is at 0 and its bottom edge at 5.
    frame->setPosition(Vec2(u * box.width / 2, u * (box.height / 2 + 5)));
    addChild(frame, frameZ);
    _chatBox = frame;
    const Size boardSize((box.width - 90) * u, box.height * u);
    ChatBoardLayer* board = ChatBoardLayer::create(boardSize);
    // The frame stays without a board, and refreshChatBoard then does nothing.
    if (!board) return;
    board->setMinRows(3);
    board->setAnchorPoint(Vec2::ZERO);
    board->setScale(u);
    // For the same 400 by 100 frame at scale 1 the board is 310 wide and starts at x = 45 + (200 -
    // 155) = 90, so it ends at the frame's right edge, 400; its bottom is at 55 - 50 = 5.
    board->setPosition(Vec2(45 * u + (frame->getPositionX() - boardSize.width / 2) * u,
                            (frame->getPositionY() - boardSize.height / 2) * u));
    addChild(board, boardZ);
    _chatBoard = board;
}

MenuButtonSprite* WindowLayer::addChatButton(int z)
{
    MenuButtonSprite* button = MenuButtonSprite::create("SandUIMore/sandbox_button_dialog.png");
    if (!button) return nullptr;
    button->setAnchorPoint(Vec2::ZERO);
    button->setScale(uiScale);
    button->setPosition(Vec2(5, 12 * uiScale));
    // Not added to the pad, so its touches do not arrive through onButton.
    addChild(button, z);
    return button;
}

void WindowLayer::refreshChatBoard()
{
    if (!_chatBoard) return;
    // Refills from scratch, so lines are not doubled and those gone from the list disappear. Every
    // addMessage reloads the table, so n lines cost n + 1 reloads.
    _chatBoard->clearMessages();
    for (const _MessageInfo& m : recentChatList) _chatBoard->addMessage(m.text, m.name, m.kind);
}
