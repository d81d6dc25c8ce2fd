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
    // Records each event as text such as "start Loop", so that a whole sequence can be compared at
    // once. A type other than START or COMPLETE is written down as "loop".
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
        // The export lists no atlases, so the images its bones display are registered by hand,
        // under the same names that the "display" fields use.
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(solid(4, 4, kRed, "back-texture"), Rect(0, 0, 4, 4)), "back.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(solid(2, 2, kBlue, "lid-texture"), Rect(0, 0, 2, 2)), "lid.png");
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFromJson(kExport, "", "box.ExportJson"));
    }
    void TearDown() override {
        ArmatureDataManager::destroyInstance();
        // The tag is set through a static call and is not tied to the manager instance, so it is
        // cleared separately to keep it from reaching later tests.
        ArmatureDataManager::setFormatTag("");
        WidgetTest::TearDown();
    }
    // Needs "box" to be loaded, since the result of create is used unchecked. The listener is
    // attached before the caller can call play, because play itself sends the start event.
    Armature* onStage() {
        Armature* armature = Armature::create("box");
        m_scene->addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(&m_listener,
                                                           movementEvent_selector(Listener::onMovement));
        return armature;
    }
    // A member and not a local of each test, so it still exists when TearDown takes the scene
    // apart.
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
    // The size comes from the 2 by 2 frame registered for lid.png, which shows that the bone found
    // its own image.
    EXPECT_EQ(lid->getContentSize(), Size(2, 2));
    EXPECT_LT(back->getZOrder(), lid->getZOrder());  // bone order is drawing order
    EXPECT_EQ(armature->getBoneDisplay("nose"), nullptr);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 2);
}

TEST_F(WidgetArmatureTest, LoopingMovementReportsStartThenEachWrap) {
    Armature* armature = onStage();
    armature->getAnimation()->play("Loop");
    // The start event arrives from play itself, before a single frame has passed.
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"start Loop"});
    // At 60 frames a second, 29 frames are 29 / 60 × 24 = 11.6 animation frames, just short of the
    // 12 that make a loop.
    m_harness->step(29);
    EXPECT_EQ(m_listener.events.size(), 1u);
    m_harness->step(1);  // 30 frames = 0.5 s = 12 animation frames
    m_harness->step(30);
    // The second wrap falls at 60 frames, or 24 animation frames. A looping movement reports wraps
    // but no completion.
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"start Loop", "loop Loop", "loop Loop"}));
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
}

TEST_F(WidgetArmatureTest, OneShotMovementCompletesOnceAndHoldsItsLastPose) {
    Armature* armature = onStage();
    armature->getAnimation()->play("Loop");
    // 35 frames are 14 animation frames: one wrap at 12, then 2 frames into the second round when
    // the next play interrupts it. The interrupted movement sends no complete event.
    m_harness->step(35);
    armature->getAnimation()->play("Once");
    // 14 frames are 5.6 animation frames of 6, so the movement is still running.
    m_harness->step(14);
    EXPECT_EQ(m_listener.events.back(), "start Once");
    m_harness->step(1);  // 15 frames = 0.25 s = 6 animation frames
    // Half a second more must add no event and must leave the pose alone.
    m_harness->step(30);
    EXPECT_EQ(m_listener.events,
              (std::vector<std::string>{"start Loop", "loop Loop", "start Once", "complete Once"}));
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    // The last key is at frame 4, with y 50 and opacity 0. Its pose holds to the end at frame 6
    // and stays once playback has stopped.
    EXPECT_EQ(armature->getBoneDisplay("lid")->getPosition(), Vec2(0, 50));
    EXPECT_EQ(armature->getBoneDisplay("lid")->getOpacity(), 0);
}

