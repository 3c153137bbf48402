/*
 * Builds a small dialog from a picture, a text field and two buttons, and turns touches into
 * button actions. Touches come through one swallowing listener to the button pad, whose release
 * callback calls onButton: yes sends the typed name, no takes the dialog off its parent. _open
 * lets touches in from the end of init until no is pressed. The field is emptied by onFriendAdded
 * and not by the yes press, so the name stays there to be corrected until the friend is really
 * added.
 */
#include "social/AddNewFriendLayer.h"

#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "shell/LocalizedText.h"
#include "shell/TextField.h"

USING_NS_CC;

bool AddNewFriendLayer::init()
{
    if (!BaseLayer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    const float u = uiScale;
    if (Sprite* background = Sprite::create("comm/pvp_room/pvp_room_create.png")) {
        background->setScale(u);
        background->setPosition(centre);
        addChild(background, 5);
    }
    _nameField = ui::EditBox::create(Size(117, 24), TextField::backgroundFor(Color3B::WHITE));
    if (_nameField) {
        _nameField->setFontColor(Color3B::WHITE);
        _nameField->setPlaceholderFontColor(Color3B::WHITE);
        // The frame's pencil does not say what to type: the hint does, small enough to fit.
        _nameField->setPlaceHolder(getLocalizedText("FriendNameHint").c_str());
        _nameField->setPlaceholderFontSize(kHintFontSize);
        _nameField->setMaxLength(kNameMaxCharacters);
        // Placed and sized with the picture, which the window's scale enlarges.
        _nameField->setScale(u);
        // Offsets are in the picture's unscaled units: at u = 1.5 the field sits 61.5 to the right
        // of the centre and 48 above it.
        _nameField->setPosition(centre + Vec2(41, 32) * u);
        addChild(_nameField, 5);
    }
    const struct {
        const char* image;
        int id;
        Vec2 offset;
    } buttons[] = {{"comm/union/union_pop_up_box_yes.png", kActionYes, Vec2(-65, -41)},
                   {"comm/union/union_creat_no.png", kActionNo, Vec2(65, -41)}};
    for (const auto& b : buttons) {
        if (ButtonSprite* button = _pad.add(ButtonSprite::create(b.image, b.image, b.image))) {
            button->setActionId(b.id);
            button->setBaseScale(u);
            button->setPosition(centre + b.offset * u);
            addChild(button, 10);
        }
    }
    _pad.setLook(ButtonPad::Look::kGrow);
    _pad.setOnRelease([this](int id) { onButton(id); });
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // Scene graph priority follows the drawing order, so nodes drawn above the dialog are offered
    // a touch first and those below it last.
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    _open = true;
    return true;
}

void AddNewFriendLayer::onExit()
{
    // After a no press the listeners are already gone; this matters when the parent takes the
    // dialog away by itself.
    _eventDispatcher->removeEventListenersForTarget(this);
    BaseLayer::onExit();
}

bool AddNewFriendLayer::onTouchBegan(Touch* touch, Event*)
{
    if (!_open) return false;
    _pad.touchBegan(touch);
    return true;
}

void AddNewFriendLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void AddNewFriendLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void AddNewFriendLayer::onFriendAdded()
{
    // Added: the name goes, so the dialog is ready for the next one.
    if (_nameField) _nameField->setText("");
}

void AddNewFriendLayer::onButton(int actionId)
{
    if (actionId == kActionYes) {
        const std::string name = _nameField ? _nameField->getText() : std::string();
        if (!name.empty()) MessageCommand::getInstance()->SendPlayerAddFriendByName(name);
        return;
    }
    if (actionId == kActionNo) {
        // The removal from the parent comes last, because the parent's reference may be the only
        // one left and no member can be used after it.
        _open = false;
        _eventDispatcher->removeEventListenersForTarget(this);
        removeFromParentAndCleanup(true);
    }
}
