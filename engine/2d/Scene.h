// The root of what the director runs. Its content size is the window size.
#pragma once
#include "2d/Node.h"

namespace cocos2d {

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    // A scene that owns a PhysicsWorld (physics/PhysicsWorld.h).
    static Scene* createWithPhysics();

    bool init() override;
    virtual bool initWithPhysics();
    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }

    // Called by the director once per frame, after the scheduler and before rendering:
    // steps the physics world when it steps itself (auto step).
    virtual void stepPhysics(float delta);

protected:
    Scene();
    ~Scene() override;

    PhysicsWorld* _physicsWorld = nullptr;
};

} // namespace cocos2d
