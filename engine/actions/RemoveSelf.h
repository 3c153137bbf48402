// Removes the node from its parent when reached (with cleanup by default, which also
// stops the rest of the sequence that holds this action).
#pragma once
#include "actions/ActionInstant.h"

namespace cocos2d {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    RemoveSelf* clone() const override { return RemoveSelf::create(_isNeedCleanUp); }
    void update(float t) override;

protected:
    bool _isNeedCleanUp = true;
};

} // namespace cocos2d
