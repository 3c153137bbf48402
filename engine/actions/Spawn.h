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
        std::vector<FiniteTimeAction*> list;
        bool ended = false;
        append(list, ended, first);
        (append(list, ended, rest), ...);
        return createWithList(list);
    }
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    static Spawn* createWithList(const std::vector<FiniteTimeAction*>& actions);
    static void append(std::vector<FiniteTimeAction*>& list, bool& ended, FiniteTimeAction* action)
    {
        if (!action) ended = true;
        if (!ended) list.push_back(action);
    }
    bool initWithList(const std::vector<FiniteTimeAction*>& actions);

    Vector<FiniteTimeAction*> _actions;
    std::vector<char> _finished;
};

} // namespace cocos2d
