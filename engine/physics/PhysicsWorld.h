// The physics world of a scene made with Scene::createWithPhysics; the scene owns it.
//
// Frame contract: the director calls update(dt) once per frame after the scheduler and
// before rendering; it steps the simulation only while auto step is on. Game code that
// steps by itself turns auto step off and calls step().
#pragma once
#include "base/Vector.h"
#include "physics/PhysicsBody.h"

namespace cocos2d {

class Scene;

class PhysicsWorld {
public:
    static PhysicsWorld* construct(Scene* scene);
    virtual ~PhysicsWorld();

    Scene& getScene() const { return *_scene; }

    // Bodies are retained while in the world.
    virtual void addBody(PhysicsBody* body);
    virtual void removeBody(PhysicsBody* body);
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }

    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    virtual void step(float delta);
    virtual void update(float delta);

protected:
    explicit PhysicsWorld(Scene* scene) : _scene(scene) {}

    Scene* _scene;
    bool _autoStep = true;
    Vector<PhysicsBody*> _bodies;
};

} // namespace cocos2d
