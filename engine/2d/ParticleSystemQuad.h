// The particle system the game creates from particle lists: one textured quad per particle.
#pragma once
#include "2d/ParticleSystem.h"

namespace cocos2d {

class ParticleSystemQuad : public ParticleSystem {
public:
    // Null (logged) when the list cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dict);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

protected:
    ParticleSystemQuad() = default;
};

} // namespace cocos2d