TEST_F(WidgetArmatureTest, BonesAreInterpolatedBetweenKeyframesAndHeldOutsideThem) {
    Armature* armature = onStage();
    Sprite* lid = armature->getBoneDisplay("lid");
    Sprite* back = armature->getBoneDisplay("back");
    armature->getAnimation()->play("Loop");
    m_harness->step(5);  // frame 2 of 6 towards the second key
    // A third of the way from frame 0 to 6: x is 12 / 3 = 4, y is 10 + 12 / 3 = 14 and rotation is
    // 30 / 3 = 10.
    EXPECT_NEAR(lid->getPositionX(), 4, 1e-3);
    EXPECT_NEAR(lid->getPositionY(), 14, 1e-3);
    EXPECT_NEAR(lid->getRotation(), 10, 1e-3);
    EXPECT_NEAR(lid->getScaleX(), 4.0f / 3.0f, 1e-3);
    // Scale falls from 1 to 0.5, so a third of the way is 1 - 0.5 / 3 = 5/6.
    EXPECT_NEAR(lid->getScaleY(), 5.0f / 6.0f, 1e-3);
    // 255 - 200 / 3 is 188.33, which the sprite holds as the whole number 188.
    EXPECT_EQ(lid->getOpacity(), 188);
    m_harness->step(10);  // frame 6: the key itself, then held to the end of the loop
    EXPECT_NEAR(lid->getPositionX(), 12, 1e-3);
    // 25 frames in total are 10 animation frames, past the last key but before the wrap at 12.
    m_harness->step(10);
    EXPECT_NEAR(lid->getPositionX(), 12, 1e-3);
    EXPECT_EQ(back->getPosition(), Vec2(1, 2));  // no track: setup pose
    // Before its first key a track holds that key's values.
    armature->getAnimation()->play("Once");
    // 2 frames are 0.8 animation frames, ahead of the first key at 2. The lid is at x 0 at once,
    // so nothing is blended over from the x of 12 that "Loop" left behind.
    m_harness->step(2);
    EXPECT_EQ(lid->getPosition(), Vec2(0, 10));
    m_harness->step(6);  // 8 frames are 3.2 animation frames: 60 % of the way from 2 to 4
    // 10 + 0.6 × (50 - 10) = 34.
    EXPECT_NEAR(lid->getPositionY(), 34, 1e-3);
}

TEST_F(WidgetArmatureTest, AFunctionListenerMayRemoveTheArmatureWhenItCompletes) {
    Armature* armature = Armature::create("box");
    m_scene->addChild(armature);
    std::vector<MovementEventType> seen;
    armature->getAnimation()->setMovementEventCallFunc(
        [&seen](Armature* which, MovementEventType type, const std::string&) {
            seen.push_back(type);
            // The scene's child list is what holds this armature, so removal may end its life
            // while its own animation is still calling the listener. Whatever runs after the
            // callback has to allow for that.
            if (type == MovementEventType::COMPLETE) which->removeFromParent();
        });
    armature->getAnimation()->play("Once");
    // 20 frames are 8 animation frames, past the end at 6.
    m_harness->step(20);
    EXPECT_EQ(seen, (std::vector<MovementEventType>{MovementEventType::START, MovementEventType::COMPLETE}));
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    // Further frames run to show that nothing still tries to advance the removed armature.
    m_harness->step(5);
}

TEST_F(WidgetArmatureTest, LoopFlagOfPlayOverridesTheMovement) {
    Armature* armature = onStage();
    // The final 0 turns looping off for this call, although the export marks "Loop" as looping.
    armature->getAnimation()->play("Loop", -1, -1, 0);
    // 40 frames are 16 animation frames. That is past the end at 12, where the export's own flag
    // would have given a loop event instead.
    m_harness->step(40);
    EXPECT_EQ(m_listener.events, (std::vector<std::string>{"start Loop", "complete Loop"}));
}

TEST_F(WidgetArmatureTest, TheArmatureOnlyRunsOnTheStage) {
    Armature* armature = Armature::create("box");
    // The armature has no parent yet, so the test holds its own reference while frames pass. The
    // release at the end balances it.
    armature->retain();
    armature->getAnimation()->setMovementEventCallFunc(&m_listener,
                                                       movementEvent_selector(Listener::onMovement));
    armature->getAnimation()->play("Once");
    // Twice the length of "Once", yet no complete event comes, because an armature outside the
    // scene does not advance.
    m_harness->step(30);
    EXPECT_EQ(m_listener.events, std::vector<std::string>{"start Once"});
    m_scene->addChild(armature);
    // Once on the stage the movement runs to its end without a second call to play.
    m_harness->step(30);
    EXPECT_EQ(m_listener.events.back(), "complete Once");
    armature->release();
}

