/*
 * Registers a touch gate, held inside the layer, at the touch dispatcher while the colour layer is
 * initialised; the gate then passes touch and wheel events on to the layer's own handlers. The
 * layer is retained for the length of each such call. The registration is undone by onExit or by
 * the destructor, whichever comes first, so a layer that never reaches the stage is covered too.
 */
#include "FyModalLayer.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"

namespace {
engine::TouchDispatcher* touchDispatcher() {
    return engine::Director::getInstance()->getTouchDispatcher();
}
}  // namespace

FyModalLayer::FyModalLayer(int touchPriority) : m_nModalPriority(touchPriority) {
    m_touchPriority = touchPriority;
}

FyModalLayer::~FyModalLayer() {
    // Members outlive this body, so the dispatcher lets go of m_touchGate before the gate is
    // destroyed.
    unregisterTouches();
}

bool FyModalLayer::initWithColor(const engine::Color4B& color, float width, float height) {
    if (!engine::LayerColor::initWithColor(color, width, height)) return false;
    // A second initialisation while registered must not add the gate, or retain the dispatcher,
    // again.
    if (!m_bTouchRegistered) {
        // Kept so that unregistering reaches the same dispatcher even after the director that
        // owned it is gone.
        m_pDispatcher = touchDispatcher();
        m_pDispatcher->retain();
        m_pDispatcher->addTargetedDelegate(&m_touchGate, m_nModalPriority, true);
        m_bTouchRegistered = true;
    }
    return true;
}

void FyModalLayer::unregisterTouches() {
    if (!m_bTouchRegistered) return;
    m_bTouchRegistered = false;
    // The gate is removed before the release, which may drop the last reference to the dispatcher.
    m_pDispatcher->removeDelegate(&m_touchGate);
    m_pDispatcher->release();
    m_pDispatcher = nullptr;
}

void FyModalLayer::onExit() {
    unregisterTouches();
    engine::LayerColor::onExit();
}

bool FyModalLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// A handler may close its dialog; the layer stays alive until the call is over.
bool FyModalLayer::TouchGate::onTouchBegan(engine::Touch* touch) {
    // A local copy, because the release below may destroy the layer and this gate with it; m_owner
    // could not be read after that.
    FyModalLayer* owner = m_owner;
    owner->retain();
    const bool claimed = owner->onTouchBegan(touch);
    owner->release();
    return claimed;
}

void FyModalLayer::TouchGate::onTouchMoved(engine::Touch* touch) {
    FyModalLayer* owner = m_owner;
    owner->retain();
    owner->onTouchMoved(touch);
    owner->release();
}

void FyModalLayer::TouchGate::onTouchEnded(engine::Touch* touch) {
    FyModalLayer* owner = m_owner;
    owner->retain();
    owner->onTouchEnded(touch);
    owner->release();
}

bool FyModalLayer::onMouseWheel(const engine::Vec2&, const engine::Vec2&) {
    // One hidden ancestor hides the layer as well, so the wheel turn is then left to others.
    for (const engine::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return isRunning();
}

bool FyModalLayer::TouchGate::onMouseWheel(const engine::Vec2& location, const engine::Vec2& notches) {
    FyModalLayer* owner = m_owner;
    owner->retain();
    const bool taken = owner->onMouseWheel(location, notches);
    owner->release();
    return taken;
}

void FyModalLayer::TouchGate::onTouchCancelled(engine::Touch* touch) {
    FyModalLayer* owner = m_owner;
    owner->retain();
    owner->onTouchCancelled(touch);
    owner->release();
}

bool FyModalLayer::initDimmed() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return initWithColor(engine::Color4B(0, 0, 0, kDialogDimOpacity), win.width, win.height);
}
