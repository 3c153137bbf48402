/*
 * Wraps either a std::function or a retained object with a member pointer; update leads to
 * execute, which calls whichever was set.
 */
#include "actions/CallFunc.h"

#include <new>

namespace cocos2d {

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    auto* a = new (std::nothrow) CallFunc();
    if (!a) return nullptr;
    a->_function = func;
    a->autorelease();
    return a;
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector)
{
    auto* a = new (std::nothrow) CallFunc();
    if (!a) return nullptr;
    a->_selectorTarget = target;
    if (target) target->retain();
    a->_callFunc = selector;
    a->autorelease();
    return a;
}

CallFunc::~CallFunc()
{
    if (_selectorTarget) _selectorTarget->release();
}

CallFunc* CallFunc::clone() const
{
    // The copy takes its own reference on the object through create.
    if (_callFunc) return CallFunc::create(_selectorTarget, _callFunc);
    return CallFunc::create(_function);
}

void CallFunc::execute()
{
    // With a selector but a null object _function is empty too, so nothing is called.
    if (_callFunc && _selectorTarget)
        (_selectorTarget->*_callFunc)();
    else if (_function)
        _function();
}

} // namespace cocos2d
