// The help window (town popup 59): the help topics of help.csv in a list on the left, the
// chosen topic's text on the right, and a close button that closes the town's popups.
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"

#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"
class CellListCtronller;

class HelperLayer : public BaseLayer {
public:
    CREATE_FUNC(HelperLayer);
    bool init() override;
    void onExit() override;

    // The scale the window is shown at; the topic list takes its touches by it.
    void setPopupScale(float scale);
    // A topic chosen: its text, the first line indented.
    int onListCellTouched(int tag) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    CellListCtronller* getTopicList() const { return _topics; }
    cocos2d::Label* getTextLabel() const { return _text; }
    ButtonSprite* getCloseButton() const { return _pad.find(0); }

private:
    void fillTopics();

    ButtonPad _pad{this}; // the close button; every touch is taken
    CellListCtronller* _topics = nullptr; // a child
    cocos2d::Label* _text = nullptr;      // a child
};
