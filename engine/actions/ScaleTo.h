// Scales the node to a factor (or x and y factors) over the duration.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override { return ScaleTo::create(_duration, _endScaleX, _endScaleY); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, float scaleX, float scaleY);

    float _startScaleX = 1.0f, _startScaleY = 1.0f;
    float _endScaleX = 1.0f, _endScaleY = 1.0f;
    float _deltaX = 0.0f, _deltaY = 0.0f;
};

} // namespace cocos2d
