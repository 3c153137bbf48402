// A horizontal slider: a background bar, a progress bar that fills it from the left up to
// the thumb, and the thumb that a finger drags. Every setValue (clamped to minimum..maximum)
// tells the VALUE_CHANGED targets, also when the value does not change.
#pragma once
#include <string>

#include "extensions/Control.h"

namespace cocos2d {

class Sprite;

namespace extension {

class ControlSlider : public Control {
public:
    // Null when a picture cannot be loaded.
    static ControlSlider* create(const std::string& backgroundFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* background, Sprite* progress, Sprite* thumb);
    virtual bool initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb);

    void setValue(float value);
    float getValue() const { return _value; }
    // Moving one end past the other pushes the other one along (1 apart).
    void setMinimumValue(float minimum);
    float getMinimumValue() const { return _minimumValue; }
    void setMaximumValue(float maximum);
    float getMaximumValue() const { return _maximumValue; }
    void setEnabled(bool enabled) override;

    Sprite* getBackgroundSprite() const { return _background; }
    Sprite* getProgressSprite() const { return _progress; }
    Sprite* getThumbSprite() const { return _thumb; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

protected:
    ControlSlider() = default;

    // The touch counts on the bar widened by half a thumb at each end and at least as tall as
    // the thumb.
    bool isTouchInside(Touch* touch) const;
    float valueForLocation(const Vec2& location) const;
    void layout();
    void endDrag();

    Sprite* _background = nullptr;
    Sprite* _progress = nullptr;
    Sprite* _thumb = nullptr;
    Rect _progressRect; // the whole progress picture
    float _value = 0.0f;
    float _minimumValue = 0.0f;
    float _maximumValue = 1.0f;
    Touch* _touch = nullptr;
};

} // namespace extension
} // namespace cocos2d
