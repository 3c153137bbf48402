// The role screen (screen 14): a player whose account has no role yet picks one of three heroes
// by its card, a sex and a role name (typed, or thrown by the dice from name.csv) and registers
// the role with the game server. The reply (dispatcher, login/LoginHandlers.cpp) takes the
// waiting box away and either switches to the town or says here that the name is taken.
//
// Its scene holds the event layer (z 1, tag 0, added by the scene registry), the background
// layer CreateRoleLayerBk (z 2, tag 15) and this layer (z 3, tag 14).
#pragma once
#include <functional>
#include <string>

#include "cocos2d.h"
#include "login/RoleNameParts.h"
#include "shell/PendingMessageLayer.h"
#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"
#include "ui/EditBox.h"

class DialogLayer;

class CreateRoleLayer : public PendingMessageLayer {
public:
    // Action ids of the buttons.
    static constexpr int kActionCard0 = 0;
    static constexpr int kActionEnter = 3;
    static constexpr int kActionDice = 4;
    static constexpr int kActionMale = 5;
    static constexpr int kActionFemale = 6;
    static constexpr int kHeroCount = 3;
    // The hero of card i is kFirstHeroId + i.
    static constexpr int kFirstHeroId = 100001;
    static constexpr int kNameMaxChars = 8;
    static constexpr float kHeroEffectSeconds = 8.0f;
    static constexpr int kWaitingZ = 30;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(CreateRoleLayer);
    ~CreateRoleLayer() override;
    bool init() override;
    void onExit() override;
    void update(float) override {}

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // --- boxes (the message box: PendingMessageLayer) ---
    void showWaiting();
    void hideWaiting() override;
    void onWaitingTimeout();

    // --- the screen ---
    void loadNameParts();
    void buildScreen();
    std::string makeRandomName() const;
    void selectHero(int index);
    // The first button with the action id: 1 pressed, 0 normal.
    void setButtonState(int actionId, int state);
    void playHeroEffect(float dt);
    // The enter button: checks the name and sends the role request.
    void requestRole();

    // The random numbers of the names; rand() (seeded from the clock when the screen opens)
    // unless a test hands in its own (an empty function restores rand()).
    static void setRandomSource(std::function<int()> source);
    // Seeds rand() from the clock and rand() itself, unless a test source is in place.
    static void seedRandom();

    const cocos2d::Vector<ButtonSprite*>& getButtons() const { return _pad.getButtons(); }
    ButtonSprite* getButton(int actionId) const { return _pad.find(actionId); }
    cocos2d::ui::EditBox* getNameBox() const { return _nameBox; }
    cocos2d::Label* getIntroduction() const { return _introduction; }
    cocos2d::Sprite* getFigure(int index) const { return index >= 0 && index < kHeroCount ? _figures[index] : nullptr; }
    cocos2d::Sprite* getSelectionFrame() const { return _selectionFrame; }
    int getSelectedIndex() const { return _selectedIndex; }
    int getSelectedHeroId() const { return _selectedHeroId; }
    int getSex() const { return _sex; }
    DialogLayer* getWaitingBox() const { return _waitingBox; }
    const RoleNameParts& getNameParts() const { return _nameParts; }

protected:
    CreateRoleLayer();

private:
    // (w/2 + x·s, h/2 + y·s)
    cocos2d::Vec2 at(float x, float y) const;
    ButtonSprite* addButton(const std::string& normal, const std::string& pressed, const cocos2d::Vec2& position,
                            float scale, int actionId);
    cocos2d::Sprite* addPicture(const std::string& name, const cocos2d::Vec2& position, float scale, int z);
    void addFigure(int index);
    void onButton(int actionId);

    int _sex = 0;
    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    RoleNameParts _nameParts;
    ButtonPad _pad{this}; // the enter button shows pressed; cards and sexes are tab rows
    cocos2d::Label* _introduction = nullptr;
    cocos2d::ui::EditBox* _nameBox = nullptr;
    cocos2d::Sprite* _figures[kHeroCount] = {};
    cocos2d::Sprite* _selectionFrame = nullptr;
    int _selectedIndex = 0;
    int _selectedHeroId = kFirstHeroId;
    DialogLayer* _waitingBox = nullptr;
};
