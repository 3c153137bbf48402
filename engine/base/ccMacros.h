// Helper macros with the engine's spellings.
#pragma once
#include <functional>
#include <new>

#include "base/Log.h"

// Two-phase construction: new, init, autorelease; nullptr when init fails. The argument-less
// create() of every class built on the engine; creates with arguments use autoreleaseIfInit
// (base/AutoreleaseCreate.h).
#define CREATE_FUNC(__TYPE__)                   \
    static __TYPE__* create()                   \
    {                                           \
        __TYPE__* pRet = new (std::nothrow) __TYPE__(); \
        if (pRet && pRet->init()) {             \
            pRet->autorelease();                \
            return pRet;                        \
        }                                       \
        delete pRet;                            \
        return nullptr;                         \
    }

// The digit is the number of call arguments passed on; further macro arguments are copied in now
// and follow them. CC_CALLBACK_1(A::f, this, 7) called with x runs f(x, 7). A target given as a
// pointer is not retained, so it must outlive the callback.
#define CC_CALLBACK_0(__selector__, __target__, ...) std::bind(&__selector__, __target__, ##__VA_ARGS__)
#define CC_CALLBACK_1(__selector__, __target__, ...) \
    std::bind(&__selector__, __target__, std::placeholders::_1, ##__VA_ARGS__)
#define CC_CALLBACK_2(__selector__, __target__, ...) \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, ##__VA_ARGS__)
#define CC_CALLBACK_3(__selector__, __target__, ...)                                                     \
    std::bind(&__selector__, __target__, std::placeholders::_1, std::placeholders::_2, std::placeholders::_3, \
              ##__VA_ARGS__)

// The do/while (0) makes the macro one statement, usable in an unbraced if/else. The argument is
// evaluated more than once, so it must have no side effects.
#define CC_SAFE_RELEASE(p) do { if (p) { (p)->release(); } } while (0)
// Also clears the pointer, so p has to be assignable; a second use then does nothing.
#define CC_SAFE_RELEASE_NULL(p) do { if (p) { (p)->release(); (p) = nullptr; } } while (0)
#define CC_SAFE_RETAIN(p) do { if (p) { (p)->retain(); } } while (0)

// The f suffix keeps int and float angles in float: 180 gives about 3.14159.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)

// A failed condition is only logged and execution goes on, so code after it must still cope with
// the failure.
#define CCASSERT(cond, msg) do { if (!(cond)) { cocos2d::log("Assert failed: %s", msg); } } while (0)
#define CC_ASSERT(cond) CCASSERT(cond, #cond)