TEST_F(WidgetArmatureTest, BadExportsAndNamesAreLoggedAndRefused) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Every refused export here has its own file name, so each log count concerns one attempt.
    EXPECT_FALSE(manager->addArmatureFromJson("{ not json", "", "broken.ExportJson"));
    EXPECT_EQ(logsMentioning("broken.ExportJson is not valid JSON"), 1);
    EXPECT_FALSE(
        manager->addArmatureFromJson(R"({"format": "other", "version": 1})", "", "other.ExportJson"));
    EXPECT_EQ(logsMentioning("other.ExportJson is not a version 1 test-armature export"), 1);
    // Until the program names its format, every export is refused.
    ArmatureDataManager::setFormatTag("");
    // This is the very text that SetUp loaded, so the missing tag alone accounts for the refusal.
    EXPECT_FALSE(manager->addArmatureFromJson(kExport, "", "again.ExportJson"));
    EXPECT_EQ(logsMentioning("no export format set, again.ExportJson refused"), 1);
    ArmatureDataManager::setFormatTag("test-armature");
    EXPECT_FALSE(manager->addArmatureFileInfo("missing.ExportJson"));
    EXPECT_EQ(logsMentioning("missing.ExportJson"), 1);
    EXPECT_EQ(Armature::create("nothing"), nullptr);
    EXPECT_EQ(logsMentioning("no armature data named nothing"), 1);
    // The refused exports have left the "box" from SetUp usable.
    Armature* armature = onStage();
    armature->getAnimation()->play("Dance");
    // An unknown movement sends no event at all, not even a start.
    EXPECT_TRUE(m_listener.events.empty());
    EXPECT_EQ(logsMentioning("no movement Dance"), 1);
    // Removing the export forgets its armature; live armatures keep their copy.
    manager->removeArmatureFileInfo("box.ExportJson");
    EXPECT_EQ(manager->getArmatureData("box"), nullptr);
    armature->getAnimation()->play("Once");
    // 20 frames are 8 animation frames, enough to finish the 6 of "Once" although the manager has
    // dropped its data.
    m_harness->step(20);
    EXPECT_EQ(m_listener.events.back(), "complete Once");
}

// One bone "lid" and one looping movement "Spin" whose numbers are given as `fields`.
std::string exportWith(const std::string& frameRate, const std::string& duration, const std::string& keys) {
    // The arguments are pasted in as raw JSON text, which lets a test pass numbers such as 1e30
    // exactly as a file would spell them. `keys` lands inside the array of "lid" and may close it
    // to add tracks for other bones. The bone leaves out its position, scale and opacity, so
    // loading must cope without them.
    return R"({"format": "test-armature", "version": 1, "frameRate": )" + frameRate +
           R"(, "atlases": [], "armature": {"name": "wild", "bones": [{"name": "lid", "display": "lid.png"}]},
  "movements": [{"name": "Spin", "duration": )" +
           duration + R"(, "loop": true, "bones": {"lid": [)" + keys + "]}}]}";
}

TEST_F(WidgetArmatureTest, AHugeFrameRateIsBoundedAndPlaybackWrapsWithoutSpinning) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ASSERT_TRUE(
        manager->addArmatureFromJson(exportWith("1e30", "12", R"({"frame": 0})"), "", "fast.ExportJson"));
    EXPECT_EQ(logsMentioning("fast.ExportJson has 1 values out of range"), 1);
    EXPECT_LE(manager->getArmatureData("wild")->frameRate, 240.0f);
    Armature* armature = Armature::create("wild");
    m_scene->addChild(armature);
    int loops = 0;
    armature->getAnimation()->setMovementEventCallFunc(
        [&loops](Armature*, MovementEventType type, const std::string&) {
            // The comparison adds 1 for a wrap and 0 for other events.
            loops += type == MovementEventType::LOOP_COMPLETE;
        });
    armature->getAnimation()->play("Spin");
    // A step the bounded rate cannot reach: the speed scale is the caller's, and unbounded.
    armature->getAnimation()->setSpeedScale(1e30f);
    // With this scale one step spans vastly more than the 12 frames of the movement, so working
    // through the wraps one by one would practically not end.
    m_harness->step(3);
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
    EXPECT_GT(loops, 0);
    // 300 over 3 frames allows an average of 100 wraps a frame.
    EXPECT_LE(loops, 300) << "a listener hears a bounded number of wraps a frame";
}

