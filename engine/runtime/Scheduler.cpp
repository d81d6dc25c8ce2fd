#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RecycledPointerSet.h"
#include "engine/base/ReleaseList.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Frame times are float sums of 1/60; without a tolerance 0.3 s would fire one frame late.
constexpr double kTimeEpsilon = 1e-4;

struct Entry {
    Ref* target = nullptr;
    // Member-function entries use the selector; function timers use the key.
    SEL_SCHEDULE selector = nullptr;
    std::function<void(float)> callback;
    std::string key;
    int priority = 0;
    double interval = 0.0;
    unsigned repeat = kRepeatForever;
    double delay = 0.0;
    double elapsed = 0.0;
    unsigned timesFired = 0;
    bool isTimer = false;
    bool dead = false;

    bool sameTimer(SEL_SCHEDULE sel, const std::string* k, const Ref* t) const {
        if (target != t) return false;
        return k ? (!selector && key == *k) : (selector == sel);
    }
    // Time to wait before the next firing.
    double threshold() const { return (timesFired == 0 && delay > 0.0) ? delay : interval; }
};

// Paused marks made up front: a screen's nodes leaving the stage at once mark no more.
constexpr size_t kPausedMadeUpFront = 64;

}  // namespace

struct Scheduler::Impl {
    std::vector<Entry*> updates;  // sorted by priority, stable
    std::vector<Entry*> timers;   // in order of scheduling
    // Scheduled while the scheduler runs; joined once the frame's callbacks are done.
    std::vector<Entry*> pendingUpdates;
    std::vector<Entry*> pendingTimers;
    // The live and pending entries of each target, so that finding or dropping a target's
    // entries costs what it has, not what everybody has.
    std::unordered_map<const Ref*, std::vector<Entry*>> byTarget;
    // Paused is a state of the target, kept whether or not it has anything scheduled.
    RecycledPointerSet<Ref> paused{kPausedMadeUpFront};
    // Targets of entries dropped during an update, released once it is over; room made up
    // front, so that a frame dropping more timers than any before allocates nothing.
    ReleaseList deferredReleases = [] {
        ReleaseList list;
        list.reserve(kPausedMadeUpFront);
        return list;
    }();
    // Dead entries still in the lists; they are swept out in batches, so that dropping many
    // targets one by one stays linear.
    size_t deadEntries = 0;
    bool updating = false;

    ~Impl() {
        std::vector<Ref*> toRelease;
        for (auto* list : {&updates, &timers, &pendingUpdates, &pendingTimers}) {
            for (Entry* e : *list) {
                if (!e->dead) toRelease.push_back(e->target);
                delete e;
            }
            list->clear();
        }
        byTarget.clear();
        for (Ref* r : toRelease) r->release();
        releaseDeferred();
    }

    void addEntryFor(Entry* e, bool pausedFlag) {
        std::vector<Entry*>& own = byTarget[e->target];
        // The flag only sets the state of a target that has nothing yet; a target paused
        // earlier stays paused whatever the flag says.
        if (own.empty() && pausedFlag) paused.insert(e->target);
        own.push_back(e);
        e->target->retain();
    }

    // Nothing paused, as in play, asks no hash table.
    bool isPaused(const Ref* target) const { return !paused.empty() && paused.contains(target); }

    const std::vector<Entry*>* entriesOf(const Ref* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : &it->second;
    }

    Entry* findTimer(SEL_SCHEDULE sel, const std::string* key, const Ref* target) const {
        if (const std::vector<Entry*>* own = entriesOf(target)) {
            for (Entry* e : *own) {
                if (e->isTimer && e->sameTimer(sel, key, target)) return e;
            }
        }
        return nullptr;
    }

    Entry* findUpdate(const Ref* target) const {
        if (const std::vector<Entry*>* own = entriesOf(target)) {
            for (Entry* e : *own) {
                if (!e->isTimer) return e;
            }
        }
        return nullptr;
    }

