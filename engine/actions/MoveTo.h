// Moves the node to a position over the duration; stackable like MoveBy (the delta is
// fixed when the action starts).
#pragma once
#include "actions/MoveBy.h"

namespace cocos2d {

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _endPosition;
};

} // namespace cocos2d
