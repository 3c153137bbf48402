/*
 * Plays one inner action a set number of times inside a single interval. Each update turns t into
 * a count of runs, ends and restarts the inner action for every run that is due, then passes on
 * the remaining fraction.
 */
#include "actions/Repeat.h"

#include <new>

namespace cocos2d {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    auto* r = new (std::nothrow) Repeat();
    // With a null action _inner stays null, so the destructor has nothing to release.
    if (r && action && r->initWithAction(action, times)) {
        r->autorelease();
        return r;
    }
    delete r;
    return nullptr;
}

Repeat::~Repeat()
{
    if (_inner) _inner->release();
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    _inner = action;
    _inner->retain();
    _times = times;
    return initWithDuration(action->getDuration() * times);
}

Repeat* Repeat::clone() const
{
    return Repeat::create(_inner->clone(), _times);
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
    if (_times > 0) {
        _inner->startWithTarget(target);
        _innerRunning = true;
    }
}

void Repeat::stop()
{
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    if (_times == 0 || !_innerRunning) return;
    // Progress counted in runs of the inner action.
    const double runs = t >= 1.0f ? static_cast<double>(_times) : static_cast<double>(t) * _times;
    // With 3 runs and t = 0.5, runs is 1.5: one run ends, the next starts and gets 0.5. The 1e-9
    // accepts a product just short of a whole number.
    while (_completed < _times && runs + 1e-9 >= _completed + 1.0) {
        _inner->update(1.0f);
        // The inner update may have led to stop(), which has then already stopped the inner
        // action.
        if (!_target || !_innerRunning) return;
        _inner->stop();
        ++_completed;
        if (_completed < _times) {
            _inner->startWithTarget(_target);
        } else {
            _innerRunning = false;
        }
    }
    if (_innerRunning) _inner->update(static_cast<float>(runs - _completed));
}

} // namespace cocos2d
