#include "FyBasicLayer.h"

#include "engine/runtime/Director.h"

namespace {
constexpr float kLayoutWidth = 960.0f;
constexpr float kLayoutHeight = 640.0f;
}  // namespace

FyBasicLayer::FyBasicLayer(int touchPriority) {
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_winCenter = engine::Vec2(m_winSize.width / 2, m_winSize.height / 2);
    m_fScaleFactorX = m_winSize.width / kLayoutWidth;
    m_fScaleFactorY = m_winSize.height / kLayoutHeight;
    // The layer's own registration on entering and leaving the stage does the rest.
    m_touchEnabled = true;
    m_touchMode = engine::TouchMode::OneByOne;
    m_touchPriority = touchPriority;
    m_swallowsTouches = true;
}

bool FyBasicLayer::onTouchBegan(engine::Touch*) {
    return true;
}
