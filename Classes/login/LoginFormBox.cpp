/*
 * Builds the login forms' text box and tells whether a text fits it, both from the same length
 * limit.
 */
#include "login/LoginFormBox.h"

#include "cocos2d.h"
#include "shell/TextField.h"
#include "ui/Scale9Sprite.h"

USING_NS_CC;

ui::EditBox* createLoginFormBox(const Size& size, bool masked)
{
    ui::EditBox* box = ui::EditBox::create(size, TextField::backgroundFor(Color3B(255, 255, 255)));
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

bool fitsLoginFormBox(const std::string& text)
{
    // Bytes past the limit can only fit as continuation bytes; stop counting early on huge texts.
    if (text.size() > size_t(kLoginFormMaxTextLength) * 4) return false;
    int characters = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so counting the other bytes counts characters:
    // a three-byte character adds 1, not 3. At most 256 bytes (64 * 4) get this far.
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++characters;
    }
    return characters <= kLoginFormMaxTextLength;
}
