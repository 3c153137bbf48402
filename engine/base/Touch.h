// One finger on the screen. Points "in view" are screen points (origin top-left, y down);
// the others are in the scene's space (origin bottom-left, y up).
#pragma once
#include "base/Ref.h"
#include "math/Vec2.h"

namespace cocos2d {

class Touch : public Ref {
public:
    Touch() = default;

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    // Movement since the previous location, in the scene's space.
    Vec2 getDelta() const;
    Vec2 getLocationInView() const { return _point; }
    Vec2 getPreviousLocationInView() const { return _prevPoint; }
    Vec2 getStartLocationInView() const { return _startPoint; }
    int getID() const { return _id; }

    // Called by the view for every new position (screen points).
    void setTouchInfo(int id, float x, float y);

private:
    int _id = 0;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;
};

} // namespace cocos2d
