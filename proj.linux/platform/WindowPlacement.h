// Where a game window opens on the desktop. A window alone, of no profile, opens centred at its
// frame size, as it always did. A profile's window (a player of their own on this machine), and
// any window opened while another game window is open on the display, takes a half of the
// display by its place number (see WindowSlot): place 0 the left half, place 1 the right one
// (top and bottom on an upright display), later places the halves again, a step down and to the
// right. Unless the frame size was chosen, it shrinks (its shape kept, never grown) to fit its
// half, so two players on one desktop each see the whole of their own game.
#pragma once
#include "math/Rect.h"
#include "math/Size.h"

class WindowPlacement {
public:
    // Desktop points, origin top-left: `usable` the display's area free of panels; the result's
    // origin is the window's top-left corner and its size the window's frame.
    static cocos2d::Rect place(const cocos2d::Rect& usable, const cocos2d::Size& frame, bool frameChosen, int place,
                               bool profile);
};
