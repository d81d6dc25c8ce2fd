#pragma once

#include <memory>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

// Named notifications delivered synchronously on the main loop. An observer is a target, a
// member function taking the posted object (or null) and a name. Observers that remove
// themselves or others during a post are safe: a removed observer is not called afterwards.
class NotificationCenter : public Ref {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();

    // Adding the same (target, name) twice keeps one observer.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Removes every observer of the target; returns how many there were.
    int removeAllObservers(Ref* target);
    // Calls every observer of `name` in the order they were added, passing `object`.
    void postNotification(const std::string& name, Ref* object = nullptr);
    int observerCount(const std::string& name) const;

private:
    NotificationCenter();
    ~NotificationCenter() override;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
