// Surface values of a physics shape. Density gives a new body its mass (density x area);
// Chipmunk multiplies the restitutions and the frictions of two touching shapes.
#pragma once

namespace cocos2d {

struct PhysicsMaterial {
    float density = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float aDensity, float aRestitution, float aFriction)
        : density(aDensity), restitution(aRestitution), friction(aFriction)
    {
    }
};

constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT(0.1f, 0.5f, 0.5f);

} // namespace cocos2d
