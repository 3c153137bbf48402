// Hides the node when reached.
#pragma once
#include "actions/ActionInstant.h"

namespace cocos2d {

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override { return Hide::create(); }
    void update(float t) override;
};

} // namespace cocos2d
