// The one family every lobby, town and shop screen and every feature window is built on, so a
// screen's own file holds only its content (what it lays out, what its buttons do):
//   - the scene factory (createSceneWith) and the init skeleton (initWindow);
//   - the buttons: a button pad (shell/ButtonPad) pressed by the touch pattern, the guide hook;
//   - the waiting box (showWaiting, hideWaiting, its time-out) and showHostWaiting for a
//     window that borrows its host's box;
//   - the message box (showMessage), whose texts wait their turn instead of being lost;
//   - popup hosting: windows over the host with their pop-in, closePopups, the open windows
//     by tag, the open window of a class whichever host holds it (findOpenWindow, for the
//     dispatcher's reply handlers), and the scale handed to a window's lists;
//   - the chat preview refilled from the recent chat lines.
// Positions are the window size's (read in initWindow); everything runs on the main thread.
#pragma once
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"
#include "shell/ScreenLookup.h"

class CellListCtronller;
class ChatBoardLayer;
class DialogLayer;
class MenuButtonSprite;
class MessageDialogLayer;

class WindowLayer : public BaseLayer {
public:
    static constexpr int kClickSound = 9200;
    static constexpr int kWaitingBoxKind = 29;
    static constexpr int kWaitingEffectId = 1102;
    static constexpr int kWaitingBoxZ = 200;
    // A window shows at uiScale x this; the pop-in overshoots to uiScale x kPopPeak.
    static constexpr float kPopupScale = 1.1f;
    static constexpr float kPopPeak = 1.15f;
    // Texts beyond this many waiting behind an open message box are dropped (logged).
    static constexpr size_t kMessageQueueLimit = 10;

    // The scene of a screen: the screen at z 2 tagged with its id, and the guide at z 3 where
    // the guide may run. The registry adds the event layer. Null when the screen fails.
    template <class Screen>
    static cocos2d::Scene* createSceneWith(int screenId, bool guided)
    {
        Screen* screen = Screen::create();
        if (!screen) return nullptr;
        return wrapInScene(screen, screenId, guided);
    }

    ~WindowLayer() override;
    void onEnter() override;
    void onExit() override;

    // The touch pattern, the button pad's walk: began presses the first button under the finger
    // whose id the screen presses (pressesButton) and claims the touch (every touch unless the
    // screen set its pad to claim only touches on a button); a move off the button lets its look
    // go; ended acts for the first button under the finger (guide hook, then onButton).
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Waiting box: one at a time, modal, effect 1102, gone after waitingSeconds by itself.
    virtual void showWaiting();
    // The time-out of the box (its own action).
    virtual void removeWaiting(cocos2d::Node* box);
    void hideWaiting() override;
    DialogLayer* getWaitingBox() const { return _waitingBox; }
    // The waiting box of whichever host holds the window: the town overlay, the room or the
    // arena room list; nothing when none is present.
    static void showHostWaiting();
    // The waiting box of a kind; the town overlay gives the wait for a challenged friend its own
    // look and time-out text.
    virtual void showChallengeWaiting(int kind) { showWaiting(); }

    // Message box: shows the text, or, while a box is up, shows it after that box closed.
    void showMessage(const std::string& text) override;
    void showMessageDialog(const std::string& text) override { showMessage(text); }
    // Shows the stored text when no box is up.
    virtual void showMessageDialog();
    void closeMessageDialog() override;
    virtual void onMessageDialogClosed(cocos2d::Node* box);
    MessageDialogLayer* getMessageBox() const { return _messageBox; }
    const std::string& getMessageText() const { return _messageText; }
    size_t getQueuedMessageCount() const { return _queuedMessages.size(); }

    // Popups over this host.
    virtual void closePopups();
    virtual void onPopupsClosed(cocos2d::Node* sender);
    cocos2d::Node* getPopup(int tag) const;
    template <class T>
    T* getPopupAs(int tag) const
    {
        return dynamic_cast<T*>(getPopup(tag));
    }
    // A window other than the one of the tag is open.
    bool hasPopupOtherThan(int tag) const;
    bool isPopupOpen() const { return _popupOpen != 0; }
    // The first window of class T this host holds; null when none.
    template <class T>
    T* getPopupOfClass() const
    {
        for (const HostedPopup& p : _popups) {
            if (p.window->getParent() != this) continue;
            if (T* window = dynamic_cast<T*>(p.window)) return window;
        }
        return nullptr;
    }
    // The open window of class T whichever host of the running scene holds it (the town
    // overlay, a room, the room list, any window screen), or the screen itself when T is one;
    // null when none is open. A reply handler reaches its window with this one call.
    template <class T>
    static T* findOpenWindow()
    {
        for (cocos2d::Node* screen : screensOnScene()) {
            if (T* window = dynamic_cast<T*>(screen)) return window;
            if (auto* host = dynamic_cast<WindowLayer*>(screen)) {
                if (T* window = host->getPopupOfClass<T>()) return window;
            }
        }
        return nullptr;
    }

