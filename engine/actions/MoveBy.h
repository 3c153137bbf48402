// Moves the node by a delta over the duration. Stackable: each step first adds whatever
// moved the node since the previous step (another action, physics pushing it out of a
// wall), so outside changes persist while the action continues.
#pragma once
#include "actions/ActionInterval.h"
#include "math/Vec2.h"

namespace cocos2d {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);

    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    // step() without its virtual calls, for a caller that knows this is a MoveBy itself.
    void stepExact(float dt);

protected:
    bool initWithDuration(float duration, const Vec2& deltaPosition);

    Vec2 _positionDelta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

} // namespace cocos2d
