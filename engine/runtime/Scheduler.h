#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Runs per-frame updates and timers on the main loop. Each frame the director calls
// `update(dt)`: first the per-frame updates in ascending priority (equal priorities in the
// order they were scheduled), then the timers in the order they were scheduled.
// A timer of interval i fires on the first frame at which its elapsed time reaches i
// (within a small tolerance, so that 0.3 s at 1/60 s fires on frame 18).
// The scheduler retains the target of every update and timer until it is unscheduled.
// A timer's callback receives the time since its previous firing (since scheduling at first).
// Paused is a state of the target, whether or not it has anything scheduled: what is added to a
// paused target waits for `resumeTarget`, and the state outlives the target's last update or
// timer. The flag given when a target that has nothing scheduled gets an update or timer
// pauses it; otherwise the new one joins the target's current state.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // A member-function timer; `repeat` extra firings after the first (kRepeatForever for ever);
    // the first firing after `delay` (when > 0) instead of after `interval`.
    // Scheduling the same selector for the same target again only updates its interval.
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                          bool paused);
    void scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unscheduleSelector(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // A function timer identified by (key, target); same rules as member-function timers.
    void schedule(std::function<void(float)> callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);

    // Per-frame update: calls (target->*selector)(dt) every frame.
    void scheduleUpdateForTarget(Ref* target, SEL_SCHEDULE selector, int priority, bool paused);
    void unscheduleUpdateForTarget(const Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    // Drops the paused state of a target that is going away, so that a later object at the
    // same address does not start paused.
    void forgetPausedState(const Ref* target);

    // Advances every update and timer by `dt` seconds. Scheduling or unscheduling from
    // inside a callback is safe; what is added during a frame first runs the next frame.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
