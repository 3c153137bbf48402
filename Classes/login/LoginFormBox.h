// The text box of the login road's forms (the login form and the registration panel): an empty
// background, white text of size 30, an empty white placeholder, one line of at most 64
// characters, masked for passwords.
#pragma once
#include <string>

#include "cocos2d.h"
#include "ui/EditBox.h"

constexpr int kLoginFormMaxTextLength = 64;

// True when the box keeps the text whole (at most the box's number of UTF-8 characters): what a
// box would cut short could never be sent as it was given.
bool fitsLoginFormBox(const std::string& text);

cocos2d::ui::EditBox* createLoginFormBox(const cocos2d::Size& size, bool masked);
