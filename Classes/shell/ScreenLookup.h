// The one way code reaches a screen it does not include: the running scene's child of a tag (a
// ScreenId or one of its fixed tags). Screens, handlers and the battle's objects all come here,
// so what "present" means (a running scene, a child of that tag, of the expected class) is
// decided once. Main thread.
#pragma once
#include <vector>

#include "cocos2d.h"

// The running scene's child of the tag; null without a running scene or without that child.
cocos2d::Node* findNodeOnScreen(int tag);

// That child as T; null when absent or of another class.
template <class T>
T* findOnScreen(int tag)
{
    return dynamic_cast<T*>(findNodeOnScreen(tag));
}

// The running scene's children (empty without a running scene), for lookups that ask every
// present screen. A copy: what a caller does with one may remove another.
std::vector<cocos2d::Node*> screensOnScene();
