/*
 * Delivers touch sets and wheel turns to registered delegates, kept in two lists sorted by
 * priority: targeted ones, which claim single touches, and standard ones, which get what is left
 * as a set. The public methods forward to Impl, whose dispatch walks copies of both lists. While
 * dispatchDepth is above zero, adding, removing and reprioritising queue a Change, and the
 * outermost dispatch applies the queue when it ends. Claims are kept by Touch pointer, so the
 * later phases of a touch must arrive with the same object that began it.
 */
#include "engine/runtime/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/runtime/InputObserver.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"

namespace engine {

namespace {

enum class Phase { Began, Moved, Ended, Cancelled };

// One registration. The lists, the snapshots of a running dispatch and the queue share it by
// pointer, so setting `removed` through a list is seen at once by a loop over a snapshot.
struct Handler {
    TouchDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // the delegate as a Ref, retained while registered; null for plain delegates
    int priority = 0;
    bool swallows = false;
    bool targeted = false;
    unsigned long order = 0;      // registration sequence: among equal priorities, higher goes first
    bool removed = false;         // set at once on removal so that a dispatch in progress skips it
    std::vector<Touch*> claimed;  // retained while claimed

    bool claims(const Touch* touch) const {
        return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
    }
    void claim(Touch* touch) {
        // A second claim of the same touch adds nothing, which keeps one retain for each entry and
        // so one release in unclaim or retire.
        if (claims(touch)) return;
        touch->retain();
        claimed.push_back(touch);
    }
    void unclaim(Touch* touch) {
        auto it = std::find(claimed.begin(), claimed.end(), touch);
        if (it == claimed.end()) return;
        claimed.erase(it);
        touch->release();
    }
};

using HandlerPtr = std::shared_ptr<Handler>;
using HandlerList = std::vector<HandlerPtr>;

// Strict ordering for the sorted lists. With (priority, order) pairs (0, 1), (0, 4) and (-1, 2),
// the result is (-1, 2), (0, 4), (0, 1).
bool goesBefore(const HandlerPtr& a, const HandlerPtr& b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    return a->order > b->order;
}

// Drops what a handler holds. Releasing the delegate may destroy it, and its destructor may
// call back into the dispatcher, so this runs only once the lists are consistent again.
void retire(Handler& handler) {
    for (Touch* touch : handler.claimed) touch->release();
    handler.claimed.clear();
    if (handler.ref) {
        Ref* ref = handler.ref;
        // Cleared before the release, so that a call back into this handler during the delegate's
        // destruction cannot release it twice.
        handler.ref = nullptr;
        ref->release();
    }
}

}  // namespace

struct TouchDispatcher::Impl {
    // A change asked for while dispatching, applied in order once the dispatch is over.
    struct Change {
        enum class Kind { Add, Remove, RemoveAll, SetPriority } kind;
        HandlerPtr handler;  // Add
        TouchDelegate* delegate = nullptr;
        int priority = 0;
    };

    HandlerList targeted;
    HandlerList standard;
    std::vector<Change> pending;
    int dispatchDepth = 0;
    bool dispatchEvents = true;
    unsigned long nextOrder = 0;

    // Looks in both lists, so a delegate is registered either as targeted or as standard, not as
    // both.
    bool hasLiveEntry(const TouchDelegate* delegate) const {
        auto matches = [delegate](const HandlerPtr& h) { return h->delegate == delegate; };
        return std::any_of(targeted.begin(), targeted.end(), matches) ||
               std::any_of(standard.begin(), standard.end(), matches);
    }

    void insert(const HandlerPtr& handler) {
        if (hasLiveEntry(handler->delegate)) {
            ENGINE_ASSERT(false, "TouchDispatcher: the delegate is already registered");
            // The refused handler has already retained its delegate in add, and retire gives that
            // reference back.
            retire(*handler);
            return;
        }
        HandlerList& list = handler->targeted ? targeted : standard;
        // The binary search relies on the list already being sorted. A new handler has the highest
        // order so far, so it lands in front of those with the same priority.
        list.insert(std::upper_bound(list.begin(), list.end(), handler, goesBefore), handler);
    }

    // Unlinks without releasing: the caller retires the returned handlers once both lists are
    // complete, since a release may re-enter the dispatcher.
    HandlerList take(const TouchDelegate* delegate) {
        HandlerList taken;
        for (HandlerList* list : {&targeted, &standard}) {
            for (auto it = list->begin(); it != list->end();) {
                if ((*it)->delegate == delegate) {
                    taken.push_back(*it);
                    it = list->erase(it);
                } else {
                    ++it;
                }
            }
        }
        return taken;
    }

    HandlerList takeAll() {
        HandlerList taken = std::move(targeted);
        taken.insert(taken.end(), standard.begin(), standard.end());
        // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
        targeted.clear();
        standard.clear();
        return taken;
    }

