/*
 * Builds emitters in two steps, construct then init, deleting the object on failure and
 * autoreleasing it on success, so callers must retain what they keep.
 */
#include "2d/ParticleSystemQuad.h"

namespace cocos2d {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    auto* p = new ParticleSystemQuad();
    if (!p->initWithFile(plistFile)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dict)
{
    auto* p = new ParticleSystemQuad();
    // With no directory, a named texture is looked up by its bare name.
    if (!p->initWithDictionary(dict, "")) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    auto* p = new ParticleSystemQuad();
    if (!p->initWithTotalParticles(numberOfParticles)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

} // namespace cocos2d
