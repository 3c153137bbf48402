// Shows the node when reached.
#pragma once
#include "actions/ActionInstant.h"

namespace cocos2d {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override { return Show::create(); }
    void update(float t) override;
};

} // namespace cocos2d
