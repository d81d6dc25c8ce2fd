// Sprite, menu-item and animation factories, and the grey switch.
#include <string>
#include <vector>

#include "FyGameUtils.h"
#include "UiTestSupport.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"

namespace uitest {
namespace {

using engine::Sprite;
using engine::Texture;

class FyGameUtilsFactoriesTest : public UiTest {};

// --- createSprite --------------------------------------------------------------------------

TEST_F(FyGameUtilsFactoriesTest, SpriteComesFromTheFrameCacheFirstThenTheTextureCacheThenTheFile) {
    const std::string file = "common/confirmbg.png";  // a real picture as well
    // All three sources answer to the same name and are told apart by size and texture: the cached
    // texture is 8 wide, the frame 30, the real picture over 100. Removing one source at a time
    // shows which comes next.
    Texture* fromTextureCache = makeTexture(8, 8, 200);
    engine::TextureCache::getInstance()->addTexture(fromTextureCache, file);
    engine::SpriteFrame* frame = addFrame(file, 30, 10);

    Sprite* sprite = FyGameUtils::createSprite(file);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), frame->getTexture());
    // The texture alone would not prove that the frame was used, so the displayed frame is checked
    // too.
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // With the frame gone the lookup falls through to the texture cache. This call also covers the
    // const char* form, where the others pass a std::string.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(file);
    sprite = FyGameUtils::createSprite(file.c_str());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), fromTextureCache);
    EXPECT_EQ(sprite->getContentSize().width, 8.0f);

    // Now both caches miss and the picture has to be read from disk.
    engine::TextureCache::getInstance()->removeTextureForKey(file);
    sprite = FyGameUtils::createSprite(file);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_NE(sprite->getTexture(), fromTextureCache);
    // Loading from disk leaves the texture in the cache under the same name, so a later sprite can
    // share it.
    EXPECT_EQ(sprite->getTexture(), engine::TextureCache::getInstance()->textureForKey(file));
    EXPECT_GT(sprite->getContentSize().width, 100.0f);  // the dialog background itself
    EXPECT_FALSE(logged("Sprite frame not found"));     // trying the caches first is silent
}

