// Hostile property lists: the reader and the sprite-sheet and particle readers built on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/ParticleConfig.h"
#include "2d/SpriteSheetReader.h"
#include "platform/PlistReader.h"

// Parses the same bytes as a map and as a vector, then feeds the map to both readers; no result is
// checked, so only a crash, hang or sanitizer report fails an input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace cocos2d;
    ValueMap m = PlistReader::readMap(reinterpret_cast<const char*>(data), size);
    PlistReader::readVector(reinterpret_cast<const char*>(data), size);

    SpriteSheetReader::Sheet sheet;
    std::string err;
    SpriteSheetReader::read(m, &sheet, &err);

    ParticleConfig cfg;
    // Texture decoding runs only for a map accepted here, so rejected inputs never reach it.
    if (ParticleConfig::fromValueMap(m, &cfg, &err)) {
        std::vector<unsigned char> png;
        ParticleConfig::decodeTextureData(cfg.textureImageData, &png, 1 << 20);
    }
    return 0;
}
