// The login screen (screen 11): it wipes what an earlier login left (the game state, the
// network, the rings), shows the title with its enter button, and runs the login road on its
// popups: the store account login or the account-server login dialog, the registration panel,
// the server panel and server list, the enter-game step, the waiting box with its 8-second
// time-out, the message box and the version prompt. The dispatcher calls the steps below when
// local network events and account replies arrive; it finds the screen by its tag.
//
// The file is split by concern: UserLoginLayer.cpp (the screen, its reset, the account
// connection, waiting and message boxes, the version prompt, the store login),
// UserLoginLayerRegistration.cpp (the registration panel and one-key registration) and
// UserLoginLayerServers.cpp (the server panel, the server list and the enter-game step).
#pragma once
#include <string>

#include "cocos2d.h"
#include "shell/ButtonPad.h"
#include "shell/PendingMessageLayer.h"

class ButtonSprite;
class CellListCtronller;
class DialogLayer;
class LoginDialogLayer;

class UserLoginLayer : public PendingMessageLayer {
public:
    // Action ids of the popups of the login kind, and of the title's enter button.
    static constexpr int kActionServerList = 2000;
    static constexpr int kActionEnterGame = 2001;
    static constexpr int kActionVersionYes = 4001;
    static constexpr int kActionEnter = 5000;
    // The registration panel's menu items.
    static constexpr int kRegisterYes = 3000;
    static constexpr int kRegisterNo = 3001;
    // The registration form's boxes.
    static constexpr int kBoxName = 1002;
    static constexpr int kBoxPassword = 1003;
    static constexpr int kBoxPasswordAgain = 1004;
    static constexpr int kBoxFourth = 1005;
    // The server panel's label.
    static constexpr int kServerLabelTag = 5000;

    // The screen's scene: the layer at z 2 with tag 11 (the registry adds the event layer).
    static cocos2d::Scene* createScene();
    CREATE_FUNC(UserLoginLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    int onListCellTouched(int tag) override;
    void onButtonAction(int actionId) override;

    // --- boxes ---
    void showEnterButton();
    void showWaiting();
    void hideWaiting() override;
    // Keeps the address of a newer client version and shows the prompt with it; the address
    // is shown, never opened.
    void showVersionUpdatePrompt(const std::string& address);

    // --- panels ---
    void showLoginDialog();
    void hideLoginDialog();
    void refillLoginDialog();
    void clearPanels();
    void closePanel();
    void slideOutPanel() {}
    void openStoreLogin();

    // --- account server ---
    // Logs in with the saved account over a new account connection (mode 0).
    void connectAccountServer();
    // Connected in mode 0: sends the saved account's login.
    void saveAndLogin();
    // Connects in the mode with the waiting box up; when no thread can start, the connection
    // failure is shown at once.
    bool startAccountConnection(int mode);

    // --- registration (UserLoginLayerRegistration.cpp) ---
    void showRegisterPanel();
    void onRegisterMenu(int itemTag);
    void submitRegistration();
    void saveRegisteredAccount();
    void sendOneKeyRegister();

    // --- game servers (UserLoginLayerServers.cpp) ---
    void showServerPanel();
    void showServerList();
    void selectServer(int rowId);
    void removeServerList();
    void enterGame();

    // What a player sees, for tests and the dispatcher's handlers.
    DialogLayer* getWaitingBox() const { return _waitingBox; }
    DialogLayer* getServerPanel() const { return _serverPanel; }
    DialogLayer* getServerListPopup() const { return _serverListPopup; }
    DialogLayer* getRegisterPanel() const { return _registerPanel; }
    DialogLayer* getVersionPrompt() const { return _versionPrompt; }
    LoginDialogLayer* getLoginDialog() const { return _loginDialog; }
    CellListCtronller* getServerList() const { return _serverList; }
    ButtonSprite* getEnterButton() const { return _enterButton; }
    const std::string& getUpdateAddress() const { return _updateAddress; }

protected:
    UserLoginLayer();

private:
    void resetLoginState();
    void buildTitle();
    void preloadSounds();
    void removeWaiting();
    void showConnectionFailed();
    void finishStoreLogin();
    // Lower-left position that centres a popup of this size scaled by uiScale.
    cocos2d::Vec2 centredPosition(const cocos2d::Size& size) const;
    // Adds a popup scaled by uiScale, anchored at its lower-left corner, centred.
    void addCentredPopup(cocos2d::Node* popup, const cocos2d::Size& size, int z);
    // Takes a popup out with its children and its running actions; the pointer becomes null.
    template <class T>
    static void removePopup(T*& popup)
    {
        if (!popup) return;
        T* node = popup;
        popup = nullptr;
        node->removeAllChildren();
        node->removeFromParentAndCleanup(true);
    }
    // The server.csv row of the id into the server globals and the saved settings; false
    // (nothing changed) when there is no such row.
    bool chooseServerRow(int rowId);

    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    DialogLayer* _serverPanel = nullptr;
    DialogLayer* _serverListPopup = nullptr;
    DialogLayer* _waitingBox = nullptr;
    DialogLayer* _registerPanel = nullptr;
    LoginDialogLayer* _loginDialog = nullptr;
    DialogLayer* _versionPrompt = nullptr;
    CellListCtronller* _serverList = nullptr;
    std::string _registeredName;
    std::string _registeredPassword;
    bool _listClosing = false;
    std::string _updateAddress;
    ButtonSprite* _enterButton = nullptr; // a child, in the pad while shown
    ButtonPad _pad{this};
};
