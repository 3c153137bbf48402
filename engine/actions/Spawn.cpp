/*
 * Runs a list of actions side by side as one interval with the longest duration. All children
 * start together, and each update turns t into seconds and then into each child's own progress. A
 * flag per child records that it has ended, so shorter ones are left alone while the others go on.
 */
#include "actions/Spawn.h"

#include <algorithm>
#include <new>

namespace cocos2d {

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new (std::nothrow) Spawn();
    if (spawn && spawn->initWithList(actions)) {
        spawn->autorelease();
        return spawn;
    }
    delete spawn;
    return nullptr;
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    return createWithList(actions.data());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    return createWithList({one, two});
}

bool Spawn::initWithList(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        _actions.pushBack(a);
        longest = std::max(longest, a->getDuration());
    }
    // Sized from the stored actions, not the argument, since nulls were dropped.
    _finished.assign(_actions.size(), 0);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return createWithList(copies);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop()
{
    // Children that ended earlier were already stopped in update.
    for (size_t i = 0; i < _finished.size(); ++i)
        if (!_finished[i]) _actions.at(i)->stop();
    // With every flag set, a repeated stop() reaches no child until the next start clears them.
    std::fill(_finished.begin(), _finished.end(), 1);
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    const bool all = t >= 1.0f;
    const double now = static_cast<double>(t) * _duration;
    for (size_t i = 0; i < _finished.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions.at(i);
        const double d = a->getDuration();
        // With lengths 1 and 2 and t = 0.75, now is 1.5: the first child completes and the second
        // gets 0.75.
        if (!all && d > 0.0 && now < d) {
            a->update(static_cast<float>(now / d));
            continue;
        }
        _finished[i] = 1;
        a->update(1.0f);
        if (!_target) return;
        a->stop();
    }
}

} // namespace cocos2d
