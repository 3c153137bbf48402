/*
 * Wraps a node as a menu item, taking its size from that node, and shows selection by scale and
 * the disabled state by colour.
 */
#include "2d/MenuItemLabel.h"

namespace cocos2d {

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback)
{
    auto* m = new MenuItemLabel();
    if (!m->initWithLabel(label, callback)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback)
{
    if (!label || !initWithCallback(callback)) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    _originalScale = 1.0f;
    _colorBackup = Color3B(255, 255, 255);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (label) {
        addChild(label);
        // The label's lower left corner sits on the item's origin, so the label covers the touch
        // area. The size is copied now and does not follow later changes to the label.
        label->setAnchorPoint(Vec2(0, 0));
        setContentSize(label->getContentSize());
    }
    if (_label) removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::selected()
{
    if (!_enabled) return;
    MenuItem::selected();
    // Remembered so that unselected restores the item's own scale: 1.5 grows to 1.8 and returns to
    // 1.5.
    _originalScale = getScale();
    setScale(_originalScale * 1.2f);
}

void MenuItemLabel::unselected()
{
    if (!_enabled) return;
    MenuItem::unselected();
    setScale(_originalScale);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Without this check, disabling twice would save the disabled colour as the one to restore.
    if (_enabled == enabled) return;
    if (!enabled) {
        _colorBackup = getColor();
        setColor(_disabledColor);
    } else {
        setColor(_colorBackup);
    }
    MenuItem::setEnabled(enabled);
}

} // namespace cocos2d
