/*
 * Turns a loosely typed property map into bounded emitter settings and unpacks the texture text
 * that such a map can carry. The two steps are separate: fromValueMap only copies the text, and a
 * caller passes it to decodeTextureData when it needs the bytes. Numbers go through num first,
 * then through the tighter limits of single fields.
 */
#include "2d/ParticleConfig.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace cocos2d {

namespace {

// An absent key gives def, but a value that is present and not finite gives 0, whatever def is.
// The limit also keeps the callers' casts to int in range: 1e12 becomes 1000000.
float num(const ValueMap& m, const char* key, float def = 0)
{
    auto it = m.find(key);
    if (it == m.end()) return def;
    double v = it->second.asDouble();
    if (!std::isfinite(v)) return 0;
    return static_cast<float>(std::clamp(v, -1e6, 1e6));
}

// Callers pass 1 as def for base colours and 0 for variances, so absent keys mean unvarying opaque
// white.
ParticleConfig::Colour colour(const ValueMap& m, const char* prefix, float def)
{
    std::string p(prefix);
    ParticleConfig::Colour c;
    c.r = std::clamp(num(m, (p + "Red").c_str(), def), 0.0f, 1.0f);
    c.g = std::clamp(num(m, (p + "Green").c_str(), def), 0.0f, 1.0f);
    c.b = std::clamp(num(m, (p + "Blue").c_str(), def), 0.0f, 1.0f);
    c.a = std::clamp(num(m, (p + "Alpha").c_str(), def), 0.0f, 1.0f);
    return c;
}

int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

// On failure only *error is written. On success the two texture strings still keep their old
// contents when their keys are absent, so pass a fresh object.
bool ParticleConfig::fromValueMap(const ValueMap& d, ParticleConfig* o, std::string* error)
{
    if (d.find("maxParticles") == d.end()) {
        *error = "no maxParticles";
        return false;
    }
    o->maxParticles = std::clamp(static_cast<int>(num(d, "maxParticles")), 0, kMaxParticles);
    o->duration = num(d, "duration", -1);
    o->life = std::max(0.0f, num(d, "particleLifespan"));
    o->lifeVar = std::max(0.0f, num(d, "particleLifespanVariance"));
    o->angle = num(d, "angle");
    o->angleVar = num(d, "angleVariance");
    o->speed = num(d, "speed");
    o->speedVar = num(d, "speedVariance");
    o->gravityX = num(d, "gravityx");
    o->gravityY = num(d, "gravityy");
    o->radialAccel = num(d, "radialAcceleration");
    o->radialAccelVar = num(d, "radialAccelVariance");
    o->tangentialAccel = num(d, "tangentialAcceleration");
    o->tangentialAccelVar = num(d, "tangentialAccelVariance");
    o->posVarX = num(d, "sourcePositionVariancex");
    o->posVarY = num(d, "sourcePositionVariancey");
    o->startSize = std::clamp(num(d, "startParticleSize"), 0.0f, 4096.0f);
    o->startSizeVar = std::clamp(num(d, "startParticleSizeVariance"), 0.0f, 4096.0f);
    // The lower bound is -1, not 0, so that the marker for keeping the start size survives.
    o->endSize = std::clamp(num(d, "finishParticleSize", -1), -1.0f, 4096.0f);
    o->endSizeVar = std::clamp(num(d, "finishParticleSizeVariance"), 0.0f, 4096.0f);
    o->startSpin = num(d, "rotationStart");
    o->startSpinVar = num(d, "rotationStartVariance");
    o->endSpin = num(d, "rotationEnd");
    o->endSpinVar = num(d, "rotationEndVariance");
    o->startColor = colour(d, "startColor", 1);
    o->startColorVar = colour(d, "startColorVariance", 0);
    o->endColor = colour(d, "finishColor", 1);
    o->endColorVar = colour(d, "finishColorVariance", 0);
    o->emitterType = static_cast<int>(num(d, "emitterType")) == 1 ? 1 : 0;
    o->startRadius = num(d, "maxRadius");
    o->startRadiusVar = num(d, "maxRadiusVariance");
    o->endRadius = num(d, "minRadius");
    o->rotatePerSecond = num(d, "rotatePerSecond");
    o->rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    o->blendSrc = static_cast<int>(num(d, "blendFuncSource", 770));
    o->blendDst = static_cast<int>(num(d, "blendFuncDestination", 771));
    float rate = num(d, "emissionRate", -1);
    // Without a rate, or with a negative one, the pool is refilled once per lifetime: 200
    // particles living 4 seconds give 50 per second.
    if (rate < 0) rate = o->life > 0 ? o->maxParticles / o->life : static_cast<float>(o->maxParticles);
    o->emissionRate = std::clamp(rate, 0.0f, 100000.0f);
    auto tf = d.find("textureFileName");
    if (tf != d.end()) o->textureFileName = tf->second.asString();
    auto td = d.find("textureImageData");
    if (td != d.end()) o->textureImageData = td->second.asString();
    return true;
}

bool ParticleConfig::decodeTextureData(const std::string& base64, std::vector<unsigned char>* out, size_t maxBytes)
{
    std::vector<unsigned char> raw;
    raw.reserve(base64.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : base64) {
        if (c == '=' ) break;
        int v = base64Value(c);
        if (v < 0) {
            if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
            return false;
        }
        // For "H4s", H is 7 and 4 is 56, so acc is 504 with 12 bits; shifting by 4 emits 0x1f and
        // leaves 4 bits for the next character. Bits pushed off the top of acc were emitted
        // earlier.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            raw.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    if (raw.empty()) return false;
    bool gz = raw.size() >= 2 && raw[0] == 0x1f && raw[1] == 0x8b;
    // A zlib header has 8 in its low four bits and, read as a big-endian number, divides by 31:
    // 0x789c is 30876, or 31 times 996. A PNG starts with 0x89 and passes through unchanged.
    bool zl = raw.size() >= 2 && (raw[0] & 0x0f) == 8 && ((raw[0] << 8) | raw[1]) % 31 == 0;
    if (!gz && !zl) {
        if (raw.size() > maxBytes) return false;
        *out = std::move(raw);
        return true;
    }
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false; // 32: detect gzip or zlib
    zs.next_in = raw.data();
    zs.avail_in = static_cast<uInt>(raw.size());
    out->clear();
    unsigned char buf[16384];
    int rc;
    do {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out->insert(out->end(), buf, buf + (sizeof buf - zs.avail_out));
        // Checked after each chunk, so out exceeds the limit by at most one buffer. The error code
        // makes the final test fail.
        if (out->size() > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
    } while (rc != Z_STREAM_END && (zs.avail_in > 0 || zs.avail_out == 0));
    inflateEnd(&zs);
    return rc == Z_STREAM_END && !out->empty();
}

} // namespace cocos2d
