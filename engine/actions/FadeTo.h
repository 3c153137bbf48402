// Changes the node's opacity to a value over the duration.
#pragma once
#include <cstdint>

#include "actions/ActionInterval.h"

namespace cocos2d {

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo* clone() const override { return FadeTo::create(_duration, _toOpacity); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    bool initWithDuration(float duration, uint8_t opacity);

    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

} // namespace cocos2d
