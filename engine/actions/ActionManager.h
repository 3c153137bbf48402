// Runs the actions of every node, once per frame, before any per-frame update.
//
// While a node has actions the manager holds a reference on it. Changes made from inside
// an action's step are safe: actions added during the walk take their first step next
// frame; removed ones are stopped, skipped and released after the walk.
#pragma once
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"
#include "base/Vector.h"

namespace cocos2d {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Binds the action to target at once (startWithTarget); it steps from the next walk on.
    void addAction(Action* action, Node* target, bool paused);
    // Removal stops the action first (Blink restores visibility, Sequence stops its child).
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Pauses every target that is running actions and returns them for resumeTargets.
    Vector<Node*> pauseAllRunningActions();
    void resumeTargets(const Vector<Node*>& targets);

    void update(float dt);

private:
    struct Slot {
        Action* action;
        bool fresh; // added during the current walk: no step before the next one
        // A RepeatForever itself (no subclass): stepped without a virtual call, never done.
        bool repeatsForever;
    };
    struct TargetActions {
        Node* target = nullptr;
        bool paused = false;
        size_t live = 0;
        std::vector<Slot> slots;
    };

    TargetActions* find(const Node* target) const;
    void removeSlot(TargetActions* rec, size_t index, bool stop);
    void removeActionsByTag(int tag, Node* target, bool all);
    void purge();

    std::vector<TargetActions*> _targets;
    std::unordered_map<const Node*, TargetActions*> _byTarget;
    std::vector<Action*> _graveyard;
    bool _walking = false;
    bool _needsPurge = false;
    bool _hasFresh = false;
};

} // namespace cocos2d
