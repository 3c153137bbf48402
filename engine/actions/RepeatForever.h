// Restarts its action whenever it ends, for as long as it runs.
#pragma once
#include "actions/ActionInterval.h"

namespace cocos2d {

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ~RepeatForever() override;

    ActionInterval* _inner = nullptr;
    // The inner action is a MoveBy itself (no subclass): stepped without virtual calls.
    bool _innerIsMoveBy = false;
};

} // namespace cocos2d
