// Plays an Animation on a Sprite: each frame is shown from its share of the duration on.
#pragma once
#include <vector>

#include "actions/ActionInterval.h"

namespace cocos2d {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Animate() = default;

    Animation* _animation = nullptr;
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    unsigned int _executedLoops = 0;
    SpriteFrame* _origFrame = nullptr;
};

} // namespace cocos2d
