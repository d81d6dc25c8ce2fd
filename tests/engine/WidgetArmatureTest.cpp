// Armatures: reading the export, posing bones between keyframes, and the order of movement
// events (start, loop complete …, complete) as frames pass.

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/armature/Armature.h"
#include "engine/scene/armature/ArmatureDataManager.h"

namespace {

using namespace engine;
using namespace widget_test;

// Two bones; "Loop" is 12 frames (0.5 s at 24 fps) and loops, "Once" is 6 frames (0.25 s).
const char* kExport = R"({
  "format": "test-armature", "version": 1, "frameRate": 24, "atlases": [],
  "armature": {"name": "box", "bones": [
    {"name": "back", "display": "back.png", "x": 1, "y": 2, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255},
    {"name": "lid", "display": "lid.png", "x": 0, "y": 10, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255}]},
  "movements": [
    {"name": "Loop", "duration": 12, "loop": true, "bones": {
      "lid": [{"frame": 0, "x": 0, "y": 10, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255},
              {"frame": 6, "x": 12, "y": 22, "rotation": 30, "scaleX": 2, "scaleY": 0.5, "opacity": 55}]}},
    {"name": "Once", "duration": 6, "loop": false, "bones": {
      "lid": [{"frame": 2, "x": 0, "y": 10, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255},
              {"frame": 4, "x": 0, "y": 50, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 0}]}}]
})";

// A listener reached through a member function, as screens register theirs.
class Listener : public Ref {
public:
    void onMovement(Armature*, MovementEventType type, const std::string& name) {
        const char* kind = type == MovementEventType::START      ? "start"
                           : type == MovementEventType::COMPLETE ? "complete"
                                                                 : "loop";
        events.push_back(std::string(kind) + " " + name);
    }
    std::vector<std::string> events;
};

class WidgetArmatureTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The engine takes whatever format name the program gives it.
        ArmatureDataManager::setFormatTag("test-armature");
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(solid(4, 4, kRed, "back-texture"), Rect(0, 0, 4, 4)), "back.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(solid(2, 2, kBlue, "lid-texture"), Rect(0, 0, 2, 2)), "lid.png");
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFromJson(kExport, "", "box.ExportJson"));
    }
    void TearDown() override {
        ArmatureDataManager::destroyInstance();
        ArmatureDataManager::setFormatTag("");
        WidgetTest::TearDown();
    }
    Armature* onStage() {
        Armature* armature = Armature::create("box");
        m_scene->addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(&m_listener,
                                                           movementEvent_selector(Listener::onMovement));
        return armature;
    }
    Listener m_listener;
};

TEST_F(WidgetArmatureTest, BuildsOneSpritePerBoneInItsSetupPose) {
    Armature* armature = Armature::create("box");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getChildrenCount(), 2u);
    Sprite* back = armature->getBoneDisplay("back");
    Sprite* lid = armature->getBoneDisplay("lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(back->getPosition(), Vec2(1, 2));
    EXPECT_EQ(lid->getPosition(), Vec2(0, 10));
    EXPECT_EQ(lid->getContentSize(), Size(2, 2));
    EXPECT_LT(back->getZOrder(), lid->getZOrder());  // bone order is drawing order
    EXPECT_EQ(armature->getBoneDisplay("nose"), nullptr);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 2);
}

TEST_F(WidgetArmatureTest, LoopingMovementReportsStartThenEachWrap) {
    Armature* armature = onStage();
    armature->getAnimation()->play("Loop");
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"start Loop"});
    m_harness->step(29);
    EXPECT_EQ(m_listener.events.size(), 1u);
    m_harness->step(1);  // 30 frames = 0.5 s = 12 animation frames
    m_harness->step(30);
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"start Loop", "loop Loop", "loop Loop"}));
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
}

TEST_F(WidgetArmatureTest, OneShotMovementCompletesOnceAndHoldsItsLastPose) {
    Armature* armature = onStage();
    armature->getAnimation()->play("Loop");
    m_harness->step(35);
    armature->getAnimation()->play("Once");
    m_harness->step(14);
    EXPECT_EQ(m_listener.events.back(), "start Once");
    m_harness->step(1);  // 15 frames = 0.25 s = 6 animation frames
    m_harness->step(30);
    EXPECT_EQ(m_listener.events,
              (std::vector<std::string>{"start Loop", "loop Loop", "start Once", "complete Once"}));
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_EQ(armature->getBoneDisplay("lid")->getPosition(), Vec2(0, 50));
    EXPECT_EQ(armature->getBoneDisplay("lid")->getOpacity(), 0);
}

TEST_F(WidgetArmatureTest, BonesAreInterpolatedBetweenKeyframesAndHeldOutsideThem) {
    Armature* armature = onStage();
    Sprite* lid = armature->getBoneDisplay("lid");
    Sprite* back = armature->getBoneDisplay("back");
    armature->getAnimation()->play("Loop");
    m_harness->step(5);  // frame 2 of 6 towards the second key
    EXPECT_NEAR(lid->getPositionX(), 4, 1e-3);
    EXPECT_NEAR(lid->getPositionY(), 14, 1e-3);
    EXPECT_NEAR(lid->getRotation(), 10, 1e-3);
    EXPECT_NEAR(lid->getScaleX(), 4.0f / 3.0f, 1e-3);
    EXPECT_NEAR(lid->getScaleY(), 5.0f / 6.0f, 1e-3);
    EXPECT_EQ(lid->getOpacity(), 188);
    m_harness->step(10);  // frame 6: the key itself, then held to the end of the loop
    EXPECT_NEAR(lid->getPositionX(), 12, 1e-3);
    m_harness->step(10);
    EXPECT_NEAR(lid->getPositionX(), 12, 1e-3);
    EXPECT_EQ(back->getPosition(), Vec2(1, 2));  // no track: setup pose
    // Before its first key a track holds that key's values.
    armature->getAnimation()->play("Once");
    m_harness->step(2);
    EXPECT_EQ(lid->getPosition(), Vec2(0, 10));
    m_harness->step(6);  // 8 frames are 3.2 animation frames: 60 % of the way from 2 to 4
    EXPECT_NEAR(lid->getPositionY(), 34, 1e-3);
}

