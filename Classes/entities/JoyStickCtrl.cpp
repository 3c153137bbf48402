#include "entities/JoyStickCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

USING_NS_CC;

namespace {

// The stick's own value of pi: angles go through degrees and back with it.
const float kPi = 3.1415926f;

} // namespace

JoyStickCtrl* JoyStickCtrl::create(const std::string& imagePath)
{
    return holdIfInit(new JoyStickCtrl(), [&](JoyStickCtrl* j) { return j->initWithImage(imagePath); });
}

bool JoyStickCtrl::initWithImage(const std::string& imagePath)
{
    if (!initWithFile(imagePath)) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}

Sprite* JoyStickCtrl::addCentred(const std::string& imagePath, bool hidden)
{
    Sprite* sprite = Sprite::create(imagePath);
    if (!sprite) return nullptr;
    sprite->setPosition(_width / 2, _height / 2);
    sprite->setVisible(!hidden);
    addChild(sprite, 2);
    return sprite;
}

void JoyStickCtrl::setThumb(const std::string& imagePath)
{
    if (Sprite* thumb = addCentred(imagePath, false)) _thumb = thumb;
}

void JoyStickCtrl::addLeftHighlight(const std::string& imagePath)
{
    _leftHighlight = addCentred(imagePath, true);
}

void JoyStickCtrl::addRightHighlight(const std::string& imagePath)
{
    _rightHighlight = addCentred(imagePath, true);
}

void JoyStickCtrl::addUpHighlight(const std::string& imagePath)
{
    _upHighlight = addCentred(imagePath, true);
}

void JoyStickCtrl::addDownHighlight(const std::string& imagePath)
{
    _downHighlight = addCentred(imagePath, true);
}

Sprite* JoyStickCtrl::getHighlight(int direction) const
{
    switch (direction) {
    case 1: return _leftHighlight;
    case 2: return _rightHighlight;
    case 3: return _upHighlight;
    case 4: return _downHighlight;
    default: return nullptr;
    }
}

void JoyStickCtrl::trackTouch(const Vec2& point)
{
    if (!_active) return;
    const Vec2& c = getPosition();
    const int dx = static_cast<int>(point.x - c.x);
    const int dy = static_cast<int>(point.y - c.y);
    _vector = Vec2::ZERO;
    // The centre itself has no direction: dead, without an angle from 0 / 0.
    if (dx == 0 && dy == 0) {
        clearHighlights();
        _currentHighlight = 0;
        return;
    }
    // The angle b clockwise from the right: 0 right, -90 up, 90 down, 180 left.
    const long long squares = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
    const float q = static_cast<float>(dx / std::sqrt(static_cast<double>(squares)));
    float a = std::acos(q);
    if (dy >= 1) a = -a;
    const float b = a / kPi * 180.0f;
    const double r = b * 3.1415926 / 180.0;
    const double sn = std::sin(r), cs = std::cos(r);
    const float sx = static_cast<float>(cs * _radius);
    const float sy = static_cast<float>(sn * _radius);
    const int ix = std::abs(static_cast<int>(sx));
    const int iy = std::abs(static_cast<int>(sy));
    // The dead zone is tested on the larger component of the direction at full radius: it
    // depends on the direction only, not on how far the finger is.
    const bool dead = ix > iy ? ix < _deadZone : iy < _deadZone;
    if (dead) {
        clearHighlights();
        _currentHighlight = 0;
        return;
    }
    _vector = Vec2(sx / _radius, -sy / _radius);

    if (_highlightMode == 1) {
        if (b > -45 && b < 45) highlightDirection(2);
        else if (b > 45 && b < 135) highlightDirection(4);
        else if (b > -135 && b < -45) highlightDirection(3);
        else if (b > 135 || b < -135) highlightDirection(1);
    } else if (_highlightMode == 0 && _thumb) {
        // The thumb follows the finger, at most half the dead zone from the centre in each axis.
        const Vec2 o = point - c;
        const float length = o.length();
        const float x = std::fabs(static_cast<float>(cs) * length);
        const float y = std::fabs(static_cast<float>(sn) * length);
        const float stepX = std::min(x, std::fabs(sx));
        const float stepY = std::min(y, std::fabs(sy));
        float tx = o.x > 0 ? _width / 2 + stepX : _width / 2 - stepX;
        float ty = o.y > 0 ? _height / 2 + stepY : _height / 2 - stepY;
        // Bounds from a setting: no assumption that they are in order.
        tx = std::max(_width / 2 - _deadZone / 2, std::min(tx, _width / 2 + _deadZone / 2));
        ty = std::max(_height / 2 - _deadZone / 2, std::min(ty, _height / 2 + _deadZone / 2));
        _thumb->setPosition(tx, ty);
    }
}

void JoyStickCtrl::highlightDirection(int direction)
{
    clearHighlights();
    _currentHighlight = 0;
    if (Sprite* highlight = getHighlight(direction)) {
        highlight->setVisible(true);
        _currentHighlight = direction;
    }
}

void JoyStickCtrl::clearHighlights()
{
    for (int d = 1; d <= 4; ++d)
        if (Sprite* h = getHighlight(d)) h->setVisible(false);
    if (_thumb) _thumb->setPosition(_width / 2, _height / 2);
}
