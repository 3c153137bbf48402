/*
 * Draws a scene change as a horizontal slide; the timing, the scene references and the hand-over
 * stay in TransitionScene, which passes in the progress p.
 */
#include "2d/TransitionPageTurn.h"

#include "base/Director.h"

namespace cocos2d {

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards)
{
    auto* t = new TransitionPageTurn();
    if (!t->initWithDuration(duration, scene, backwards)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* scene, bool backwards)
{
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    _back = backwards;
    return true;
}

void TransitionPageTurn::drawScenes(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags,
                                    float p)
{
    float w = Director::getInstance()->getWinSize().width;
    // The shift is applied before parentTransform, so dx is in the parent's units.
    auto shifted = [&](float dx) { return AffineTransformConcat(AffineTransformMake(1, 0, 0, 1, dx, 0), parentTransform); };
    flags |= FLAGS_TRANSFORM_DIRTY;
    if (!_back) {
        if (_outScene) _outScene->visit(renderer, parentTransform, flags);
        // Visited second so that it covers the old scene. With w = 480 and p = 0.25 it sits at x =
        // 360.
        _inScene->visit(renderer, shifted(w * (1 - p)), flags);
    } else {
        _inScene->visit(renderer, parentTransform, flags);
        // At p = 0.25 and w = 480 the old scene has moved 120 to the right, uncovering the new one
        // beneath.
        if (_outScene) _outScene->visit(renderer, shifted(w * p), flags);
    }
}

} // namespace cocos2d
