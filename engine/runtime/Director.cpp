#include "engine/runtime/Director.h"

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
    AutoreleasePool::getInstance()->clear();
    g_director = nullptr;
    director->release();
    AutoreleasePool::getInstance()->clear();
}

Director::Director()
    : m_scheduler(new Scheduler()),
      m_actionManager(new ActionManager()),
      m_touchDispatcher(new TouchDispatcher()),
      m_keypadDispatcher(new KeypadDispatcher()),
      m_systemClock(std::make_unique<SystemClock>()) {}

Director::~Director() {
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
    m_runningScene->onExit();
    scene->retain();
    m_sceneStack.push_back(scene);
    m_runningScene = nullptr;
    setRunningScene(scene);
}

void Director::popScene() {
    ENGINE_ASSERT(m_runningScene != nullptr, "running scene should not null");
    if (m_sceneStack.size() <= 1) {
        end();
        return;
    }
    m_popPending = true;
}

void Director::setRunningScene(Scene* scene) {
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

// Scene changes wait until the frame's updates are done, so that no node leaves the stage
// while the scheduler or the action manager is walking it.
void Director::applyPendingScene() {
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
    m_nextScene = nullptr;
    m_sceneChanged = true;
    Scene* old = m_runningScene;
    if (old) {
        old->onExit();
        // A fade still draws the outgoing scene, so it keeps its nodes until the fade ends.
        auto* fade = dynamic_cast<TransitionFade*>(next);
        if (!fade || fade->getOutScene() != old) old->cleanup();
        m_sceneStack.pop_back();
        old->release();
    }
    m_sceneStack.push_back(next);
    m_runningScene = nullptr;
    if (auto* fade = dynamic_cast<TransitionFade*>(next)) {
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
    applyPendingScene();
    if (m_renderer && m_runningScene) m_renderer->drawScene(m_runningScene);
    UserDefault::saveIfChanged();
    AutoreleasePool::getInstance()->clear();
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

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) m_designSize = Size(width, height);
}

Vec2 Director::convertWindowToDesign(const Vec2& pixel) const {
    float x = pixel.x * m_designSize.width / m_frameSize.width;
    float y = m_designSize.height - pixel.y * m_designSize.height / m_frameSize.height;
    return Vec2(x, y);
}

// --- clock ---------------------------------------------------------------------------------

void Director::setClock(Clock* clock) {
    m_clock = clock;
}

const Clock& Director::getClock() const {
    return m_clock ? *m_clock : *m_systemClock;
}

}  // namespace engine
