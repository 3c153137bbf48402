/*
 * Handles touches for a group of buttons on behalf of an owner node. A press finds the button
 * under the finger and shows its pressed look, moves switch that look off and on as the finger
 * leaves and returns, and a release runs the action. At most one button is held as pressed, and
 * each new press or release first lets go of it.
 */
#include "shell/ButtonPad.h"

USING_NS_CC;

ButtonSprite* ButtonPad::add(ButtonSprite* button)
{
    if (button) _buttons.pushBack(button);
    return button;
}

ButtonSprite* ButtonPad::find(int actionId) const
{
    for (ButtonSprite* b : _buttons)
        if (b->getActionId() == actionId) return b;
    return nullptr;
}

void ButtonPad::clear()
{
    // The pointer is dropped before the list, whose reference may be the button's last.
    _pressed = nullptr;
    _pressedShown = false;
    _buttons.clear();
}

void ButtonPad::showLook(ButtonSprite* button, bool pressed) const
{
    switch (_look) {
    case Look::kPictureAndGrow:
        if (pressed)
            button->pressDown();
        else
            button->pressUp();
        break;
    case Look::kGrow:
        button->showGrown(pressed);
        break;
    case Look::kPicture:
        button->setState(pressed ? 1 : 0);
        break;
    }
}

void ButtonPad::letGo()
{
    if (_pressed && _pressedShown) showLook(_pressed, false);
    _pressed = nullptr;
    _pressedShown = false;
}

bool ButtonPad::pressAt(const Vec2& point)
{
    // A touch that never ended (cancelled, or taken by a window above) leaves no look behind.
    letGo();
    bool onButton = false;
    for (ButtonSprite* b : _buttons) {
        if (!b->containsPoint(point)) continue;
        onButton = true;
        // A button refused here shows no look, yet the touch still counts as on a button, and the
        // search goes on to others under the same point.
        if (_presses && !_presses(b->getActionId())) continue;
        _pressed = b;
        _pressedShown = true;
        showLook(b, true);
        break;
    }
    return _claim == Claim::kEveryTouch || onButton;
}

void ButtonPad::moveTo(const Vec2& point)
{
    if (!_pressed) return;
    const bool inside = _pressed->containsPoint(point);
    if (inside == _pressedShown) return;
    _pressedShown = inside;
    showLook(_pressed, inside);
}

bool ButtonPad::releaseAt(const Vec2& point)
{
    letGo();
    ButtonSprite* hit = nullptr;
    // The button under the release point decides, not the one pressed: pressing A, sliding to B
    // and letting go runs B's action. The first added wins where buttons overlap.
    for (ButtonSprite* b : _buttons) {
        if (b->containsPoint(point)) {
            hit = b;
            break;
        }
    }
    if (!hit || !_onRelease) return hit != nullptr;
    const int actionId = hit->getActionId();
    // The action may close the owner (and this pad with it) or clear the list: the owner stays
    // alive until the frame's end, and the action runs from a copy.
    if (_owner) {
        _owner->retain();
        _owner->autorelease();
    }
    const std::function<void(int)> act = _onRelease;
    act(actionId);
    return true;
}

bool ButtonPad::touchBegan(Touch* touch)
{
    // The owner must be set before touches arrive, since its node space is the one the buttons are
    // tested in.
    return pressAt(_owner->convertTouchToNodeSpace(touch));
}

void ButtonPad::touchMoved(Touch* touch)
{
    moveTo(_owner->convertTouchToNodeSpace(touch));
}

bool ButtonPad::touchEnded(Touch* touch)
{
    return releaseAt(_owner->convertTouchToNodeSpace(touch));
}

void ButtonPad::showTab(std::initializer_list<int> tabs, int chosen)
{
    // Ids without a button are skipped, and a chosen id outside the tabs leaves them all
    // unpressed.
    for (int id : tabs)
        if (ButtonSprite* b = find(id)) b->setState(id == chosen ? 1 : 0);
}
