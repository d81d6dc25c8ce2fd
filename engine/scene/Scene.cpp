/*
 * Builds an autoreleased root node that takes the director's window size once, at init, with a
 * centred anchor that is ignored when the scene is positioned.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Director.h"

namespace engine {

Scene::Scene() {
    m_ignoreAnchorPointForPosition = true;
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
