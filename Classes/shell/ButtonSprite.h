// The image button of the screens: a normal and a pressed picture and the action id the owning
// screen's touch handler switches on. It takes no touches itself; the screen's button pad
// (shell/ButtonPad) presses it and acts for it.
#pragma once
#include <string>

#include "cocos2d.h"

class ButtonSprite : public cocos2d::Sprite {
public:
    // The press convention's timing and growth, for every pressable thing on the screens.
    static constexpr float kPressSeconds = 0.1f;
    static constexpr float kPressGrowth = 1.1f;

    // From image files; null (nothing leaked) when the normal image cannot be loaded.
    static ButtonSprite* create(const std::string& normalImage, const std::string& pressedImage,
                                const std::string& thirdImage);
    // From sprite-frame names of the frame cache.
    static ButtonSprite* createWithSpriteFrameName(const std::string& normalFrame, const std::string& pressedFrame,
                                                   const std::string& thirdFrame);

    // A null name keeps the name held before.
    void setNames(const char* normalImage, const char* pressedImage, const char* thirdImage);
    const std::string& getNormalImage() const { return _normalImage; }
    const std::string& getPressedImage() const { return _pressedImage; }
    const std::string& getThirdImage() const { return _thirdImage; }

    // 1 shows the pressed picture, any other value the normal one. A name that cannot be found
    // leaves the picture as it is.
    void setState(int state);
    int getState() const { return _state; }
    // True: the names are sprite frames of the frame cache; false: image files.
    void setUseFrameCache(bool useFrameCache) { _useFrameCache = useFrameCache; }
    bool getUseFrameCache() const { return _useFrameCache; }
    // The scale the button rests at; sets the node's scale too.
    void setBaseScale(float scale);
    float getBaseScale() const { return _baseScale; }
    void setActionId(int actionId) { _actionId = actionId; }
    int getActionId() const { return _actionId; }
    // The content size right after creation.
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

    // The press convention: whether a point in the parent's space is on the button; pressed
    // look and a 0.1 s grow to baseScale x 1.1; released look and back to baseScale.
    bool containsPoint(const cocos2d::Vec2& pointInParent) const;
    void pressDown();
    void pressUp();
    // The grow (or the way back to baseScale) alone, the picture kept.
    void showGrown(bool grown);

private:
    ButtonSprite() = default;
    bool initWithNames(const std::string& normal, const std::string& pressed, const std::string& third,
                       bool useFrameCache);

    std::string _normalImage;
    std::string _pressedImage;
    std::string _thirdImage; // kept with the others; never shown
    float _baseScale = 1.0f;
    bool _useFrameCache = true;
    int _actionId = 0;
    int _state = 0;
    float _width = 0;
    float _height = 0;
};
