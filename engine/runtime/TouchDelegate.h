#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Touch;

// What the touch dispatcher calls. A targeted handler gets one touch at a time and claims it by
// answering true to `onTouchBegan`; only then does it see that touch's moves and end. A
// multi-touch (standard) handler gets every touch of each phase as one set.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    virtual void onTouchesBegan(const std::vector<Touch*>& touches);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches);

    // A targeted handler that claims every touch (a modal dialog): nothing after it in the
    // dispatch order can be touched, so keys leave it alone too (MenuFocus).
    virtual bool blocksTouchesBelow() const { return false; }
    // A turn of the mouse wheel at `location` (design units), in notches: y up, x right. Offered
    // to the targeted handlers in touch order; the first to answer true has it.
    virtual bool onMouseWheel(const Vec2& location, const Vec2& notches);
};

}  // namespace engine
