/*
 * Stands in for the clock and the input devices that would drive the director, and lets a test
 * look at the resulting scene. step() moves the manual clock and then runs one pass of the main
 * loop; input calls reach the dispatchers at once, between those passes. The m_touches map ties
 * the separate calls of one gesture together: a down stores a Touch under its finger id, later
 * calls find the same object, and the up or cancel drops it after delivery. The director is a
 * singleton, so constructing a second Harness takes the first one's director away.
 */
#include "engine/testing/Harness.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

Harness::Harness(const Size& designSize) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setAnimationInterval(kFrameTime);
    director->setFrameSize(designSize);
    director->setDesignResolutionSize(designSize.width, designSize.height);
    // The director gets a pointer into this object, so the destructor must drop the director while
    // m_clock still exists.
    director->setClock(&m_clock);
}

Harness::~Harness() {
    for (auto& entry : m_touches) entry.second->release();
    m_touches.clear();
    Director::destroyInstance();
    // Emptied last, so that objects autoreleased while the director goes down are let go here too.
    AutoreleasePool::getInstance()->clear();
}

void Harness::step(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so that the loop step finds one frame time gone by since the
        // previous one.
        m_clock.advance(kFrameTime);
        director->mainLoopStep();
    }
}

void Harness::stepSeconds(float seconds) {
    // Half a second gives 30 frames and 0.02 s (1.2 frames) gives 1, while 0.005 s (0.3) runs
    // none. Truncating could lose a frame when the float division lands just under a whole number.
    step(static_cast<int>(std::lround(seconds / kFrameTime)));
}

unsigned long Harness::frame() const {
    return Director::getInstance()->getTotalFrames();
}

// Moves a known finger's Touch to the point, so an up also carries its final position. An unknown
// id gives null unless `create` is set, which is why moves and ups without a down do nothing.
Touch* Harness::touchFor(int id, const Vec2& point, bool create) {
    auto it = m_touches.find(id);
    if (it != m_touches.end()) {
        it->second->moveTo(point);
        return it->second;
    }
    if (!create) return nullptr;
    Touch* touch = Touch::create(id, point);
    // The map keeps its own reference across frames; forgetTouch() or the destructor gives it up.
    touch->retain();
    m_touches[id] = touch;
    return touch;
}

void Harness::forgetTouch(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    // The touch may still be looked at by handlers later this frame.
    it->second->autorelease();
    m_touches.erase(it);
}

void Harness::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    switch (phase) {
        case Phase::Began:
            dispatcher->touchesBegan(touches);
            break;
        case Phase::Moved:
            dispatcher->touchesMoved(touches);
            break;
        case Phase::Ended:
            dispatcher->touchesEnded(touches);
            break;
        case Phase::Cancelled:
            dispatcher->touchesCancelled(touches);
            break;
    }
}

void Harness::tap(const Vec2& point) {
    touchDown(point);
    touchUp(point);
}

void Harness::touchDown(const Vec2& point, int id) {
    // A repeated down with the same id starts a new Touch; the old one is dropped with no end or
    // cancel dispatched.
    forgetTouch(id);
    dispatch(Phase::Began, {touchFor(id, point, true)});
}

void Harness::touchMove(const Vec2& point, int id) {
    if (Touch* touch = touchFor(id, point, false)) dispatch(Phase::Moved, {touch});
}

void Harness::touchUp(const Vec2& point, int id) {
    if (Touch* touch = touchFor(id, point, false)) {
        dispatch(Phase::Ended, {touch});
        forgetTouch(id);
    }
}

void Harness::touchCancel(int id) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    // A cancel brings no point, so the touch keeps its last position.
    dispatch(Phase::Cancelled, {it->second});
    forgetTouch(id);
}

void Harness::drag(const Vec2& from, const Vec2& to, int steps) {
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // The frame runs before each move, so the down is one frame old at the first move. From x
        // = 0 to 100 in 5 steps, the moves land at 20, 40, 60, 80 and 100, and the up follows the
        // last without another frame. With 0 steps the loop is skipped and the up still lands at
        // `to`.
        step(1);
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t);
    }
    touchUp(to);
}

void Harness::multiTouchDown(const std::map<int, Vec2>& fingers) {
    std::vector<Touch*> touches;
    for (const auto& [id, point] : fingers) {
        forgetTouch(id);
        touches.push_back(touchFor(id, point, true));
    }
    dispatch(Phase::Began, touches);
}

void Harness::multiTouchMove(const std::map<int, Vec2>& fingers) {
    std::vector<Touch*> touches;
    for (const auto& [id, point] : fingers) {
        if (Touch* touch = touchFor(id, point, false)) touches.push_back(touch);
    }
    if (!touches.empty()) dispatch(Phase::Moved, touches);
}

void Harness::multiTouchUp(const std::map<int, Vec2>& fingers) {
    std::vector<Touch*> touches;
    for (const auto& [id, point] : fingers) {
        if (Touch* touch = touchFor(id, point, false)) touches.push_back(touch);
    }
    if (touches.empty()) return;
    dispatch(Phase::Ended, touches);
    // Forgotten only after the dispatch, which needs the objects; ids that were never down are
    // ignored.
    for (const auto& entry : fingers) forgetTouch(entry.first);
}

void Harness::pressKey(KeyCode key) {
    Director::getInstance()->getKeypadDispatcher()->dispatchKeyPressed(key);
}

void Harness::releaseKey(KeyCode key) {
    Director::getInstance()->getKeypadDispatcher()->dispatchKeyReleased(key);
}

void Harness::repeatKey(KeyCode key) {
    Director::getInstance()->getKeypadDispatcher()->dispatchKeyRepeated(key);
}

void Harness::typeText(const std::string& utf8) {
    Director::getInstance()->getKeypadDispatcher()->dispatchTextInput(utf8);
}

void Harness::composeText(const std::string& utf8, int cursor) {
    Director::getInstance()->getKeypadDispatcher()->dispatchTextComposing(utf8, cursor);
}

void Harness::pressBack() {
    pressKey(KeyCode::Escape);
    releaseKey(KeyCode::Escape);
}

bool Harness::screenshot(const std::string& path, const Size& pixels) const {
    Size design = Director::getInstance()->getDesignResolutionSize();
    // Only the width decides whether the design size is used instead.
    Size size = pixels.width > 0 ? pixels : design;
    auto renderer = SdlRenderer::createOffscreen(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!renderer) return false;
    renderer->setDesignSize(design);
    renderer->drawScene(runningScene());
    return renderer->saveToPNG(path);
}

Scene* Harness::runningScene() const {
    return Director::getInstance()->getRunningScene();
}

namespace {
// Tests a node before its children and goes on below a match unless `firstOnly` is set. That mode
// stops the outer levels by seeing `out` filled, so `out` must start empty.
void collect(Node* node, const std::function<bool(Node*)>& predicate, std::vector<Node*>& out,
             bool firstOnly) {
    if (!node) return;
    if (predicate(node)) {
        out.push_back(node);
        if (firstOnly) return;
    }
    for (Node* child : node->getChildren()) {
        collect(child, predicate, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

Node* Harness::find(const std::function<bool(Node*)>& predicate, Node* root) const {
    std::vector<Node*> found;
    collect(root ? root : runningScene(), predicate, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Node*> Harness::findAll(const std::function<bool(Node*)>& predicate, Node* root) const {
    std::vector<Node*> found;
    collect(root ? root : runningScene(), predicate, found, false);
    return found;
}

Node* Harness::findByTag(int tag, Node* root) const {
    return find([tag](Node* n) { return n->getTag() == tag; }, root);
}

}  // namespace engine::testing
