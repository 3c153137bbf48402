// A sequence of sprite frames with a delay per unit, played by the Animate action.
#pragma once
#include <string>

#include "2d/AnimationFrame.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Rect.h"

namespace cocos2d {

class Texture2D;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay = 0.0f,
                                             unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // A file that cannot be loaded is skipped (logged): the animation keeps its other frames.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // Total delay units times the delay per unit, in seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames);

    Animation* clone() const;

private:
    Animation() = default;
    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0.0f;
    float _totalDelayUnits = 0.0f;
    bool _restoreOriginalFrame = false;
    unsigned int _loops = 1;
};

} // namespace cocos2d
