#include "ScreenCatalog.h"

#include <stdlib.h>

#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/armature/Armature.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyAdTaskRewardLayer.h"
#include "rewards/FyGameTurntableLayer.h"
#include "rewards/FyGiftBoxLayer.h"
#include "rewards/FyTaskLayer.h"

namespace screens {
namespace {

// A long-time player: seven-digit balance and counters, some task groups further on.
void longTimePlayer() {
    FyPublicData* data = FyPublicData::getInstance();
    data->setGold(1234567);
    FyPrefs::write(FyPrefs::kCoinsCount, 1234567);
    data->setCoinsStatus(FyTaskGroupCoins, 1234567);
    FyPrefs::write(FyPrefs::kScoreCount, 8765432);
    data->setScoreStatus(FyTaskGroupScore, 8765432);
    FyPrefs::write(FyPrefs::kUnlockRoleCount, 10);
}

void tapNode(ScreenStage& stage, const engine::Node* node) {
    if (!node) return;
    const engine::Size& size = node->getContentSize();
    stage.harness().tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    stage.harness().step();
}

// A plain screen to open a dialog over, so that its dimming shows.
engine::Layer* dialogStage(ScreenStage& stage) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    layer->addChild(engine::LayerColor::create(engine::Color4B(70, 140, 200, 255)), -1);
    scene->addChild(layer);
    stage.run(scene);
    return layer;
}

// The dialog is made once the screen under it runs: a frame drains the autorelease pool.
template <class Make>
void openDialog(ScreenStage& stage, Make make, int tag) {
    engine::Layer* under = dialogStage(stage);
    engine::Node* dialog = make();
    if (!dialog) return;  // the test finds the screen empty and says so
    under->addChild(dialog, 2000, tag);
    stage.harness().step();
}

// The clock second at which the gift box's draw lands in [first, last].
long giftDrawing(int first, int last) {
    for (long second = 1767225600L;; ++second) {
        srand48(second);
        const int d = static_cast<int>(lrand48() % 100);
        if (d >= first && d <= last) return second;
    }
}

void spinTo(ScreenStage& stage, FyGameTurntableLayer* layer, int prize) {
    const FyGameTurntableLayer::DrawTable table = FyGameTurntableLayer::currentDrawTable();
    for (long ms = 1767225600000L;; ++ms) {
        srand48(ms);
        if (table[static_cast<size_t>(lrand48() % 100)] == prize) {
            stage.harness().clock().set({ms / 1000, (ms % 1000) * 1000});
            break;
        }
    }
    const engine::Node* go = layer->getGoButton();
    const engine::Size& size = go->getContentSize();
    stage.harness().tap(go->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    stage.harness().stepSeconds(8.5f);
}

std::vector<ScreenCase> buildCatalog() {
    using A = ScreenStage::Atlases;
    std::vector<ScreenCase> all;
    all.push_back({"main", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       stage.run(FyMainScene::createScene());
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"settings", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       tapNode(stage, stage.harness().findByType<FyMainScene>()->getSettingItem());
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"exit", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       stage.harness().pressBack();
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"help", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyMainScene::createScene());
                       tapNode(stage, stage.harness().findByType<FyMainScene>()->getHelpItem());
                       stage.harness().stepSeconds(0.6f);
                   }});
    all.push_back({"role", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       stage.run(FyPlayerScene::createScene());
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"equip", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       stage.run(FyPlayerScene::createScene());
                       stage.harness().findByType<FyPlayerScene>()->addEquipLayer();
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"item_buy", A::Menus, [](ScreenStage& stage) {
                       stage.run(FyPlayerScene::createScene());
                       FyPlayerScene* scene = stage.harness().findByType<FyPlayerScene>();
                       scene->addEquipLayer();
                       stage.harness().stepSeconds(0.5f);
                       tapNode(stage, scene->getEquipLayer()->getItemButton(7));
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"tasks", A::Menus, [](ScreenStage& stage) {
                       longTimePlayer();
                       openDialog(
                           stage, [] { return FyTaskLayer::create(); }, 1000);
                   }});
    all.push_back({"adtasks", A::Menus, [](ScreenStage& stage) {
                       for (int i = 0; i < 4; ++i) FyAdTaskLayer::countAdClick();
                       FyPublicData::getInstance()->setAdTaskInfo(1, "adTaskStatus", 2);
                       openDialog(
                           stage, [] { return FyAdTaskLayer::create(); }, 10000);
                   }});
    all.push_back({"adtask_reward", A::Menus, [](ScreenStage& stage) {
                       openDialog(
                           stage,
                           [] {
                               FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
                               if (popup) popup->setRewardCount(600);
                               return popup;
                           },
                           10001);
                       stage.harness().stepSeconds(1.0f);
                   }});
    all.push_back({"turntable", A::Match, [](ScreenStage& stage) {
                       openDialog(
                           stage, [] { return FyGameTurntableLayer::create(); }, 11);
                       stage.harness().stepSeconds(2.5f);
                   }});
    all.push_back({"turntable_won", A::Match, [](ScreenStage& stage) {
                       FyGameTurntableLayer* layer = nullptr;
                       openDialog(
                           stage, [&] { return layer = FyGameTurntableLayer::create(); }, 11);
                       if (layer) spinTo(stage, layer, 8);
                   }});
    all.push_back({"giftbox", A::Match, [](ScreenStage& stage) {
                       openDialog(
                           stage, [] { return FyGiftBoxLayer::create(); }, 12);
                       stage.harness().stepSeconds(0.5f);
                   }});
    all.push_back({"giftbox_coins", A::Match, [](ScreenStage& stage) {
                       FyGiftBoxLayer* box = nullptr;
                       openDialog(
                           stage, [&] { return box = FyGiftBoxLayer::create(); }, 12);
                       if (!box) return;
                       const engine::Node* open = box->getOpenButton();
                       const engine::Size& size = open->getContentSize();
                       stage.harness().tap(
                           open->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
                       while (box->getArmature() && !box->getArmature()->getAnimation()->isComplete())
                           stage.harness().step();
                       stage.harness().clock().set({giftDrawing(9, 11), 0});
                       stage.harness().stepSeconds(0.15f);
                   }});
    return all;
}

}  // namespace

const std::vector<ScreenCase>& screenCatalog() {
    static const std::vector<ScreenCase> catalog = buildCatalog();
    return catalog;
}

const std::vector<engine::Size>& designSizes() {
    static const std::vector<engine::Size> sizes = {engine::Size(960, 640), engine::Size(1024, 768),
                                                    engine::Size(1066, 640), engine::Size(1136, 640)};
    return sizes;
}

}  // namespace screens
