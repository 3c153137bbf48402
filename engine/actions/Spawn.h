// Runs its actions at the same time; lasts as long as the longest.
#pragma once
#include <vector>

#include "actions/ActionInterval.h"
#include "base/Vector.h"

namespace cocos2d {

class Spawn : public ActionInterval {
public:
    // Spawn::create(a, b, nullptr): the list ends at the first null.
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return createWithList(listUntilNull(first, rest...));
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);
    bool initWithList(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<char> _finished;
};

} // namespace cocos2d
