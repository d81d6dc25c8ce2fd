/*
 * Checks how the notification centre delivers posts: to whom, in what order, and what happens when
 * observers come or go while a post is under way. Listeners write each call to a journal shared
 * through the fixture and may then run a reaction that changes the registrations. Tests register
 * through observe(), post, and mostly compare the journal, where "first:none" means that the first
 * listener heard a post without an object. The centre is a singleton, so the fixture destroys it
 * after each test to keep registrations from reaching the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/runtime/NotificationCenter.h"

using engine::NotificationCenter;
using engine::Ref;

namespace {

using Journal = std::vector<std::string>;

// An observer whose reaction to a notification is set per test.
class Listener : public Ref {
public:
    Listener(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    std::function<void(Ref*)> reaction;
    void heard(Ref* object) {
        // Journalled before the reaction runs, so the call is on record whatever the reaction does
        // to the registrations.
        m_journal->push_back(m_name + (object ? ":object" : ":none"));
        if (reaction) reaction(object);
    }

private:
    Journal* m_journal;
    std::string m_name;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the listeners, which the centre does not
    // retain, still exist while it is torn down.
    ~NotificationCenterTest() override {
        NotificationCenter::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
    }
    NotificationCenter* center() { return NotificationCenter::getInstance(); }
    // With a null sender, the default, the listener hears posts that carry an object as well as
    // posts without one.
    void observe(Listener& listener, const std::string& name, Ref* sender = nullptr) {
        center()->addObserver(&listener, callfuncO_selector(Listener::heard), name, sender);
    }

    Journal m_journal;
    Listener m_first{&m_journal, "first"};
    Listener m_second{&m_journal, "second"};
    Listener m_third{&m_journal, "third"};
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInTheOrderAdded) {
    observe(m_second, "PLAYER1WIN");
    observe(m_first, "PLAYER1WIN");
    observe(m_third, "PLAYER2WIN");
    center()->postNotification("PLAYER1WIN");
    EXPECT_EQ(m_journal, (Journal{"second:none", "first:none"}));
}

TEST_F(NotificationCenterTest, ObjectIsPassedThrough) {
    Ref* received = nullptr;
    m_first.reaction = [&](Ref* object) { received = object; };
    observe(m_first, "notifyAdClicked");
    engine::String* text = engine::String::create("3");
    center()->postNotification("notifyAdClicked", text);
    EXPECT_EQ(received, text);
}

TEST_F(NotificationCenterTest, SameTargetAndNameTwiceIsOneObserver) {
    observe(m_first, "checked");
    observe(m_first, "checked");
    EXPECT_EQ(center()->observerCount("checked"), 1);
    center()->postNotification("checked");
    EXPECT_EQ(m_journal, (Journal{"first:none"}));
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfDuringAPostIsSafeAndHearsNoMore) {
    m_first.reaction = [&](Ref*) { center()->removeObserver(&m_first, "showExitLayer"); };
    observe(m_first, "showExitLayer");
    observe(m_second, "showExitLayer");
    center()->postNotification("showExitLayer");
    center()->postNotification("showExitLayer");
    EXPECT_EQ(m_journal, (Journal{"first:none", "second:none", "second:none"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedByAnotherDuringAPostIsNotCalled) {
    // The count of 2 covers both names m_second is registered under, so the later post of
    // "checked" reaches nobody.
    m_first.reaction = [&](Ref*) { EXPECT_EQ(center()->removeAllObservers(&m_second), 2); };
    observe(m_first, "paySuccessd");
    observe(m_second, "paySuccessd");
    observe(m_second, "checked");
    observe(m_third, "paySuccessd");
    center()->postNotification("paySuccessd");
    center()->postNotification("checked");
    EXPECT_EQ(m_journal, (Journal{"first:none", "third:none"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostHearsTheNextOne) {
    // The second post runs this again, but m_second is already registered under that name by then,
    // so it still counts as one observer and is called once.
    m_first.reaction = [&](Ref*) { observe(m_second, "showSwitchInAd"); };
    observe(m_first, "showSwitchInAd");
    center()->postNotification("showSwitchInAd");
    EXPECT_EQ(m_journal, (Journal{"first:none"}));
    m_journal.clear();
    center()->postNotification("showSwitchInAd");
    EXPECT_EQ(m_journal, (Journal{"first:none", "second:none"}));
}

TEST_F(NotificationCenterTest, RemovingByNameLeavesTheTargetsOtherObservers) {
    observe(m_first, "showSwitchInAd");
    observe(m_first, "showUnlockScreenAd");
    center()->removeObserver(&m_first, "showSwitchInAd");
    center()->postNotification("showSwitchInAd");
    center()->postNotification("showUnlockScreenAd");
    EXPECT_EQ(m_journal, (Journal{"first:none"}));
    EXPECT_EQ(center()->observerCount("showSwitchInAd"), 0);
}

TEST_F(NotificationCenterTest, ObserverBoundToASenderHearsOnlyThatSenderOrNoObject) {
    Ref* mine = engine::Integer::create(1);
    Ref* other = engine::Integer::create(2);
    observe(m_first, "checked", mine);
    // This post carries the wrong object and leaves no entry; the next gives "first:object", and
    // the one without an object still arrives as "first:none".
    center()->postNotification("checked", other);
    center()->postNotification("checked", mine);
    center()->postNotification("checked");
    EXPECT_EQ(m_journal, (Journal{"first:object", "first:none"}));
}

TEST_F(NotificationCenterTest, ObserversAreNotRetained) {
    observe(m_first, "checked");
    // The single reference is the one the listener was constructed with.
    EXPECT_EQ(m_first.getReferenceCount(), 1u);
}

}  // namespace