    // The open window of the tag (a hosted popup of a host in the running scene, or the screen
    // itself) shows the record again; nothing when it is not open. For the record's sync
    // handlers, which sit below the windows they refresh.
    static void refreshOpenWindow(int tag);
    // What refreshOpenWindow asks; windows that show a part of the record override it.
    virtual void refreshFromRecord() {}
    // Takes the town's "new" badge of a kind away (the town does; other screens have none), so a
    // window clears the badge of the town it was opened over without knowing the town.
    virtual void removeBuildingBadge(int kind) {}
    // What the feature windows and their reply handlers ask of the town overlay, found by its
    // tag from floors that cannot include it; the overlay implements them, other hosts ignore them.
    virtual void openFeature(int tag) {}
    // Takes the overlay's badge of a feature away (1 sign-in, 2 weekly gift, 3 special offers,
    // 4 online gift), once the server has answered its claim.
    virtual int removeBadge(int badgeId) { return 0; }
    virtual void showGemReward(int amount) {}
    virtual void refreshPlayerPanel() {}
    virtual void showNotice() {}
    virtual void hideDimBackground() {}

    // The scale the window is shown at; its lists take their touches by it.
    virtual void setPopupScale(float scale);
    float getPopupScale() const { return _popupScale; }

    // Chat preview: refilled from the recent chat lines; a chat reply refreshes it (and the
    // open chat window).
    virtual void onChatMessage();
    void refreshChatBoard();
    ChatBoardLayer* getChatBoard() const { return _chatBoard; }
    cocos2d::Sprite* getChatBox() const { return _chatBox; }
    cocos2d::Sprite* getDimmer() const { return _dimmer; }

    const cocos2d::Vector<ButtonSprite*>& getButtons() const { return _pad.getButtons(); }
    ButtonSprite* getButton(int actionId) const { return _pad.find(actionId); }
    const cocos2d::Size& getWinSize() const { return _winSize; }

protected:
    WindowLayer();

    // The init skeleton: base init, a one-by-one touch listener (swallowing as asked) bound to
    // this screen's handlers, the window size and visible origin.
    bool initWindow(bool swallowTouches = true);
    // A point of the window from its offset to the window centre.
    cocos2d::Vec2 fromCentre(float dx, float dy) const;

    // A button of three images with its action id at z, appended to the button list; null
    // (nothing added) when its picture cannot be loaded.
    ButtonSprite* addButton(const std::string& normal, const std::string& pressed, const std::string& third,
                            int actionId, const cocos2d::Vec2& position, int z = 10);
    // The feature window's close button "closeBtn.png" (action 0) at an offset from the centre.
    ButtonSprite* addCloseButton(float dx, float dy, int z = 10);
    // The window's picture at its centre, under everything (nothing when it cannot be loaded).
    void addBackground(const std::string& picture);
    // Which action ids the touch pattern presses on a touch's start (all by default).
    virtual bool pressesButton(int actionId) const { return true; }
    // The action of a button the touch ended on.
    virtual void onButton(int actionId) {}
    // Run the guide hook (a window's own button completes a control step) before onButton.
    void setButtonsAdvanceGuide(bool on) { _buttonsAdvanceGuide = on; }

    // Opens the waiting box with a kind and an effect; nothing while one is up.
    void openWaitingBox(int kind, int effectId);
    int getWaitingKind() const { return _waitingKind; }

    // Hosts a window: scale 0, its tag, at popupZ, the pop-in to uiScale x peak then x rest, the
    // popup-open flag set. False (nothing added) for a null window or a tag already open.
    // closePeak: the first step of the closing (peak unless given).
    bool hostPopup(cocos2d::Node* window, int tag, int popupZ, float peak = kPopPeak, float rest = kPopupScale,
                   float closePeak = 0);
    // Removes every hosted window at once (with clean-up) and forgets them.
    void removePopups();
    // Where the message box goes and its tag (-1: the box keeps its own).
    void setMessageBoxPlace(int z, int tag)
    {
        _messageBoxZ = z;
        _messageBoxTag = tag;
    }
    // A list whose touch area follows the popup scale.
    void addScaledList(CellListCtronller* list) { _scaledLists.push_back(list); }
    // The full-screen dimmer "blockbk.png" behind a host's windows: made on first use at z,
    // then only shown and hidden.
    void showDimmer(int z);
    void hideDimmer();
    // The chat box in the bottom-left corner with a three-row preview board in it, and the
    // chat button over it.
    void buildChatPreview(int frameZ, int boardZ);
    MenuButtonSprite* addChatButton(int z);
    // The registered window of a feature, made for this host and given the popup scale; null
    // when none is registered (logged once per host) or it could not be built. flatPopIn tells
    // the window pops in to uiScale without overshoot.
    cocos2d::Node* makeFeatureWindow(int tag, bool* flatPopIn = nullptr);

    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    ButtonPad _pad{this}; // the buttons pressed by the touch pattern
    unsigned char _popupOpen = 0;
    unsigned char _waitingShown = 0;
    std::string _messageText;

private:
    struct HostedPopup {
        cocos2d::Node* window; // retained while hosted
        float closePeak;
    };

    static cocos2d::Scene* wrapInScene(WindowLayer* screen, int screenId, bool guided);
    void showNextQueuedMessage();

    DialogLayer* _waitingBox = nullptr; // a child
    int _waitingKind = 0;
    MessageDialogLayer* _messageBox = nullptr; // a child
    std::deque<std::string> _queuedMessages;
    int _messageBoxZ = 300;
    int _messageBoxTag = 60;
    std::vector<HostedPopup> _popups;
    std::vector<CellListCtronller*> _scaledLists; // children of this window
    float _popupScale = 1.0f;
    ChatBoardLayer* _chatBoard = nullptr; // a child
    cocos2d::Sprite* _chatBox = nullptr;   // a child
    cocos2d::Sprite* _dimmer = nullptr;   // a child
    bool _buttonsAdvanceGuide = false;
    std::set<int> _featuresLogged; // features without a window, each logged once
};
