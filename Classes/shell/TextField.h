// The field a text box's typed text stands on. The text boxes sit on an empty nine-slice
// background and rely on the window's picture under them, which is often light under white text
// or shows no field at all; the field drawn here is the box's own, dark under light text and
// light under dark text, whichever sets the text apart more.
#pragma once
#include "cocos2d.h"
#include "ui/Scale9Sprite.h"

class TextField {
public:
    static constexpr const char* kDarkField = "comm/textfield_dark.png";
    static constexpr const char* kLightField = "comm/textfield_light.png";

    // The background for a box whose text has this colour (an empty one when the picture cannot
    // be loaded, as the box had before).
    static cocos2d::ui::Scale9Sprite* backgroundFor(const cocos2d::Color3B& textColour);
    // Whether the text colour reads better on the dark field than on the light one.
    static bool wantsDarkField(const cocos2d::Color3B& textColour);
};
