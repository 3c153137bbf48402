// The PvE world map (screen 35): seven terrains, each a chapter of stages. A tap on an open
// terrain opens the stage list over the map; the player's current main task decides how far the
// map is open (every terrain with no task, or with the "pveDebug" switch on). A back button
// returns to the town; a chat preview with its button sits in the bottom-left corner.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class MenuButtonSprite;

// The terrain (1 to 7) last tapped on the map; the stage list shows its stages.
extern int selectedTerrainId;

class FightChoiceLayer : public WindowLayer {
public:
    static constexpr int kTerrainCount = 7;
    static constexpr int kBackAction = 0;
    static constexpr int kChatPopupId = 8;
    static constexpr int kPopupZ = 100;
    static constexpr int kDimZ = 90;
    static constexpr int kMessageBoxZ = 101;
    static constexpr int kMapMusic = 9002;
    // The marks of a locked terrain, children of its button.
    static constexpr int kLockShadeZ = 10;
    static constexpr int kLockZ = 11;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(FightChoiceLayer);
    bool init() override;
    void onExit() override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // The terrain of the current task's stage: how many terrains are open (0 when unknown).
    static int computeUnlockedTerrainCount();
    // Whether terrain n (1 to 7) is closed to the player.
    bool isTerrainLocked(int terrain) const;
    int getUnlockedTerrainCount() const { return _unlockedTerrainCount; }
    // Shades and locks the closed terrains (once, in init).
    void buildStageButtons();
    // Every terrain button shown pressed goes back to normal (the stage list's close).
    void resetStageButtons();
    // 8 the chat window, 1 to 7 the stage list; then the dim background.
    void openPopup(int id);
    void showDimBackground() { showDimmer(kDimZ); }
    void onPopupsClosed(cocos2d::Node* sender) override;

    MenuButtonSprite* getChatButton() const { return _chatButton; }

protected:
    // Only the back button grows; a terrain shows pressed while its list is open.
    bool pressesButton(int actionId) const override { return actionId == kBackAction; }
    void onButton(int actionId) override;

private:
    FightChoiceLayer() = default;
    void buildMap();
    // An effect of the map at an offset from the centre, scaled to the screen.
    void addMapEffect(int effectId, float dx, float dy, int z);

    int _unlockedTerrainCount = 0;
    MenuButtonSprite* _chatButton = nullptr;
};
