/*
 * Keeps a single table of animations by name, created on first use. Each entry holds one
 * reference, given up on removal, replacement or destruction of the cache. Lookups add no
 * reference, so a caller that needs the animation beyond its entry must retain it.
 */
#include "2d/AnimationCache.h"

namespace cocos2d {

namespace {
AnimationCache* s_animationCache = nullptr;
}

AnimationCache* AnimationCache::getInstance()
{
    if (!s_animationCache) s_animationCache = new AnimationCache();
    return s_animationCache;
}

void AnimationCache::destroyInstance()
{
    delete s_animationCache;
    s_animationCache = nullptr;
}

AnimationCache::~AnimationCache() { removeAllAnimations(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) return;
    // Retain comes before the removal: re-adding an animation under its own name could otherwise
    // free it.
    animation->retain();
    removeAnimation(name);
    _animations[name] = animation;
}

void AnimationCache::removeAnimation(const std::string& name)
{
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    it->second->release();
    _animations.erase(it);
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second;
}

void AnimationCache::removeAllAnimations()
{
    for (auto& [name, a] : _animations) a->release();
    _animations.clear();
}

} // namespace cocos2d
