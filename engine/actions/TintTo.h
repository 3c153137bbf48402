// Changes the node's colour to a value over the duration.
#pragma once
#include <cstdint>

#include "actions/ActionInterval.h"
#include "base/Color3B.h"

namespace cocos2d {

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override { return TintTo::create(_duration, _to); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to;
    Color3B _from;
};

} // namespace cocos2d
