// The settings window (window 54 of the town): music and effects volume, the battle joystick's
// size, its style (analog stick or four-arrow pad) and whether it floats to the finger. Moves
// and ticks change the player's options (net/GameGlobals.h) at once; the close button stores
// them on the game server and asks the town overlay to close its windows.
//
// The town's window family opens it: GameSettingLayer::create, added to the overlay and scaled
// (positions here are offsets from the window centre in design units; the opener scales the
// whole window). It swallows every touch while it is open.
#pragma once
#include "cocos2d.h"
#include "extensions/cocos-ext.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"


class GameSettingLayer : public BaseLayer {
public:
    // Action ids of the buttons.
    static constexpr int kActionClose = 0;
    static constexpr int kTickAnalog = 3;
    static constexpr int kTickArrows = 4;
    static constexpr int kTickFixed = 5;
    static constexpr int kTickFloating = 6;
    static constexpr int kMusicSliderTag = 100;
    static constexpr int kEffectsSliderTag = 101;
    static constexpr int kMinJoystickPercent = 20;
    static constexpr int kMaxJoystickPercent = 100;

    CREATE_FUNC(GameSettingLayer);
    ~GameSettingLayer() override;
    bool init() override;
    void onExit() override;
    void update(float) override {}

    void onSliderChanged(cocos2d::Ref* slider, cocos2d::extension::Control::EventType event);
    void onJoystickSizeChanged(cocos2d::Ref* slider, cocos2d::extension::Control::EventType event);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // The chosen style tick and floating tick pressed, the others of their rows normal.
    void refreshTicks();

    // The joystick size in points for a size in percent at the screen scale.
    static int joystickSizeFor(float scale, int percent);

    const cocos2d::Vector<ButtonSprite*>& getButtons() const { return _pad.getButtons(); }
    ButtonSprite* getButton(int actionId) const { return _pad.find(actionId); }
    cocos2d::extension::ControlSlider* getMusicSlider() const { return _musicSlider; }
    cocos2d::extension::ControlSlider* getEffectsSlider() const { return _effectsSlider; }
    cocos2d::extension::ControlSlider* getJoystickSlider() const { return _joystickSlider; }
    int getStyleTick() const { return _styleTick; }
    int getFloatingTick() const { return _floatingTick; }

protected:
    GameSettingLayer();

private:
    cocos2d::extension::ControlSlider* addSlider(const cocos2d::Vec2& offset);
    void addTick(int actionId, const cocos2d::Vec2& offset);
    void onButton(int actionId);
    void close();

    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    ButtonPad _pad{this}; // the close button grows; the ticks are two tab rows
    cocos2d::extension::ControlSlider* _musicSlider = nullptr;
    cocos2d::extension::ControlSlider* _effectsSlider = nullptr;
    cocos2d::extension::ControlSlider* _joystickSlider = nullptr;
    int _styleTick = kTickArrows;
    int _floatingTick = kTickFixed;
};
