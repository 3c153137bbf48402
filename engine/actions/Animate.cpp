/*
 * Turns the progress of an ActionInterval into sprite frames. create computes at which fraction of
 * a loop each frame begins, and update shows the frames whose start has been reached, with
 * _nextFrame remembering where to go on. If the animation asks for it, startWithTarget saves the
 * sprite's frame and stop puts it back.
 */
#include "actions/Animate.h"

#include <cmath>

#include "2d/Animation.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"

namespace cocos2d {

Animate* Animate::create(Animation* animation)
{
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->_animation = animation;
    animation->retain();
    // The duration covers all loops: 0.5 s with 3 loops gives 1.5 s.
    a->initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
    float total = animation->getTotalDelayUnits();
    float acc = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        // Delay units 1, 1 and 2 with a total of 4 give start fractions 0, 0.25 and 0.5.
        a->_splitTimes.push_back(total > 0 ? acc / total : 0.0f);
        acc += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

Animate::~Animate()
{
    if (_animation) _animation->release();
    if (_origFrame) _origFrame->release();
}

Animate* Animate::clone() const { return create(_animation->clone()); }

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_origFrame) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && _animation->getRestoreOriginalFrame()) {
        _origFrame = sprite->getSpriteFrame();
        if (_origFrame) _origFrame->retain();
    }
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop()
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // Must come before the base stop, which clears _target.
    if (sprite && _origFrame && _animation->getRestoreOriginalFrame()) sprite->setSpriteFrame(_origFrame);
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite) return;
    unsigned int loops = _animation->getLoops();
    // Folds overall progress into one loop: with 3 loops, t = 0.5 becomes 1.5, so loop 1 begins
    // and t is 0.5 again. Progress 1 is not folded, as it would wrap to 0 and miss the last
    // frames.
    if (t < 1.0f && loops > 1) {
        t *= static_cast<float>(loops);
        auto loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = _animation->getFrames();
    int n = static_cast<int>(frames.size());
    for (int i = _nextFrame; i < n; ++i) {
        if (_splitTimes[i] > t) break;
        sprite->setSpriteFrame(frames.at(i)->getSpriteFrame());
        _nextFrame = i + 1;
    }
}

} // namespace cocos2d
