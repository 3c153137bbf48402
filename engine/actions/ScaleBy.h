// Multiplies the node's scale by a factor over the duration.
#pragma once
#include "actions/ScaleTo.h"

namespace cocos2d {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    ScaleBy* clone() const override { return ScaleBy::create(_duration, _endScaleX, _endScaleY); }
    void startWithTarget(Node* target) override;
};

} // namespace cocos2d
