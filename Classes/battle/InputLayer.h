// The battle's head-up display and input: the joystick, the attack, skill and item buttons with
// their cool-down masks, the HP rings, the radar, the pause button, the score and the quick-chat
// panel. It turns the stick and the touches into control commands (sendControlCommand, the one
// place where the local player's input becomes a battle command), and at the end shows the
// banner and the result screen.
//
// The battle scene adds it at tag kTagBattleInput above the battle layer and calls buildHud
// once the battle has loaded. It reaches the battle layer only through BattleLayerInterface,
// found in the running scene at each use; every step that needs it is skipped without one.
//
// One class over several files: InputLayer.cpp (creation and the HUD's construction),
// InputLayerTouches.cpp (the frame's stick reading and the touches), InputLayerCommands.cpp
// (the command gates, the offline and online branches, the move repeat) and InputLayerHud.cpp
// (the refresh operations, start and end, the result, the quick chat).
#pragma once
#include <cstdint>
#include <vector>

#include "battle/BattleHud.h"
#include "cocos2d.h"
#include "entities/InputLayerInterface.h"
#include "entities/IronmaulBlood.h"
#include "entities/PlayButtonSprite.h"
#include "shell/BaseLayer.h"

class BattleLayerInterface;
class BattleResultLayer;
class BattleStatusSprite;
class BossBloodSprite;
class ButtonSprite;
class CellListCtronller;
class DialogLayer;
class HudStatPanel;
class JoyStickCtrl;
class RadarSprite;
class TankSprite;

class InputLayer : public BaseLayer, public InputLayerInterface, public BattleHud {
public:
    // The repeat that sends the second half of a direction change runs on the hero with this tag.
    static constexpr int moveRepeatActionTag = 9988;
    static constexpr float kMoveRepeatSeconds = 0.02f;
    // From the start effect to the first input.
    static constexpr float kStartDelaySeconds = 4.0f;
    static constexpr float kResultDelaySeconds = 1.5f;
    // The attack button of bomb mode, and of a lifted hero.
    static constexpr int kBombItemId = 500;
    static constexpr int kLiftedAttackItemId = 400;
    // A skill or item of this id is refused while cloaked instead of breaking the cloak.
    static constexpr int kCloakKeepingValue = 143;
    static constexpr int kReadinessForAction = 20;
    static constexpr int kChatPanelWidth = 237;
    static constexpr int kChatPanelHeight = 348;

    CREATE_FUNC(InputLayer);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The stick, once active (see InputLayerTouches.cpp).
    void update(float dt) override;
    // A phrase of the quick-chat list: sends it. Returns 0.
    int onListCellTouched(int tag) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Joystick, buttons, HP rings, radar and pause; then the per-frame update runs.
    void buildHud() override;

    // A command of the local player: kind 1 to 10 (BattleEventKind), the weapon, skill or item
    // id, and the random arguments of a skill or item (may be null). Refused commands leave no
    // trace.
    void sendControlCommand(int kind, int value, const std::vector<int32_t>* arguments);
    // The second half of a direction change, 0.02 s after the stop.
    void onMoveRepeat(TankSprite* hero);
    // Whether the item of slot command 8, 9 or 10 may not be used now.
    bool isItemUseBlocked(int kind);
    static bool isHeroDisabled(const TankSprite* hero);

    // Screen directions (2 left, 3 right, 4 up, 5 down) as the battle of a team sees them: team
    // 0 looks at the field turned by 180 degrees, so left and right, up and down swap. Other
    // values pass unchanged.
    static int directionForTeam(int direction, int team);
    // The screen direction of a stick vector: its larger axis decides; 0 for a zero vector or
    // an exact diagonal.
    static int stickDirection(const cocos2d::Vec2& vector);

    // --- kept current by the battle (InputLayerHud.cpp) ---
    void playPvpStartEffect() override;
    void onStartEffectDone();
    // Monsters killed and monsters in the level.
    void showBattleScore(int killed, int total) override;
    void refreshItemButtons() override;
    void setItemButton(int index, int itemId, int count) override;
    void refreshAttackButtonIcon() override;
    void setEffectAttackIcon() override;
    void setBombAttackIcon();
    void setHeroBloodPercent(uint32_t playerIdLow, uint32_t playerIdHigh, float percent);
    // The same for the battle, which names the player by the whole id.
    void setHeroBloodPercent(int64_t playerId, float percent) override
    {
        setHeroBloodPercent(uint32_t(uint64_t(playerId)), uint32_t(uint64_t(playerId) >> 32), percent);
    }
    void clearRadar() override;
    void setRadarCenter(const cocos2d::Vec2& center) override;
    void setRadarPoint(int side, const cocos2d::Vec2& position, int kind) override;
    void showRadar(int flag) override;
    void addBossBloodBar(BossBloodSprite* bar) override;
    // 1 win, 2 lose.
    void showEndBanner(int kind) override;
    // The result screen 1.5 s from the first call; later calls change nothing.
    void scheduleBattleResult() override;
    void showBattleResult(cocos2d::Node* carrier);
    void resetLastMoveCommand() override { _lastMoveKind = 1; }
    void setAttackStat(int trend, int value) override;
    void setAttackValue(int value) override;
    void setSpeedStat(int trend, int value) override;
    void setSpeedValue(int value) override;
    void spectateNextAlly();

