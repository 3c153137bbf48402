/*
 * Keeps one record per node, listed in _targets for the walk and in _byTarget for lookup, and
 * steps the actions in its slots. Removing an action only empties its slot and parks the action in
 * _graveyard. purge later drops the empty slots and records and gives up the references. It does
 * nothing while _walking is set, so indexes and records stay valid while a step calls back into
 * the manager.
 */
#include "actions/ActionManager.h"

#include <algorithm>
#include <typeinfo>

#include "2d/Node.h"
#include "actions/Action.h"
#include "actions/RepeatForever.h"
#include "base/Log.h"

namespace cocos2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
    bool walking = _walking;
    // purge returns at once while this flag is set, which would leave the records and references
    // behind.
    _walking = false;
    purge();
    _walking = walking;
}

ActionManager::TargetActions* ActionManager::find(const Node* target) const
{
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    TargetActions* rec = find(target);
    if (!rec) {
        rec = new TargetActions();
        rec->target = target;
        rec->paused = paused;
        // One reference per record, however many actions it holds; purge gives it back when the
        // record goes.
        target->retain();
        _targets.push_back(rec);
        _byTarget.emplace(target, rec);
    } else if (rec->live == 0) {
        // The record was emptied but not yet purged, so it is reused like a new one and takes the
        // caller's paused state.
        rec->paused = paused;
    }
    // Emptied slots hold null and cannot match, so an action that was just removed may be added
    // again before the purge.
    for (const Slot& s : rec->slots) {
        if (s.action == action) {
            log("ActionManager: action already running on this node");
            return;
        }
    }
    action->retain();
    // The exact type is compared because a subclass could override step, which the direct call in
    // update would bypass.
    rec->slots.push_back(Slot{action, _walking, typeid(*action) == typeid(RepeatForever)});
    if (_walking) _hasFresh = true;
    rec->live++;
    // Called once the slot is in place, so code reached from here already finds the action in the
    // record.
    action->startWithTarget(target);
}

void ActionManager::removeSlot(TargetActions* rec, size_t index, bool stop)
{
    Action* action = rec->slots[index].action;
    rec->slots[index].action = nullptr;
    rec->live--;
    _needsPurge = true;
    // Kept alive until after the walk: it may be the action whose step is running now.
    _graveyard.push_back(action);
    // A null target means the action has already been stopped, so it is not stopped twice.
    if (stop && action->getTarget()) action->stop();
}

void ActionManager::removeAllActions()
{
    for (TargetActions* rec : _targets)
        for (size_t i = 0; i < rec->slots.size(); ++i)
            if (rec->slots[i].action) removeSlot(rec, i, true);
    if (!_walking) purge();
}

// Does not purge: the node and its actions stay referenced until the next update or
// removeAllActions.
void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetActions* rec = find(target);
    if (!rec) return;
    for (size_t i = 0; i < rec->slots.size(); ++i)
        if (rec->slots[i].action) removeSlot(rec, i, true);
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    // The original target is used because stop clears the current one and setTarget can change it.
    TargetActions* rec = find(action->getOriginalTarget());
    if (!rec) return;
    for (size_t i = 0; i < rec->slots.size(); ++i) {
        if (rec->slots[i].action == action) {
            removeSlot(rec, i, true);
            return;
        }
    }
}

void ActionManager::removeActionsByTag(int tag, Node* target, bool all)
{
    TargetActions* rec = find(target);
    if (!rec) return;
    for (size_t i = 0; i < rec->slots.size(); ++i) {
        Action* a = rec->slots[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(rec, i, true);
            if (!all) return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    removeActionsByTag(tag, target, false);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    removeActionsByTag(tag, target, true);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    TargetActions* rec = find(target);
    if (!rec) return nullptr;
    for (const Slot& s : rec->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    TargetActions* rec = find(target);
    return rec ? static_cast<ssize_t>(rec->live) : 0;
}

void ActionManager::pauseTarget(Node* target)
{
    if (TargetActions* rec = find(target)) rec->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetActions* rec = find(target)) rec->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    TargetActions* rec = find(target);
    return rec && rec->paused;
}

// Targets that were already paused are left out, so passing the result to resumeTargets does not
// wake them.
Vector<Node*> ActionManager::pauseAllRunningActions()
{
    Vector<Node*> paused;
    for (TargetActions* rec : _targets) {
        if (!rec->paused && rec->live > 0) {
            rec->paused = true;
            paused.pushBack(rec->target);
        }
    }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targets)
{
    for (Node* n : targets) resumeTarget(n);
}

void ActionManager::update(float dt)
{
    _walking = true;
    // Both sizes are read up front, so records and slots appended by a step lie beyond n and m.
    // Nothing is erased during the walk, which keeps i and j valid.
    for (size_t i = 0, n = _targets.size(); i < n; ++i) {
        TargetActions* rec = _targets[i];
        for (size_t j = 0, m = rec->slots.size(); j < m; ++j) {
            // Tested before each slot, since the previous step may have paused the node or removed
            // its actions.
            if (rec->paused || rec->live == 0) break;
            Slot& slot = rec->slots[j];
            Action* a = slot.action;
            if (!a || slot.fresh) continue;
            if (slot.repeatsForever) {
                // The qualified name bypasses virtual dispatch; the flag set in addAction
                // guarantees the exact type.
                static_cast<RepeatForever*>(a)->RepeatForever::step(dt);
                continue; // never done
            }
            // An action added by this step may reallocate rec->slots, so the slot reference must
            // not be used after the call.
            a->step(dt);
            // Re-read the slot: the step may have removed this action or added others.
            if (rec->slots[j].action == a && a->isDone()) removeSlot(rec, j, true);
        }
    }
    _walking = false;
    purge();
}

void ActionManager::purge()
{
    if (_walking) return;
    std::vector<Node*> released;
    if (_needsPurge || !_graveyard.empty()) {
        // The predicate also compacts the slots and deletes dead records, relying on remove_if to
        // call it once per element.
        auto keep = std::remove_if(_targets.begin(), _targets.end(), [this, &released](TargetActions* rec) {
            auto dead = std::remove_if(rec->slots.begin(), rec->slots.end(),
                                       [](const Slot& s) { return s.action == nullptr; });
            rec->slots.erase(dead, rec->slots.end());
            if (rec->live > 0) return false;
            _byTarget.erase(rec->target);
            released.push_back(rec->target);
            delete rec;
            return true;
        });
        _targets.erase(keep, _targets.end());
    }
    // Actions added during the walk become eligible for the next one.
    if (_hasFresh) {
        for (TargetActions* rec : _targets)
            for (Slot& s : rec->slots) s.fresh = false;
        _hasFresh = false;
    }
    _needsPurge = false;
    std::vector<Action*> graveyard;
    // Swapped into a local list because a destructor run by release may remove more actions and
    // push onto _graveyard.
    graveyard.swap(_graveyard);
    for (Action* a : graveyard) a->release();
    // Last: releasing a node may delete it, and its destructor calls back into this manager.
    for (Node* target : released) target->release();
}

} // namespace cocos2d