    void addTimer(Entry* e, bool paused) {
        e->isTimer = true;
        addEntryFor(e, paused);
        (updating ? pendingTimers : timers).push_back(e);
    }

    static void insertUpdate(std::vector<Entry*>& list, Entry* e) {
        auto pos = std::upper_bound(list.begin(), list.end(), e,
                                    [](const Entry* a, const Entry* b) { return a->priority < b->priority; });
        list.insert(pos, e);
    }

    // Marks the entry dead and lets go of its target: at once outside an update, afterwards
    // inside one. The entry itself stays in its list until the next sweep.
    void kill(Entry* e) {
        if (e->dead) return;
        e->dead = true;
        ++deadEntries;
        auto it = byTarget.find(e->target);
        if (it != byTarget.end()) {
            std::vector<Entry*>& own = it->second;
            own.erase(std::find(own.begin(), own.end(), e));
            if (own.empty()) byTarget.erase(it);
        }
        letGo(e->target);
        sweepIfMany();
    }

    void killAllOf(const Ref* target) {
        auto it = byTarget.find(target);
        if (it == byTarget.end()) return;
        std::vector<Entry*> own;
        own.swap(it->second);
        byTarget.erase(it);
        for (Entry* e : own) {
            e->dead = true;
            ++deadEntries;
        }
        // The target is held once per entry; the entries may be swept while it goes.
        Ref* held = own.front()->target;
        for (size_t i = 0; i < own.size(); ++i) letGo(held);
        sweepIfMany();
    }

    void letGo(Ref* target) {
        if (updating) {
            deferredReleases.add(target);
        } else {
            target->release();
        }
    }

    size_t entryCount() const {
        return updates.size() + timers.size() + pendingUpdates.size() + pendingTimers.size();
    }

    void sweepIfMany() {
        if (!updating && deadEntries * 2 > entryCount()) sweep();
    }

    // Drops dead entries from the lists; their targets were let go when they died.
    void sweep() {
        if (deadEntries == 0) return;
        // Compacted in place, in order: a stable partition would take a buffer from the heap.
        for (auto* list : {&updates, &timers, &pendingUpdates, &pendingTimers}) {
            auto kept = list->begin();
            for (Entry* e : *list) {
                if (e->dead) {
                    delete e;
                } else {
                    *kept++ = e;
                }
            }
            list->erase(kept, list->end());
        }
        deadEntries = 0;
    }

    void joinPending() {
        for (Entry* e : pendingUpdates) insertUpdate(updates, e);
        pendingUpdates.clear();
        timers.insert(timers.end(), pendingTimers.begin(), pendingTimers.end());
        pendingTimers.clear();
    }

    // Releases what the update let go of, once the lists are consistent again: a release may
    // destroy a node that unschedules itself on the way out.
    void releaseDeferred() {
        while (!deferredReleases.empty()) deferredReleases.releaseAdded();
    }

    void runUpdates(float dt) {
        const size_t count = updates.size();
        for (size_t i = 0; i < count; ++i) {
            Entry* e = updates[i];
            if (e->dead || isPaused(e->target)) continue;
            (e->target->*(e->selector))(dt);
        }
    }

    void fire(Entry* e) {
        float passed = static_cast<float>(e->elapsed);
        double threshold = e->threshold();
        e->elapsed -= threshold;
        // A timer faster than the frame fires once per frame; it does not pile up a backlog.
        if (e->elapsed > e->interval) e->elapsed = 0.0;
        if (e->elapsed < 0.0) e->elapsed = 0.0;
        ++e->timesFired;
        bool last = e->repeat != kRepeatForever && e->timesFired > e->repeat;
        // Its target is held until the update is over, so the callback below still has it.
        if (last) kill(e);
        if (e->selector) {
            (e->target->*(e->selector))(passed);
        } else {
            // The callback may unschedule itself, which must not destroy the function it runs in.
            auto callback = e->callback;
            callback(passed);
        }
    }

