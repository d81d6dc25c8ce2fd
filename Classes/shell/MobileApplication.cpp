/*
 * Turns the host's surface, frame and pause calls into one launch of the game followed by director
 * steps. The first usable surface runs the registered factory and starts the loop; later surfaces
 * only rebuild GL resources. Frames, pauses and resumes that arrive before a launch do nothing.
 * The factory must be registered before that first surface, and it is kept outside the instance,
 * so it survives destroyInstance().
 */
#include "shell/MobileApplication.h"

#include <atomic>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"

namespace {

MobileApplication* s_instance = nullptr;
MobileApplication::DelegateFactory s_factory;
// Repeats m_launched for other threads: hasLaunched() can read it without touching s_instance,
// which is a plain pointer.
std::atomic<bool> s_launched{false};

}  // namespace

MobileApplication* MobileApplication::getInstance() {
    if (!s_instance) s_instance = new MobileApplication();
    return s_instance;
}

void MobileApplication::destroyInstance() {
    if (!s_instance) return;
    // Read before the delete, because the flag goes with the object.
    bool launched = s_instance->m_launched;
    delete s_instance;
    s_instance = nullptr;
    s_launched = false;
    if (launched) engine::Director::destroyInstance();
}

bool MobileApplication::hasLaunched() {
    return s_launched;
}

void MobileApplication::setDelegateFactory(DelegateFactory factory) {
    s_factory = std::move(factory);
}

void MobileApplication::setDefaultDelegateFactory(DelegateFactory factory) {
    // An earlier registration wins, so the load hook can call this after the host has chosen its
    // own delegate.
    if (!s_factory) s_factory = std::move(factory);
}

void MobileApplication::surfaceCreated(int width, int height) {
    if (m_launched) {
        reloadAfterContextLoss();
        return;
    }
    // The delegate divides by the height to choose the design size.
    if (width <= 0 || height <= 0) {
        // m_launched stays false, so a later surface with a real size still launches.
        engine::log("Application: surface of %dx%d ignored", width, height);
        return;
    }
    launch(width, height);
}

void MobileApplication::launch(int width, int height) {
    if (!s_factory) {
        engine::log("Application: no application delegate registered");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    m_delegate = s_factory();
    if (!m_delegate) {
        engine::log("Application: no application delegate registered");
        return;
    }
    // Set before the delegate runs, so a launch that fails still counts: the next surface reloads
    // resources instead of making a second delegate.
    m_launched = true;
    s_launched = true;
    director->startAnimation();
    if (!m_delegate->applicationDidFinishLaunching()) {
        engine::log("Application: launching failed");
        director->end();
    }
}

void MobileApplication::reloadAfterContextLoss() {
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    engine::TextureCache::getInstance()->reloadAllTextures();
    // Posted last, so that observers find the shaders and textures already reloaded.
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

void MobileApplication::drawFrame() {
    if (!m_launched) return;
    engine::Director* director = engine::Director::getInstance();
    if (director->isEnded() || !director->isAnimating()) return;
    director->mainLoopStep();
}

void MobileApplication::pause() {
    // The flag pairs the calls: two pauses in a row reach the delegate once, and a resume without
    // a pause not at all.
    if (!m_launched || m_inBackground) return;
    m_inBackground = true;
    m_delegate->applicationDidEnterBackground();
}

void MobileApplication::resume() {
    if (!m_launched || !m_inBackground) return;
    m_inBackground = false;
    m_delegate->applicationWillEnterForeground();
}
