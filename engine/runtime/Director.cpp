/*
 * Drives the game one fixed-length frame at a time and keeps the stack of scenes. replaceScene and
 * popScene record a request, which applyPendingScene carries out after the scheduler and the
 * actions have run; runWithScene and pushScene enter their scene at once. Each stack entry holds
 * one reference, m_nextScene holds its own until the stack takes it over, and m_runningScene
 * merely points at the top entry. The viewport functions map between frame pixels and design
 * units.
 */
#include "engine/runtime/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::existingInstance() {
    return g_director;
}

void Director::destroyInstance() {
    if (!g_director) return;
    Director* director = g_director;
    // Scenes exit while the services still exist, since nodes unschedule themselves on the way out.
    while (!director->m_sceneStack.empty()) {
        Scene* scene = director->m_sceneStack.back();
        director->m_sceneStack.pop_back();
        // Only the running scene still needs onExit: those below it had theirs when pushScene
        // covered them.
        if (scene == director->m_runningScene) {
            scene->onExit();
            director->m_runningScene = nullptr;
        }
        scene->cleanup();
        scene->release();
    }
    if (director->m_nextScene) {
        director->m_nextScene->release();
        director->m_nextScene = nullptr;
    }
    // Drained while g_director is still set, so objects dying here can still reach the services.
    // The second drain takes what the director's own destruction leaves in the pool.
    AutoreleasePool::getInstance()->clear();
    // Cleared before the release, so that existingInstance gives null to whatever goes away along
    // with the director.
    g_director = nullptr;
    director->release();
    AutoreleasePool::getInstance()->clear();
}

Director::Director()
    : m_scheduler(new Scheduler()),
      m_actionManager(new ActionManager()),
      m_touchDispatcher(new TouchDispatcher()),
      m_keypadDispatcher(new KeypadDispatcher()),
      m_systemClock(std::make_unique<SystemClock>()),
      m_menuFocus(std::make_unique<MenuFocus>()) {
    m_keypadDispatcher->setNavigator(m_menuFocus.get());
    m_keypadDispatcher->setKeyPressedListener([this](KeyCode key) {
        m_lastInputDevice = isGamepadKey(key) ? InputDevice::Controller : InputDevice::Keyboard;
    });
    m_touchDispatcher->setTouchBeganListener([this] {
        m_lastInputDevice = InputDevice::Touch;
        m_menuFocus->pointerUsed();
    });
}

Director::~Director() {
    // The dispatchers are reference-counted and could outlive this object if held elsewhere, so
    // the raw navigator pointer and the callbacks capturing `this` are taken out before their
    // targets go.
    m_keypadDispatcher->setNavigator(nullptr);
    m_keypadDispatcher->setKeyPressedListener(nullptr);
    m_touchDispatcher->setTouchBeganListener(nullptr);
    m_menuFocus.reset();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_touchDispatcher->removeAllDelegates();
    m_keypadDispatcher->removeAllDelegates();
    m_keypadDispatcher->release();
    m_touchDispatcher->release();
    m_actionManager->release();
    m_scheduler->release();
}

// --- scenes --------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr,
                  "This command can only be used to start the Director. There is already a scene present.");
    ENGINE_ASSERT(m_runningScene == nullptr, "running scene should be null");
    if (!scene || m_runningScene) return;
    scene->retain();
    m_sceneStack.push_back(scene);
    setRunningScene(scene);
}

void Director::replaceScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "the scene should not be null");
    if (!scene) return;
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    // The last request before the change wins, and a scene displaced here has never been put on
    // the stack. Retaining the new one first keeps it alive when the same scene is asked for
    // twice.
    if (m_nextScene) m_nextScene->release();
    m_nextScene = scene;
}

void Director::replaceSceneWithFade(Scene* scene, float duration, const Color3B& color) {
    if (!scene) return replaceScene(scene);
    replaceScene(TransitionFade::create(duration, scene, m_runningScene, color));
}

void Director::pushScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "the scene should not be null");
    if (!scene) return;
    if (!m_runningScene) {
        runWithScene(scene);
        return;
    }
    // The covered scene exits without cleanup and keeps its place and reference on the stack, so
    // that a pop can enter it again.
    m_runningScene->onExit();
    scene->retain();
    m_sceneStack.push_back(scene);
    m_runningScene = nullptr;
    setRunningScene(scene);
}

void Director::popScene() {
    ENGINE_ASSERT(m_runningScene != nullptr, "running scene should not null");
    // The last scene is not popped; the loop is told to end instead, so a pending pop finds a
    // scene beneath to return to.
    if (m_sceneStack.size() <= 1) {
        end();
        return;
    }
    m_popPending = true;
}

