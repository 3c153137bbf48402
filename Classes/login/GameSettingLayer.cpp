/*
 * Shows the volume and joystick options and writes each change straight into the shared globals.
 * init sets the sliders and ticks from those globals; afterwards slider events go to
 * onSliderChanged or onJoystickSizeChanged, and tick touches go through the pad to onButton. The
 * sound engine follows a volume slider at once, while the configuration is sent only when close
 * runs.
 */
#include "login/GameSettingLayer.h"

#include "SimpleAudioEngine.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"

USING_NS_CC;
using cocos2d::extension::Control;
using cocos2d::extension::ControlSlider;

namespace {
constexpr int kSettingButtonZ = 10;
constexpr int kSliderZ = 100;
const char kTick[] = "SandUIMore/set_duigou_1.png";
const char kTickPressed[] = "SandUIMore/set_duigou_2.png";
} // namespace

GameSettingLayer::GameSettingLayer()
{
    _pad.setPresses([](int actionId) { return actionId == kActionClose; });
    _pad.setLook(ButtonPad::Look::kGrow);
    _pad.setOnRelease([this](int actionId) { onButton(actionId); });
}

GameSettingLayer::~GameSettingLayer() = default;

int GameSettingLayer::joystickSizeFor(float scale, int percent)
{
    // At scale 1.5 and 50 percent this is 240 * 0.5 = 120; the fraction is cut off. Dividing by
    // 100.0 matters, since whole-number division would give 0 below 100 percent.
    return static_cast<int>(static_cast<double>(scale * 160.0f) * (percent / 100.0));
}

bool GameSettingLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    setTag(kScreenGameSetting);
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();

    if (ButtonSprite* close = _pad.add(addWindowFrame("SandUIMore/set.png", "closeBtn.png", Vec2(252, 221))))
        close->setActionId(kActionClose);

    // The music slider hears its own first value, so opening the window applies the stored
    // music volume; the effects volume is applied only when its slider moves.
    _effectsSlider = addSlider(Vec2(42, 100));
    if (_effectsSlider) {
        _effectsSlider->setMinimumValue(0);
        _effectsSlider->setMaximumValue(1);
        _effectsSlider->setTag(kEffectsSliderTag);
        // Set before the handler is registered, so showing the stored volume raises no change.
        _effectsSlider->setValue(effectsVolume);
        _effectsSlider->addTargetWithActionForControlEvents(
            this, cccontrol_selector(GameSettingLayer::onSliderChanged), Control::EventType::VALUE_CHANGED);
    }
    _musicSlider = addSlider(Vec2(42, 37));
    if (_musicSlider) {
        _musicSlider->setMinimumValue(0);
        _musicSlider->setMaximumValue(1);
        _musicSlider->setTag(kMusicSliderTag);
        // Registered after both limits: setting a limit applies the slider's current value again
        // and raises the event, which would overwrite musicVolume with 0 before it is read below.
        _musicSlider->addTargetWithActionForControlEvents(
            this, cccontrol_selector(GameSettingLayer::onSliderChanged), Control::EventType::VALUE_CHANGED);
        _musicSlider->setValue(musicVolume);
    }
    addTick(kTickAnalog, Vec2(46, -35));
    addTick(kTickArrows, Vec2(198, -35));
    addTick(kTickFixed, Vec2(46, -97));
    addTick(kTickFloating, Vec2(198, -97));
    _joystickSlider = addSlider(Vec2(42, -161));
    if (_joystickSlider) {
        // The limits come before the value because a new slider runs from 0 to 1 and clamps: a
        // stored 80 set first would become 1.
        _joystickSlider->setMinimumValue(kMinJoystickPercent);
        _joystickSlider->setMaximumValue(kMaxJoystickPercent);
        // Shares its tag with the effects slider. They are told apart by their handlers:
        // onJoystickSizeChanged never reads the tag, whereas onSliderChanged would take this
        // slider for the effects volume.
        _joystickSlider->setTag(kEffectsSliderTag);
        _joystickSlider->setValue(static_cast<float>(joystickSizePercent));
        _joystickSlider->addTargetWithActionForControlEvents(
            this, cccontrol_selector(GameSettingLayer::onJoystickSizeChanged), Control::EventType::VALUE_CHANGED);
    }

    // Any style but 0 counts as arrows, and any floating value but 0 as floating, so each row
    // starts with one choice.
    _styleTick = joystickStyle != 0 ? kTickArrows : kTickAnalog;
    _floatingTick = floatingJoystick != 0 ? kTickFloating : kTickFixed;
    refreshTicks();
    scheduleUpdate();
    return true;
}

