// The page-turn transition, drawn as a slide: turning forward the new page comes in from the
// right over the old one; turning backward the old page slides off to the right.
#pragma once
#include "2d/TransitionScene.h"

namespace cocos2d {

class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);
    using TransitionScene::initWithDuration;
    bool initWithDuration(float duration, Scene* scene, bool backwards);
    bool isBackwards() const { return _back; }

protected:
    TransitionPageTurn() = default;
    void drawScenes(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags, float p) override;

    bool _back = false;
};

} // namespace cocos2d
