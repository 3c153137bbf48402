/*
 * Supplies the default behaviour screens share: remembering a touched cell, popping a message box
 * in and out, and framing a window. The box is not stored in a member but found by its tag, so the
 * tag alone decides whether a box counts as up.
 */
#include "shell/BaseLayer.h"

#include "common/ScreenId.h"
#include "shell/ButtonSprite.h"
#include "shell/MessageDialogLayer.h"
#include "common/ScreenScale.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

namespace {
constexpr int kMessageBoxZ = 300;
constexpr float kPopSeconds = 0.1f;
constexpr float kCloseSeconds = 0.08f;
} // namespace

int BaseLayer::onListCellTouched(int tag)
{
    _selectedCellTag = tag;
    return 0;
}

MessageDialogLayer* BaseLayer::getMessageDialog() const
{
    return dynamic_cast<MessageDialogLayer*>(getChildByTag(kTagMessageBox));
}

void BaseLayer::showMessageDialog(const std::string& text)
{
    MessageDialogLayer* box = getMessageDialog();
    if (!box) {
        box = MessageDialogLayer::create();
        if (!box) return;
        addChild(box, kMessageBoxZ, kTagMessageBox);
    }
    // The length passed is in bytes, so a UTF-8 character of three bytes counts as 3.
    box->setMessage(text, static_cast<int>(text.size()));
    // A box already up may still be popping in; stopping that keeps two scalings from running at
    // once, and the pop restarts from 0.
    box->stopAllActions();
    box->setScale(0);
    box->runAction(Sequence::create(ScaleTo::create(kPopSeconds, uiScale * 1.15f),
                                    ScaleTo::create(kPopSeconds, uiScale * 1.1f), nullptr));
}

void BaseLayer::closeMessageDialog()
{
    MessageDialogLayer* box = getMessageDialog();
    if (!box) return;
    // A second close while the box shrinks must not remove it twice: the tag goes at once.
    box->setTag(Node::INVALID_TAG);
    // With the tag gone, a message shown during the shrink gets a new box instead of the one about
    // to be removed.
    box->stopAllActions();
    box->runAction(Sequence::create(ScaleTo::create(kCloseSeconds, 0.0f), RemoveSelf::create(), nullptr));
}

void BaseLayer::closeTownPopups()
{
    if (auto* overlay = findOnScreen<BaseLayer>(kTagTownOverlay)) overlay->closeAllPopups();
}

ButtonSprite* BaseLayer::addWindowFrame(const std::string& background, const std::string& closeImage,
                                        const Vec2& closeOffset)
{
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    if (Sprite* picture = Sprite::create(background)) {
        picture->setPosition(centre);
        addChild(picture, 0);
    }
    // A missing background does not stop the frame; the result depends on the button alone.
    ButtonSprite* close = ButtonSprite::create(closeImage, closeImage, closeImage);
    if (!close) return nullptr;
    close->setActionId(0);
    close->setPosition(centre + closeOffset);
    addChild(close, 10);
    return close;
}
