/*
 * Plays a list of actions in order as one interval. Setup stores each action with its start offset
 * in seconds and adds up the durations. Each update turns t into seconds, completes the actions
 * that are due and gives the current one its share.
 */
#include "actions/Sequence.h"

#include <algorithm>
#include <new>

namespace cocos2d {

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions)
{
    auto* seq = new (std::nothrow) Sequence();
    if (seq && seq->initWithList(actions)) {
        seq->autorelease();
        return seq;
    }
    delete seq;
    return nullptr;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    return createWithList(actions.data());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two)
{
    return createWithList({one, two});
}

bool Sequence::initWithList(const std::vector<FiniteTimeAction*>& actions)
{
    double total = 0.0;
    for (FiniteTimeAction* a : actions) {
        // Skipping a null in both lists keeps _actions and _starts aligned by index.
        if (!a) continue;
        _actions.pushBack(a);
        _starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return createWithList(copies);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop()
{
    // A child that was reached but not started, or has already finished, gets no stop call.
    if (_current < static_cast<size_t>(_actions.size()) && _currentStarted) _actions.at(_current)->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    // At the end every remaining child is completed, whatever rounding did to the summed offsets.
    const bool all = t >= 1.0f;
    const double now = static_cast<double>(t) * _duration;
    const size_t n = _actions.size();
    while (_current < n && _target) {
        FiniteTimeAction* a = _actions.at(_current);
        if (!_currentStarted) {
            a->startWithTarget(_target);
            _currentStarted = true;
        }
        const double start = _starts[_current];
        const double d = a->getDuration();
        // With durations 1 and 2 and t = 0.5, now is 1.5: the first child completes, and the
        // second, starting at 1, gets 0.25.
        if (!all && d > 0.0 && now < start + d) {
            a->update(static_cast<float>(std::max(0.0, (now - start) / d)));
            return;
        }
        a->update(1.0f);
        // The child may have stopped this sequence (its node removed with cleanup).
        if (!_target || !_currentStarted) return;
        a->stop();
        _currentStarted = false;
        ++_current;
    }
}

} // namespace cocos2d
