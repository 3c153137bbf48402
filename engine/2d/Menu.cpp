/*
 * Tracks one touch at a time over a set of menu items and activates the item on which it ends. A
 * touch that begins on an enabled, visible item moves the state from WAITING to TRACKING_TOUCH;
 * moves shift the selection, and an end, a cancel or leaving the scene returns to WAITING. The
 * align methods lay the children out around the menu's origin, which init puts at the window
 * centre.
 */
#include "2d/Menu.h"

#include <cstdarg>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Touch.h"

namespace cocos2d {

Menu* Menu::create() { return createWithArray(Vector<MenuItem*>()); }

Menu* Menu::create(MenuItem* item, ...)
{
    Vector<MenuItem*> items;
    if (item) {
        items.pushBack(item);
        va_list args;
        va_start(args, item);
        while (MenuItem* i = va_arg(args, MenuItem*)) items.pushBack(i);
        va_end(args);
    }
    return createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item)
{
    Vector<MenuItem*> items;
    if (item) items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items)
{
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items)
{
    if (!Layer::init()) return false;
    _enabled = true;
    Size winSize = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    // With the anchor ignored, this puts the menu's origin at the window centre: in an 800 by 600
    // window it is (400, 300), and an item at (0, 0) appears there.
    setPosition(Vec2(winSize.width / 2, winSize.height / 2));
    int z = 0;
    // Rising z-orders keep the items in list order, later ones above earlier ones.
    for (MenuItem* item : items) addChild(item, z++);
    _selectedItem = nullptr;
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // Swallowing means a touch claimed by onTouchBegan is not passed on to listeners behind the
    // menu.
    addOwnTouchListener(true);
    return true;
}

// Any node may be added; getItemForTouch passes over children that are not menu items.
void Menu::addChild(Node* child) { Layer::addChild(child); }
void Menu::addChild(Node* child, int zOrder) { Layer::addChild(child, zOrder); }
void Menu::addChild(Node* child, int zOrder, int tag) { Layer::addChild(child, zOrder, tag); }
void Menu::addChild(Node* child, int zOrder, const std::string& name) { Layer::addChild(child, zOrder, name); }

void Menu::removeChild(Node* child, bool cleanup)
{
    // Cleared first because the removal may free the item. The state stays as it is, so a touch in
    // progress can still select another item.
    if (child == _selectedItem) _selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::onEnter() { Layer::onEnter(); }

void Menu::onExit()
{
    // Leaving in the middle of a touch must reset the state, or onTouchBegan would refuse touches
    // after the menu is entered again.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    Vec2 location = touch->getLocation();
    auto& children = getChildren();
    // Goes from the last child back, so where items overlap the later one wins. The touch is
    // converted to the item's own space, so the test also holds for scaled or rotated items.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 local = item->convertToNodeSpace(location);
        Rect r(0, 0, item->getContentSize().width, item->getContentSize().height);
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event)
{
    // A second touch is refused while one is tracked.
    if (_state != State::WAITING || !isVisible() || !_enabled) return false;
    // A hidden ancestor hides the menu too, though the menu's own flag still says visible.
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) return false;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event)
{
    if (_state != State::TRACKING_TOUCH) return;
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    // May become null when the touch slides off the items; sliding back onto one selects it, and
    // ending outside activates nothing.
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event)
{
    if (_state != State::TRACKING_TOUCH) return;
    _state = State::WAITING;
    // Keep the menu alive: the callback commonly replaces the scene that holds it.
    retain();
    if (MenuItem* item = _selectedItem) {
        // State and selection are cleared before the callback runs, so a callback that removes the
        // item or the menu finds no touch in progress.
        _selectedItem = nullptr;
        item->unselected();
        item->activate();
    }
    release();
}

void Menu::onTouchCancelled(Touch* touch, Event* event)
{
    if (_state != State::TRACKING_TOUCH) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::WAITING;
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(5.0f); }

void Menu::alignItemsVerticallyWithPadding(float padding)
{
    // Starts at minus one padding because the loop adds one per item, leaving gaps only between
    // items. Two items 40 high with padding 5 give -5 + 45 + 45 = 85, so y starts at 42.5 and the
    // centres land at 22.5 and -22.5, first child on top.
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.0f); }

void Menu::alignItemsHorizontallyWithPadding(float padding)
{
    // Same sum as in the vertical case, running left to right: widths 100 and 60 with padding 5
    // give 165, so x starts at -82.5 and the centres are -32.5 and 52.5.
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2.0f, 0));
        x += w + padding;
    }
}

} // namespace cocos2d
