// Runs an action a given number of times. Repeat(x, 0) completes at once and does nothing.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _completed = 0;
    bool _innerRunning = false;
};

} // namespace cocos2d
