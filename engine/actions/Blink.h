// Blinks the node a number of times over the duration; the visibility it had when the
// action started comes back when the action stops, whether it ended or was stopped.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink* clone() const override { return Blink::create(_duration, _times); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    int _times = 0;
    bool _originalState = true;
};

} // namespace cocos2d
