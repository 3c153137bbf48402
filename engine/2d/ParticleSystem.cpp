/*
 * Simulates particles on the CPU and draws them as one batch of quads. An init call fills _config;
 * onEnter schedules update, which emits from _config, ages and moves the particles, and draw only
 * reads the result. _elapsed and _emitCounter carry emission across frames, while clearing _active
 * ends emission and lets living particles finish. Each particle keeps the emitter's place at its
 * birth, so that draw can tell how far the emitter has moved since.
 */
#include "2d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/PlistReader.h"
#include "platform/RelativeName.h"
#include "renderer/RenderVertex.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {
const float kParticleDegToRad = 0.01745329252f;
} // namespace

ParticleSystem::~ParticleSystem()
{
    if (_texture) _texture->release();
}

bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    ValueMap dict = PlistReader::readMapFromFile(plistFile);
    if (dict.empty()) return false;
    if (!initWithDictionary(dict, directoryOf(plistFile))) {
        log("particles %s: not a particle list", plistFile.c_str());
        return false;
    }
    return true;
}

// Resets _config to its defaults, whose emission rate is 0, so nothing is emitted until a rate is
// set.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    if (!Node::init()) return false;
    _config = ParticleConfig();
    _config.maxParticles = std::clamp(numberOfParticles, 0, ParticleConfig::kMaxParticles);
    _particles.reserve(_config.maxParticles);
    _active = true;
    _positionType = PositionType::FREE;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& dirname)
{
    ParticleConfig cfg;
    std::string err;
    if (!ParticleConfig::fromValueMap(dict, &cfg, &err)) {
        log("particles: %s", err.c_str());
        return false;
    }
    // Must come before the copy of cfg, since it replaces _config with defaults.
    if (!initWithTotalParticles(cfg.maxParticles)) return false;
    _config = cfg;
    _blendFunc = BlendFunc{static_cast<unsigned int>(cfg.blendSrc), static_cast<unsigned int>(cfg.blendDst)};

    // The named texture beside the list first, then the picture embedded in the list.
    Texture2D* tex = nullptr;
    std::string key;
    if (isPlainRelativeName(cfg.textureFileName)) {
        // Joined directly, so dirname has to end in its own separator or be empty.
        key = dirname + cfg.textureFileName;
        tex = TextureCache::getInstance()->getTextureForKey(key);
        if (!tex && FileUtils::getInstance()->isFileExist(key)) tex = TextureCache::getInstance()->addImage(key);
    } else if (!cfg.textureFileName.empty()) {
        log("particles: texture name %s refused", cfg.textureFileName.c_str());
    }
    if (!tex && !cfg.textureImageData.empty()) {
        // The prefix keeps the embedded picture apart from a file cached under the same key.
        std::string embeddedKey = "embedded:" + (key.empty() ? dirname : key);
        tex = TextureCache::getInstance()->getTextureForKey(embeddedKey);
        std::vector<unsigned char> bytes;
        if (!tex && ParticleConfig::decodeTextureData(cfg.textureImageData, &bytes)) {
            auto* t = new Texture2D();
            if (t->initWithData(bytes.data(), bytes.size(), embeddedKey)) {
                TextureCache::getInstance()->addTexture(t, embeddedKey);
                tex = t;
            }
            // Drops the creation reference on both paths; after success tex relies on the cache's
            // reference until setTexture retains it.
            t->release();
        }
    }
    // A missing texture is not a failure: update still runs, and draw skips the emitter until
    // setTexture supplies one.
    if (!tex) log("particles: no texture (%s)", cfg.textureFileName.c_str());
    setTexture(tex);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void ParticleSystem::setTotalParticles(int total)
{
    _config.maxParticles = std::clamp(total, 0, ParticleConfig::kMaxParticles);
    if (static_cast<int>(_particles.size()) > _config.maxParticles) _particles.resize(_config.maxParticles);
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // In cocos2d lower priorities run first, so the emitter steps after nodes at the default 0.
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::stopSystem()
{
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

// The random generator is not reseeded, so a second run differs from the first unless
// setRandomSeed is called before it.
void ParticleSystem::resetSystem()
{
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

float ParticleSystem::rand11()
{
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_rng);
}

// The emitter's place in the space where particles should stay put. GROUPED gives zero, so the
// offset in draw vanishes and particles follow the node.
Vec2 ParticleSystem::referencePoint() const
{
    switch (_positionType) {
    case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
    case PositionType::RELATIVE: return getPosition();
    default: return Vec2::ZERO;
    }
}

// Each rand11 call advances the emitter's generator, so adding, removing or reordering one changes
// the particles that follow for a given seed.
void ParticleSystem::addParticle()
{
    const ParticleConfig& c = _config;
    Particle p{};
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * rand11());
    p.pos = Vec2(_sourcePosition.x + c.posVarX * rand11(), _sourcePosition.y + c.posVarY * rand11());
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float sr = clamp01(c.startColor.r + c.startColorVar.r * rand11());
    float sg = clamp01(c.startColor.g + c.startColorVar.g * rand11());
    float sb = clamp01(c.startColor.b + c.startColorVar.b * rand11());
    float sa = clamp01(c.startColor.a + c.startColorVar.a * rand11());
    float er = clamp01(c.endColor.r + c.endColorVar.r * rand11());
    float eg = clamp01(c.endColor.g + c.endColorVar.g * rand11());
    float eb = clamp01(c.endColor.b + c.endColorVar.b * rand11());
    float ea = clamp01(c.endColor.a + c.endColorVar.a * rand11());
    // Rates of change are the total difference divided by life: size 10 to 30 over 2 seconds grows
    // by 10 per second. The floor keeps a zero life from dividing by zero.
    float life = std::max(p.timeToLive, 1e-4f);
    p.r = sr, p.g = sg, p.b = sb, p.a = sa;
    p.dr = (er - sr) / life, p.dg = (eg - sg) / life, p.db = (eb - sb) / life, p.da = (ea - sa) / life;
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * rand11());
    float endSize = c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * rand11());
    p.deltaSize = (endSize - p.size) / life;
    float startSpin = c.startSpin + c.startSpinVar * rand11();
    float endSpin = c.endSpin + c.endSpinVar * rand11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    p.startPos = referencePoint();
    float a = (c.angle + c.angleVar * rand11()) * kParticleDegToRad;
    if (c.emitterType == 0) {
        float speed = c.speed + c.speedVar * rand11();
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * rand11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rand11();
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * rand11();
        p.radius = startRadius;
        p.deltaRadius = (c.endRadius - startRadius) / life;
        p.angle = a;
        // Holds radians per second, despite the field's name; update adds it straight to the
        // angle.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rand11()) * kParticleDegToRad;
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt)
{
    // Written this way to reject NaN too, which a dt <= 0 test would let through.
    if (!(dt > 0)) return;
    const ParticleConfig& c = _config;
    if (_active && c.emissionRate > 0) {
        // rate is the interval in seconds between births. At 50 per second it is 0.02, so a dt of
        // 0.05 emits two particles and carries about 0.01 to the next frame. While the pool is
        // full no time is added, so a long wait builds up no burst.
        float rate = 1.0f / c.emissionRate;
        if (static_cast<int>(_particles.size()) < c.maxParticles) _emitCounter += dt;
        while (static_cast<int>(_particles.size()) < c.maxParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (c.duration >= 0 && c.duration < _elapsed) stopSystem();
    }
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which makes removal cheap but does not keep the
            // order. i stays put so that the moved particle is aged too.
            _particles[i] = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (c.emitterType == 0) {
            Vec2 radial;
            float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            if (len > 1e-6f) radial = Vec2(p.pos.x / len, p.pos.y / len);
            // This is radial turned a quarter counter-clockwise. It needs radial at unit length,
            // so it is computed before the next line scales it.
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial = radial * p.radialAccel;
            Vec2 accel = radial + tangential + Vec2(c.gravityX, c.gravityY);
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.r += p.dr * dt, p.g += p.dg * dt, p.b += p.db * dt, p.a += p.da * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    if (!_active && _particles.empty() && _autoRemoveOnFinish) {
        unscheduleUpdate();
        // Removal may destroy this node, so no member may be touched after it.
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!_texture || _particles.empty()) return;
    // If the emitter has gone from x 100 to 130 since a birth, startPos - ref is -30 and cancels
    // the move.
    Vec2 ref = referencePoint();
    const Color3B& nc = getDisplayedColor();
    float nodeAlpha = getDisplayedOpacity() / 255.0f;
    std::vector<RenderVertex> verts;
    std::vector<int> idx;
    verts.reserve(_particles.size() * 4);
    idx.reserve(_particles.size() * 6);
    auto byte = [](float v) { return static_cast<GLubyte>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const Particle& p : _particles) {
        // Free and relative particles stay where they were emitted when the emitter moves.
        Vec2 centre = p.pos + (p.startPos - ref);
        float h = p.size * 0.5f;
        // Negated so that a positive rotation turns clockwise when y points up.
        float rad = -p.rotation * kParticleDegToRad;
        float cr = std::cos(rad), sr = std::sin(rad);
        Color4B col(byte(p.r * nc.r / 255.0f), byte(p.g * nc.g / 255.0f), byte(p.b * nc.b / 255.0f),
                    byte(p.a * nodeAlpha));
        // Each row is x, y, u, v, with v falling as y rises.
        const float corner[4][4] = {{-h, -h, 0, 1}, {h, -h, 1, 1}, {-h, h, 0, 0}, {h, h, 1, 0}};
        int base = static_cast<int>(verts.size());
        for (const auto& k : corner) {
            RenderVertex v;
            Vec2 local(centre.x + k[0] * cr - k[1] * sr, centre.y + k[0] * sr + k[1] * cr);
            v.pos = PointApplyAffineTransform(local, transform);
            v.u = k[2];
            v.v = k[3];
            v.color = col;
            verts.push_back(v);
        }
        // Indices count from this particle's first vertex; the two triangles share the edge
        // between corners 1 and 2.
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    renderer->drawTriangles(_texture, verts.data(), static_cast<int>(verts.size()), idx.data(),
                            static_cast<int>(idx.size()), _blendFunc);
}

} // namespace cocos2d
