#include "engine/runtime/TouchDelegate.h"

namespace engine {

// A handler that overrides nothing takes no touch, so touches pass on to the next one.
bool TouchDelegate::onTouchBegan(Touch*) {
    return false;
}
void TouchDelegate::onTouchMoved(Touch*) {}
void TouchDelegate::onTouchEnded(Touch*) {}
void TouchDelegate::onTouchCancelled(Touch*) {}

void TouchDelegate::onTouchesBegan(const std::vector<Touch*>&) {}
void TouchDelegate::onTouchesMoved(const std::vector<Touch*>&) {}
void TouchDelegate::onTouchesEnded(const std::vector<Touch*>&) {}
void TouchDelegate::onTouchesCancelled(const std::vector<Touch*>&) {}

bool TouchDelegate::onMouseWheel(const Vec2&, const Vec2&) {
    return false;
}

}  // namespace engine
