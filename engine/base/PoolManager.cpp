/*
 * Keeps the stack of autorelease pools behind one lazily created manager, with a default pool at
 * the bottom that lasts as long as the manager.
 */
#include "base/PoolManager.h"

#include "base/Log.h"

namespace cocos2d {

namespace {
PoolManager* s_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance()
{
    if (!s_poolManager) s_poolManager = new PoolManager();
    return s_poolManager;
}

void PoolManager::destroyInstance()
{
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() : _defaultPool(new AutoreleasePool("default"))
{
    _pools.push_back(_defaultPool);
}

PoolManager::~PoolManager()
{
    while (_pools.size() > 1) pop();
    // Only the default pool is owned here; pushed pools are drained by pop but never deleted.
    delete _defaultPool;
}

bool PoolManager::isObjectInPools(Ref* object) const
{
    for (auto* pool : _pools)
        if (pool->contains(object)) return true;
    return false;
}

void PoolManager::push(AutoreleasePool* pool)
{
    _pools.push_back(pool);
}

void PoolManager::pop()
{
    if (_pools.size() <= 1) {
        log("PoolManager: the default pool cannot be popped");
        return;
    }
    AutoreleasePool* top = _pools.back();
    // Drained while still on the stack, so it remains the current pool until clear returns.
    top->clear();
    _pools.pop_back();
}

} // namespace cocos2d
