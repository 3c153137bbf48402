// The buttons of one layer and the walk every screen's touches take over them: a touch's start
// presses the first button under the finger, a move off it lets the look go, the end puts the
// look back and acts for the first button under the finger. A window says only which buttons
// it has and what each does; four knobs cover the ways the screens differ:
//   - presses: which action ids take the pressed look (all unless told);
//   - look: how a press looks (pressed picture and a 0.1 s grow, the grow alone, the picture alone);
//   - claim: whether a touch's start is taken always (a modal window) or only on a button;
//   - onRelease: what the button the touch ended on does.
// Points are in the owner's space (the buttons are the owner's children). The pad lives inside
// its owner; a release action may close or remove the owner, which then stays alive until the
// frame's end, so nothing after the action touches freed memory.
#pragma once
#include <functional>
#include <initializer_list>

#include "cocos2d.h"
#include "shell/ButtonSprite.h"

class ButtonPad {
public:
    enum class Look { kPictureAndGrow, kGrow, kPicture };
    enum class Claim { kEveryTouch, kOnButton };

    explicit ButtonPad(cocos2d::Node* owner) : _owner(owner) {}
    ButtonPad(const ButtonPad&) = delete;
    ButtonPad& operator=(const ButtonPad&) = delete;

    // --- the knobs ---
    void setPresses(std::function<bool(int actionId)> presses) { _presses = std::move(presses); }
    void setLook(Look look) { _look = look; }
    void setClaim(Claim claim) { _claim = claim; }
    void setOnRelease(std::function<void(int actionId)> onRelease) { _onRelease = std::move(onRelease); }
    Look getLook() const { return _look; }
    Claim getClaim() const { return _claim; }

    // --- the buttons ---
    // Appends the button (the caller places it in the scene); null adds nothing. Returns it.
    ButtonSprite* add(ButtonSprite* button);
    // The first button with the action id, or null.
    ButtonSprite* find(int actionId) const;
    const cocos2d::Vector<ButtonSprite*>& getButtons() const { return _buttons; }
    bool empty() const { return _buttons.empty(); }
    void clear();

    // --- the walk ---
    // A touch's start: a pressed button still shown lets go, then the first button under the
    // point whose id presses takes the look. True when the touch is claimed.
    bool pressAt(const cocos2d::Vec2& point);
    // The finger moved: off the pressed button its look goes, back on it the look returns.
    void moveTo(const cocos2d::Vec2& point);
    // A touch's end: the pressed look goes, then the first button under the point acts.
    // True when a button acted.
    bool releaseAt(const cocos2d::Vec2& point);
    // The same with the touch's point converted into the owner's space.
    bool touchBegan(cocos2d::Touch* touch);
    void touchMoved(cocos2d::Touch* touch);
    bool touchEnded(cocos2d::Touch* touch);
    // The button whose look the current touch holds, or null.
    ButtonSprite* getPressed() const { return _pressedShown ? _pressed : nullptr; }

    // A tabbed window's tabs: every button of the ids shows its normal picture, the chosen one
    // its pressed picture (no id of them: all normal).
    void showTab(std::initializer_list<int> tabs, int chosen);

private:
    void showLook(ButtonSprite* button, bool pressed) const;
    void letGo();

    cocos2d::Node* _owner;
    cocos2d::Vector<ButtonSprite*> _buttons;
    std::function<bool(int)> _presses;
    std::function<void(int)> _onRelease;
    Look _look = Look::kPictureAndGrow;
    Claim _claim = Claim::kEveryTouch;
    ButtonSprite* _pressed = nullptr; // one of _buttons (held by the list)
    bool _pressedShown = false;
};
