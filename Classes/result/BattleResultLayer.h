// The end-of-battle result screen, for every game type: what the battle earned (experience and
// points bars that roll up, rewards, or the training score), the players of the room, the
// "new" badges of content the player's new level unlocked, and the way back to the lobby screen
// that fits the game type. The battle's input layer adds it (tag kTagBattleResult) over a dark
// background and scales it by uiScale, so every position here is an unscaled offset from the
// window centre. It never removes itself: it leaves by a scene switch, which ends the battle
// scene with it.
//
// The logic (targets, seats, start values, roll-up, rows, rewards, unlocks) is
// BattleResultModel's; this layer builds the nodes and hands the model its touches and frames.
// The panel and the rows are built in BattleResultPanel.cpp.
#pragma once
#include <string>

#include "cocos2d.h"
#include "result/BattleResultModel.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"

class ButtonSprite;
struct ResultRow;

class BattleResultLayer : public BaseLayer {
public:
    // The level-up effect that plays each time the experience bar fills.
    static constexpr int kLevelUpEffectId = 948;
    // A PvP room result goes back to the room by itself after this long.
    static constexpr float kAutoReturnSeconds = 5.0f;

    CREATE_FUNC(BattleResultLayer);
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // One roll-up tick (every second frame).
    void update(float dt) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // The timer's end: a PvP room result goes back to the room; other types wait for the button.
    void autoReturn(cocos2d::Node* sender);
    // Raises the town's "new" badges for what became available between the level at the
    // battle's start and newLevel.
    void markNewUnlocks(int newLevel);

    // The panel of the current game type: background, return button, rows, bars and texts,
    // rewards or the training score; it starts the roll-up.
    void buildPanel();
    // The bars and texts of a lost PvE stage, from the player record; nothing rolls.
    void buildPlayerStandingBars();
    // One row per player of the battle.
    void buildPlayerRows();

    // What a player sees, for tests.
    const BattleResultModel& getModel() const { return _model; }
    const cocos2d::Vector<ButtonSprite*>& getButtons() const { return _pad.getButtons(); }
    cocos2d::ProgressTimer* getExpBar() const { return _expBar; }
    cocos2d::ProgressTimer* getPointsABar() const { return _pointsABar; }
    cocos2d::ProgressTimer* getPointsBBar() const { return _pointsBBar; }
    cocos2d::Label* getExpLabel() const { return _expLabel; }
    cocos2d::Label* getPointsALabel() const { return _pointsALabel; }
    cocos2d::Label* getPointsBLabel() const { return _pointsBLabel; }
    const cocos2d::Size& getWinSize() const { return _winSize; }

private:
    BattleResultLayer();

    // The return button's work for the current game type.
    void returnToLobby();
    // A point of the screen from its offset to the window centre.
    cocos2d::Vec2 at(float x, float y) const;

    // Panel pieces (BattleResultPanel.cpp).
    void buildFrame();
    void buildStanding();
    void buildStandingBars();
    void buildRewards();
    void buildTrainingScore();
    void addRow(const ResultRow& row);
    cocos2d::ProgressTimer* addBar(const char* image, const cocos2d::Vec2& offset);
    cocos2d::Label* addBarText(const cocos2d::Vec2& offset);
    void addTrainingDigits(const std::string& text, float x, float y, float scale);
    void showExp();
    void showPointsA();
    void showPointsB();
    void playLevelUpEffect();

    cocos2d::Size _winSize;
    ButtonPad _pad{this}; // the return button; every touch is taken
    cocos2d::ProgressTimer* _pointsABar = nullptr;
    cocos2d::ProgressTimer* _pointsBBar = nullptr;
    cocos2d::ProgressTimer* _expBar = nullptr;
    cocos2d::Label* _pointsBLabel = nullptr;
    cocos2d::Label* _pointsALabel = nullptr;
    cocos2d::Label* _expLabel = nullptr;
    BattleResultModel _model;
};
