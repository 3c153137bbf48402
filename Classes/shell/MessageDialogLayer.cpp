/*
 * Builds a message box from a background, a label and one close button, and passes its touches to
 * the button pad. init reads the window measures before buildView uses them, and buildView creates
 * the label that setMessage and getMessage work on. A release on the button runs the handler set
 * in the constructor, which walks kClosingScreens and lets each screen it finds close its own box.
 */
#include "shell/MessageDialogLayer.h"

#include "common/ScreenId.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

const int MessageDialogLayer::kClosingScreens[6] = {kTagTownOverlay, kScreenLogin, kScreenRoleCreation,
                                                    kScreenPvpRoom, kScreenStageChoice, kScreenArenaRoomList};

MessageDialogLayer::MessageDialogLayer()
{
    // The action id is ignored because the pad holds just one button.
    _pad.setOnRelease([](int) { closeOnEveryScreen(); });
}

bool MessageDialogLayer::init()
{
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    setTag(kScreenMessageDialog);
    addOwnTouchListener(true);
    buildView();
    return true;
}

void MessageDialogLayer::buildView()
{
    const float w = _winSize.width, h = _winSize.height;
    if (Sprite* background = Sprite::create("SandUI/tip_box.png")) {
        background->setPosition(Vec2(w * 0.5f, h * 0.5f));
        addChild(background, 1);
    }
    _label = Label::createWithSystemFont("", "", 33, Size(420, 90), TextHAlignment::LEFT, TextVAlignment::TOP);
    _label->setPosition(Vec2(_visibleOrigin.x + w * 0.5f, _visibleOrigin.y + h * 0.5f + 15));
    _label->setTextColor(Color4B(142, 73, 53, 255));
    addChild(_label, 10);
    if (ButtonSprite* close = ButtonSprite::create("SandUI/tip_box_close.png", "SandUI/tip_box_close.png",
                                                   "SandUI/tip_box_close.png")) {
        close->setPosition(Vec2(w * 0.5f, h * 0.5f - 60));
        // getCloseButton finds the button in the pad by this id 0.
        close->setActionId(0);
        addChild(close, 10);
        _pad.add(close);
    }
}

void MessageDialogLayer::setMessage(const std::string& text, int length)
{
    // The length decides only whether to update, it does not cut the text: "Hello" with length 3
    // still shows "Hello".
    if (length > 0 && _label) _label->setString(text);
}

const std::string& MessageDialogLayer::getMessage() const
{
    return _label->getString();
}

bool MessageDialogLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch);
}

void MessageDialogLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void MessageDialogLayer::onTouchEnded(Touch* touch, Event* event)
{
    onCloseTouched(touch, event);
}

void MessageDialogLayer::onCloseTouched(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void MessageDialogLayer::closeOnEveryScreen()
{
    // A screen may remove the box (this layer) while it is asked; the pad keeps it alive.
    for (int tag : kClosingScreens) {
        // The lookup gives null for a tag that is absent or belongs to another class, so those
        // screens are skipped and the loop goes on.
        if (auto* screen = findOnScreen<BaseLayer>(tag)) screen->closeMessageDialog();
    }
}

void MessageDialogLayer::onExit()
{
    // The box's sprites still hold their textures at this point, so the purge drops only textures
    // nobody uses.
    Director::getInstance()->purgeCachedData();
    Layer::onExit();
}
