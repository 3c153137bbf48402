// Calls a function once with the node running the action.
#pragma once
#include <functional>

#include "actions/ActionInstant.h"

namespace cocos2d {

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    // Older form: a member of target; the target is retained while the action lives.
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);

    CallFuncN* clone() const override;
    void update(float t) override { execute(); }
    virtual void execute();

protected:
    ~CallFuncN() override;

    std::function<void(Node*)> _function;
    Ref* _selectorTarget = nullptr;
    SEL_CallFuncN _callFuncN = nullptr;
};

} // namespace cocos2d
