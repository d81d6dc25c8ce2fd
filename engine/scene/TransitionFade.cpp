/*
 * Shows one of two scenes under a window-sized polygon of the fade colour, whose opacity climbs to
 * 255 at the midpoint and falls back to 0. update() only advances m_elapsed; visit() derives both
 * the scene to draw and the opacity from it. create() retains the scenes and the destructor
 * releases them. After handOverInScene() the enter, exit and cleanup steps leave the incoming
 * scene alone.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <limits>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* incoming, Scene* outgoing,
                                       const Color3B& color) {
    auto* transition = new TransitionFade();
    // Deleting here is harmless to the scenes: neither is retained yet, and the destructor skips
    // null members.
    if (!incoming || !transition->init()) {
        delete transition;
        return nullptr;
    }
    // A negative duration becomes 0, which counts as finished at once.
    transition->m_duration = std::max(duration, 0.0f);
    transition->m_color = color;
    transition->m_inScene = incoming;
    incoming->retain();
    if (outgoing) {
        transition->m_outScene = outgoing;
        outgoing->retain();
    }
    transition->autorelease();
    return transition;
}

TransitionFade::~TransitionFade() {
    if (m_inScene) m_inScene->release();
    if (m_outScene) m_outScene->release();
}

uint8_t TransitionFade::fadeOpacity() const {
    if (m_duration <= 0.0f) return 0;
    float half = m_duration * 0.5f;
    // With a duration of 2, both 0.5 and 1.5 elapsed give t = 0.5, hence 128 after rounding.
    float t = m_elapsed < half ? m_elapsed / half : (m_duration - m_elapsed) / half;
    return static_cast<uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f + 0.5f);
}

namespace {
// Before every other handler, menus and modal layers included.
constexpr int kFadeTouchPriority = std::numeric_limits<int>::min();
}  // namespace

Scene* TransitionFade::handOverInScene() {
    m_handedOver = true;
    // The fade keeps its own reference until it is destroyed, so a caller that needs the scene
    // longer must retain it.
    return m_inScene;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (!m_handedOver) m_inScene->onEnter();
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kFadeTouchPriority, true);
    scheduleUpdate();
}

void TransitionFade::onExit() {
    unscheduleUpdate();
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    // The incoming scene may have stopped running already; the check avoids a second exit.
    if (!m_handedOver && m_inScene->isRunning()) m_inScene->onExit();
    Scene::onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    // The outgoing scene is cleaned up here whether or not the hand-over took place.
    if (m_outScene) m_outScene->cleanup();
    if (!m_handedOver) m_inScene->cleanup();
}

bool TransitionFade::onTouchBegan(Touch*) {
    return true;
}

void TransitionFade::update(float dt) {
    m_elapsed = std::min(m_elapsed + dt, m_duration);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                           const Color3B& parentColor) {
    // The switch falls at the midpoint, where the cover is opaque and hides it. Without an
    // outgoing scene the incoming one is drawn from the start.
    Scene* shown = (m_elapsed < m_duration * 0.5f && m_outScene) ? m_outScene : m_inScene;
    shown->visit(renderer, parentTransform, parentOpacity, parentColor);
    Size size = Director::getInstance()->getWinSize();
    std::vector<Vec2> cover = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    renderer.drawSolidPolygon(cover, parentTransform, Color4B(m_color, fadeOpacity()),
                              BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace engine
