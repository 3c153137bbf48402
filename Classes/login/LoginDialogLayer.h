// The account-server login form of the login screen: a name box and a password box, filled
// from the saved account, and three buttons: one-key registration, the registration panel and
// login. It takes every touch while it is open. Its buttons start the account connection in
// the matching mode; the login screen and the dispatcher do the rest.
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"
#include "ui/EditBox.h"

class UserLoginLayer;

class LoginDialogLayer : public BaseLayer {
public:
    static constexpr int kActionOneKey = 0;
    static constexpr int kActionRegister = 1;
    static constexpr int kActionLogin = 2;
    static constexpr int kTagNameBox = 3;
    static constexpr int kTagPasswordBox = 4;

    CREATE_FUNC(LoginDialogLayer);
    bool init() override;
    void onExit() override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Both boxes from the saved account (also when empty).
    void refillAccount();

    cocos2d::ui::EditBox* getNameBox() const { return _nameBox; }
    cocos2d::ui::EditBox* getPasswordBox() const { return _passwordBox; }
    const cocos2d::Vector<ButtonSprite*>& getButtons() const { return _pad.getButtons(); }

protected:
    LoginDialogLayer();

private:
    cocos2d::ui::EditBox* addBox(const cocos2d::Vec2& position, int tag, const std::string& savedKey, bool masked);
    void addButton(const char* normal, const char* pressed, const cocos2d::Vec2& position, int actionId);
    void act(int actionId);
    UserLoginLayer* loginScreen() const;

    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    cocos2d::ui::EditBox* _nameBox = nullptr;
    cocos2d::ui::EditBox* _passwordBox = nullptr;
    ButtonPad _pad{this}; // every touch is taken while the form is open
};
