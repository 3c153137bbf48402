// The bulletin board (ScreenId 36, a town popup and a scene of its own): the web page at the
// define.csv address "notice" in a web view inside a board picture, and a close button that
// closes the town's popups (and performs the guide advance of a step on it).
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"
#include "ui/CocosGUI.h"

#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"

class NoticeLayer : public BaseLayer {
public:
    CREATE_FUNC(NoticeLayer);
    // The board as a scene of its own: the board at z-order 2 with its screen id as tag.
    static cocos2d::Scene* createScene();
    bool init() override;
    void onExit() override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    ButtonSprite* getCloseButton() const { return _pad.find(0); }
    cocos2d::experimental::ui::WebView* getWebView() const { return _webView; }

private:
    ButtonPad _pad{this}; // the close button; every touch is taken
    cocos2d::experimental::ui::WebView* _webView = nullptr; // a child
};