TEST_F(FyGameUtilsFactoriesTest, SpriteWithoutAPictureIsNullAndLogged) {
    EXPECT_EQ(FyGameUtils::createSprite("nowhere.png"), nullptr);
    EXPECT_TRUE(logged("nowhere.png"));

    // The cast gives the null the type const char*, so it goes to the pointer form of
    // createSprite. The result is a null sprite and a logged assertion, not a crash, and the log
    // line names the source path as well.
    EXPECT_EQ(FyGameUtils::createSprite(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_TRUE(logged("Assert failed: createSprite is param is null"));
    EXPECT_TRUE(logged("Classes/SDK/Cores/GameUtils"));
}

// --- menu items ----------------------------------------------------------------------------

struct ClickTarget : engine::Ref {
    // Senders are kept in call order, so a test can check who called and how often. The items hold
    // the target's address, so the target has to be alive whenever one of them is activated.
    std::vector<engine::Ref*> senders;
    void onClick(engine::Ref* sender) { senders.push_back(sender); }
};

TEST_F(FyGameUtilsFactoriesTest, SpriteItemsAreScaledAddedAndCallTheirTarget) {
    for (const char* name : {"n.png", "s.png", "d.png"}) addFrame(name);
    ClickTarget target;
    engine::Menu* menu = engine::Menu::create();
    const engine::SEL_MenuHandler click = menu_selector(ClickTarget::onClick);

    // Four forms of the factory: three pictures, two, one, and ready-made sprites. Each gets its
    // own scale except that 1.0 leaves the second unchanged.
    engine::MenuItemSprite* three =
        FyGameUtils::createMenuItemSprite("n.png", "s.png", "d.png", &target, click, menu, 0.8f);
    engine::MenuItemSprite* two =
        FyGameUtils::createMenuItemSprite("n.png", "s.png", &target, click, menu, 1.0f);
    engine::MenuItemSprite* one =
        FyGameUtils::createMenuItemSprite(std::string("n.png"), &target, click, menu, 2.0f);
    engine::MenuItemSprite* fromSprites = FyGameUtils::createMenuItemSprite(
        FyGameUtils::createSprite("n.png"), FyGameUtils::createSprite("s.png"), &target, click, menu, 1.5f);
    // Checked together before the items are used, since every line below follows one of these
    // pointers.
    ASSERT_TRUE(three && two && one && fromSprites);

    // The factory puts the item into the menu itself; the test never calls addChild.
    EXPECT_EQ(menu->getChildrenCount(), 4u);
    EXPECT_FLOAT_EQ(three->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(one->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(fromSprites->getScale(), 1.5f);
    EXPECT_NE(three->getDisabledImage(), nullptr);
    // A picture that was not given stays null and is not replaced by the normal one.
    EXPECT_EQ(two->getDisabledImage(), nullptr);
    EXPECT_NE(two->getSelectedImage(), nullptr);
    EXPECT_EQ(one->getSelectedImage(), nullptr);
    // The content size is the size before scaling: this item has scale 2.0 and still reports the
    // frame's width of 40.
    EXPECT_EQ(one->getContentSize().width, 40.0f);

    // activate() calls the handler directly, with no touch involved, so the menu need not be on
    // the stage. The handler receives the item itself as sender.
    three->activate();
    one->activate();
    EXPECT_EQ(target.senders, (std::vector<engine::Ref*>{three, one}));
}

TEST_F(FyGameUtilsFactoriesTest, SpriteItemWithAMissingNormalPictureIsNotAdded) {
    engine::Menu* menu = engine::Menu::create();
    EXPECT_EQ(FyGameUtils::createMenuItemSprite("gone.png", "gone_clicked.png", nullptr, nullptr, menu, 1.0f),
              nullptr);
    // A failed item must leave nothing behind in the menu, so a caller has only the null result to
    // deal with.
    EXPECT_EQ(menu->getChildrenCount(), 0u);
}

TEST_F(FyGameUtilsFactoriesTest, ToggleStartsInTheStateOfItsSwitchAndFlipsOnEachTap) {
    addFrame("on.png", 50, 30);
    addFrame("off.png", 50, 30);
    ClickTarget target;
    // Switch on means index 0 and off means index 1, the reverse of what a bool turned into a
    // number would give.
    struct Case {
        bool isOn;
        unsigned firstIndex;
    };
    for (const Case c : {Case{true, 0u}, Case{false, 1u}}) {
        // Takes the previous case's menu off the stage; its toggle sits at the same place and
        // could take the tap meant for the new one.
        scene()->removeAllChildren();
        target.senders.clear();
        engine::Menu* menu = engine::Menu::create();
        // The menu has to be on the stage because this test goes through a real tap and not
        // through activate().
        scene()->addChild(menu);
        engine::MenuItemToggle* toggle = FyGameUtils::createMenuItemToggle(
            "on.png", "off.png", &target, menu_selector(ClickTarget::onClick), menu, 1.0f, c.isOn);
        ASSERT_NE(toggle, nullptr);
        toggle->setPosition(300, 300);
        EXPECT_EQ(toggle->getParent(), menu);
        EXPECT_EQ(toggle->getSelectedIndex(), c.firstIndex);

        // State 0 shows "on", state 1 "off"; pressed or not, each state shows one picture.
        ASSERT_EQ(toggle->getSubItems().size(), 2u);
        for (unsigned i = 0; i < 2; ++i) {
            auto* state = dynamic_cast<engine::MenuItemSprite*>(toggle->getSubItems()[i]);
            ASSERT_NE(state, nullptr);
            // Both images are the same node, so pressing the toggle changes nothing until the tap
            // is complete.
            EXPECT_EQ(state->getNormalImage(), state->getSelectedImage());
            auto* picture = dynamic_cast<Sprite*>(state->getNormalImage());
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isFrameDisplayed(
                engine::SpriteFrameCache::getInstance()->findSpriteFrame(i == 0 ? "on.png" : "off.png")));
        }

        harness().tap(centreOf(toggle));
        // One tap moves to the other state: 1 - 0 = 1 when it started on, 1 - 1 = 0 when it
        // started off.
        EXPECT_EQ(toggle->getSelectedIndex(), 1u - c.firstIndex);
        // One tap gives one call, and the sender is the toggle, not the sprite item inside it that
        // shows the state.
        EXPECT_EQ(target.senders, std::vector<engine::Ref*>{toggle});
    }
}

TEST_F(FyGameUtilsFactoriesTest, ToggleWithAMissingPictureIsNull) {
    // Only the "on" picture exists. One missing state is enough to refuse the whole toggle, and
    // the menu stays empty.
    addFrame("on.png");
    engine::Menu* menu = engine::Menu::create();
    EXPECT_EQ(
        FyGameUtils::createMenuItemToggle("on.png", "missing_off.png", nullptr, nullptr, menu, 1.0f, true),
        nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 0u);
}

// --- createAnimate -------------------------------------------------------------------------

// The names of the frames an animation plays.
std::vector<std::string> frameNames(const engine::Animate* animate,
                                    const std::vector<std::pair<std::string, engine::SpriteFrame*>>& known) {
    // Frames are matched by address, in the order the animation plays them. A frame that is not in
    // the known list adds no name, so the result gets shorter and the caller's comparison fails.
    std::vector<std::string> names;
    for (engine::SpriteFrame* frame : animate->getAnimation()->getFrames()) {
        for (const auto& [name, candidate] : known) {
            if (candidate == frame) names.push_back(name);
        }
    }
    return names;
}

TEST_F(FyGameUtilsFactoriesTest, AnimateUsesTwoDigitNumbersFromStartAndSkipsMissingFrames) {
    struct Case {
        const char* prefix;
        int start;
        int count;
        std::vector<std::string> expected;
    };
    std::vector<std::pair<std::string, engine::SpriteFrame*>> known;
    // Numbers 0 to 7 exist for both prefixes while the cases ask for six frames. The spare ones at
    // the ends would turn up in the result if the range were off by one.
    for (int i = 0; i <= 7; ++i) {
        for (const char* prefix : {"fire00", "BigSpark_mc00"}) {
            char name[64];
            // The number is padded to two digits: prefix "fire00" with 3 gives "fire0003.png".
            std::snprintf(name, sizeof name, "%s%02d.png", prefix, i);
            known.emplace_back(name, addFrame(name));
        }
    }
    // The gaps are deliberate: halo0102 and halo0104 do not exist, and touch has a single frame.
    for (const char* name : {"halo0100.png", "halo0101.png", "halo0103.png", "touch0000.png"}) {
        known.emplace_back(name, addFrame(name));
    }
    // The third field is a count, not a last number: start 1 with count 6 plays 1 to 6. For
    // halo01, start 0 with count 5 tries 0 to 4 and keeps 0, 1 and 3.
    const Case cases[] = {
        {"fire00",
         0,
         6,
         {"fire0000.png", "fire0001.png", "fire0002.png", "fire0003.png", "fire0004.png", "fire0005.png"}},
        {"BigSpark_mc00",
         1,
         6,
         {"BigSpark_mc0001.png", "BigSpark_mc0002.png", "BigSpark_mc0003.png", "BigSpark_mc0004.png",
          "BigSpark_mc0005.png", "BigSpark_mc0006.png"}},
        {"halo01", 0, 5, {"halo0100.png", "halo0101.png", "halo0103.png"}},
        {"touch00", 0, 2, {"touch0000.png"}},
        {"nothing", 0, 3, {}},
    };
    for (const Case& c : cases) {
        engine::Animate* animate = FyGameUtils::createAnimate(c.prefix, c.start, c.count, 0.1f, false);
        // Holds for the prefix "nothing" too: with no frame found the result is an animation with
        // an empty list, not null.
        ASSERT_NE(animate, nullptr) << c.prefix;
        EXPECT_EQ(frameNames(animate, known), c.expected) << c.prefix;
        EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 0.1f);
    }
    EXPECT_TRUE(logged("halo0102.png"));  // a missing frame is named once in the log
}

TEST_F(FyGameUtilsFactoriesTest, AnimatePlaysItsFramesWithTheGivenDelayAndRestoreFlag) {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : {"run00.png", "run01.png", "run02.png"}) frames.push_back(addFrame(name));
    engine::SpriteFrame* own = addFrame("standing.png");

    // Called without the last argument, which leaves the restore flag off.
    engine::Animate* keep = FyGameUtils::createAnimate("run", 0, 3, 0.5f);
    EXPECT_FALSE(keep->getAnimation()->getRestoreOriginalFrame());

    Sprite* sprite = Sprite::createWithSpriteFrame(own);
    scene()->addChild(sprite);
    sprite->runAction(keep);
    // One step is enough to start the action and show the first frame.
    harness().step();
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
    // Each frame lasts 0.5 s, so the second one shows from 0.5 s to 1.0 s.
    harness().stepSeconds(0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    // The three frames take 1.5 s and about 1.6 s have now passed. The animation is over, and with
    // the flag off the last frame stays.
    harness().stepSeconds(1.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[2]));

    // The standing picture is put back before the second run, because the frame shown when the
    // action starts is the one it restores.
    sprite->setDisplayFrame(own);
    engine::Animate* restore = FyGameUtils::createAnimate(std::string("run"), 0, 3, 0.5f, true);
    EXPECT_TRUE(restore->getAnimation()->getRestoreOriginalFrame());
    sprite->runAction(restore);
    harness().stepSeconds(0.6f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1]));
    // Again about 1.6 s in all, past the end at 1.5 s, but this time the sprite returns to its own
    // frame.
    harness().stepSeconds(1.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(own));
}