    void runTimers(float dt) {
        const size_t count = timers.size();
        for (size_t i = 0; i < count; ++i) {
            Entry* e = timers[i];
            if (e->dead || isPaused(e->target)) continue;
            e->elapsed += dt;
            if (e->elapsed + kTimeEpsilon >= e->threshold()) fire(e);
        }
    }
};

Scheduler::Scheduler() : m_impl(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
    // Targets are released while the scheduler is whole, since their destructors may call in.
    m_impl->updating = false;
    unscheduleAll();
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
    ENGINE_ASSERT(selector && target, "Argument must be non-nil");
    if (!selector || !target) return;
    if (Entry* existing = m_impl->findTimer(selector, nullptr, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto* e = new Entry();
    e->target = target;
    e->selector = selector;
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    m_impl->addTimer(e, paused);
}

void Scheduler::scheduleSelector(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    scheduleSelector(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::unscheduleSelector(SEL_SCHEDULE selector, Ref* target) {
    if (!selector || !target) return;
    if (Entry* e = m_impl->findTimer(selector, nullptr, target)) m_impl->kill(e);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return m_impl->findTimer(selector, nullptr, target) != nullptr;
}

void Scheduler::schedule(std::function<void(float)> callback, Ref* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    ENGINE_ASSERT(callback && target, "Argument must be non-nil");
    if (!callback || !target) return;
    if (Entry* existing = m_impl->findTimer(nullptr, &key, target)) {
        existing->interval = std::max(0.0f, interval);
        return;
    }
    auto* e = new Entry();
    e->target = target;
    e->callback = std::move(callback);
    e->key = key;
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    m_impl->addTimer(e, paused);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (!target) return;
    if (Entry* e = m_impl->findTimer(nullptr, &key, target)) m_impl->kill(e);
}

void Scheduler::scheduleUpdateForTarget(Ref* target, SEL_SCHEDULE selector, int priority, bool paused) {
    ENGINE_ASSERT(selector && target, "Argument must be non-nil");
    if (!selector || !target) return;
    if (m_impl->findUpdate(target)) return;
    auto* e = new Entry();
    e->target = target;
    e->selector = selector;
    e->priority = priority;
    m_impl->addEntryFor(e, paused);
    Impl::insertUpdate(m_impl->updating ? m_impl->pendingUpdates : m_impl->updates, e);
}

void Scheduler::unscheduleUpdateForTarget(const Ref* target) {
    if (Entry* e = m_impl->findUpdate(target)) m_impl->kill(e);
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (target) m_impl->killAllOf(target);
}

void Scheduler::unscheduleAll() {
    // In the lists' order, as targets have always been let go.
    std::vector<Entry*> live;
    for (auto* list : {&m_impl->updates, &m_impl->timers, &m_impl->pendingUpdates, &m_impl->pendingTimers}) {
        for (Entry* e : *list) {
            if (!e->dead) live.push_back(e);
        }
    }
    const bool wasUpdating = m_impl->updating;
    // Every entry is marked before any target goes, whatever the releases run.
    m_impl->updating = true;
    for (Entry* e : live) m_impl->kill(e);
    m_impl->updating = wasUpdating;
    if (!wasUpdating) {
        m_impl->releaseDeferred();
        m_impl->sweep();
    }
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) m_impl->paused.insert(target);
}

void Scheduler::resumeTarget(Ref* target) {
    m_impl->paused.erase(target);
}

void Scheduler::forgetPausedState(const Ref* target) {
    m_impl->paused.erase(target);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return m_impl->isPaused(target);
}

void Scheduler::update(float dt) {
    if (m_impl->updating) return;  // a callback stepping the scheduler again would reorder everything
    m_impl->updating = true;
    m_impl->runUpdates(dt);
    m_impl->runTimers(dt);
    m_impl->updating = false;
    m_impl->joinPending();
    m_impl->releaseDeferred();
    m_impl->sweep();
}

}  // namespace engine
