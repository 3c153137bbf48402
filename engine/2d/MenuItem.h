// A touchable entry of a Menu: calls back with itself when a touch ends on it.
#pragma once
#include <functional>

#include "2d/Node.h"

namespace cocos2d {

typedef std::function<void(Ref*)> ccMenuCallback;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    bool initWithCallback(const ccMenuCallback& callback);
    // The item's rectangle in its parent's space.
    Rect rect() const;
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }
    // Old-style target and selector.
    void setTarget(Ref* target, SEL_MenuHandler selector);

protected:
    MenuItem() = default;
    bool _selected = false;
    bool _enabled = true;
    ccMenuCallback _callback;
};

} // namespace cocos2d
