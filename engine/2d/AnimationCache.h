// Animations by name.
#pragma once
#include <string>
#include <unordered_map>

#include "2d/Animation.h"

namespace cocos2d {

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    // Null when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAllAnimations();

private:
    AnimationCache() = default;
    ~AnimationCache();
    std::unordered_map<std::string, Animation*> _animations;
};

} // namespace cocos2d
