// Namespace and helper macros with the engine's spellings, so game code reads as designed.
#pragma once

#define NS_CC_BEGIN namespace cocos2d {
#define NS_CC_END }
#define USING_NS_CC using namespace cocos2d
#define NS_CC_EXT_BEGIN namespace cocos2d { namespace extension {
#define NS_CC_EXT_END } }
#define USING_NS_CC_EXT using namespace cocos2d::extension

#define CC_SAFE_DELETE(p) do { delete (p); (p) = nullptr; } while (0)
#define CC_SAFE_DELETE_ARRAY(p) do { delete[] (p); (p) = nullptr; } while (0)
#define CC_SAFE_FREE(p) do { if (p) { free(p); (p) = nullptr; } } while (0)
#define CC_BREAK_IF(cond) if (cond) break

#define CC_UNUSED_PARAM(x) (void)(x)
