/*
 * Multiplies a node's scale by factors, using ScaleTo's fields and update with different deltas.
 */
#include "actions/ScaleBy.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    auto* a = new (std::nothrow) ScaleBy();
    if (!a) return nullptr;
    a->initWithDuration(duration, scaleX, scaleY);
    a->autorelease();
    return a;
}

void ScaleBy::startWithTarget(Node* target)
{
    // This must come first: it records the start scale and sets deltas that are replaced below.
    // Scale 2 with factor 3 gives a delta of 4.
    ScaleTo::startWithTarget(target);
    // Here _endScaleX/Y hold the factors.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
}

} // namespace cocos2d
