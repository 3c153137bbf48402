/*
 * Shows alerts as a modal layer installed as the director's notification node, one at a time. The
 * node itself tells whether a box is up: show queues the text on the current box, or builds a new
 * one when there is none. While the layer is entered, its listener takes the touches, and a press
 * and release on the button calls close. That rebuilds the same layer for the next queued text, or
 * clears the notification node when the queue is empty.
 */
#include "platform/MessageBoxLayer.h"

#include <algorithm>
#include <new>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Touch.h"

namespace cocos2d {

namespace {
// Before every listener of the scenes: the box is modal.
const int kTouchPriority = -1000000;
// Sizes for a design 640 high; other heights scale them.
const float kFontSize = 26.0f, kTitleSize = 28.0f, kMargin = 24.0f, kGap = 18.0f;
const float kButtonWidth = 150.0f, kButtonHeight = 54.0f;
} // namespace

MessageBoxLayer* MessageBoxLayer::current()
{
    // Null both when no notification node is set and when it is some other kind of node.
    return dynamic_cast<MessageBoxLayer*>(Director::getInstance()->getNotificationNode());
}

void MessageBoxLayer::show(const std::string& text, const std::string& title)
{
    if (MessageBoxLayer* showing = current()) {
        showing->_queue.emplace_back(text, title);
        return;
    }
    auto* box = new (std::nothrow) MessageBoxLayer();
    if (!box) return;
    box->autorelease();
    box->build(text, title);
    Director::getInstance()->setNotificationNode(box);
}

void MessageBoxLayer::build(const std::string& text, const std::string& title)
{
    // build also runs on a box already showing, so the old panel goes first. The layer and its
    // listener stay, and _textLabel and _button are assigned anew below.
    removeAllChildren();
    _text = text;
    _title = title;
    _pressedOnButton = false;
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    const float s = win.height / 640.0f;
    addChild(LayerColor::create(Color4B(0, 0, 0, 140), win.width, win.height));

    // At 1280x720, s is 1.125 and the panel is min(768, 810) = 768 wide. The 720 limit takes over
    // on wide screens.
    const float panelWidth = std::min(win.width * 0.6f, 720.0f * s);
    const float textWidth = panelWidth - 2 * kMargin * s;
    // Height 0 leaves the label free to grow with its wrapped lines; the panel height is then
    // taken from the measured result.
    _textLabel = Label::createWithSystemFont(text, "", kFontSize * s, Size(textWidth, 0), TextHAlignment::CENTER);
    Label* titleLabel = title.empty() ? nullptr : Label::createWithSystemFont(title, "", kTitleSize * s);
    const float titleHeight = titleLabel ? titleLabel->getContentSize().height + kGap * s : 0.0f;
    const float panelHeight = std::min(win.height * 0.9f, kMargin * s + titleHeight + _textLabel->getContentSize().height +
                                                              kGap * s + kButtonHeight * s + kMargin * s);
    auto* panel = LayerColor::create(Color4B(40, 44, 52, 240), panelWidth, panelHeight);
    panel->setPosition(Vec2((win.width - panelWidth) / 2, (win.height - panelHeight) / 2));
    addChild(panel);

    // y points up inside the panel, so the layout starts below the top margin and moves down past
    // the title.
    float top = panelHeight - kMargin * s;
    if (titleLabel) {
        titleLabel->setAnchorPoint(Vec2(0.5f, 1.0f));
        titleLabel->setPosition(Vec2(panelWidth / 2, top));
        panel->addChild(titleLabel);
        top -= titleHeight;
    }
    _textLabel->setAnchorPoint(Vec2(0.5f, 1.0f));
    _textLabel->setPosition(Vec2(panelWidth / 2, top));
    panel->addChild(_textLabel);

    _button = LayerColor::create(Color4B(70, 130, 200, 255), kButtonWidth * s, kButtonHeight * s);
    _button->setPosition(Vec2((panelWidth - kButtonWidth * s) / 2, kMargin * s));
    auto* ok = Label::createWithSystemFont("OK", "", kFontSize * s);
    ok->setPosition(Vec2(kButtonWidth * s / 2, kButtonHeight * s / 2));
    _button->addChild(ok);
    panel->addChild(_button);
}

Rect MessageBoxLayer::getButtonRect() const
{
    if (!_button) return Rect();
    // The button's position is relative to the panel, so the panel converts it to world space,
    // where touch locations are compared.
    const Vec2 corner = _button->getParent()->convertToWorldSpace(_button->getPosition());
    return Rect(corner, _button->getContentSize());
}

void MessageBoxLayer::onEnter()
{
    Node::onEnter();
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event*) {
        _pressedOnButton = getButtonRect().containsPoint(touch->getLocation());
        // Claiming every touch, on the button or not, together with swallowing is what keeps the
        // scenes below from receiving it.
        return true;
    };
    _listener->onTouchEnded = [this](Touch* touch, Event*) {
        // Both press and release must be on the button, so sliding off it before letting go leaves
        // the box open.
        if (_pressedOnButton && getButtonRect().containsPoint(touch->getLocation())) close();
        _pressedOnButton = false;
    };
    _listener->onTouchCancelled = [this](Touch*, Event*) { _pressedOnButton = false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, kTouchPriority);
}

void MessageBoxLayer::onExit()
{
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    _listener = nullptr;
    Node::onExit();
}

void MessageBoxLayer::close()
{
    if (!_queue.empty()) {
        // Moved out before the pop, which destroys the queue's element; build then reads from this
        // local pair.
        auto next = std::move(_queue.front());
        _queue.pop_front();
        build(next.first, next.second);
        return;
    }
    // Cleared only if this box is still the installed node, so another node set meanwhile is left
    // in place.
    if (Director::getInstance()->getNotificationNode() == this) Director::getInstance()->setNotificationNode(nullptr);
}

} // namespace cocos2d
