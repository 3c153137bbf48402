// The shared message box: a fixed picture, one text and a close button. Modal: it swallows every
// touch. Its close button asks each known screen present in the running scene to close its box,
// since the box does not know which screen showed it. Not scaled here: the showing screen scales
// the whole layer.
#pragma once
#include <string>

#include "cocos2d.h"
#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"


class MessageDialogLayer : public cocos2d::Layer {
public:
    CREATE_FUNC(MessageDialogLayer);
    bool init() override;
    void onExit() override;

    // Shows the text; a length of 0 or less keeps the text shown before.
    void setMessage(const std::string& text, int length);
    const std::string& getMessage() const;

    MessageDialogLayer();
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    // The release handler: a release on the close button closes the box on every known screen.
    void onCloseTouched(cocos2d::Touch* touch, cocos2d::Event* event);

    ButtonSprite* getCloseButton() const { return _pad.find(0); }

    // The screens whose box the close button closes, in the order they are asked.
    static const int kClosingScreens[6];

private:
    void buildView();
    static void closeOnEveryScreen();

    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    ButtonPad _pad{this}; // the close button; every touch is taken
    cocos2d::Label* _label = nullptr;
};