TEST_F(WidgetArmatureTest, AFunctionListenerMayRemoveTheArmatureWhenItCompletes) {
    Armature* armature = Armature::create("box");
    m_scene->addChild(armature);
    std::vector<MovementEventType> seen;
    armature->getAnimation()->setMovementEventCallFunc(
        [&seen](Armature* which, MovementEventType type, const std::string&) {
            seen.push_back(type);
            if (type == MovementEventType::COMPLETE) which->removeFromParent();
        });
    armature->getAnimation()->play("Once");
    m_harness->step(20);
    EXPECT_EQ(seen, (std::vector<MovementEventType>{MovementEventType::START, MovementEventType::COMPLETE}));
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    m_harness->step(5);
}

TEST_F(WidgetArmatureTest, LoopFlagOfPlayOverridesTheMovement) {
    Armature* armature = onStage();
    armature->getAnimation()->play("Loop", -1, -1, 0);
    m_harness->step(40);
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"start Loop", "complete Loop"}));
}

TEST_F(WidgetArmatureTest, TheArmatureOnlyRunsOnTheStage) {
    Armature* armature = Armature::create("box");
    armature->retain();
    armature->getAnimation()->setMovementEventCallFunc(&m_listener,
                                                       movementEvent_selector(Listener::onMovement));
    armature->getAnimation()->play("Once");
    m_harness->step(30);
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"start Once"});
    m_scene->addChild(armature);
    m_harness->step(30);
    EXPECT_EQ(m_listener.events.back(), "complete Once");
    armature->release();
}

TEST_F(WidgetArmatureTest, BadExportsAndNamesAreLoggedAndRefused) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    EXPECT_FALSE(manager->addArmatureFromJson("{ not json", "", "broken.ExportJson"));
    EXPECT_EQ(logsMentioning("broken.ExportJson is not valid JSON"), 1);
    EXPECT_FALSE(
        manager->addArmatureFromJson(R"({"format": "other", "version": 1})", "", "other.ExportJson"));
    EXPECT_EQ(logsMentioning("other.ExportJson is not a version 1 test-armature export"), 1);
    // Until the program names its format, every export is refused.
    ArmatureDataManager::setFormatTag("");
    EXPECT_FALSE(manager->addArmatureFromJson(kExport, "", "again.ExportJson"));
    EXPECT_EQ(logsMentioning("no export format set, again.ExportJson refused"), 1);
    ArmatureDataManager::setFormatTag("test-armature");
    EXPECT_FALSE(manager->addArmatureFileInfo("missing.ExportJson"));
    EXPECT_EQ(logsMentioning("missing.ExportJson"), 1);
    EXPECT_EQ(Armature::create("nothing"), nullptr);
    EXPECT_EQ(logsMentioning("no armature data named nothing"), 1);
    Armature* armature = onStage();
    armature->getAnimation()->play("Dance");
    EXPECT_TRUE(m_listener.events.empty());
    EXPECT_EQ(logsMentioning("no movement Dance"), 1);
    // Removing the export forgets its armature; live armatures keep their copy.
    manager->removeArmatureFileInfo("box.ExportJson");
    EXPECT_EQ(manager->getArmatureData("box"), nullptr);
    armature->getAnimation()->play("Once");
    m_harness->step(20);
    EXPECT_EQ(m_listener.events.back(), "complete Once");
}

TEST_F(WidgetArmatureTest, TheGiftBoxExportLoadsWithItsAtlasAndOpens) {
    FileUtils::getInstance()->setSearchPaths({std::string(BADMINTON_RES_DIR) + "/"});
    ArmatureDataManager::setFormatTag("badminton-armature");  // what artgen writes
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "giftbox/giftboxAnim0.png", "giftbox/giftboxAnim0.plist", "giftbox/giftboxAnim.ExportJson"));
    Armature* box = Armature::create("giftboxAnim");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChildrenCount(), 4u);
    EXPECT_NE(box->getBoneDisplay("lid")->getTexture(), nullptr);
    m_scene->addChild(box);
    std::vector<std::string> events;
    box->getAnimation()->setMovementEventCallFunc(
        [&events](Armature*, MovementEventType type, const std::string& name) {
            if (type != MovementEventType::START) events.push_back(name);
        });
    box->getAnimation()->play("Animation2");
    m_harness->stepSeconds(1.6f);  // 36 frames at 24 fps is 1.5 s
    box->getAnimation()->play("Animation3");
    m_harness->stepSeconds(1.3f);  // 30 frames is 1.25 s
    EXPECT_EQ(events, (std::vector<std::string>{"Animation2", "Animation3"}));
    EXPECT_EQ(box->getBoneDisplay("base")->getOpacity(), 0);
    EXPECT_EQ(logsMentioning("not found"), 0);
}

}  // namespace
