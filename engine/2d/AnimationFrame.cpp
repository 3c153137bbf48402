/*
 * Ties a retained sprite frame to its delay units and releases it on replacement or destruction.
 */
#include "2d/AnimationFrame.h"

namespace cocos2d {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits)
{
    // No object is made for a null sprite frame; Animation::addSpriteFrame relies on this to skip
    // it.
    if (!spriteFrame) return nullptr;
    auto* f = new AnimationFrame();
    f->setSpriteFrame(spriteFrame);
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame()
{
    if (_spriteFrame) _spriteFrame->release();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == _spriteFrame) return;
    if (frame) frame->retain();
    if (_spriteFrame) _spriteFrame->release();
    _spriteFrame = frame;
}

} // namespace cocos2d
