/*
 * Runs per-frame callbacks and interval timers from a single call to update. The entries of one
 * target share a record that holds its paused flag and its counts. Unscheduling only marks an
 * entry, and entries added while update walks the lists wait in pending lists, so callbacks can
 * schedule and unschedule without altering what is being walked. After the walk, update merges the
 * pending entries and purge frees the marked ones; a record goes with its last entry.
 */
#include "base/Scheduler.h"

#include <algorithm>

namespace cocos2d {

namespace {
// Float steps of 1/60 s must add up to whole seconds: "2 s later" is exactly 120 frames.
const double kSchedulerTimeEpsilon = 1e-6;
} // namespace

// Shared by the entries of one target, so pausing sets one flag instead of visiting them all.
struct Scheduler::TargetRecord {
    void* target = nullptr;
    bool paused = false;
    int refs = 0;   // entries that point here, marked or not
    int live = 0;   // entries not marked
    int timers = 0; // timers not marked
    // The one unmarked per-frame entry of the target, or null.
    UpdateEntry* update = nullptr;
};

struct Scheduler::UpdateEntry {
    ccSchedulerFunc callback;
    void* target = nullptr;
    TargetRecord* record = nullptr;
    int priority = 0;
    bool marked = false;
};

struct Scheduler::TimerEntry {
    ccSchedulerFunc callback;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    void* target = nullptr;
    TargetRecord* record = nullptr;
    double interval = 0.0;
    double delay = 0.0;
    // Progress towards the next run; reduced by the delay or interval at each run, so a small
    // remainder carries over.
    double elapsed = 0.0;
    // Full time since the last run, which is what the callback receives.
    double sinceLastRun = 0.0;
    // Runs after the first one: 2 means three runs in total.
    unsigned int repeat = 0;
    unsigned int timesExecuted = 0;
    bool useDelay = false;
    bool runForever = false;
    bool marked = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    // An entry sits in exactly one list, active or pending, so it is deleted once.
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos, &_pendingUpdates})
        for (UpdateEntry* e : *list) delete e;
    for (auto* list : {&_timers, &_pendingTimers})
        for (TimerEntry* t : *list) delete t;
    for (auto& kv : _records) delete kv.second;
}

// The paused argument counts only when the target has nothing live. Adding a second timer with
// paused false to a paused target leaves both paused.
Scheduler::TargetRecord* Scheduler::recordFor(void* target, bool paused)
{
    auto it = _records.find(target);
    TargetRecord* rec;
    if (it == _records.end()) {
        rec = new TargetRecord();
        rec->target = target;
        rec->paused = paused;
        _records.emplace(target, rec);
    } else {
        rec = it->second;
        // Only marked leftovers (perhaps of a dead object at the same address): start afresh.
        if (rec->live == 0) rec->paused = paused;
    }
    return rec;
}

// May delete the record, so callers must not use it afterwards.
void Scheduler::dropEntry(TargetRecord* record)
{
    if (--record->refs == 0) {
        _records.erase(record->target);
        delete record;
    }
}

// ---- per-frame updates ----

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    TargetRecord* rec = recordFor(target, paused);
    if (rec->update) {
        // Same priority: the existing entry stays with its old callback, and the new one is
        // ignored.
        if (rec->update->priority == priority) return;
        markUpdate(rec->update);
    }
    auto* e = new UpdateEntry();
    e->callback = callback;
    e->target = target;
    e->record = rec;
    e->priority = priority;
    rec->refs++;
    rec->live++;
    rec->update = e;
    // Inserting now would shift the entries under the index walk in update; a pending entry first
    // runs in the next frame.
    if (_walking)
        _pendingUpdates.push_back(e);
    else
        insertUpdate(e);
}

void Scheduler::insertUpdate(UpdateEntry* e)
{
    // With upper_bound, equal priorities keep their scheduling order: a new -5 put into -10, -5,
    // -1 lands between -5 and -1.
    auto byPriority = [](int p, const UpdateEntry* x) { return p < x->priority; };
    if (e->priority < 0) {
        auto pos = std::upper_bound(_updatesNeg.begin(), _updatesNeg.end(), e->priority, byPriority);
        _updatesNeg.insert(pos, e);
    } else if (e->priority == 0) {
        _updates0.push_back(e);
    } else {
        auto pos = std::upper_bound(_updatesPos.begin(), _updatesPos.end(), e->priority, byPriority);
        _updatesPos.insert(pos, e);
    }
}

