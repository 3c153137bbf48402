// The town overlay (tag 42 over the town's sand table): the host of every feature window of the
// town and of its waiting box, message box and floating signs; the player panel, the side
// buttons, the chat preview, the two sliding menu bars and the scrolling system notice.
//
// A feature opens by its tag (openFeature): the click, the guide step, the level gate of
// build.csv, then the window (from FeatureWindowRegistry) popping in over a dimmer, or the scene
// of the arena room list or the stage choice. A feature whose window is not built opens nothing
// and says so once in the log. While a blocking window or the message box is up the town below
// takes no touches (isBusy); the sign-in window (48) leaves the town pressable.
//
// Files: MainMenuExtLayer.cpp (windows and boxes), MainMenuExtLayerPanel.cpp (the standing
// content and the touches).
#pragma once
#include <string>
#include <vector>

#include "cocos2d.h"
#include "common/ScreenId.h"
#include "windows/WindowLayer.h"

class MenuButtonLayer;
class MenuButtonSprite;
class NumberSprite;

// Asks the shop window to open on its props tab; the overlay sets it back to 0 when it opens.
extern int shopOpensOnProps;

class MainMenuExtLayer : public WindowLayer {
public:
    static constexpr int kPopupZ = 100;
    static constexpr int kDimZ = 90;
    static constexpr int kMessageBoxZ = 300;
    static constexpr int kLevelSignZ = 50;
    static constexpr int kGemSignZ = 120;
    static constexpr int kNoticeTag = 9999;
    static constexpr int kServicePanelCloseTag = 44;
    static constexpr int kQuickBattleMapId = 2001;
    // The waiting kind of a challenge sent to another player.
    static constexpr int kChallengeWaitingKind = 1;
    static constexpr int kChallengeWaitingEffectId = 1107;
    // Side button action ids.
    static constexpr int kActionSignIn = 100;
    static constexpr int kActionWeeklyGift = 101;
    static constexpr int kActionSpecialOffers = 102;
    static constexpr int kActionOnlineGift = 103;
    static constexpr int kActionHelp = 104;
    static constexpr int kActionShopProps = 105;
    static constexpr int kActionOnlinePlayers = 106;

    CREATE_FUNC(MainMenuExtLayer);
    bool init() override;
    void onExit() override;

    // --- windows ---
    void openFeature(int tag) override;
    void closeAllPopups() override { closePopups(); }
    void onPopupsClosed(cocos2d::Node* sender) override;
    // 1 while a window that blocks the town, or the message box, is up.
    bool isBusy() const { return _popupOpen != 0; }
    void showDimBackground() { showDimmer(kDimZ); }
    // Also forgets the waiting box's flag.
    void hideDimBackground() override;
    // The open window of a feature, for the dispatcher; null when it is not open.
    cocos2d::Node* getFeatureWindow(int tag) const { return getPopup(tag); }

    // --- boxes and signs ---
    // The waiting box with a kind: 1 waits for a challenged player (its own effect, and a text
    // when nobody answers).
    void showChallengeWaiting(int kind) override;
    void removeWaiting(cocos2d::Node* box) override { onWaitingTimeout(box); }
    void onWaitingTimeout(cocos2d::Node* box);
    // The box opens as feature 66; a text that comes while one is up waits for it (the family).
    void showMessageDialog() override { openFeature(kScreenMessageDialog); }
    void closeMessageDialog() override;
    void showLevelLockTip(int requiredLevel);
    void showGemReward(int amount) override;

