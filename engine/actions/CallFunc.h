// Calls a function once, when reached.
#pragma once
#include <functional>

#include "actions/ActionInstant.h"

namespace cocos2d {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);
    // Older form: a member of target; the target is retained while the action lives.
    static CallFunc* create(Ref* target, SEL_CallFunc selector);

    CallFunc* clone() const override;
    void update(float t) override { execute(); }
    virtual void execute();

protected:
    ~CallFunc() override;

    std::function<void()> _function;
    Ref* _selectorTarget = nullptr;
    SEL_CallFunc _callFunc = nullptr;
};

} // namespace cocos2d
