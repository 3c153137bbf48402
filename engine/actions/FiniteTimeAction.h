// An action with a known duration in seconds.
#pragma once
#include <vector>

#include "actions/Action.h"

namespace cocos2d {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;

    // The engine's list form create(a, b, c, nullptr): the actions up to the first null.
    template <typename... Rest>
    static std::vector<FiniteTimeAction*> listUntilNull(FiniteTimeAction* first, Rest... rest)
    {
        std::vector<FiniteTimeAction*> list;
        bool ended = false;
        auto append = [&list, &ended](FiniteTimeAction* action) {
            if (!action) ended = true;
            if (!ended) list.push_back(action);
        };
        append(first);
        (append(rest), ...);
        return list;
    }
    float _duration = 0.0f;
};

} // namespace cocos2d
