// Runs its actions one after the other. An action of zero length finishes as soon as the
// sequence reaches it (a zero-length first action is done at t = 0); instant actions in the
// middle fire in the frame where the previous action ends.
#pragma once
#include <vector>

#include "actions/ActionInterval.h"
#include "base/Vector.h"

namespace cocos2d {

class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c, nullptr): the list ends at the first null.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return createWithList(listUntilNull(first, rest...));
    }
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    static Sequence* createWithList(const std::vector<FiniteTimeAction*>& actions);
    bool initWithList(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<double> _starts;
    size_t _current = 0;
    bool _currentStarted = false;
};

} // namespace cocos2d
