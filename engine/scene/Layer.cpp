/*
 * Keeps a node's touch and key handling in step with its time on the stage. Flags, mode and
 * priority may be set at any moment, but the dispatchers hear of them only while m_running is set;
 * until then the setters just store the values, and onEnter registers with whatever they are by
 * that time. onExit takes back the registrations that the flags still call for.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

namespace {
TouchDispatcher* touchDispatcher() {
    return Director::getInstance()->getTouchDispatcher();
}
KeypadDispatcher* keypadDispatcher() {
    return Director::getInstance()->getKeypadDispatcher();
}
}  // namespace

Layer::Layer() {
    m_ignoreAnchorPointForPosition = true;
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Deleted directly, since a layer whose init failed was never handed to autorelease.
    delete layer;
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::onEnter() {
    // Before the children, so that children of equal priority are asked before this layer.
    if (m_touchEnabled) registerWithTouchDispatcher();
    if (m_keypadEnabled) keypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (m_touchEnabled) unregisterWithTouchDispatcher();
    if (m_keypadEnabled) keypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    if (m_touchMode == TouchMode::OneByOne) {
        touchDispatcher()->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    } else {
        touchDispatcher()->addStandardDelegate(this, m_touchPriority);
    }
}

void Layer::unregisterWithTouchDispatcher() {
    // The mode is not passed, so this also works after setTouchMode has already stored the new
    // one.
    touchDispatcher()->removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    // Returning on an unchanged flag keeps a second call with true from registering the layer
    // twice.
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    if (!m_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::reregisterIfNeeded() {
    if (!m_running || !m_touchEnabled) return;
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reregisterIfNeeded();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    if (m_running && m_touchEnabled) touchDispatcher()->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    // The standard registration is not given the swallow flag, so in all-at-once mode the value is
    // only stored, and is passed on after a switch to one-by-one.
    if (m_touchMode == TouchMode::OneByOne) reregisterIfNeeded();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    if (enabled) {
        keypadDispatcher()->addDelegate(this);
    } else {
        keypadDispatcher()->removeDelegate(this);
    }
}

}  // namespace engine