// The entry is not freed here, because its own callback may be the one running; purge does that
// after the walk.
void Scheduler::markUpdate(UpdateEntry* e)
{
    if (e->marked) return;
    e->marked = true;
    if (e->record->update == e) e->record->update = nullptr;
    e->record->live--;
    _needsPurge = true;
}

void Scheduler::unscheduleUpdate(void* target)
{
    auto it = _records.find(target);
    if (it != _records.end() && it->second->update) markUpdate(it->second->update);
}

// ---- timers ----

Scheduler::TimerEntry* Scheduler::findTimer(void* target, const std::string& key, SEL_SCHEDULE selector) const
{
    auto it = _records.find(target);
    if (it == _records.end() || it->second->timers == 0) return nullptr;
    for (const auto* list : {&_timers, &_pendingTimers}) {
        for (TimerEntry* t : *list) {
            if (t->marked || t->target != target) continue;
            // Selector timers match by selector alone, and key timers never match an entry that
            // has a selector, so the two kinds cannot be mistaken for each other.
            if (selector ? t->selector == selector : (!t->selector && t->key == key)) return t;
        }
    }
    return nullptr;
}

void Scheduler::addTimer(const ccSchedulerFunc& callback, SEL_SCHEDULE selector, const std::string& key,
                         void* target, float interval, unsigned int repeat, float delay, bool paused)
{
    // Rescheduling a live timer changes only its interval; callback, repeat, delay and paused are
    // ignored and the elapsed time is kept. With 0.8 s elapsed, an interval cut from 1 s to 0.5 s
    // runs in the next frame.
    if (TimerEntry* existing = findTimer(target, key, selector)) {
        existing->interval = interval;
        return;
    }
    auto* t = new TimerEntry();
    t->callback = callback;
    t->selector = selector;
    t->key = key;
    t->target = target;
    t->record = recordFor(target, paused);
    t->interval = interval;
    t->delay = delay;
    t->useDelay = delay > 0.0f;
    t->repeat = repeat;
    t->runForever = repeat == CC_REPEAT_FOREVER;
    t->record->refs++;
    t->record->live++;
    t->record->timers++;
    if (_walking)
        _pendingTimers.push_back(t);
    else
        _timers.push_back(t);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    addTimer(callback, nullptr, key, target, interval, repeat, delay, paused);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    // The target is captured as a raw pointer and not retained, so it must be unscheduled before
    // it is destroyed.
    addTimer([target, selector](float dt) { (target->*selector)(dt); }, selector, std::string(), target, interval,
             repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

void Scheduler::markTimer(TimerEntry* t)
{
    if (t->marked) return;
    t->marked = true;
    t->record->live--;
    t->record->timers--;
    _needsPurge = true;
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (TimerEntry* t = findTimer(target, key, nullptr)) markTimer(t);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (TimerEntry* t = findTimer(target, std::string(), selector)) markTimer(t);
}

bool Scheduler::isScheduled(const std::string& key, void* target) const
{
    return findTimer(target, key, nullptr) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const
{
    return findTimer(target, std::string(), selector) != nullptr;
}

void Scheduler::runTimer(TimerEntry* t, float dt)
{
    t->elapsed += dt;
    t->sinceLastRun += dt;
    if (t->useDelay) {
        // The delay takes the place of the first interval: with delay 2 and interval 1 the runs
        // come at 2, 3, 4 s.
        if (t->elapsed + kSchedulerTimeEpsilon < t->delay) return;
        t->elapsed -= t->delay;
        t->useDelay = false;
    } else {
        if (t->elapsed + kSchedulerTimeEpsilon < t->interval) return;
        // Subtracting instead of resetting keeps the average rate. With interval 0.1 and frames of
        // 0.07, the second frame reaches 0.14, runs and leaves 0.04; the third reaches 0.11 and
        // runs again.
        t->elapsed -= t->interval;
    }
    // At most one run per frame: a remainder of a whole interval or more is dropped.
    if (t->elapsed < 0.0 || t->elapsed + kSchedulerTimeEpsilon >= t->interval) t->elapsed = 0.0;
    ++t->timesExecuted;
    // Marked before the call so that the callback may schedule the same key afresh.
    if (!t->runForever && t->timesExecuted > t->repeat) markTimer(t);
    // Taken and reset before the call; in the example above the callbacks receive 0.14 and then
    // 0.07, not the nominal interval.
    float since = static_cast<float>(t->sinceLastRun);
    t->sinceLastRun = 0.0;
    t->callback(since);
}

// ---- targets ----

void Scheduler::unscheduleAllForTarget(void* target)
{
    auto it = _records.find(target);
    if (it == _records.end()) return;
    TargetRecord* rec = it->second;
    // Marking frees nothing, so rec stays valid for the timers below.
    if (rec->update) markUpdate(rec->update);
    if (rec->timers > 0) {
        for (auto* list : {&_timers, &_pendingTimers})
            for (TimerEntry* t : *list)
                if (t->target == target) markTimer(t);
    }
}

void Scheduler::unscheduleAll()
{
    // Per-frame entries at PRIORITY_SYSTEM survive, but timers have no such exemption.
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos, &_pendingUpdates})
        for (UpdateEntry* e : *list)
            if (e->priority != PRIORITY_SYSTEM) markUpdate(e);
    for (auto* list : {&_timers, &_pendingTimers})
        for (TimerEntry* t : *list) markTimer(t);
}

void Scheduler::pauseTarget(void* target)
{
    auto it = _records.find(target);
    // A target without a record is not remembered as paused; its state then comes from the paused
    // argument when it is scheduled.
    if (it != _records.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    auto it = _records.find(target);
    if (it != _records.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const
{
    auto it = _records.find(target);
    return it != _records.end() && it->second->paused;
}

// ---- the frame ----

void Scheduler::update(float dt)
{
    // From here on, new entries go to the pending lists and purge refuses to run.
    _walking = true;
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos}) {
        // Index walk: nothing is appended to these lists during the walk.
        for (size_t i = 0, n = list->size(); i < n; ++i) {
            UpdateEntry* e = (*list)[i];
            // Tested just before each call, so an entry that an earlier callback unscheduled or
            // paused is skipped in this same frame.
            if (!e->marked && !e->record->paused) e->callback(dt);
        }
    }
    for (size_t i = 0, n = _timers.size(); i < n; ++i) {
        TimerEntry* t = _timers[i];
        // A paused timer gains no time, so it resumes where it stopped.
        if (!t->marked && !t->record->paused) runTimer(t, dt);
    }
    _walking = false;

    for (UpdateEntry* e : _pendingUpdates) {
        // Scheduled and unscheduled within the same walk: it never entered an active list, so it
        // is freed here.
        if (e->marked) {
            TargetRecord* rec = e->record;
            delete e;
            dropEntry(rec);
        } else {
            insertUpdate(e);
        }
    }
    _pendingUpdates.clear();
    // Marked timers are moved too; marking them set _needsPurge, so the purge below removes them.
    for (TimerEntry* t : _pendingTimers) _timers.push_back(t);
    _pendingTimers.clear();
    if (_needsPurge) purge();
}

void Scheduler::purge()
{
    if (_walking) return;
    for (auto* list : {&_updatesNeg, &_updates0, &_updatesPos}) {
        // remove_if applies the predicate once to each element, so each marked entry is deleted
        // once; the leftover tail is erased without being dereferenced.
        auto keep = std::remove_if(list->begin(), list->end(), [this](UpdateEntry* e) {
            if (!e->marked) return false;
            TargetRecord* rec = e->record;
            delete e;
            dropEntry(rec);
            return true;
        });
        list->erase(keep, list->end());
    }
    auto keep = std::remove_if(_timers.begin(), _timers.end(), [this](TimerEntry* t) {
        if (!t->marked) return false;
        // Read before the delete, since the record is reachable only through the entry here.
        TargetRecord* rec = t->record;
        delete t;
        dropEntry(rec);
        return true;
    });
    _timers.erase(keep, _timers.end());
    _needsPurge = false;
}

} // namespace cocos2d
