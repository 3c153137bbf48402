// Per-frame updates and timers, driven by the director's fixed step.
//
// Order inside one frame: per-frame updates of negative priority (the action manager runs
// first, at PRIORITY_SYSTEM), then priority 0 in the order they were scheduled, then
// positive priorities, then timers in the order they were scheduled.
//
// Safe against changes from inside callbacks: entries scheduled during the walk start on
// the next frame; entries unscheduled during the walk are marked, skipped and freed after it.
#pragma once
#include <climits>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

typedef std::function<void(float)> ccSchedulerFunc;

// Repeat count meaning "until unscheduled".
#define CC_REPEAT_FOREVER (UINT_MAX - 1)
#define kRepeatForever CC_REPEAT_FOREVER

class Scheduler : public Ref {
public:
    static const int PRIORITY_SYSTEM = INT_MIN;
    static const int PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

    Scheduler();
    ~Scheduler() override;

    // One frame of dt seconds.
    void update(float dt);

    // Timers. A timer waits `delay` (if > 0) or `interval` before its first run, then runs
    // every `interval` (every frame when 0), 1 + repeat times in all. Scheduling a key that
    // the target already has only changes its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Per-frame update calling target->update(dt).
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    // Everything except the system-priority updates (the action manager).
    void unscheduleAll();

    // A target's pause state covers its update and all its timers; paused timers do not age.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

private:
    struct TargetRecord;
    struct UpdateEntry;
    struct TimerEntry;

    TargetRecord* recordFor(void* target, bool paused);
    TimerEntry* findTimer(void* target, const std::string& key, SEL_SCHEDULE selector) const;
    void addTimer(const ccSchedulerFunc& callback, SEL_SCHEDULE selector, const std::string& key, void* target,
                  float interval, unsigned int repeat, float delay, bool paused);
    void insertUpdate(UpdateEntry* entry);
    void markUpdate(UpdateEntry* entry);
    void markTimer(TimerEntry* timer);
    void runTimer(TimerEntry* timer, float dt);
    void purge();
    void dropEntry(TargetRecord* record);

    std::unordered_map<void*, TargetRecord*> _records;
    std::vector<UpdateEntry*> _updatesNeg;
    std::vector<UpdateEntry*> _updates0;
    std::vector<UpdateEntry*> _updatesPos;
    std::vector<TimerEntry*> _timers;
    std::vector<UpdateEntry*> _pendingUpdates;
    std::vector<TimerEntry*> _pendingTimers;
    bool _walking = false;
    bool _needsPurge = false;
};

} // namespace cocos2d
