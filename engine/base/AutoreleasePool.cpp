/*
 * Stores raw pointers without retaining them: each entry stands for one reference the pool must
 * give up, so an object added twice is released twice.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace cocos2d {

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name)
{
    _managedObjects.reserve(256);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    // Destructors may have autoreleased more objects into this pool.
    while (!_managedObjects.empty()) clear();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    // After the swap, _managedObjects is empty and takes whatever the releases below add.
    _releasing.swap(_managedObjects);
    for (Ref* obj : _releasing) obj->release();
    _releasing.clear();
}

bool AutoreleasePool::contains(Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

} // namespace cocos2d
