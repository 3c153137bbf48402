/*
 * Wraps a std::function or a retained object with a member pointer, and execute passes it the node
 * the action is bound to.
 */
#include "actions/CallFuncN.h"

#include <new>

namespace cocos2d {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    auto* a = new (std::nothrow) CallFuncN();
    if (!a) return nullptr;
    a->_function = func;
    a->autorelease();
    return a;
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector)
{
    auto* a = new (std::nothrow) CallFuncN();
    if (!a) return nullptr;
    a->_selectorTarget = target;
    if (target) target->retain();
    a->_callFuncN = selector;
    a->autorelease();
    return a;
}

CallFuncN::~CallFuncN()
{
    if (_selectorTarget) _selectorTarget->release();
}

CallFuncN* CallFuncN::clone() const
{
    // The stored selector decides which form is copied; the copy retains the object itself.
    if (_callFuncN) return CallFuncN::create(_selectorTarget, _callFuncN);
    return CallFuncN::create(_function);
}

void CallFuncN::execute()
{
    // _target is set by startWithTarget and is null again after stop.
    if (_callFuncN && _selectorTarget)
        (_selectorTarget->*_callFuncN)(_target);
    else if (_function)
        _function(_target);
}

} // namespace cocos2d
