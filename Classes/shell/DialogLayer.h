// The generic popup frame that screens build their small dialogs from (the waiting box, the
// server panel, the login panels): a size, a background, buttons with action ids, and a kind
// that decides which owner hears the clicks. Touches on a button are always taken; with
// swallowAll every other touch is taken too (fully modal).
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"


class DialogLayer : public BaseLayer {
public:
    // The kind whose clicks go to the login screen that holds the dialog.
    static constexpr int kKindLogin = 11;

    static DialogLayer* create(const cocos2d::Size& size);
    void onExit() override;

    // Each of these three adds with z = the z counter, which then goes up by one. A background
    // that cannot be found and a null node add nothing and leave the counter.
    void setBackground(const std::string& imageName, bool fromFrameCache);
    void addMenuItem(cocos2d::MenuItem* item, const cocos2d::Vec2& position);
    void addChildAt(cocos2d::Node* node, const cocos2d::Vec2& position, int tag);
    int getZCounter() const { return _zCounter; }

    // Anchor (0.5, 0.5), the position, the z and tag given; the button's tag is the tag; and
    // the button is registered for the touch handling.
    void addButton(ButtonSprite* button, const cocos2d::Vec2& position, int z, int tag);
    // The same without the registration.
    void addNode(cocos2d::Node* node, const cocos2d::Vec2& position, int z, int tag);
    void addChildWithTag(cocos2d::Node* node, int z, int tag);

    void setSwallowAll(bool swallowAll);
    bool getSwallowAll() const { return _pad.getClaim() == ButtonPad::Claim::kEveryTouch; }
    // The creator's object; the dialog does not use it.
    void setOwner(cocos2d::Ref* owner) { _owner = owner; }
    cocos2d::Ref* getOwner() const { return _owner; }
    void setKind(int kind) { _kind = kind; }
    int getKind() const { return _kind; }
    // A scale the owner keeps here for its own use.
    void setPopupScale(float scale) { _popupScale = scale; }
    float getPopupScale() const { return _popupScale; }

    // A click: for the login kind, passed to the login screen holding the dialog; for any other
    // kind, or a dialog not held by the login screen, nothing.
    virtual void onButtonClicked(int actionId);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

protected:
    DialogLayer();
    bool initWithSize(const cocos2d::Size& size);

    float _popupScale = 0;
    cocos2d::Size _size;
    int _zCounter = 0;
    cocos2d::Ref* _owner = nullptr;
    ButtonPad _pad{this}; // a press shows the pressed picture only
    int _kind = 0;
};
