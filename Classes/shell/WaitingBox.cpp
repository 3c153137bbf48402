/*
 * Builds the modal box on a DialogLayer and runs the time-out as an action of the box itself, so
 * removing the box with cleanup also cancels the callback.
 */
#include "shell/WaitingBox.h"

#include "common/ScreenScale.h"
#include "shell/DialogLayer.h"

USING_NS_CC;

DialogLayer* WaitingBox::show(Node* screen, int z, std::function<void()> onTimeout)
{
    const Size size(320, 180);
    DialogLayer* box = DialogLayer::create(size);
    if (!box) return nullptr;
    box->addNode(Sprite::create("login/login_link.png"), Vec2(size.width / 2, size.height / 2), 30, -1);
    box->setSwallowAll(true);
    const Size win = Director::getInstance()->getWinSize();
    box->setAnchorPoint(Vec2::ZERO);
    box->setScale(uiScale);
    // Scaling grows from the lower-left corner, so half the scaled size is subtracted.
    box->setPosition(Vec2(win.width / 2 - size.width / 2 * uiScale, win.height / 2 - size.height / 2 * uiScale));
    screen->addChild(box, z);
    box->runAction(Sequence::create(DelayTime::create(kSeconds), CallFunc::create(std::move(onTimeout)), nullptr));
    return box;
}
