/*
 * Builds the account form over the login screen and turns its three buttons into calls on that
 * screen. init lays out the boxes and buttons; the touch callbacks pass touches to the button pad,
 * which reports a released button's action id to act. act finds the login screen as the form's
 * direct parent, so the form has to be added straight to it. The account travels through the
 * settings store: the boxes are filled from two keys there, and login writes the same keys before
 * the connection starts.
 */
#include "login/LoginDialogLayer.h"

#include "login/LoginFormBox.h"
#include "login/UserLoginLayer.h"
#include "shell/ButtonSprite.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const char kUserNameKey[] = "UserName";
const char kUserPassKey[] = "UserPass";
} // namespace

LoginDialogLayer::LoginDialogLayer()
{
    // The pad is a member, so the captured this lives as long as the callback.
    _pad.setOnRelease([this](int actionId) { act(actionId); });
}

bool LoginDialogLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    const Vec2 centre(_winSize.width / 2, _winSize.height / 2);
    if (Sprite* background = Sprite::create("login/login.png")) {
        background->setPosition(centre);
        addChild(background, 5);
    }
    _nameBox = addBox(centre + Vec2(-75, 72), kTagNameBox, kUserNameKey, false);
    _passwordBox = addBox(centre + Vec2(-75, 2), kTagPasswordBox, kUserPassKey, true);
    addButton("login/login_registration_yijian1.png", "login/login_registration_yijian2.png", centre + Vec2(-125, -95),
              kActionOneKey);
    addButton("login/login_registration_yes1.png", "login/login_registration_yes2.png", centre + Vec2(15, -95),
              kActionRegister);
    addButton("login/login_login1.png", "login/login_login2.png", centre + Vec2(135, -95), kActionLogin);
    return true;
}

ui::EditBox* LoginDialogLayer::addBox(const Vec2& position, int tag, const std::string& savedKey, bool masked)
{
    ui::EditBox* box = createLoginFormBox(Size(250, 36), masked);
    if (!box) return nullptr;
    // Anchored at the middle of its left edge, so the position is where the box begins: an x
    // offset of -75 and a width of 250 span -75 to 175 from the centre.
    box->setAnchorPoint(Vec2(0, 0.5f));
    box->setPosition(position);
    std::string saved = TablesManager::getInstance()->GetGameSaveValue(savedKey);
    if (!saved.empty()) box->setText(saved.c_str());
    addChild(box, 10, tag);
    return box;
}

void LoginDialogLayer::addButton(const char* normal, const char* pressed, const Vec2& position, int actionId)
{
    ButtonSprite* button = ButtonSprite::create(normal, pressed, pressed);
    if (!button) return;
    button->setPosition(position);
    button->setActionId(actionId);
    addChild(button, 10);
    _pad.add(button);
}

void LoginDialogLayer::refillAccount()
{
    TablesManager* tables = TablesManager::getInstance();
    // Unlike the first fill in addBox, an empty saved value is written too and clears what the box
    // held.
    if (_nameBox) _nameBox->setText(tables->GetGameSaveValue(kUserNameKey).c_str());
    if (_passwordBox) _passwordBox->setText(tables->GetGameSaveValue(kUserPassKey).c_str());
}

bool LoginDialogLayer::onTouchBegan(Touch* touch, Event*)
{
    // While the form is open nothing below it reacts.
    return _pad.touchBegan(touch);
}

void LoginDialogLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void LoginDialogLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void LoginDialogLayer::act(int actionId)
{
    // Null when the form has been detached or sits under another parent; the released button then
    // does nothing.
    UserLoginLayer* screen = loginScreen();
    if (!screen) return;
    // The registration panel removes this form; the pad keeps it alive until the frame's end.
    switch (actionId) {
    case kActionOneKey:
        screen->startAccountConnection(2);
        break;
    case kActionRegister:
        screen->showRegisterPanel();
        break;
    case kActionLogin: {
        TablesManager* tables = TablesManager::getInstance();
        // Both values are stored before the connection starts. A box that could not be created
        // stores an empty text over the earlier value.
        tables->SetGameSaveValue(kUserNameKey, _nameBox ? _nameBox->getText() : "");
        tables->SetGameSaveValue(kUserPassKey, _passwordBox ? _passwordBox->getText() : "");
        screen->startAccountConnection(0);
        break;
    }
    default:
        break;
    }
}

UserLoginLayer* LoginDialogLayer::loginScreen() const
{
    return dynamic_cast<UserLoginLayer*>(getParent());
}

void LoginDialogLayer::onExit()
{
    // Drops cached textures that nothing uses; the form's own sprites still hold theirs at this
    // point.
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