// --- grey --------------------------------------------------------------------------------------

TEST_F(FyGameUtilsFactoriesTest, GreyAndBackThroughTheCachedPrograms) {
    addFrame("item.png");
    Sprite* sprite = FyGameUtils::createSprite("item.png");
    engine::ShaderCache* shaders = engine::ShaderCache::getInstance();
    // The attribute slots both programs must bind: position 0, colour 1, texture coordinates 2.
    // Vertex data is passed by slot number, so switching programs on a sprite works only if the
    // slots agree.
    const std::map<std::string, int> bindings{{"a_color", 1}, {"a_position", 0}, {"a_texCoord", 2}};

    FyGameUtils::addGray(sprite);
    // Fetched after addGray, and the same object as the one on the sprite: the program is shared
    // through the cache and not built for each sprite.
    engine::ShaderProgram* grey = shaders->programForKey("ShaderPositionTextureGray");
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), grey);
    EXPECT_EQ(grey->getKind(), engine::ShaderProgram::Kind::Grey);
    EXPECT_EQ(grey->getAttributes(), bindings);
    EXPECT_TRUE(grey->isLinked());
    EXPECT_EQ(grey->getUniformUpdates(), 1u);

    FyGameUtils::removeGray(sprite);
    engine::ShaderProgram* normal = shaders->programForKey("ShaderPositionTextureColor");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), normal);
    EXPECT_EQ(normal->getKind(), engine::ShaderProgram::Kind::Normal);
    EXPECT_EQ(normal->getAttributes(), bindings);
    EXPECT_TRUE(normal->isLinked());
    EXPECT_FALSE(logged("OpenGL error"));

    // Item pictures arrive as nodes; what is not a sprite is logged and left alone.
    engine::Node* asNode = sprite;
    // Goes in through the Node type this time and must end with the very same cached grey program.
    FyGameUtils::addGray(asNode);
    EXPECT_EQ(sprite->getShaderProgram(), grey);
    // A plain node and a null pointer both get a log line and no further action; the sprite greyed
    // above keeps its program.
    FyGameUtils::removeGray(engine::Node::create());
    FyGameUtils::addGray(nullptr);
    EXPECT_TRUE(logged("removeGray: Node is not a sprite"));
    EXPECT_TRUE(logged("addGray: null is not a sprite"));
    EXPECT_EQ(sprite->getShaderProgram(), grey);
}

}  // namespace
}  // namespace uitest
