// Turns the node to an angle in degrees the short way round.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);

    RotateTo* clone() const override { return RotateTo::create(_duration, _dstAngle); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _dstAngle = 0.0f;
    float _startAngle = 0.0f;
    float _diffAngle = 0.0f;
};

} // namespace cocos2d
