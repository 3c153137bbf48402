/*
 * Builds frame lists for playback and keeps a running sum of their delay units, from which the
 * duration is computed. Files become textures and textures become sprite frames, and both routes
 * end in addSpriteFrame, which gives the frame a weight of one unit. Replacing the whole list sums
 * the units afresh.
 */
#include "2d/Animation.h"

#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

Animation* Animation::create()
{
    auto* a = new Animation();
    a->autorelease();
    return a;
}

// Three frames with a delay of 0.2 give 3 units, so 0.6 seconds; null frames add nothing.
Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned int loops)
{
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->_delayPerUnit = delay;
    a->_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    AnimationFrame* af = AnimationFrame::create(frame, 1.0f);
    if (!af) return;
    _frames.pushBack(af);
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& filename)
{
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t) {
        log("animation: frame %s skipped", filename.c_str());
        return;
    }
    addSpriteFrameWithTexture(t, Rect(0, 0, t->getContentSize().width, t->getContentSize().height));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect)
{
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames)
{
    _frames = frames;
    _totalDelayUnits = 0;
    for (AnimationFrame* f : _frames) _totalDelayUnits += f->getDelayUnits();
}

// The copy gets its own list but shares the AnimationFrame objects, so changing one's units shows
// in both.
Animation* Animation::clone() const
{
    Animation* a = create();
    a->setFrames(_frames);
    a->_delayPerUnit = _delayPerUnit;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    a->_loops = _loops;
    return a;
}

} // namespace cocos2d