void Director::setRunningScene(Scene* scene) {
    // Set before onEnter, so that code run while entering already gets this scene from
    // getRunningScene.
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

// Scene changes wait until the frame's updates are done, so that no node leaves the stage
// while the scheduler or the action manager is walking it.
void Director::applyPendingScene() {
    // The pop goes first, so a replacement requested in the same frame replaces the uncovered
    // scene. The flag is cleared before the callbacks run, which leaves a pop requested by them
    // for the next frame.
    if (m_popPending) {
        m_popPending = false;
        Scene* top = m_sceneStack.back();
        m_sceneStack.pop_back();
        top->onExit();
        top->cleanup();
        top->release();
        m_runningScene = nullptr;
        setRunningScene(m_sceneStack.back());
    }

    // A finished fade hands over to its incoming scene, which has already entered.
    if (auto* fade = m_runningScene ? m_runningScene->asTransitionFade() : nullptr;
        fade && fade->isFinished() && !m_nextScene) {
        // The incoming scene takes over the fade's stack slot with a reference of its own, and
        // gets only the call that its transition is over. If another scene is already pending,
        // this step is skipped and the fade itself is replaced below.
        Scene* incoming = fade->handOverInScene();
        incoming->retain();
        m_sceneStack.back() = incoming;
        m_runningScene = incoming;
        fade->onExit();
        fade->cleanup();
        fade->release();
        incoming->onEnterTransitionDidFinish();
    }

    if (!m_nextScene) return;
    Scene* next = m_nextScene;
    // Cleared before any callback, so that a replaceScene called from onExit or onEnter is kept
    // for the next frame instead of being lost.
    m_nextScene = nullptr;
    m_sceneChanged = true;
    Scene* old = m_runningScene;
    if (old) {
        old->onExit();
        // A fade still draws the outgoing scene, so it keeps its nodes until the fade ends.
        auto* fade = dynamic_cast<TransitionFade*>(next);
        // The fade's outgoing scene was chosen at the time of the request. If a pop in the same
        // frame has since uncovered another scene, the fade does not draw `old`, which is then
        // cleaned up at once.
        if (!fade || fade->getOutScene() != old) old->cleanup();
        m_sceneStack.pop_back();
        old->release();
    }
    m_sceneStack.push_back(next);
    m_runningScene = nullptr;
    if (auto* fade = dynamic_cast<TransitionFade*>(next)) {
        // A fade gets onEnter alone; onEnterTransitionDidFinish goes to its incoming scene at the
        // handover.
        m_runningScene = fade;
        fade->onEnter();
    } else {
        setRunningScene(next);
    }
}

// --- the frame -----------------------------------------------------------------------------

void Director::mainLoopStep() {
    float dt = m_animationInterval;
    m_actionManager->beginFrame();
    m_scheduler->update(dt);
    m_actionManager->update(dt);
    // Before the focus update and the drawing, so both already work on the new scene in this
    // frame.
    applyPendingScene();
    m_menuFocus->update(m_runningScene);
    if (m_renderer && m_runningScene) m_renderer->drawScene(m_runningScene);
    UserDefault::saveIfChanged();
    AutoreleasePool::getInstance()->clear();
    // Waits for the drain because a node still in the pool may hold its texture, whose count would
    // then be above one and keep it cached.
    if (m_sceneChanged) {
        m_sceneChanged = false;
        // After the pool's drain: the old scene's last nodes are gone by now.
        if (m_dropsUnusedPictures) TextureCache::getInstance()->removeUnusedTexturesExcept({});
    }
    ++m_totalFrames;
}

void Director::setAnimationInterval(float interval) {
    if (interval > 0.0f) m_animationInterval = interval;
}

void Director::restart() {
    m_ended = false;
    m_animating = true;
}

// --- sizes ---------------------------------------------------------------------------------

void Director::setFrameSize(const Size& pixels) {
    if (pixels.width > 0 && pixels.height > 0) m_frameSize = pixels;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width > 0 && height > 0) m_designSize = Size(width, height);
    m_policy = policy;
}

Vec2 Director::convertWindowToDesign(const Vec2& pixel) const {
    const Rect viewport = getViewport();
    if (viewport.size.width <= 0 || viewport.size.height <= 0) return Vec2();
    float x = (pixel.x - viewport.origin.x) * m_designSize.width / viewport.size.width;
    // The y axis flips here: the viewport's top edge maps to the full design height and its bottom
    // edge to 0.
    float y =
        m_designSize.height - (pixel.y - viewport.origin.y) * m_designSize.height / viewport.size.height;
    return Vec2(x, y);
}

Rect designViewport(const Size& design, const Size& frame, ResolutionPolicy policy) {
    if (policy == ResolutionPolicy::ExactFit || design.width <= 0 || design.height <= 0 || frame.width <= 0 ||
        frame.height <= 0) {
        return Rect(0, 0, frame.width, frame.height);
    }
    // The smaller ratio fits both ways. A 1136x640 design in a 1280x800 frame gives min(1.127,
    // 1.25), hence a 1280x721 viewport.
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    // At least a pixel, and never past the frame after rounding.
    const float width = std::clamp(std::round(design.width * scale), 1.0f, frame.width);
    const float height = std::clamp(std::round(design.height * scale), 1.0f, frame.height);
    // Rounding down keeps the origin on whole pixels and puts an odd spare pixel on the right or
    // bottom: 79 spare rows become 39 above and 40 below.
    const float x = std::floor((frame.width - width) / 2);
    const float y = std::floor((frame.height - height) / 2);
    return Rect(x, y, width, height);
}

// --- clock ---------------------------------------------------------------------------------

void Director::setClock(Clock* clock) {
    // Only borrowed: the clock must outlive its use here, and null goes back to the system clock.
    m_clock = clock;
}

void Director::setTextInputActive(bool active) {
    if (active == m_textInputActive) return;
    // Recorded before the platform is told, and also when no platform hook is set, so
    // isTextInputActive holds in headless runs too.
    m_textInputActive = active;
    if (m_textInput.setActive) m_textInput.setActive(active);
}

const Clock& Director::getClock() const {
    return m_clock ? *m_clock : *m_systemClock;
}

}  // namespace engine
