// The stack of autorelease pools. The director drains the current pool at the end of
// every frame; code that makes many temporaries outside a frame may push its own pool.
#pragma once
#include <vector>

#include "base/AutoreleasePool.h"

namespace cocos2d {

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return _pools.back(); }
    bool isObjectInPools(Ref* object) const;

    // A pushed pool becomes current until popped; popping drains it. The bottom pool stays.
    void push(AutoreleasePool* pool);
    void pop();

private:
    PoolManager();
    ~PoolManager();
    std::vector<AutoreleasePool*> _pools;
    AutoreleasePool* _defaultPool;
};

} // namespace cocos2d
