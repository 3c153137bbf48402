// The small add-friend dialog of the friend window: a name field, yes (asks the server to add
// the player of that name; the dialog stays open) and no (closes it). While open it takes
// every touch, so nothing below reacts.
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"
#include "ui/EditBox.h"

class AddNewFriendLayer : public BaseLayer {
public:
    static constexpr int kActionYes = 0;
    static constexpr int kActionNo = 1;
    static constexpr int kNameMaxCharacters = 32;
    static constexpr int kHintFontSize = 14;

    CREATE_FUNC(AddNewFriendLayer);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    cocos2d::ui::EditBox* getNameField() const { return _nameField; }
    ButtonSprite* getButton(int actionId) const { return _pad.find(actionId); }
    bool isOpen() const { return _open; }
    // The server added the friend the dialog named.
    void onFriendAdded();

private:
    AddNewFriendLayer() = default;
    void onButton(int actionId);

    ButtonPad _pad{this};
    cocos2d::ui::EditBox* _nameField = nullptr; // a child
    cocos2d::EventListenerTouchOneByOne* _listener = nullptr;
    bool _open = false;
};
