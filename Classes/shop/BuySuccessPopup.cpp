/*
 * Runs the purchase picture's whole life: the finished move calls back into remove, so the picture
 * clears itself away.
 */
#include "shop/BuySuccessPopup.h"

#include "common/ScreenScale.h"

USING_NS_CC;

void BuySuccessPopup::show(Node* host, int z, const Vec2& from, const Vec2& to)
{
    Sprite* popup = Sprite::create("SandUIMore/buy_sucess.png");
    if (!popup) return;
    popup->setScale(uiScale);
    popup->setPosition(from);
    host->addChild(popup, z);
    _popup = popup;
    popup->runAction(
        Sequence::create(MoveTo::create(0.5f, to), CallFuncN::create([this](Node* n) { remove(n); }), nullptr));
}

void BuySuccessPopup::remove(Node* popup)
{
    // An older picture that finishes late must not clear the pointer to a newer one.
    if (popup == _popup) _popup = nullptr;
    popup->removeAllChildrenWithCleanup(true);
    popup->removeFromParentAndCleanup(true);
}
