#include "engine/runtime/NotificationCenter.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

NotificationCenter* g_center = nullptr;

// Observers are not retained: the target removes itself when it goes away (usually on exit).
struct Observer {
    Ref* target = nullptr;
    SEL_CallFuncO selector = nullptr;
    std::string name;
    Ref* sender = nullptr;  // only notifications carrying this object (or none) reach it; null: all
    bool removed = false;

    bool accepts(const std::string& posted, const Ref* object) const {
        return !removed && name == posted && (sender == nullptr || object == nullptr || sender == object);
    }
};

using ObserverPtr = std::shared_ptr<Observer>;

}  // namespace

struct NotificationCenter::Impl {
    std::vector<ObserverPtr> observers;  // in the order they were added
    // The copies posts call from, one per depth of posts made while posting; kept, so that a
    // post allocates nothing once one as deep has been made.
    std::vector<std::vector<ObserverPtr>> snapshots;
    size_t depth = 0;

    // Room for posts made from within posts a few deep, so that the first post of a screen's
    // play allocates nothing.
    Impl() { snapshots.reserve(4); }

    template <class Predicate>
    int removeWhere(Predicate predicate) {
        int count = 0;
        for (auto it = observers.begin(); it != observers.end();) {
            if (predicate(**it)) {
                // Flagged so that a post in progress, walking its own copy, skips it.
                (*it)->removed = true;
                it = observers.erase(it);
                ++count;
            } else {
                ++it;
            }
        }
        return count;
    }
};

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_center) g_center = new NotificationCenter();
    return g_center;
}

void NotificationCenter::destroyInstance() {
    if (!g_center) return;
    NotificationCenter* center = g_center;
    g_center = nullptr;
    center->release();
}

NotificationCenter::NotificationCenter() : m_impl(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    ENGINE_ASSERT(target != nullptr && selector != nullptr,
                  "NotificationCenter: observer needs a target and a selector");
    if (!target || !selector) return;
    for (const ObserverPtr& o : m_impl->observers) {
        if (o->target == target && o->name == name) return;
    }
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->selector = selector;
    observer->name = name;
    observer->sender = sender;
    m_impl->observers.push_back(observer);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    m_impl->removeWhere([&](const Observer& o) { return o.target == target && o.name == name; });
}

int NotificationCenter::removeAllObservers(Ref* target) {
    return m_impl->removeWhere([target](const Observer& o) { return o.target == target; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A copy, so that observers may add and remove observers while being called; those added
    // now hear the next post, those removed now hear nothing more.
    Impl& impl = *m_impl;
    const size_t depth = impl.depth;
    if (impl.snapshots.size() <= depth) impl.snapshots.emplace_back();
    impl.snapshots[depth] = impl.observers;
    ++impl.depth;
    // By index: a post made by an observer may add a depth and move the copies.
    for (size_t i = 0; i < impl.snapshots[depth].size(); ++i) {
        const ObserverPtr observer = impl.snapshots[depth][i];
        if (observer->accepts(name, object)) (observer->target->*observer->selector)(object);
    }
    --impl.depth;
    impl.snapshots[depth].clear();
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(std::count_if(m_impl->observers.begin(), m_impl->observers.end(),
                                          [&](const ObserverPtr& o) { return o->name == name; }));
}

}  // namespace engine
