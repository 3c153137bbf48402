// What a pre-solve listener may change for the current step of a touching pair.
#pragma once

struct cpArbiter;

namespace cocos2d {

class PhysicsContactPreSolve {
public:
    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);

private:
    friend class PhysicsWorld;
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : _arbiter(arbiter) {}

    cpArbiter* _arbiter;
};

} // namespace cocos2d
