// Hostile property lists: the reader and the sprite-sheet and particle loaders built on it.
#include <cstddef>
#include <cstdint>

#include "platform/PlistReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::PlistReader::readMap(reinterpret_cast<const char*>(data), size);
    cocos2d::PlistReader::readVector(reinterpret_cast<const char*>(data), size);
    return 0;
}
