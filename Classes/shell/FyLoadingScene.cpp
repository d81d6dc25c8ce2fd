/*
 * Shows a loading picture while the opponent's skill atlas is exchanged, then opens the match. The
 * work is spread over frames by a counter: the first update releases the previous opponent's
 * atlas, the second loads the new one, and later ones only count until the match scene replaces
 * this one. FyPublicData's aiSkillAnim links the steps, naming the atlas to release until the load
 * overwrites it.
 */
#include "FyLoadingScene.h"

#include <cstdio>

#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "match/FyGameScene.h"

namespace {

std::string skillAtlas(int hero, const char* extension) {
    // Hero 3 with ".plist" gives "skillanims/skillanim3.plist".
    char name[48];
    std::snprintf(name, sizeof name, "skillanims/skillanim%d%s", hero, extension);
    return name;
}

}  // namespace

engine::Scene* FyLoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    FyLoadingScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

FyLoadingScene* FyLoadingScene::create() {
    auto* layer = new FyLoadingScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyLoadingScene::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const bool chinese = FyInterNational::instance()->getFileHead() == "cn_";
    // A missing picture is no failure; the loading steps run without it.
    if (engine::Sprite* background = FyGameUtils::createSprite(chinese ? "loading_cn.png" : "loading.png")) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }
    scheduleUpdate();
    return true;
}

void FyLoadingScene::update(float) {
    switch (m_nFrameCounter) {
        case 0:
            m_nFrameCounter = 1;
            releaseOpponentSkill();
            break;
        case 1:
            m_nFrameCounter = 2;
            loadOpponentSkill();
            break;
        default:
            // The first count reached here is 3, so kOpenAtCount must be at least 3 or the match
            // would never open.
            if (++m_nFrameCounter == kOpenAtCount) {
                // Stopped before the match is created, so that a further update cannot count on in
                // this scene.
                unscheduleUpdate();
                if (engine::Scene* match = FyGameScene::createScene())
                    engine::Director::getInstance()->replaceScene(match);
            }
            break;
    }
}

// One atlas serves both sides when they play the same hero; it stays.
void FyLoadingScene::releaseOpponentSkill() {
    FyPublicData* data = FyPublicData::getInstance();
    if (data->playerSkillAnim == data->aiSkillAnim) return;
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        skillAtlas(data->aiSkillAnim, ".plist"));
    // Has to follow the removal of the frames, since they hold on to their texture and it would
    // still count as used.
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

void FyLoadingScene::loadOpponentSkill() {
    FyPublicData* data = FyPublicData::getInstance();
    const int playerHero = data->getCheckedEquip(true, FyEquipTypeHero);
    const int aiHero = data->getCheckedEquip(false, FyEquipTypeHero);
    // Stored before the early return, so that the next release knows the opponent's hero even when
    // nothing is loaded here.
    data->aiSkillAnim = aiHero;
    // With equal heroes the opponent uses the player's atlas, which has to be loaded already.
    if (aiHero == playerHero) return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(skillAtlas(aiHero, ".plist"),
                                                                     skillAtlas(aiHero, ".png"));
}
