#include "platform/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "cocos2d.h"

USING_NS_CC;

namespace {
// How far each later round of places moves down and to the right.
constexpr float kCascadeStep = 32.0f;

// The top-left corner that centres a window of that size in the box.
Vec2 centredIn(const Rect& box, const Size& size)
{
    return Vec2(std::floor(box.origin.x + (box.size.width - size.width) / 2),
                std::floor(box.origin.y + (box.size.height - size.height) / 2));
}
} // namespace

Rect WindowPlacement::place(const Rect& usable, const Size& frame, bool frameChosen, int place, bool profile)
{
    if (place < 0) place = 0;
    if ((!profile && place == 0) || usable.size.width <= 0 || usable.size.height <= 0)
        return Rect(centredIn(usable, frame), frame);

    Rect half = usable;
    const bool sideBySide = usable.size.width >= usable.size.height;
    if (sideBySide) {
        half.size.width = std::floor(usable.size.width / 2);
        if (place % 2 == 1) half.origin.x += half.size.width;
    } else {
        half.size.height = std::floor(usable.size.height / 2);
        if (place % 2 == 1) half.origin.y += half.size.height;
    }
    Size size = frame;
    if (!frameChosen) {
        const double shrink = std::min({1.0, double(half.size.width) / frame.width, double(half.size.height) / frame.height});
        // Whole points; the side that fills its half comes out exactly.
        size = Size(float(std::floor(frame.width * shrink + 1e-6)), float(std::floor(frame.height * shrink + 1e-6)));
    }
    Vec2 at = centredIn(half, size);
    const float step = kCascadeStep * float(place / 2);
    at.x += step;
    at.y += step;
    // The cascade stays on the display where the window fits on it.
    at.x = std::max(usable.origin.x, std::min(at.x, usable.getMaxX() - size.width));
    at.y = std::max(usable.origin.y, std::min(at.y, usable.getMaxY() - size.height));
    return Rect(at, size);
}