    // --- standing content (MainMenuExtLayerPanel.cpp) ---
    void buildButtons();
    void buildPlayerPanel();
    void refreshPlayerPanel() override;
    void refreshHeroPortrait();
    void refreshChatBox() { refreshChatBoard(); }
    void showNotice() override;
    void restartNotice(cocos2d::Node* label);
    void toggleButtonBar();
    void onMenuBarButton(int cellId);
    void showServicePanel();
    void onServicePanelClose(cocos2d::Ref* sender);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // --- badges and challenge invitations (MainMenuExtLayerBadges.cpp) ---
    static constexpr int kBadgeFrames = 120;
    static constexpr int kBadgeEffectId = 953;
    static constexpr int kBarToggleBadge = 999;
    static constexpr int kInvitationZ = 200;
    // In the town scene the invitation sits above the guide layer (z 4), whose dimmer swallows
    // every touch off its spotlight: under it a new player could neither answer nor go on.
    static constexpr int kInvitationSceneZ = 5;
    static constexpr int kAcceptTag = 10;
    static constexpr int kRefuseTag = 11;
    // Every frame: the badge pass every 120 frames, and a pending invitation picked up.
    void update(float dt) override;
    void refreshBadges();
    int hasBadge(int badgeId) const;
    int removeBadge(int badgeId) override;
    void showChallengeInvitation();
    void onChallengeAnswer(cocos2d::Ref* item);
    DialogLayer* getInvitationDialog() const { return _invitationDialog; }
    const std::vector<cocos2d::Node*>& getBadges() const { return _badgeList; }

    // What a player sees, for tests.
    ButtonSprite* getBarToggleButton() const { return _barToggleButton; }
    MenuButtonSprite* getChatButton() const { return _chatButton; }
    MenuButtonLayer* getMenuBar1() const { return _menuBar1; }
    MenuButtonLayer* getMenuBar2() const { return _menuBar2; }
    const cocos2d::Vec2& getMenuBar1ShownPos() const { return _menuBar1ShownPos; }
    const cocos2d::Vec2& getMenuBar2ShownPos() const { return _menuBar2ShownPos; }
    cocos2d::Sprite* getHeroPortrait() const { return _heroPortrait; }
    cocos2d::Sprite* getVipBadge() const { return _vipBadge; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getLevelLabel() const { return _levelLabel; }
    cocos2d::Label* getValueLabel5() const { return _valueLabel5; }
    cocos2d::Label* getValueLabel38() const { return _valueLabel38; }
    cocos2d::Label* getValueLabel37() const { return _valueLabel37; }
    cocos2d::Label* getNoticeLabel() const { return _noticeLabel; }
    DialogLayer* getServicePanel() const { return _servicePanel; }
    // The floating sign (level lock or gem reward) shown last, while it rises; null once gone.
    NumberSprite* getFloatingSign() const { return _floatingSign; }

protected:
    // The side buttons, the help and the online players grow under a finger; the props shop
    // button only takes the touch.
    bool pressesButton(int actionId) const override;
    void onButton(int actionId) override;

private:
    MainMenuExtLayer() = default;
    // Opens the window of a registered feature; false when it has none or it failed.
    bool openFeatureWindow(int tag);
    // A window other than the sign-in window is open.
    bool blockingWindowOpen() const;
    // The floating number with its picture(s), rising and fading away.
    void showFloatingSign(int number, bool levelLock);
    MenuButtonLayer* makeMenuBar(const cocos2d::Size& size, int direction, const char* background,
                                 const cocos2d::Vec2& shownPos, const cocos2d::Vec2& hiddenOffset);
    void addBarCell(MenuButtonLayer* bar, const char* image, int id);
    void slideBars(bool shown);

    ButtonSprite* _barToggleButton = nullptr;
    MenuButtonSprite* _chatButton = nullptr;
    MenuButtonLayer* _menuBar1 = nullptr;
    MenuButtonLayer* _menuBar2 = nullptr;
    cocos2d::Vec2 _menuBar1ShownPos;
    cocos2d::Vec2 _menuBar2ShownPos;
    cocos2d::Sprite* _heroPortrait = nullptr;
    cocos2d::Sprite* _vipBadge = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _levelLabel = nullptr;
    cocos2d::Label* _valueLabel5 = nullptr;
    cocos2d::Label* _valueLabel38 = nullptr;
    cocos2d::Label* _valueLabel37 = nullptr;
    cocos2d::Label* _noticeLabel = nullptr;
    DialogLayer* _servicePanel = nullptr;
    NumberSprite* _floatingSign = nullptr; // a child while it rises
    int _frameCounter = 0;
    std::vector<cocos2d::Node*> _badgeList; // each holds its creator's reference until removed
    unsigned char _invitationOpen = 0;
    DialogLayer* _invitationDialog = nullptr; // a child while shown
};