    void changePriority(TouchDelegate* delegate, int priority) {
        for (HandlerList* list : {&targeted, &standard}) {
            for (const HandlerPtr& h : *list) {
                if (h->delegate == delegate) h->priority = priority;
            }
            // Changing priorities in place breaks the order that insert depends on, so the lists
            // are sorted again. The handler's `order` stays as it was: one registered first and
            // moved to priority 0 goes after a later one already at 0.
            std::stable_sort(list->begin(), list->end(), goesBefore);
        }
    }

    void applyPending() {
        std::vector<Change> changes;
        // The queue is emptied before anything runs. The depth is zero by now, so a change
        // requested from a destructor below acts on the lists directly instead of joining this
        // batch.
        changes.swap(pending);
        HandlerList retired;
        for (Change& change : changes) {
            switch (change.kind) {
                case Change::Kind::Add:
                    insert(change.handler);
                    break;
                case Change::Kind::Remove: {
                    HandlerList taken = take(change.delegate);
                    retired.insert(retired.end(), taken.begin(), taken.end());
                    break;
                }
                case Change::Kind::RemoveAll: {
                    HandlerList taken = takeAll();
                    retired.insert(retired.end(), taken.begin(), taken.end());
                    break;
                }
                case Change::Kind::SetPriority:
                    changePriority(change.delegate, change.priority);
                    break;
            }
        }
        // Releases wait until the whole batch is applied. For a Ref removed and added again in one
        // dispatch, the new registration's retain is already held when the old one is released, so
        // the delegate survives.
        for (const HandlerPtr& h : retired) retire(*h);
    }

    void add(TouchDelegate* delegate, int priority, bool swallows, bool isTargeted) {
        ENGINE_ASSERT(delegate != nullptr, "TouchDispatcher: the delegate should not be null");
        if (!delegate) return;
        auto handler = std::make_shared<Handler>();
        handler->delegate = delegate;
        handler->ref = dynamic_cast<Ref*>(delegate);
        // Retained here and not in insert, so that a queued delegate stays alive until the
        // dispatch ends.
        if (handler->ref) handler->ref->retain();
        handler->priority = priority;
        handler->swallows = swallows;
        handler->targeted = isTargeted;
        // Numbered at the time of the call, so waiting in the queue does not change its place
        // among equal priorities.
        handler->order = nextOrder++;
        if (dispatchDepth > 0) {
            pending.push_back({Change::Kind::Add, handler, delegate, priority});
        } else {
            insert(handler);
        }
    }

    void remove(TouchDelegate* delegate) {
        if (!delegate) return;
        if (dispatchDepth > 0) {
            for (HandlerList* list : {&targeted, &standard}) {
                for (const HandlerPtr& h : *list) {
                    // The flag silences the handler for the rest of this dispatch, while the entry
                    // and its reference stay until the queue is applied. A handler added during
                    // the same dispatch is not in the lists yet; the Remove queued after its Add
                    // takes it out.
                    if (h->delegate == delegate) h->removed = true;
                }
            }
            pending.push_back({Change::Kind::Remove, nullptr, delegate, 0});
            return;
        }
        for (const HandlerPtr& h : take(delegate)) retire(*h);
    }

    void removeAll() {
        if (dispatchDepth > 0) {
            for (HandlerList* list : {&targeted, &standard}) {
                for (const HandlerPtr& h : *list) h->removed = true;
            }
            pending.push_back({Change::Kind::RemoveAll, nullptr, nullptr, 0});
            return;
        }
        for (const HandlerPtr& h : takeAll()) retire(*h);
    }

    // Whether the delegate will be registered once pending changes are applied.
    bool registered(const TouchDelegate* delegate) const {
        // Starts from the lists and replays the queue, so the last relevant change wins: a listed
        // delegate with Remove and then Add queued counts as registered.
        bool result = hasLiveEntry(delegate);
        for (const Change& change : pending) {
            // Tested before the delegate comparison because a RemoveAll entry carries no delegate.
            if (change.kind == Change::Kind::RemoveAll) result = false;
            if (change.delegate != delegate) continue;
            if (change.kind == Change::Kind::Add) result = true;
            if (change.kind == Change::Kind::Remove) result = false;
        }
        return result;
    }

    static bool deliverTargeted(Handler& h, Phase phase, Touch* touch) {
        if (phase == Phase::Began) {
            bool claimed = h.delegate->onTouchBegan(touch);
            // A handler that unregistered itself inside onTouchBegan keeps no claim, but its
            // answer is still returned, so a swallowing one still hides the touch.
            if (claimed && !h.removed) h.claim(touch);
            return claimed;
        }
        if (!h.claims(touch)) return false;
        switch (phase) {
            case Phase::Moved:
                h.delegate->onTouchMoved(touch);
                break;
            case Phase::Ended:
                h.delegate->onTouchEnded(touch);
                break;
            case Phase::Cancelled:
                h.delegate->onTouchCancelled(touch);
                break;
            case Phase::Began:
                break;
        }
        // Unclaimed only after the callback, so the claim's reference keeps the touch alive while
        // the delegate uses it.
        if (phase == Phase::Ended || phase == Phase::Cancelled) h.unclaim(touch);
        return true;
    }