TEST_F(WidgetArmatureTest, OutOfRangeDurationsKeyframesAndPosesAreBounded) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // The text closes the array of "lid" and opens a second track, "other", for a bone that the
    // armature does not have. The outermost brackets come from exportWith.
    const std::string keys = R"({"frame": -2e9, "x": -1e30, "scaleX": 0.5, "rotation": -90},
        {"frame": 2e9, "x": 1e30, "scaleX": 1.5, "rotation": 90}],
        "other": [{"frame": 3e9, "x": 1e30, "scaleX": 1e30, "scaleY": -1e30, "rotation": 1e30, "opacity": 1e10})";
    // 1e10 does not fit a 32-bit int, and converting such a value to one is undefined in C++, so
    // it has to be bounded while it is still floating point.
    ASSERT_TRUE(manager->addArmatureFromJson(exportWith("24", "1e10", keys), "", "wide.ExportJson"));
    const ArmatureData* data = manager->getArmatureData("wild");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->movements.size(), 1u) << "a huge duration is bounded, not read as negative";
    const MovementData& spin = data->movements[0];
    EXPECT_GT(spin.duration, 0);
    EXPECT_LE(spin.duration, 1000000);
    const std::vector<BoneKeyframe>& track = spin.tracks.at("lid");
    ASSERT_EQ(track.size(), 2u);
    // Equal bounds on both sides keep frame 0 exactly half-way between the keys, which the
    // interpolation check below depends on.
    EXPECT_EQ(track.front().frame, -track.back().frame) << "keyframes bounded alike on both sides";
    // The track is kept although no bone is called "other"; at() would throw if it had been
    // dropped.
    const BonePose& wild = spin.tracks.at("other").at(0).pose;
    EXPECT_LE(spin.tracks.at("other").at(0).frame, 1000000);
    EXPECT_LE(wild.scaleX, 100.0f);
    EXPECT_GE(wild.scaleY, -100.0f);
    EXPECT_LE(wild.x, 1e5f);
    EXPECT_LE(wild.rotation, 1e6f);
    EXPECT_EQ(wild.opacity, 255.0f);
    // Half-way between the outer keyframes: the middle of their poses.
    BonePose middle = poseAt(track, 0.0f);
    EXPECT_NEAR(middle.rotation, 0.0f, 1e-3f);
    // The middle of 0.5 and 1.5 is 1, just as -90 and 90 meet at 0.
    EXPECT_NEAR(middle.scaleX, 1.0f, 1e-3f);
    // The tolerance is wider here because x may be as large as 1e5, where neighbouring floats lie
    // about 0.008 apart.
    EXPECT_NEAR(middle.x, 0.0f, 1.0f);
}

TEST_F(WidgetArmatureTest, AHugelyScaledBoneDrawsOverTheWholeTarget) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    const std::string keys = R"({"frame": 0, "scaleX": 11000, "scaleY": 11000})";
    ASSERT_TRUE(manager->addArmatureFromJson(exportWith("24", "12", keys), "", "huge.ExportJson"));
    Armature* armature = Armature::create("wild");
    // Centred, so that the two opposite corners sampled below both lie far from the bone's
    // position.
    armature->setPosition(Vec2(kDesignWidth / 2, kDesignHeight / 2));
    m_scene->addChild(armature);
    armature->getAnimation()->play("Spin");
    // One frame has to pass first, so that the movement's pose reaches the sprite before anything
    // is drawn.
    m_harness->step();
    EXPECT_LE(armature->getBoneDisplay("lid")->getScaleX(), 100.0f);
    drawFrame();
    EXPECT_TRUE(picture_test::colourNear(at(1, 1), kBlue));
    EXPECT_TRUE(picture_test::colourNear(at(kDesignWidth - 2, kDesignHeight - 2), kBlue));
}

TEST_F(WidgetArmatureTest, TheGiftBoxExportLoadsWithItsAtlasAndOpens) {
    // The export and its atlas are found by relative names, so the resource directory has to be a
    // search path before loading.
    FileUtils::getInstance()->setSearchPaths({std::string(BADMINTON_RES_DIR) + "/"});
    // Replaces the tag from SetUp, under which this export would be refused as a foreign format.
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
            // Start events are left out, so each name in the list marks the end of a movement or
            // of a loop.
            if (type != MovementEventType::START) events.push_back(name);
        });
    box->getAnimation()->play("Animation2");
    // Has to run past the end, because a movement interrupted by the next play would not report
    // its completion.
    m_harness->stepSeconds(1.6f);  // 36 frames at 24 fps is 1.5 s
    box->getAnimation()->play("Animation3");
    m_harness->stepSeconds(1.3f);  // 30 frames is 1.25 s
    EXPECT_EQ(events, (std::vector<std::string>{"Animation2", "Animation3"}));
    // The base has faded out by the end of "Animation3", and that last pose is held.
    EXPECT_EQ(box->getBoneDisplay("base")->getOpacity(), 0);
    EXPECT_EQ(logsMentioning("not found"), 0);
}

}  // namespace
