/*
 * Assembles a popup from a background, menus, nodes and buttons, and feeds its touches to a button
 * pad. The pad finds the button a touch ends on and hands its action id to onButtonClicked, which
 * forwards it to the parent screen only for the login kind. Pieces are stacked either by a running
 * z counter or by a z the caller gives.
 */
#include "shell/DialogLayer.h"

#include "base/AutoreleaseCreate.h"

#include "common/ScreenId.h"
#include "shell/ButtonSprite.h"

USING_NS_CC;

DialogLayer::DialogLayer()
{
    _pad.setLook(ButtonPad::Look::kPicture);
    _pad.setClaim(ButtonPad::Claim::kOnButton);
    // The call is virtual and made at release time, so a subclass that overrides onButtonClicked
    // receives the clicks.
    _pad.setOnRelease([this](int actionId) { onButtonClicked(actionId); });
}

DialogLayer* DialogLayer::create(const Size& size)
{
    return autoreleaseIfInit(new DialogLayer(), [&](DialogLayer* d) { return d->initWithSize(size); });
}

bool DialogLayer::initWithSize(const Size& size)
{
    if (!BaseLayer::init()) return false;
    _size = size;
    setContentSize(size);
    setTag(kTagDialog);
    addOwnTouchListener(true);
    return true;
}

void DialogLayer::setBackground(const std::string& imageName, bool fromFrameCache)
{
    Sprite* background = fromFrameCache ? Sprite::createWithSpriteFrameName(imageName) : Sprite::create(imageName);
    if (!background) return;
    background->setPosition(Vec2(_size.width * 0.5f, _size.height * 0.5f));
    addChild(background, _zCounter++);
}

// The item sits at the menu's origin, so placing the menu places the item. Its clicks go through
// the menu's own callback, not the pad.
void DialogLayer::addMenuItem(MenuItem* item, const Vec2& position)
{
    if (!item) return;
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(position);
    addChild(menu, _zCounter++);
}

// Unlike addNode, this keeps the node's own anchor point.
void DialogLayer::addChildAt(Node* node, const Vec2& position, int tag)
{
    if (!node) return;
    node->setPosition(position);
    addChild(node, _zCounter++, tag);
}

void DialogLayer::addButton(ButtonSprite* button, const Vec2& position, int z, int tag)
{
    // A null button passes through both calls without effect. Clicks report the button's action
    // id, not this tag.
    addNode(button, position, z, tag);
    _pad.add(button);
}

void DialogLayer::addNode(Node* node, const Vec2& position, int z, int tag)
{
    if (!node) return;
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(position);
    addChild(node, z, tag);
}

void DialogLayer::addChildWithTag(Node* node, int z, int tag)
{
    if (node) addChild(node, z, tag);
}

void DialogLayer::onButtonClicked(int actionId)
{
    if (_kind != kKindLogin) return;
    // Only the login screen takes these clicks; a dialog held by anything else does nothing.
    auto* screen = dynamic_cast<BaseLayer*>(getParent());
    if (screen && screen->getTag() == kScreenLogin) screen->onButtonAction(actionId);
}

void DialogLayer::setSwallowAll(bool swallowAll)
{
    _pad.setClaim(swallowAll ? ButtonPad::Claim::kEveryTouch : ButtonPad::Claim::kOnButton);
}

// The result decides whether cocos2d sends this touch's moves and end here.
bool DialogLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch);
}

void DialogLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void DialogLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void DialogLayer::onExit()
{
    // This drops unused cached pictures of the whole game, not just the dialog's, so the next
    // screen needing one loads it again.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
