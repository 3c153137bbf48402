// A body of the physics world attached to one node.
//
// The scene graph's side of the contract (Node calls these, the simulation fills them in):
//   onAttach(node)  Node::setPhysicsBody made this body the node's own (after the node's
//                   anchor was centred);
//   onDetach()      the node let go of the body (replaced, or the node is destroyed);
//   onNodeMoved()   game code moved or turned the node (setPosition, setRotation).
// The node adds its body to the scene's PhysicsWorld when it enters a physics scene and
// removes it when it exits.
#pragma once
#include "base/Ref.h"

namespace cocos2d {

class Node;
class PhysicsWorld;

class PhysicsBody : public Ref {
public:
    static PhysicsBody* create();

    Node* getNode() const { return _node; }
    PhysicsWorld* getWorld() const { return _world; }

    virtual void onAttach(Node* node);
    virtual void onDetach();
    virtual void onNodeMoved();

protected:
    PhysicsBody() = default;
    friend class PhysicsWorld;

    Node* _node = nullptr;
    PhysicsWorld* _world = nullptr;
};

} // namespace cocos2d