ControlSlider* GameSettingLayer::addSlider(const Vec2& offset)
{
    ControlSlider* slider = ControlSlider::create("SandUIMore/set_strip_0.png", "SandUIMore/set_strip.png",
                                                  "SandUIMore/set_button.png");
    if (!slider) return nullptr;
    slider->setAnchorPoint(Vec2(0.5f, 0.5f));
    slider->setPosition(Vec2(_winSize.width / 2, _winSize.height / 2) + offset);
    addChild(slider, kSliderZ);
    return slider;
}

void GameSettingLayer::addTick(int actionId, const Vec2& offset)
{
    ButtonSprite* tick = ButtonSprite::create(kTick, kTickPressed, kTickPressed);
    if (!tick) return;
    tick->setActionId(actionId);
    tick->setPosition(Vec2(_winSize.width / 2, _winSize.height / 2) + offset);
    addChild(tick, kSettingButtonZ);
    _pad.add(tick);
}

void GameSettingLayer::onSliderChanged(Ref* sender, Control::EventType)
{
    auto* slider = dynamic_cast<ControlSlider*>(sender);
    if (!slider) return;
    auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
    // Both volume sliders report here, so the tag decides which volume is written; a slider with
    // another tag changes nothing.
    if (slider->getTag() == kMusicSliderTag) {
        musicVolume = slider->getValue();
        audio->setBackgroundMusicVolume(musicVolume);
    } else if (slider->getTag() == kEffectsSliderTag) {
        effectsVolume = slider->getValue();
        audio->setEffectsVolume(effectsVolume);
    }
}

void GameSettingLayer::onJoystickSizeChanged(Ref* sender, Control::EventType)
{
    auto* slider = dynamic_cast<ControlSlider*>(sender);
    if (!slider) return;
    // The slider moves in fractions and the cast cuts them off, so 79.9 is stored as 79.
    joystickSizePercent = static_cast<int>(slider->getValue());
    if (joystickSizePercent < kMinJoystickPercent) {
        joystickSizePercent = kMinJoystickPercent;
        // Setting the value raises the event and enters this method again, but the minimum passes
        // the check, so it goes no deeper.
        slider->setValue(kMinJoystickPercent);
    }
    // Derived from the percentage, so both globals have to change together.
    joystickSize = joystickSizeFor(uiScale, joystickSizePercent);
}

void GameSettingLayer::refreshTicks()
{
    // The rows are independent: style and floating mode each keep one chosen tick, in any
    // combination.
    _pad.showTab({kTickAnalog, kTickArrows}, _styleTick);
    _pad.showTab({kTickFixed, kTickFloating}, _floatingTick);
}

bool GameSettingLayer::onTouchBegan(Touch* touch, Event*)
{
    // Nothing below the window hears a touch while it is open.
    return _pad.touchBegan(touch);
}

void GameSettingLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void GameSettingLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void GameSettingLayer::onButton(int actionId)
{
    switch (actionId) {
    case kTickAnalog:
        _styleTick = kTickAnalog;
        // Each tick sets the action to show and the global together; changing only one would make
        // the window disagree with the option in use.
        joystickStyle = 0;
        break;
    case kTickArrows:
        _styleTick = kTickArrows;
        joystickStyle = 1;
        break;
    case kTickFixed:
        _floatingTick = kTickFixed;
        floatingJoystick = 0;
        break;
    case kTickFloating:
        _floatingTick = kTickFloating;
        floatingJoystick = 1;
        break;
    case kActionClose:
        close();
        // Returns past refreshTicks, because closing may already have taken this layer down and
        // onExit empties the pad.
        return;
    default:
        break;
    }
    refreshTicks();
}

void GameSettingLayer::close()
{
    advanceGuide(kGuideTargetControl);
    // Without a game connection the options stay local.
    MessageCommand::getInstance()->SendPlayerSaveConfig();
    // Comes last: the layer may be gone afterwards, so nothing that uses its members should
    // follow.
    closeTownPopups();
}

void GameSettingLayer::onExit()
{
    unscheduleAllCallbacks();
    removeAllChildren();
    // The pad holds references to its buttons, so removing the children alone does not let them
    // go.
    _pad.clear();
    // All three were children of this layer and may no longer exist after the removal above.
    _musicSlider = _effectsSlider = _joystickSlider = nullptr;
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
