// The waiting box of a screen that waits for a server's answer: a 320 x 180 modal frame with
// the "connecting" picture, centred and scaled by uiScale, that swallows every touch. When no
// answer took it away within 8 seconds it calls the screen back, which removes it and says so.
#pragma once
#include <functional>

#include "cocos2d.h"

class DialogLayer;

class WaitingBox {
public:
    static constexpr float kSeconds = 8.0f;

    // Adds the box to the screen at the z-order and starts its time-out; null when the frame
    // cannot be made.
    static DialogLayer* show(cocos2d::Node* screen, int z, std::function<void()> onTimeout);
};
