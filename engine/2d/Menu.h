// A layer of menu items that claims touches on them: the item under a touch is shown selected
// and, when the touch ends on it, calls back. Placed at the window centre like the engine's.
#pragma once
#include "2d/Layer.h"
#include "2d/MenuItem.h"
#include "base/Vector.h"

namespace cocos2d {

class EventListenerTouchOneByOne;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    // Items up to a terminating nullptr.
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;
    void addChild(Node* child, int zOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    MenuItem* getItemForTouch(Touch* touch);

    bool _enabled = true;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;
};

} // namespace cocos2d
