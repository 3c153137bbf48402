#include "login/LoginFormBox.h"

#include "cocos2d.h"
#include "ui/Scale9Sprite.h"

USING_NS_CC;

ui::EditBox* createLoginFormBox(const Size& size, bool masked)
{
    ui::EditBox* box = ui::EditBox::create(size, ui::Scale9Sprite::create());
    if (!box) return nullptr;
    box->setFontColor(Color3B(255, 255, 255));
    box->setFontSize(30);
    box->setPlaceHolder("");
    box->setPlaceholderFontColor(Color3B(255, 255, 255));
    box->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    box->setMaxLength(kLoginFormMaxTextLength);
    if (masked) box->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
    return box;
}
