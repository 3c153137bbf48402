// The create() pattern in one place: a new object is autoreleased when its init succeeds and
// deleted when it fails, so a failed create leaks nothing and returns null.
//
// Classes built on the engine (the game's too) write create() one way: CREATE_FUNC(T) for an
// argument-less create, and for a create with arguments
//     return autoreleaseIfInit(new T(), [&](T* t) { return t->initWith(arguments); });
#pragma once

namespace cocos2d {

template <typename T, typename Init>
T* autoreleaseIfInit(T* object, Init&& init)
{
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace cocos2d
