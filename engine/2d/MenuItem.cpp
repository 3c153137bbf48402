/*
 * Holds a callback with enabled and selected flags, and runs the callback with the item as sender
 * when activated. Derived items override the state methods to change their look.
 */
#include "2d/MenuItem.h"

namespace cocos2d {

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(const ccMenuCallback& callback)
{
    auto* m = new MenuItem();
    if (!m->initWithCallback(callback)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

Rect MenuItem::rect() const
{
    const Size& s = getContentSize();
    // Uses the unscaled size: at (100, 50), size 40 by 20 and a centred anchor, the origin is (80,
    // 40).
    return Rect(getPosition().x - s.width * getAnchorPoint().x, getPosition().y - s.height * getAnchorPoint().y,
                s.width, s.height);
}

void MenuItem::activate()
{
    if (!_enabled || !_callback) return;
    // The callback may remove the item (or the whole menu): keep it alive until it returns.
    retain();
    // Calling a copy lets the callback replace _callback while it is still running.
    ccMenuCallback cb = _callback;
    cb(this);
    release();
}

void MenuItem::selected() { _selected = true; }
void MenuItem::unselected() { _selected = false; }
void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector)
{
    if (!target || !selector) {
        _callback = nullptr;
        return;
    }
    // The target is not retained here, so it must outlive the callback.
    _callback = [target, selector](Ref* sender) { (target->*selector)(sender); };
}

} // namespace cocos2d
