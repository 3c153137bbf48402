/*
 * Steps an inner interval action and restarts it when it is done, carrying the time past its end
 * into the next run. The work sits in step rather than update, because this action has a duration
 * of 0 and so no progress of its own to map.
 */
#include "actions/RepeatForever.h"

#include <new>
#include <typeinfo>

#include "actions/MoveBy.h"

namespace cocos2d {

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) return nullptr;
    auto* r = new (std::nothrow) RepeatForever();
    if (!r) return nullptr;
    r->_inner = action;
    action->retain();
    r->initWithDuration(0.0f);
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever()
{
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const
{
    return RepeatForever::create(_inner->clone());
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // typeid compares the exact class, so a MoveTo fails the test and takes the virtual path in
    // step.
    _innerIsMoveBy = typeid(*_inner) == typeid(MoveBy);
    _inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    if (_innerIsMoveBy) {
        auto* move = static_cast<MoveBy*>(_inner);
        move->stepExact(dt);
        if (!_target || !move->ActionInterval::isDone()) return;
    } else {
        _inner->step(dt);
        if (!_target || !_inner->isDone()) return;
    }
    // With 1.25 elapsed of a duration of 1 this gives 0.25; it is taken before the restart below.
    const double over = static_cast<double>(_inner->getElapsed()) - _inner->getDuration();
    _inner->stop();
    _inner->startWithTarget(_target);
    // The restart frame is time 0 of the next run; a zero-length action runs once per frame.
    if (_inner->getDuration() > 0.0f) {
        _inner->step(0.0f);
        if (_target && over > 0.0) _inner->step(static_cast<float>(over));
    }
}

} // namespace cocos2d
