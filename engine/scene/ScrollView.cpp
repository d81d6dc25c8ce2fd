/*
 * Shows a window onto a larger container node and moves that container by finger, wheel or code.
 * Every change of offset ends in moveContainer, which sets the container's position and tells the
 * delegate. A drag records its last step in m_scrollDistance, and on release glide replays that
 * step each frame, shrinking it, until it is small or an edge is passed. Then relocate starts a
 * timed animation back inside the bounds if the offset lies outside them. Glide and animation
 * exclude each other, because whatever starts a new movement first calls stopMotion.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

namespace {
// Each frame of a glide keeps this share of the last frame's distance.
constexpr float kGlideDecay = 0.95f;
// A glide ends below this distance per frame.
constexpr float kGlideStop = 1.0f;
// Fingers move this far before the view counts the touch as a drag, not a tap.
constexpr float kMoveThreshold = 7.0f;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView* ScrollView::create() {
    return create(Size(200, 200), nullptr);
}

ScrollView::~ScrollView() {
    // Gives up the reference taken in setContainer, which is separate from the one held through
    // the child list.
    if (m_container) m_container->release();
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // Without a container the view makes an empty layer, so that addChild and setContentSize have
    // something to act on from the start.
    if (!container) {
        container = Layer::create();
        container->ignoreAnchorPointForPosition(false);
        container->setAnchorPoint(Vec2());
    }
    setContainer(container);
    setViewSize(viewSize);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // The qualified call sets the view's own node size. The override in this class would resize
    // the container instead.
    Node::setContentSize(size);
}

// Swaps the container. Null or the present container changes nothing, so a view that has a
// container keeps one.
void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) return;
    // The new container is retained before the old one is let go, so it survives even if the old
    // one held the last reference to it.
    container->retain();
    if (m_container) {
        Node::removeChild(m_container, true);
        m_container->release();
    }
    m_container = container;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2());
    // Node::addChild is called directly because the container belongs on the view itself, whereas
    // other children are passed on to the container.
    Node::addChild(container, 0, container->getTag());
}

void ScrollView::setContentSize(const Size& size) {
    if (m_container) m_container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
    // The function returns a reference, so the empty size must outlive the call.
    static const Size kNone;
    return m_container ? m_container->getContentSize() : kNone;
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (child == m_container || !m_container) {
        Node::addChild(child, zOrder, tag);
    } else {
        m_container->addChild(child, zOrder, tag);
    }
}

Vec2 ScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Vec2();
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2();
}

Vec2 ScrollView::minContainerOffset() const {
    if (!m_container) return Vec2();
    const Size& content = m_container->getContentSize();
    float x = m_viewSize.width - content.width * m_container->getScaleX();
    float y = m_viewSize.height - content.height * m_container->getScaleY();
    // Capping at 0 pins content smaller than the view to the bottom-left corner and keeps low from
    // exceeding high, which std::clamp requires. A view 200 wide over content 500 wide gives -300;
    // over content 100 wide it gives 0 instead of 100.
    return Vec2(std::min(x, 0.0f), std::min(y, 0.0f));
}

Vec2 ScrollView::clamped(const Vec2& offset) const {
    Vec2 low = minContainerOffset(), high = maxContainerOffset();
    return Vec2(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

void ScrollView::moveContainer(const Vec2& offset) {
    if (!m_container) return;
    m_container->setPosition(offset);
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

void ScrollView::stopMotion() {
    m_animating = false;
    m_gliding = false;
    unschedule(schedule_selector(ScrollView::animateOffset));
    unschedule(schedule_selector(ScrollView::glide));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    // A running glide or animation would overwrite the new offset on its next frame.
    stopMotion();
    moveContainer(m_bounceable ? offset : clamped(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopMotion();
    Vec2 target = m_bounceable ? offset : clamped(offset);
    // Besides moving at once, this keeps a zero duration out of the division in animateOffset.
    if (duration <= 0.0f) {
        moveContainer(target);
        return;
    }
    m_animating = true;
    m_animationFrom = getContentOffset();
    m_animationTo = target;
    m_animationElapsed = 0.0f;
    m_animationDuration = duration;
    schedule(schedule_selector(ScrollView::animateOffset));
}

void ScrollView::animateOffset(float dt) {
    if (!m_animating) return;
    m_animationElapsed += dt;
    // Progress is linear and capped at 1, so a long frame lands on the target instead of passing
    // it. Springing from 30 to 0 in 0.15 s with frames of 0.05 s gives 20, 10, 0.
    float t = std::min(1.0f, m_animationElapsed / m_animationDuration);
    moveContainer(m_animationFrom + (m_animationTo - m_animationFrom) * t);
    if (t >= 1.0f) stopMotion();
}

void ScrollView::relocate() {
    Vec2 offset = getContentOffset();
    Vec2 inside = clamped(offset);
    if (inside != offset) setContentOffsetInDuration(inside, kBounceDuration);
}

// Moves by the last drag step, then shrinks it for the next frame. A step of 10 falls to 9.5, then
// about 9.03, and reaches the stopping distance after 45 frames, some 180 units further on if no
// edge is met.
void ScrollView::glide(float) {
    if (!m_gliding || m_dragging) return;
    Vec2 offset = getContentOffset() + m_scrollDistance;
    m_scrollDistance = m_scrollDistance * kGlideDecay;
    // Tested before the clamp below, so that a view without bouncing also ends its glide on
    // reaching the edge rather than pushing against it until the step has decayed.
    bool outside = clamped(offset) != offset;
    if (!m_bounceable) offset = clamped(offset);
    moveContainer(offset);
    // Past the edge a bouncing view stops gliding and springs back.
    if (m_scrollDistance.length() <= kGlideStop || outside) {
        m_gliding = false;
        unschedule(schedule_selector(ScrollView::glide));
        relocate();
    }
}

// A node's own flag says nothing about its ancestors, so the whole parent chain is checked: one
// hidden ancestor hides the view.
bool ScrollView::isShown() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

Rect ScrollView::viewRectInWorld() const {
    return nodeToWorldTransform().applyToRect(Rect(Vec2(), m_viewSize));
}

bool ScrollView::isInView(const Vec2& worldPoint) const {
    return viewRectInWorld().containsPoint(worldPoint);
}

Rect ScrollView::touchClipRectInWorld() const {
    return viewRectInWorld();
}

void ScrollView::scrollToShow(const Rect& worldRect) {
    if (!scrollsToShow()) return;
    const Rect view = viewRectInWorld();
    // How far the rect must move to lie inside the view, on each axis the view scrolls.
    auto shift = [](float low, float high, float viewLow, float viewHigh) {
        if (high - low > viewHigh - viewLow) return viewHigh - high;  // taller than the view: its top
        if (low < viewLow) return viewLow - low;
        if (high > viewHigh) return viewHigh - high;
        return 0.0f;
    };
    Vec2 move;
    if (m_direction != Direction::Vertical)
        move.x = shift(worldRect.getMinX(), worldRect.getMaxX(), view.getMinX(), view.getMaxX());
    if (m_direction != Direction::Horizontal)
        move.y = shift(worldRect.getMinY(), worldRect.getMaxY(), view.getMinY(), view.getMaxY());
    if (move.x == 0.0f && move.y == 0.0f) return;
    stopMotion();
    setContentOffset(getContentOffset() + move, false);
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

bool ScrollView::isReachableAt(const Vec2& worldPoint) const {
    if (!isShown() || !isInView(worldPoint)) return false;
    // A view inside another clipping view takes nothing outside what is shown of it.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* region = dynamic_cast<const TouchClipRegion*>(node);
        if (region && !region->touchClipRectInWorld().containsPoint(worldPoint)) return false;
    }
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: while m_touch is set, further touches are refused.
    if (!touch || m_touch || !isReachableAt(touch->getLocation())) return false;
    // A finger laid on moving content catches it. If that interrupts a spring back, the relocate
    // in onTouchEnded or onTouchCancelled starts it again.
    stopMotion();
    m_touch = touch;
    m_dragging = true;
    m_touchMoved = false;
    m_lastTouchPoint = touch->getLocation();
    m_scrollDistance = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch != m_touch || !m_dragging) return;
    Vec2 point = touch->getLocation();
    // m_lastTouchPoint stays untouched below the threshold, so the first accepted move carries the
    // whole distance and the content catches up with the finger. Moves to 4 and then 9 units from
    // the start scroll by nothing, then by 9.
    if (!m_touchMoved && point.distance(touch->getStartLocation()) < kMoveThreshold) return;
    Vec2 delta = point - m_lastTouchPoint;
    m_lastTouchPoint = point;
    m_touchMoved = true;
    switch (m_direction) {
        case Direction::Horizontal:
            delta.y = 0;
            break;
        case Direction::Vertical:
            delta.x = 0;
            break;
        case Direction::None:
            delta = Vec2();
            break;
        case Direction::Both:
            break;
    }
    // Only the latest step is kept, after the direction has removed its unused axis. It becomes
    // the starting speed of the glide.
    m_scrollDistance = delta;
    Vec2 offset = getContentOffset() + delta;
    moveContainer(m_bounceable ? offset : clamped(offset));
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    m_dragging = false;
    // A tap, or a drag whose last step was 1 unit or less, does not glide, but the content may
    // still lie outside its bounds and need to spring back.
    if (m_touchMoved && m_scrollDistance.length() > kGlideStop) {
        m_gliding = true;
        schedule(schedule_selector(ScrollView::glide));
    } else {
        relocate();
    }
    m_touchMoved = false;
}

bool ScrollView::onMouseWheel(const Vec2& location, const Vec2& notches) {
    if (m_dragging || !isReachableAt(location)) return false;
    // Turning the wheel up (or left) brings the content's top (or left) into view, as a finger
    // drawing it down would.
    Vec2 delta;
    switch (m_direction) {
        case Direction::Vertical:
            delta.y = -notches.y;
            break;
        case Direction::Horizontal:
            // An ordinary wheel reports only y, so a horizontal view falls back to it. The sign is
            // kept, so turning up moves the content right and shows its left part.
            delta.x = notches.x != 0.0f ? -notches.x : notches.y;
            break;
        case Direction::Both:
            delta = Vec2(-notches.x, -notches.y);
            break;
        case Direction::None:
            break;
    }
    // A notch on an axis the view does not scroll is left unhandled, and any motion under way
    // continues.
    if (delta == Vec2()) return false;
    stopMotion();
    // Clamped even when bouncing is on, since the wheel has no release that would start a spring
    // back. With a minimum of -300, one notch up from -280 stops at -300 rather than -340.
    moveContainer(clamped(getContentOffset() + delta * kWheelStep));
    return true;
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch != m_touch) return;
    m_touch = nullptr;
    m_dragging = false;
    m_touchMoved = false;
    // A cancelled drag springs back if needed but does not glide.
    relocate();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!m_visible) return;
    if (!m_clippingToBounds) {
        Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    AffineTransform world = parentTransform * nodeToParentTransform();
    // The clip rect comes from the view size in world space, while Layer::visit still receives the
    // parent's transform. The pop below must match this push, which is why the early returns come
    // before it.
    renderer.pushClipRect(world.applyToRect(Rect(Vec2(), m_viewSize)));
    Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClipRect();
}

}  // namespace engine
