// The emitter settings of a particle-designer property list, read and bounded.
// Particle lists may be downloaded: counts and sizes are clamped, non-numbers become 0, and
// the embedded texture is inflated only up to a fixed size.
#pragma once
#include <string>
#include <vector>

#include "base/Value.h"

namespace cocos2d {

class ParticleConfig {
public:
    struct Colour {
        float r = 1, g = 1, b = 1, a = 1;
    };

    int maxParticles = 0;
    float duration = -1;   // seconds; -1 runs until stopped
    float emissionRate = 0; // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    float gravityX = 0, gravityY = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float posVarX = 0, posVarY = 0;
    float startSize = 0, startSizeVar = 0, endSize = -1, endSizeVar = 0; // endSize -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Colour startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    int emitterType = 0; // 0 gravity, 1 radius
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    int blendSrc = 770, blendDst = 771; // GL factors: 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA, 1 ONE
    std::string textureFileName;
    std::string textureImageData; // base64, usually of a gzip'ed PNG

    static constexpr int kMaxParticles = 2000;

    // False (with the reason) when the list holds no usable emitter.
    static bool fromValueMap(const ValueMap& dict, ParticleConfig* out, std::string* error);
    // Decodes base64, then inflates gzip or zlib data when it is compressed; false when the
    // data is broken or would grow beyond maxBytes.
    static bool decodeTextureData(const std::string& base64, std::vector<unsigned char>* out,
                                  size_t maxBytes = 4 * 1024 * 1024);
    bool isAdditive() const { return blendDst == 1; }
};

} // namespace cocos2d