    static void deliverStandard(Handler& h, Phase phase, const std::vector<Touch*>& touches) {
        switch (phase) {
            case Phase::Began:
                h.delegate->onTouchesBegan(touches);
                break;
            case Phase::Moved:
                h.delegate->onTouchesMoved(touches);
                break;
            case Phase::Ended:
                h.delegate->onTouchesEnded(touches);
                break;
            case Phase::Cancelled:
                h.delegate->onTouchesCancelled(touches);
                break;
        }
    }

    void dispatch(Phase phase, const std::vector<Touch*>& touches) {
        // Checked once on entry: switching dispatch off from a callback affects later calls, not
        // this one.
        if (!dispatchEvents || touches.empty()) return;
        ++dispatchDepth;
        // Snapshots: handlers added meanwhile wait for the next dispatch; removed ones are
        // skipped through their flag.
        const HandlerList targetedNow = targeted;
        const HandlerList standardNow = standard;
        // Standard handlers receive this reduced set. With touches A and B and a swallowing
        // handler that claims A, they get only B; if both are swallowed, they are not called.
        std::vector<Touch*> unswallowed = touches;
        for (Touch* touch : touches) {
            for (const HandlerPtr& h : targetedNow) {
                if (h->removed) continue;
                // True in later phases too when the handler holds the claim, so a swallowed touch
                // stays hidden while it moves and ends. A claim without swallowing lets the next
                // handlers have it as well.
                bool claimed = deliverTargeted(*h, phase, touch);
                if (claimed && h->swallows) {
                    unswallowed.erase(std::remove(unswallowed.begin(), unswallowed.end(), touch),
                                      unswallowed.end());
                    break;
                }
            }
        }
        if (!unswallowed.empty()) {
            for (const HandlerPtr& h : standardNow) {
                if (!h->removed) deliverStandard(*h, phase, unswallowed);
            }
        }
        // Nested dispatches raise the depth further, so only the outermost one changes the lists.
        if (--dispatchDepth == 0) applyPending();
    }
};

// Uses the same snapshot and depth count as dispatch, so handlers may register or unregister from
// the callback. Claims and `swallows` play no part: the first true answer ends the walk.
bool TouchDispatcher::mouseWheel(const Vec2& location, const Vec2& notches) {
    if (!m_impl->dispatchEvents) return false;
    ++m_impl->dispatchDepth;
    const HandlerList targetedNow = m_impl->targeted;
    bool taken = false;
    for (const HandlerPtr& h : targetedNow) {
        if (h->removed) continue;
        if (h->delegate->onMouseWheel(location, notches)) {
            taken = true;
            break;
        }
    }
    if (--m_impl->dispatchDepth == 0) m_impl->applyPending();
    return taken;
}

TouchDispatcher::TouchDispatcher() : m_impl(std::make_unique<Impl>()) {}

TouchDispatcher::~TouchDispatcher() {
    m_impl->pending.clear();
    // The handlers leave the lists before their delegates are released, and m_impl still exists
    // here, so a delegate's destructor can call removeDelegate and find nothing to remove.
    for (const HandlerPtr& h : m_impl->takeAll()) retire(*h);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    m_impl->add(delegate, priority, swallowsTouches, true);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    m_impl->add(delegate, priority, false, false);
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    m_impl->remove(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    m_impl->removeAll();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) return;
    if (m_impl->dispatchDepth > 0) {
        // Queued behind earlier changes, so it also reaches a delegate whose Add is still waiting.
        m_impl->pending.push_back({Impl::Change::Kind::SetPriority, nullptr, delegate, priority});
        return;
    }
    m_impl->changePriority(delegate, priority);
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return m_impl->registered(delegate);
}

void TouchDispatcher::setDispatchEvents(bool dispatch) {
    m_impl->dispatchEvents = dispatch;
}

bool TouchDispatcher::isDispatchEvents() const {
    return m_impl->dispatchEvents;
}

void TouchDispatcher::targetedDelegates(std::vector<TouchDelegate*>& out) const {
    out.clear();
    for (const HandlerPtr& handler : m_impl->targeted) {
        // During a dispatch, removed handlers are still listed and must be left out; additions and
        // priorities still queued do not show here.
        if (!handler->removed) out.push_back(handler->delegate);
    }
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    if (m_observer) m_observer->touchesDispatched(TouchPhase::Began, touches);
    // Runs before the dispatch raises the depth, so handlers the listener adds or removes normally
    // take effect for this very touch. It does not depend on dispatchEvents.
    if (m_touchBegan && !touches.empty()) m_touchBegan();
    m_impl->dispatch(Phase::Began, touches);
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    if (m_observer) m_observer->touchesDispatched(TouchPhase::Moved, touches);
    m_impl->dispatch(Phase::Moved, touches);
}

void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    if (m_observer) m_observer->touchesDispatched(TouchPhase::Ended, touches);
    m_impl->dispatch(Phase::Ended, touches);
}

void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    if (m_observer) m_observer->touchesDispatched(TouchPhase::Cancelled, touches);
    m_impl->dispatch(Phase::Cancelled, touches);
}

}  // namespace engine
