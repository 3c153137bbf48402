// Base of everything a node can run. The action manager steps running actions once per
// frame; an action started during frame N takes its first step in frame N+1.
#pragma once
#include "base/Ref.h"

namespace cocos2d {

class Node;

class Action : public Ref {
public:
    static const int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    virtual bool isDone() const { return true; }
    // Binds the action to its node; called by the action manager when the action is added.
    virtual void startWithTarget(Node* target);
    // Ends the action early or after its last step; the target is forgotten.
    virtual void stop();
    // One frame: dt seconds since the previous step.
    virtual void step(float dt) {}
    // Progress t from 0 to 1 (only meaningful for timed actions).
    virtual void update(float t) {}

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
};

} // namespace cocos2d
