#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

namespace engine {

class ScrollView;

// Told when a scroll view's content moves.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

// A window of `viewSize` onto a larger container node. The container is the view's only
// child; the content offset is the container's position (0, 0 shows its bottom-left corner
// at the view's bottom-left; a negative offset shows parts further right or up). Drawing is
// clipped to the view.
//
// Touches: a targeted handler at the touch priority that does not swallow, so handlers after
// it still see the touch. A finger that starts inside the view drags the content along the
// scroll direction; released, the content glides on and slows down, and when bouncing it
// springs back inside its bounds (without bouncing it never leaves them). Offsets set from
// code are clamped only when bouncing is off.
//
// The content size is the container's size; getContentSize answers it. The view's own node
// size (its bounding box) is the view size.
class ScrollView : public Layer, public TouchClipRegion {
public:
    enum class Direction { None, Horizontal, Vertical, Both };
    // How long an animated offset change and a spring back take.
    static constexpr float kBounceDuration = 0.15f;

    // A view of `viewSize` onto `container` (a new empty layer when null).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    static ScrollView* create();
    ~ScrollView() override;
    bool initWithViewSize(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return m_viewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return m_container; }
    // The container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const;
    // The offsets that keep the content covering the view: max is (0, 0), min is the view size
    // less the (scaled) content size, never above max.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    bool isClippingToBounds() const { return m_clippingToBounds; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    bool isDragging() const { return m_dragging; }
    bool isTouchMoved() const { return m_touchMoved; }
    // Whether a world point lies inside the view.
    bool isInView(const Vec2& worldPoint) const;

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    // A shown view under the pointer moves its content by kWheelStep per notch, within its
    // bounds: the wheel's y turns a vertical view, a horizontal one takes x, or y when x is 0.
    bool onMouseWheel(const Vec2& location, const Vec2& notches) override;
    static constexpr float kWheelStep = 60.0f;

    void addChild(Node* child) override { addChild(child, child ? child->getZOrder() : 0); }
    void addChild(Node* child, int zOrder) override { addChild(child, zOrder, child ? child->getTag() : -1); }
    // Children go into the container (the container itself is added to the view).
    void addChild(Node* child, int zOrder, int tag) override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    Rect touchClipRectInWorld() const override;
    // Keys reach rows scrolled away: the view scrolls (at once, within its limits) until the
    // focused one is inside it. Not a view that fingers cannot scroll (one moved by page buttons).
    bool scrollsToShow() const override {
        return m_container != nullptr && m_direction != Direction::None && isTouchEnabled();
    }
    void scrollToShow(const Rect& worldRect) override;
    const char* typeName() const override { return "ScrollView"; }

protected:
    ScrollView() = default;

private:
    Rect viewRectInWorld() const;
    Vec2 clamped(const Vec2& offset) const;
    void moveContainer(const Vec2& offset);
    void glide(float dt);
    void animateOffset(float dt);
    void relocate();
    void stopMotion();
    bool isShown() const;
    bool isReachableAt(const Vec2& worldPoint) const;

    Node* m_container = nullptr;
    Size m_viewSize;
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    bool m_clippingToBounds = true;
    ScrollViewDelegate* m_delegate = nullptr;

    Touch* m_touch = nullptr;
    bool m_dragging = false;
    bool m_touchMoved = false;
    Vec2 m_lastTouchPoint;
    Vec2 m_scrollDistance;

    // An offset animation: from, to, elapsed and total time.
    bool m_animating = false;
    Vec2 m_animationFrom, m_animationTo;
    float m_animationElapsed = 0.0f, m_animationDuration = 0.0f;
    bool m_gliding = false;
};

}  // namespace engine
