// Turns the node by an angle in degrees (positive = clockwise) over the duration.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    RotateBy* clone() const override { return RotateBy::create(_duration, _deltaAngle); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _deltaAngle = 0.0f;
    float _startAngle = 0.0f;
};

} // namespace cocos2d