    // --- quick chat ---
    void createChatBox();
    void sendQuickChat(int phraseId);
    void hideChatPanel();
    void removeChatPanel();

    // What a player sees, for tests.
    JoyStickCtrl* getJoystick() const { return _joystick; }
    PlayButtonSprite* getAttackButton() const { return _attackButton; }
    PlayButtonSprite* getSkillButton() const { return _skillButton; }
    PlayButtonSprite* getItemButton(int index) const;
    const cocos2d::Vector<PlayButtonSprite*>& getButtons() const { return _buttons; }
    ButtonSprite* getPauseButton() const { return _pauseButton; }
    ButtonSprite* getChatButton() const { return _chatButton; }
    cocos2d::Sprite* getPauseBackdrop() const { return _pauseBackdrop; }
    cocos2d::ProgressTimer* getAttackMask() const { return _attackMask; }
    cocos2d::ProgressTimer* getSkillMask() const { return _skillMask; }
    const cocos2d::Vector<IronmaulBlood*>& getBloodBars() const { return _bloodBars; }
    RadarSprite* getRadar() const { return _radar; }
    BattleStatusSprite* getScore() const { return _score; }
    DialogLayer* getChatPanel() const { return _chatPanel; }
    CellListCtronller* getChatList() const { return _chatList; }
    BattleResultLayer* getResultLayer() const { return _resultLayer; }
    bool isActive() const { return _active; }
    bool isResultShown() const { return _resultShown; }
    bool isHudHidden() const { return _hudHidden; }
    bool isOwnSideFirst() const { return _ownSideFirst; }
    int getLastMoveKind() const { return _lastMoveKind; }
    int getPendingMoveKind() const { return _pendingMoveKind; }

private:
    InputLayer() = default;

    // HUD construction (InputLayer.cpp).
    void createJoystick();
    void createButtons();
    // The radial cool-down face over a button, centred; null without a picture.
    static cocos2d::ProgressTimer* addCooldownMask(PlayButtonSprite* button, cocos2d::Sprite* face, int z);
    // The button's command kind, place and scale (times uiScale); it joins the buttons in order.
    void placeActionButton(PlayButtonSprite* button, int type, const cocos2d::Vec2& position, float scale);
    void createAttackButton();
    void createSkillButton();
    PlayButtonSprite* createItemButton(int slot, const cocos2d::Vec2& position);
    void createChatButton();
    void createBloodBars();
    IronmaulBlood* addBloodBar(int heroId, int64_t playerId, float percent);
    void createRadarAndPause();

    // Touches (InputLayerTouches.cpp).
    void updateCooldownMasks(BattleLayerInterface* battle);
    void pressActionButtons(const cocos2d::Vec2& point);
    void releaseJoystick();
    void leaveBattle(BattleLayerInterface* battle);

    // Commands (InputLayerCommands.cpp). Each returns false when it drops the command.
    bool passesCommonGate(BattleLayerInterface* battle, int kind, cocos2d::Vec2* position);
    void runOffline(BattleLayerInterface* battle, int kind, int value, const cocos2d::Vec2& position);
    void runOnline(BattleLayerInterface* battle, int kind, int value, const std::vector<int32_t>* arguments,
                   const cocos2d::Vec2& position);
    // The status checks both branches share, in their order; the hero exists.
    bool passesStatusChecks(TankSprite* hero, int kind, int value);
    void scheduleMoveRepeat(BattleLayerInterface* battle, TankSprite* hero, int kind);

    // The icon path of a button image name from a table row.
    static std::string buttonIconPath(const std::string& imageName);
    void setAttackIconFromItem(int itemId);
    // The result screen over a dark backdrop (the first backdrop stays), both at the scale.
    void addResultScreen(const char* backdrop, float scale);

    int _pendingMoveKind = -1;
    DialogLayer* _chatPanel = nullptr;
    HudStatPanel* _statPanel = nullptr; // nothing creates it: the stat forwards change nothing
    cocos2d::Vector<PlayButtonSprite*> _buttons; // attack, skill, items 1 to 3, as created
    ButtonSprite* _pauseButton = nullptr;
    cocos2d::Sprite* _pauseBackdrop = nullptr;
    cocos2d::ProgressTimer* _attackMask = nullptr;
    cocos2d::ProgressTimer* _skillMask = nullptr;
    cocos2d::Size _winSize;
    bool _joystickMoving = false;
    int _lastMoveKind = 1; // 1 stopped, 0 just left its rest, 2 to 5 the screen direction sent last
    cocos2d::Vector<IronmaulBlood*> _bloodBars;
    RadarSprite* _radar = nullptr;
    bool _floatingMoved = false;
    JoyStickCtrl* _joystick = nullptr; // the creator's reference until onExit
    ButtonSprite* _chatButton = nullptr;
    PlayButtonSprite* _attackButton = nullptr;
    PlayButtonSprite* _itemButtons[3] = {};
    PlayButtonSprite* _skillButton = nullptr;
    bool _ownSideFirst = true;
    bool _hudHidden = false;
    BattleResultLayer* _resultLayer = nullptr;
    bool _resultShown = false;
    // Set by the first scheduleBattleResult: a second call during the delay would show a
    // second result screen.
    bool _resultScheduled = false;
    BattleStatusSprite* _score = nullptr;
    cocos2d::Sprite* _darkBackground = nullptr;
    CellListCtronller* _chatList = nullptr;
    bool _active = false;
};
