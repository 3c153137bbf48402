// A CPU particle emitter configured by a particle-designer property list: emission rate,
// life, speed and angle, gravity or radius mode, colours and sizes from start to end.
// Random values come from the emitter's own seeded generator, so runs are repeatable.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "2d/ParticleConfig.h"
#include "renderer/BlendFunc.h"

namespace cocos2d {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class PositionType {
        FREE,     // particles stay where they were emitted in the world
        RELATIVE, // particles stay where they were emitted in the parent
        GROUPED,  // particles move with the emitter
    };
    static const int DURATION_INFINITY = -1;

    ~ParticleSystem() override;

    // False (logged) when the list cannot be read or holds no emitter.
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithDictionary(const ValueMap& dict, const std::string& dirname);
    virtual bool initWithTotalParticles(int numberOfParticles);

    void stopSystem();
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return static_cast<int>(_particles.size()) >= _config.maxParticles; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    int getTotalParticles() const { return _config.maxParticles; }
    void setTotalParticles(int total);
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    float getDuration() const { return _config.duration; }
    void setDuration(float d) { _config.duration = d; }
    float getEmissionRate() const { return _config.emissionRate; }
    void setEmissionRate(float rate) { _config.emissionRate = rate; }
    void setGravity(const Vec2& g) { _config.gravityX = g.x, _config.gravityY = g.y; }
    Vec2 getGravity() const { return Vec2(_config.gravityX, _config.gravityY); }
    void setStartSize(float s) { _config.startSize = s; }
    void setEndSize(float s) { _config.endSize = s; }
    void setLife(float l) { _config.life = l; }
    void setSpeed(float s) { _config.speed = s; }
    void setAngle(float a) { _config.angle = a; }
    void setPosVar(const Vec2& v) { _config.posVarX = v.x, _config.posVarY = v.y; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendAdditive(bool additive) { _blendFunc = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED; }
    bool isBlendAdditive() const { return _blendFunc.isAdditive(); }
    void setRandomSeed(unsigned int seed) { _rng.seed(seed); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    struct Particle {
        Vec2 pos, startPos;
        float r, g, b, a, dr, dg, db, da;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        Vec2 dir;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    ParticleSystem() = default;
    void addParticle();
    float rand11();
    Vec2 referencePoint() const;

    ParticleConfig _config;
    std::vector<Particle> _particles;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    std::minstd_rand _rng{12345u};
};

} // namespace cocos2d
