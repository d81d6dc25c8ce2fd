/*
 * Pins down which handlers a touch dispatcher calls, in what order, and what happens when handlers
 * come and go during a dispatch. Recorders append each call they get to one shared journal, and a
 * test compares that journal with the exact sequence it expects, so an extra call fails as surely
 * as a missing one. Targeted handlers are asked touch by touch and may claim a touch; standard
 * ones get the remaining touches as a set. The fixture owns dispatcher, recorders and touches, and
 * takes them down in a fixed order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"

using engine::Touch;
using engine::TouchDelegate;
using engine::TouchDispatcher;
using engine::Vec2;

namespace {

using Journal = std::vector<std::string>;

// A handler that writes every call into a shared journal as "<name>:<phase>[:<touch ids>]".
// What it answers to `onTouchBegan` and what else it does then are set per test.
class Recorder : public TouchDelegate {
public:
    // The journal is borrowed and must outlive the recorder. The claims flag is the fixed answer
    // to a touch began, used as long as no claimIf is set.
    Recorder(Journal* journal, std::string name, bool claims = true)
        : m_journal(journal), m_name(std::move(name)), m_claims(claims) {}

    // Runs after the call is written down and before the answer is given, so a test can change the
    // dispatcher in the middle of a dispatch.
    std::function<void(Touch*)> onBegan;
    // When set, decides touch by touch and overrides the fixed answer.
    std::function<bool(Touch*)> claimIf;

    bool onTouchBegan(Touch* touch) override {
        write("began", {touch});
        if (onBegan) onBegan(touch);
        return claimIf ? claimIf(touch) : m_claims;
    }
    void onTouchMoved(Touch* touch) override { write("moved", {touch}); }
    void onTouchEnded(Touch* touch) override { write("ended", {touch}); }
    void onTouchCancelled(Touch* touch) override { write("cancelled", {touch}); }
    void onTouchesBegan(const std::vector<Touch*>& touches) override { write("began", touches); }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { write("moved", touches); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { write("ended", touches); }

private:
    // Ids are joined without a separator, so a set of touches 1 and 2 would read "pad:began:12".
    // An empty set would still leave an entry, "pad:began:", so a needless call cannot go
    // unnoticed.
    void write(const std::string& phase, const std::vector<Touch*>& touches) {
        std::string entry = m_name + ":" + phase + ":";
        for (Touch* t : touches) entry += std::to_string(t->getID());
        m_journal->push_back(entry);
    }
    Journal* m_journal;
    std::string m_name;
    bool m_claims;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    // Handlers are unregistered while they still exist, since the members holding them are
    // destroyed after this body has run. The touches were retained one by one and are released
    // here, before the pool is emptied.
    ~TouchDispatcherTest() override {
        m_dispatcher->removeAllDelegates();
        m_dispatcher->release();
        for (Touch* t : m_touches) t->release();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // The fixture keeps ownership and the test gets a plain pointer. It stays valid as more
    // handlers are added, because the vector moves the unique_ptrs and not the recorders.
    Recorder* handler(const std::string& name, bool claims = true) {
        m_handlers.push_back(std::make_unique<Recorder>(&m_journal, name, claims));
        return m_handlers.back().get();
    }

    // Retained so that a test can pass the same touch to several dispatches; the fixture's
    // destructor gives the reference back.
    Touch* touch(int id, const Vec2& at = Vec2()) {
        Touch* t = Touch::create(id, at);
        t->retain();
        m_touches.push_back(t);
        return t;
    }

    TouchDispatcher* m_dispatcher = new TouchDispatcher();
    Journal m_journal;
    std::vector<std::unique_ptr<Recorder>> m_handlers;
    std::vector<Touch*> m_touches;
};

// --- order and swallowing -------------------------------------------------------------------

struct HandlerSetup {
    // One handler to register: a lower priority number is asked earlier, and a touch is hidden
    // from later handlers just when the handler both swallows and claims.
    std::string name;
    int priority;
    bool swallows;
    bool claims;
};

struct OrderCase {
    const char* description;
    std::vector<HandlerSetup> handlers;  // in registration order
    Journal expectedBegan;               // who is asked, in order
};

// GoogleTest finds this by its name and argument type, and prints the description instead of the
// raw bytes of the case.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.description;
}

class TouchOrderTest : public TouchDispatcherTest, public ::testing::WithParamInterface<OrderCase> {};

// Handlers are registered in table order, then a single touch with id 1 is sent. Comparing whole
// journals also proves that handlers left out of the expected list were not asked.
TEST_P(TouchOrderTest, AsksHandlersInPriorityThenLatestFirstUntilOneSwallows) {
    const OrderCase& c = GetParam();
    for (const HandlerSetup& setup : c.handlers) {
        m_dispatcher->addTargetedDelegate(handler(setup.name, setup.claims), setup.priority, setup.swallows);
    }
    m_dispatcher->touchesBegan({touch(1)});
    Journal expected;
    for (const std::string& name : c.expectedBegan) expected.push_back(name + ":began:1");
    EXPECT_EQ(m_journal, expected) << c.description;
}

// To trace a case, sort by priority, put later registrations first among equals, and stop after
// the first handler that swallows and claims. With menuBelow at -128 and dialog, then dialogMenu,
// at -129, the order is dialogMenu, dialog, menuBelow; dialogMenu takes the touch, so the list
// ends there. If it declines, dialog is asked next and takes it.
INSTANTIATE_TEST_SUITE_P(
    TouchDispatch, TouchOrderTest,
    ::testing::Values(
        OrderCase{"equal priorities: the later registration first",
                  {{"A", 0, false, true}, {"B", 0, false, true}, {"C", 0, false, true}},
                  {"C", "B", "A"}},
        OrderCase{"lower number first whatever the registration order",
                  {{"A", -128, false, true}, {"B", 0, false, true}, {"C", -129, false, true}},
                  {"C", "A", "B"}},
        OrderCase{"a swallowing claimer hides the touch from the rest",
                  {{"A", 0, true, true}, {"B", -1, false, true}, {"C", 5, false, true}},
                  {"B", "A"}},
        OrderCase{"swallowing without claiming passes the touch on",
                  {{"A", 0, false, true}, {"B", -1, true, false}},
                  {"B", "A"}},
        OrderCase{"claiming without swallowing passes the touch on",
                  {{"A", 0, false, true}, {"B", -1, false, true}},
                  {"B", "A"}},
        OrderCase{
            "a dialog's menu registered after the dialog at the same priority goes first",
            {{"menuBelow", -128, true, true}, {"dialog", -129, true, true}, {"dialogMenu", -129, true, true}},
            {"dialogMenu"}},
        OrderCase{"the dialog eats what its menu does not take",
                  {{"menuBelow", -128, true, true},
                   {"dialog", -129, true, true},
                   {"dialogMenu", -129, true, false}},
                  {"dialogMenu", "dialog"}},
        OrderCase{
            "list row at -1000 takes nothing, its button at -1001 goes first",
            {{"scroll", -130, false, true}, {"row", -1000, true, false}, {"button", -1001, true, false}},
            {"button", "row", "scroll"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return "Case" + std::to_string(info.index); });

// Priority sorts within each kind only: the targeted handler at 100 still precedes the standard
// one at -2000. It declines the touch, so the standard handlers get their turn.
TEST_F(TouchDispatcherTest, TargetedHandlersComeBeforeMultiTouchOnesWhateverTheirPriority) {
    m_dispatcher->addTargetedDelegate(handler("targeted", false), 100, false);
    m_dispatcher->addStandardDelegate(handler("standardLate"), -1000);
    m_dispatcher->addStandardDelegate(handler("standardFirst"), -2000);
    m_dispatcher->touchesBegan({touch(1)});
    EXPECT_EQ(m_journal, (Journal{"targeted:began:1", "standardFirst:began:1", "standardLate:began:1"}));
}

TEST_F(TouchDispatcherTest, SwallowedTouchIsHiddenFromLaterTargetedAndMultiTouchHandlers) {
    Touch* left = touch(1, Vec2(10, 10));
    Touch* right = touch(2, Vec2(500, 10));
    Recorder* button = handler("button");
    // Claims touch 1 at x = 10 and leaves touch 2 at x = 500 to the others.
    button->claimIf = [](Touch* t) { return t->getLocation().x < 100; };
    m_dispatcher->addTargetedDelegate(handler("layer", false), 0, true);
    m_dispatcher->addTargetedDelegate(button, -128, true);
    m_dispatcher->addStandardDelegate(handler("pad"), -2000);

    m_dispatcher->touchesBegan({left, right});
    // Touch 1 stops at the button. Touch 2 is declined by the button and by the layer, and so
    // reaches the pad, whose priority of -2000 does not put it ahead of them.
    EXPECT_EQ(m_journal, (Journal{"button:began:1", "button:began:2", "layer:began:2", "pad:began:2"}));

    m_journal.clear();
    left->moveTo(Vec2(20, 10));
    right->moveTo(Vec2(510, 10));
    m_dispatcher->touchesMoved({left, right});
    // The swallowing outlasts the began phase: touch 1 goes to its claimer and stays hidden from
    // the pad. The layer claimed nothing, so it hears of no moves.
    EXPECT_EQ(m_journal, (Journal{"button:moved:1", "pad:moved:2"}));
}

TEST_F(TouchDispatcherTest, MultiTouchHandlersGetNothingWhenEveryTouchIsSwallowed) {
    m_dispatcher->addTargetedDelegate(handler("dialog"), -129, true);
    m_dispatcher->addStandardDelegate(handler("pad"), -128);
    m_dispatcher->touchesBegan({touch(1), touch(2)});
    // The pad must not even be called with an empty set, which would have left an entry.
    EXPECT_EQ(m_journal, (Journal{"dialog:began:1", "dialog:began:2"}));
}

TEST_F(TouchDispatcherTest, MovesAndEndReachOnlyTheHandlerThatClaimedTheTouch) {
    Touch* finger = touch(7);
    m_dispatcher->addTargetedDelegate(handler("claimer"), 0, false);
    // At -1 it is asked first, but having declined it takes no part in the rest of the touch.
    m_dispatcher->addTargetedDelegate(handler("passer", false), -1, false);

    m_dispatcher->touchesBegan({finger});
    m_dispatcher->touchesMoved({finger});
    m_dispatcher->touchesEnded({finger});
    // Once ended, the claim is over: a stray move of the same touch reaches nobody.
    m_dispatcher->touchesMoved({finger});
    EXPECT_EQ(m_journal,
              (Journal{"passer:began:7", "claimer:began:7", "claimer:moved:7", "claimer:ended:7"}));
}

TEST_F(TouchDispatcherTest, CancelEndsTheClaimLikeAnEnd) {
    Touch* finger = touch(3);
    m_dispatcher->addTargetedDelegate(handler("claimer"), 0, true);
    m_dispatcher->touchesBegan({finger});
    m_dispatcher->touchesCancelled({finger});
    // The claim ended with the cancel, so this end has no one to go to and leaves no entry.
    m_dispatcher->touchesEnded({finger});
    EXPECT_EQ(m_journal, (Journal{"claimer:began:3", "claimer:cancelled:3"}));
}

TEST_F(TouchDispatcherTest, EachFingerStaysWithItsOwnClaimer) {
    Touch* one = touch(1, Vec2(0, 0));
    Touch* two = touch(2, Vec2(900, 0));
    Recorder* leftSide = handler("left");
    leftSide->claimIf = [](Touch* t) { return t->getLocation().x < 450; };
    Recorder* rightSide = handler("right");
    rightSide->claimIf = [](Touch* t) { return t->getLocation().x >= 450; };
    m_dispatcher->addTargetedDelegate(leftSide, 0, true);
    // Both share priority 0, so the right handler, registered later, is asked first. It declines
    // touch 1 at x = 0, which the left one then claims, and it takes touch 2 at x = 900 itself.
    m_dispatcher->addTargetedDelegate(rightSide, 0, true);

    m_dispatcher->touchesBegan({one, two});
    // Drops the began entries; what matters from here on is where the later phases go.
    m_journal.clear();
    // The first finger slides over to the right side: it still belongs to the left handler.
    one->moveTo(Vec2(800, 0));
    // Position is not looked at again: claimIf would give x = 800 to the right handler, but it is
    // asked at the beginning of a touch and not on a move.
    m_dispatcher->touchesMoved({one, two});
    m_dispatcher->touchesEnded({two});
    EXPECT_EQ(m_journal, (Journal{"left:moved:1", "right:moved:2", "right:ended:2"}));
}

// --- changes while dispatching ----------------------------------------------------------------

TEST_F(TouchDispatcherTest, HandlerAddedDuringDispatchIsAskedFromTheNextTouchOn) {
    Recorder* late = handler("late");
    Recorder* first = handler("first", false);
    first->onBegan = [&](Touch*) {
        // The guard keeps the second dispatch from registering the handler again. Registration
        // shows at once in isRegistered, although the handler is not asked during the running
        // dispatch.
        if (!m_dispatcher->isRegistered(late)) m_dispatcher->addTargetedDelegate(late, 10, false);
        EXPECT_TRUE(m_dispatcher->isRegistered(late));
    };
    m_dispatcher->addTargetedDelegate(first, 0, false);

    m_dispatcher->touchesBegan({touch(1)});
    // The new handler sorts after this one, at 10 against 0, and would have been reached in this
    // same pass if additions took effect immediately.
    EXPECT_EQ(m_journal, (Journal{"first:began:1"}));
    m_journal.clear();
    m_dispatcher->touchesBegan({touch(2)});
    EXPECT_EQ(m_journal, (Journal{"first:began:2", "late:began:2"}));
}

TEST_F(TouchDispatcherTest, HandlerRemovedDuringDispatchGetsNoFurtherCallsEvenInTheSameDispatch) {
    Recorder* doomedTargeted = handler("doomedTargeted");
    Recorder* doomedStandard = handler("doomedStandard");
    Recorder* remover = handler("remover", false);
    // Runs for both touches, so the second time it removes handlers that are already gone; that
    // must do no harm.
    remover->onBegan = [&](Touch*) {
        m_dispatcher->removeDelegate(doomedTargeted);
        m_dispatcher->removeDelegate(doomedStandard);
        EXPECT_FALSE(m_dispatcher->isRegistered(doomedTargeted));
    };
    // Placed at -1 so that the removal happens before the targeted handler at 0 would be asked
    // about the first touch.
    m_dispatcher->addTargetedDelegate(remover, -1, false);
    m_dispatcher->addTargetedDelegate(doomedTargeted, 0, false);
    m_dispatcher->addStandardDelegate(doomedStandard, 0);

    // Two touches in one set: the second one must not reach the removed handler either.
    m_dispatcher->touchesBegan({touch(1), touch(2)});
    EXPECT_EQ(m_journal, (Journal{"remover:began:1", "remover:began:2"}));
}

TEST_F(TouchDispatcherTest, HandlerThatRemovesItselfWhileClaimingSeesNoMoves) {
    Touch* finger = touch(1);
    Recorder* oneShot = handler("oneShot");
    // Removes itself inside the callback and then still returns true, so the touch is claimed by a
    // handler no longer registered.
    oneShot->onBegan = [&](Touch*) { m_dispatcher->removeDelegate(oneShot); };
    m_dispatcher->addTargetedDelegate(oneShot, 0, true);
    m_dispatcher->addTargetedDelegate(handler("below", false), 5, false);

    m_dispatcher->touchesBegan({finger});
    m_dispatcher->touchesMoved({finger});
    m_dispatcher->touchesEnded({finger});
    // The swallowing still counts, which is why the handler below is not asked. The move and the
    // end reach nobody, because the claimer is gone.
    EXPECT_EQ(m_journal, (Journal{"oneShot:began:1"}));
    EXPECT_FALSE(m_dispatcher->isRegistered(oneShot));
}

TEST_F(TouchDispatcherTest, RemovingThenAddingAgainDuringDispatchEndsRegistered) {
    Recorder* flipper = handler("flipper", false);
    flipper->onBegan = [&](Touch*) {
        m_dispatcher->removeDelegate(flipper);
        m_dispatcher->addTargetedDelegate(flipper, 0, false);
    };
    m_dispatcher->addTargetedDelegate(flipper, 0, false);
    m_dispatcher->touchesBegan({touch(1), touch(2)});
    EXPECT_TRUE(m_dispatcher->isRegistered(flipper));
    // Touch 2 belongs to the same dispatch: the old registration is already removed and the new
    // one waits for the next dispatch, so there is one entry, not two.
    EXPECT_EQ(m_journal, (Journal{"flipper:began:1"}));
}

TEST_F(TouchDispatcherTest, SetPriorityMovesTheHandlerButKeepsItsPlaceAmongEquals) {
    Recorder* a = handler("A", false);
    Recorder* b = handler("B", false);
    Recorder* c = handler("C", false);
    m_dispatcher->addTargetedDelegate(a, 0, false);
    m_dispatcher->addTargetedDelegate(b, 10, false);
    m_dispatcher->addTargetedDelegate(c, 0, false);
    m_dispatcher->setPriority(0, b);
    m_dispatcher->touchesBegan({touch(1)});
    // B was registered between A and C, and after the move to priority 0 it stands between them.
    // Had the change counted as a new registration, B would have come first.
    EXPECT_EQ(m_journal, (Journal{"C:began:1", "B:began:1", "A:began:1"}));
}

TEST_F(TouchDispatcherTest, NothingIsDispatchedWhileEventsAreOff) {
    m_dispatcher->addTargetedDelegate(handler("A"), 0, false);
    m_dispatcher->setDispatchEvents(false);
    // This touch is dropped, not kept for later: once events are on again, the journal shows touch
    // 2 alone.
    m_dispatcher->touchesBegan({touch(1)});
    EXPECT_TRUE(m_journal.empty());
    m_dispatcher->setDispatchEvents(true);
    m_dispatcher->touchesBegan({touch(2)});
    EXPECT_EQ(m_journal, (Journal{"A:began:2"}));
}

TEST_F(TouchDispatcherTest, RegisteringTheSameHandlerTwiceKeepsOne) {
    Recorder* a = handler("A", false);
    m_dispatcher->addTargetedDelegate(a, 0, false);
    // The repeated registration is ignored, so one touch brings one call.
    m_dispatcher->addTargetedDelegate(a, 0, false);
    m_dispatcher->touchesBegan({touch(1)});
    EXPECT_EQ(m_journal, (Journal{"A:began:1"}));
}

// A handler that is an engine object is kept alive while registered, so a handler that drops
// its owner's last reference from inside its own callback is not destroyed under the dispatcher.
class RefRecorder : public engine::Ref, public TouchDelegate {
public:
    // The flag lives outside the object, so it can still be read after the object has been
    // destroyed.
    explicit RefRecorder(bool* destroyed) : m_destroyed(destroyed) {}
    ~RefRecorder() override { *m_destroyed = true; }
    std::function<void()> onBegan;
    bool onTouchBegan(Touch*) override {
        if (onBegan) onBegan();
        // Checked after the callback has removed the handler and released the owner's reference:
        // the object must still exist while its own method is running.
        EXPECT_FALSE(*m_destroyed);
        return true;
    }

private:
    bool* m_destroyed;
};

TEST_F(TouchDispatcherTest, RegisteredObjectSurvivesUntilItsDispatchIsOver) {
    bool destroyed = false;
    // Created with new, so the test holds the first reference and plays the owner; it is given
    // back inside the callback, not at the end of the test.
    auto* handlerObject = new RefRecorder(&destroyed);
    handlerObject->onBegan = [&] {
        m_dispatcher->removeDelegate(handlerObject);
        handlerObject->release();  // the owner lets go
    };
    m_dispatcher->addTargetedDelegate(handlerObject, 0, true);
    // One reference is the owner's, the other was taken by the registration.
    EXPECT_EQ(handlerObject->getReferenceCount(), 2u);
    m_dispatcher->touchesBegan({touch(1)});
    // Both references are gone when the dispatch returns, without any clearing of the autorelease
    // pool: the object is kept for the dispatch and no longer.
    EXPECT_TRUE(destroyed);
}

// --- the touch itself --------------------------------------------------------------------------

TEST(Touch, KeepsStartCurrentAndPreviousLocations) {
    Touch* t = Touch::create(4, Vec2(10, 20));
    EXPECT_EQ(t->getID(), 4);
    // Before any move, the previous location equals the starting one.
    EXPECT_EQ(t->getPreviousLocation(), Vec2(10, 20));
    t->moveTo(Vec2(15, 22));
    t->moveTo(Vec2(30, 40));
    EXPECT_EQ(t->getLocation(), Vec2(30, 40));
    // Previous means the position before the latest move, not the start. The delta follows from
    // it: (30 - 15, 40 - 22) = (15, 18).
    EXPECT_EQ(t->getPreviousLocation(), Vec2(15, 22));
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
    EXPECT_EQ(t->getDelta(), Vec2(15, 18));
    // This test does not use the fixture, so it empties the pool itself to let go of the touch it
    // created.
    engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace
