// Scroll views: offsets and their bounds, animated moves, dragging along the scroll
// direction, springing back, the delegate, non-swallowing touches, clipped drawing and the
// mouse wheel.

#include <vector>

#include "WidgetTestSupport.h"
#include "engine/platform/SdlInput.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ScrollView.h"

namespace {

using namespace engine;
using namespace widget_test;

// Keeps the offset at each call, so a test can count the notifications as well as look at the last
// one.
class OffsetJournal : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    std::vector<Vec2> offsets;
};

// A handler that claims every touch it is offered, to see what the scroll view lets through.
class Witness : public TouchDelegate {
public:
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class WidgetScrollViewTest : public WidgetTest {
protected:
    // A 20 × 20 view at (10, 10) onto 40 × 60 of content.
    ScrollView* makeView(ScrollView::Direction direction = ScrollView::Direction::Both) {
        ScrollView* view = ScrollView::create(Size(20, 20));
        view->setContentSize(Size(40, 60));
        view->setPosition(Vec2(10, 10));
        view->setDirection(direction);
        view->setDelegate(&m_journal);
        m_scene->addChild(view);
        return view;
    }
    OffsetJournal m_journal;
};

TEST_F(WidgetScrollViewTest, BoundsFollowTheViewAndContentSizes) {
    ScrollView* view = makeView();
    EXPECT_EQ(view->getViewSize(), Size(20, 20));
    EXPECT_EQ(view->getContentSize(), Size(40, 60));
    EXPECT_EQ(view->getContainer()->getContentSize(), Size(40, 60));
    EXPECT_EQ(view->getBoundingBox(), Rect(10, 10, 20, 20));
    // The lower bound is view size minus content size: 20 - 40 = -20 across and 20 - 60 = -40 up.
    // An offset is the container's position within the view, so bringing the content's far side
    // into view makes it negative.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-20, -40));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    view->getContainer()->setScale(2);
    // The container's scale counts: 20 - 80 = -60 and 20 - 120 = -100.
    EXPECT_EQ(view->minContainerOffset(), Vec2(-60, -100));
    // Content smaller than the view cannot scroll at all.
    view->getContainer()->setScale(1);
    view->setContentSize(Size(5, 5));
    // 20 - 5 would give 15, but the lower bound is held at 0 here and so meets the upper one.
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, 0));
}

TEST_F(WidgetScrollViewTest, OffsetsFromCodeAreClampedOnlyWithoutBouncing) {
    struct Case {
        Vec2 asked;
        Vec2 clamped;
    };
    // Each axis is clamped on its own, to -20..0 across and -40..0 up, so (-3000, 0) becomes (-20,
    // 0).
    const Case cases[] = {{Vec2(-5, -30), Vec2(-5, -30)},
                          {Vec2(15, 10), Vec2(0, 0)},
                          {Vec2(-50, -70), Vec2(-20, -40)},
                          {Vec2(-3000, 0), Vec2(-20, 0)}};
    ScrollView* view = makeView();
    for (const Case& c : cases) {
        view->setBounceable(true);
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.asked);
        view->setBounceable(false);
        view->setContentOffset(c.asked);
        EXPECT_EQ(view->getContentOffset(), c.clamped);
    }
    // Every change reached the delegate.
    EXPECT_EQ(m_journal.offsets.size(), 8u);
    // Two sets in each of the four cases make the eight. The first case counts twice although its
    // second set asks for the offset already there, so a set is reported even when nothing moves.
    EXPECT_EQ(m_journal.offsets.back(), Vec2(-20, 0));
}

TEST_F(WidgetScrollViewTest, AnimatedOffsetArrivesAfterTheBounceTimeTellingTheDelegateOnTheWay) {
    ScrollView* view = makeView();
    view->setContentOffset(Vec2(-20, -40), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    m_harness->step(4);
    Vec2 midway = view->getContentOffset();
    EXPECT_LT(midway.x, 0);
    EXPECT_GT(midway.x, -20);
    m_harness->step(6);
    EXPECT_EQ(view->getContentOffset(), Vec2(-20, -40));
    EXPECT_GE(m_journal.offsets.size(), 5u);
    EXPECT_EQ(m_journal.offsets.back(), Vec2(-20, -40));
    // A plain set cancels a running animation.
    view->setContentOffset(Vec2(0, 0), true);
    m_harness->step(2);
    view->setContentOffset(Vec2(-10, -10));
    // Enough frames for the cancelled move to have finished; had it gone on, the offset would end
    // at (0, 0).
    m_harness->step(10);
    EXPECT_EQ(view->getContentOffset(), Vec2(-10, -10));
}

TEST_F(WidgetScrollViewTest, DraggingMovesTheContentOnlyAlongTheScrollDirection) {
    ScrollView* view = makeView(ScrollView::Direction::Vertical);
    // Starting at -20 leaves 20 units of room both ways, so neither bound gets in the way of the
    // drag.
    view->setContentOffset(Vec2(0, -20));
    m_harness->touchDown(Vec2(20, 15));
    EXPECT_TRUE(view->isDragging());
    m_harness->touchMove(Vec2(25, 20));
    m_harness->touchMove(Vec2(30, 25));
    EXPECT_TRUE(view->isTouchMoved());
    Vec2 offset = view->getContentOffset();
    // The finger went 10 units across as well as 10 up; the view takes just the upward part.
    EXPECT_EQ(offset.x, 0);
    EXPECT_GT(offset.y, -20);
    m_harness->touchUp(Vec2(30, 25));
    EXPECT_FALSE(view->isDragging());
    // It glides on a little, then stays inside its bounds.
    m_harness->step(120);
    Vec2 rest = view->getContentOffset();
    EXPECT_EQ(rest.x, 0);
    EXPECT_GE(rest.y, offset.y);
    EXPECT_GE(rest.y, -40);
    EXPECT_LE(rest.y, 0);
}

TEST_F(WidgetScrollViewTest, ContentDraggedPastItsEdgeSpringsBack) {
    ScrollView* view = makeView(ScrollView::Direction::Horizontal);
    m_harness->touchDown(Vec2(15, 20));
    // The finger passes the view's right edge at x = 30 and is still followed, because the touch
    // went down inside the view. In all it moves 30 units, which takes the offset well past its
    // upper bound of 0.
    for (int x = 20; x <= 45; x += 5) m_harness->touchMove(Vec2(static_cast<float>(x), 20));
    EXPECT_GT(view->getContentOffset().x, 20);
    m_harness->touchUp(Vec2(45, 20));
    m_harness->step(60);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(WidgetScrollViewTest, WithoutBouncingADragStopsAtTheEdge) {
    ScrollView* view = makeView(ScrollView::Direction::Horizontal);
    view->setBounceable(false);
    m_harness->touchDown(Vec2(25, 20));
    for (int x = 20; x >= -40; x -= 10) m_harness->touchMove(Vec2(static_cast<float>(x), 20));
    EXPECT_EQ(view->getContentOffset(), Vec2(-20, 0));
    m_harness->touchUp(Vec2(-40, 20));
    m_harness->step(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(-20, 0));
}

TEST_F(WidgetScrollViewTest, TouchesOutsideTheViewOrWhileHiddenDoNothing) {
    ScrollView* view = makeView();
    m_harness->drag(Vec2(40, 40), Vec2(60, 45));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setVisible(false);
    // This drag starts inside the view, so its being hidden is what keeps the content still.
    m_harness->drag(Vec2(15, 15), Vec2(25, 35));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(m_journal.offsets.empty());
}

TEST_F(WidgetScrollViewTest, TouchesPassOnToHandlersAfterTheView) {
    ScrollView* view = makeView();
    // A lower number is asked first, so the view at -130 sees the touch before the witness at 0.
    // If the view swallowed the touch, the witness would count nothing.
    view->setTouchPriority(-130);
    Witness later;
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&later, 0, true);
    m_harness->tap(Vec2(15, 15));
    EXPECT_EQ(later.began, 1);
    // The witness is a local variable and must leave the dispatcher before it goes out of scope.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(&later);
}

TEST_F(WidgetScrollViewTest, DrawsOnlyInsideItsViewAndTellsMenusWhereThatIs) {
    ScrollView* view = makeView();
    LayerColor* content = LayerColor::create(Color4B(255, 0, 0, 255), 40, 60);
    view->addChild(content);
    EXPECT_EQ(content->getParent(), view->getContainer());
    // The content now covers 5 to 45 across and 5 to 65 up, past the view on every side, so the
    // grey cells just outside the view are the work of clipping.
    view->setContentOffset(Vec2(-5, -5));
    drawFrame();
    EXPECT_TRUE(picture_test::colourNear(cell(10, 10), kRed));
    EXPECT_TRUE(picture_test::colourNear(cell(29, 29), kRed));
    EXPECT_TRUE(picture_test::colourNear(cell(30, 20), kGrey));
    EXPECT_TRUE(picture_test::colourNear(cell(20, 30), kGrey));
    EXPECT_TRUE(picture_test::colourNear(cell(9, 20), kGrey));
    EXPECT_EQ(view->touchClipRectInWorld(), Rect(10, 10, 20, 20));
    view->setClippingToBounds(false);
    drawFrame();
    // The cell that was grey before turns red, which shows that the content reached it all along.
    EXPECT_TRUE(picture_test::colourNear(cell(30, 20), kRed));
}

TEST_F(WidgetScrollViewTest, ButtonsScrolledOutOfTheViewCannotBePressed) {
    ScrollView* view = makeView(ScrollView::Direction::Vertical);
    std::vector<std::string> pressed;
    // The callback keeps the name pointer, not a copy of the text, so it must be given text that
    // outlives the button, such as the literals below.
    auto button = [&pressed](const char* name, const Vec2& position) {
        MenuItem* item = MenuItem::create([&pressed, name](Ref*) { pressed.push_back(name); });
        item->setContentSize(Size(6, 6));
        item->setPosition(position);
        return item;
    };
    Menu* menu = Menu::create(button("shown", Vec2(10, 10)), button("hidden", Vec2(10, 40)));
    // With the menu at the container's origin, a button at (10, 10) appears at (20, 20) in the
    // scene and one at (10, 40) at (20, 50), above the view's top edge at 30.
    menu->setPosition(Vec2());
    view->addChild(menu);
    m_harness->tap(Vec2(20, 20));  // "shown" lies inside the view
    m_harness->tap(Vec2(20, 50));  // "hidden" lies above it
    // Moving by -30 brings "hidden" from 50 down to 20 and takes "shown" from 20 to -10, below the
    // view.
    view->setContentOffset(Vec2(0, -30));
    m_harness->tap(Vec2(20, 20));  // now "hidden" is in view, "shown" below it
    m_harness->tap(Vec2(20, -10));
    EXPECT_EQ(pressed, (std::vector<std::string>{"shown", "hidden"}));
}

// A wheel event as SDL sends it, at a window pixel (y down; the window is the design area).
SDL_Event wheel(float x, float y, const Vec2& pointer, bool flipped = false) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    // A quarter notch survives in the precise fields only; the whole-number ones below are cut to
    // 0.
    event.wheel.preciseX = x;
    event.wheel.preciseY = y;
    event.wheel.x = static_cast<Sint32>(x);
    event.wheel.y = static_cast<Sint32>(y);
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = static_cast<Sint32>(pointer.x);
    // Tests give the pointer with y up; subtracting from the height of 48 turns it round, so 20
    // becomes 28.
    event.wheel.mouseY = static_cast<Sint32>(48 - pointer.y);
    return event;
}

// A handler that takes every wheel turn, as a dialog over the screen does.
class WheelWall : public TouchDelegate {
public:
    bool onMouseWheel(const Vec2&, const Vec2&) override {
        ++turns;
        return true;
    }
    int turns = 0;
};

TEST_F(WidgetScrollViewTest, TheWheelScrollsTheViewUnderThePointerWithinItsBounds) {
    // Quarter notches of kWheelStep (60): 15 design units each.
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        Vec2 notches;
        bool flipped;
        Vec2 pointer;
        Vec2 offset;  // from (-10, -20)
    };
    // Worked from (-10, -20) at 15 units a quarter notch: up gives -20 - 15 = -35, down -20 + 15 =
    // -5. A whole notch would reach -80 or 40 and is held at -40 or 0. In the horizontal view the
    // plain wheel gives -10 + 15 = 5, held at 0, and the sideways one -10 - 15 = -25, held at -20.
    const Case cases[] = {
        {"up shows what lies above", ScrollView::Direction::Vertical, Vec2(0, 0.25f), false, Vec2(20, 20),
         Vec2(-10, -35)},
        {"down shows what lies below", ScrollView::Direction::Vertical, Vec2(0, -0.25f), false, Vec2(20, 20),
         Vec2(-10, -5)},
        {"never past the top", ScrollView::Direction::Vertical, Vec2(0, 1), false, Vec2(20, 20),
         Vec2(-10, -40)},
        {"never past the bottom", ScrollView::Direction::Vertical, Vec2(0, -1), false, Vec2(20, 20),
         Vec2(-10, 0)},
        {"natural scrolling comes flipped", ScrollView::Direction::Vertical, Vec2(0, -0.25f), true,
         Vec2(20, 20), Vec2(-10, -35)},
        {"sideways turns a vertical view not", ScrollView::Direction::Vertical, Vec2(0.25f, 0), false,
         Vec2(20, 20), Vec2(-10, -20)},
        {"a row turns with the plain wheel", ScrollView::Direction::Horizontal, Vec2(0, 0.25f), false,
         Vec2(20, 20), Vec2(0, -20)},
        {"and with a sideways one", ScrollView::Direction::Horizontal, Vec2(0.25f, 0), false, Vec2(20, 20),
         Vec2(-20, -20)},
        {"outside the view nothing moves", ScrollView::Direction::Vertical, Vec2(0, 0.25f), false,
         Vec2(35, 20), Vec2(-10, -20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = makeView(c.direction);
        view->setContentOffset(Vec2(-10, -20));
        SdlInput input;
        EXPECT_TRUE(input.handleEvent(wheel(c.notches.x, c.notches.y, c.pointer, c.flipped)));
        // makeView leaves bouncing on, as the spring-back test shows, but the wheel makes no use
        // of it: the bounds hold at once.
        EXPECT_EQ(view->getContentOffset(), c.offset);
        // The next case puts its view in the same place, so this one has to go first.
        view->removeFromParent();
    }
}

TEST_F(WidgetScrollViewTest, TheWheelLeavesHiddenViewsAndWhatADialogCovers) {
    ScrollView* view = makeView(ScrollView::Direction::Vertical);
    view->setContentOffset(Vec2(0, -20));
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    view->setVisible(false);
    // With the view hidden nobody takes the turn, and the result is false.
    EXPECT_FALSE(dispatcher->mouseWheel(Vec2(20, 20), Vec2(0, 0.25f)));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -20));
    view->setVisible(true);
    WheelWall wall;
    // One below the view's own priority, the wall is asked before the view and takes the turn.
    dispatcher->addTargetedDelegate(&wall, view->getTouchPriority() - 1, true);
    EXPECT_TRUE(dispatcher->mouseWheel(Vec2(20, 20), Vec2(0, 0.25f)));
    EXPECT_EQ(wall.turns, 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -20));
    dispatcher->removeDelegate(&wall);
    EXPECT_TRUE(dispatcher->mouseWheel(Vec2(20, 20), Vec2(0, 0.25f)));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -35));
}

}  // namespace
