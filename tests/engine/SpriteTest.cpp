/*
 * Exercises sprites built from picture files, textures and atlas frames, checking the size, quad,
 * frame and shader that result. The fixture loads one atlas before each test, so frames can then
 * be asked for by name from the shared frame cache. Geometry is compared with hand-worked
 * rectangles, and ownership is checked by reading reference counts around a change. Sprites and
 * frames come from create calls without being released here, so a test that empties the
 * autorelease pool must first retain what it goes on using.
 */
#include "RenderTestSupport.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

class SpriteTest : public picture_test::PictureTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with its atlas
    // frames missing.
    void SetUp() override {
        PictureTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
    }
};

TEST_F(SpriteTest, ContentSizeIsTheUntrimmedPictureSize) {
    struct Case {
        const char* what;
        Sprite* sprite;
        Size size;
    };
    engine::Texture* quad = engine::TextureCache::getInstance()->addImage("quad.png");
    // The trimmed frame shows why the size needs checking: its quad covers 4 x 4, yet the sprite
    // must report the full 10 x 8 box. The file with a rect reports the size of the rect, not that
    // of the 4 x 2 picture.
    const Case cases[] = {
        {"file", Sprite::create("quad.png"), Size(4, 2)},
        {"file with rect", Sprite::create("quad.png", Rect(2, 0, 2, 1)), Size(2, 1)},
        {"texture", Sprite::createWithTexture(quad), Size(4, 2)},
        {"plain frame", Sprite::createWithSpriteFrameName("red.png"), Size(8, 8)},
        {"rotated frame", Sprite::createWithSpriteFrameName("arrow.png"), Size(8, 4)},
        {"trimmed frame", Sprite::createWithSpriteFrameName("trimmed.png"), Size(10, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test before a null sprite is dereferenced below; the trace names the case that
        // failed.
        ASSERT_NE(c.sprite, nullptr);
        EXPECT_EQ(c.sprite->getContentSize(), c.size);
        EXPECT_EQ(c.sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
}

TEST_F(SpriteTest, TrimmedFrameSitsWhereItsOffsetPutsItAndMirrorsWithFlip) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    // 4 x 4 in a 10 x 8 box: centred at (3, 2), moved by the offset (2, -1).
    EXPECT_EQ(sprite->quadRect(), Rect(5, 1, 4, 4));
    sprite->setFlipX(true);
    // Mirrored: the offset turns to (-2, -1) and the quad runs right to left.
    EXPECT_EQ(sprite->quadRect(), Rect(5, 1, -4, 4));
    // Undone first so that the next check sees the vertical flip alone. The offset becomes (2, 1),
    // the quad covers y from 3 to 7, and it is given from its far edge: y 7 with height -4.
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    EXPECT_EQ(sprite->quadRect(), Rect(5, 7, 4, -4));
}

TEST_F(SpriteTest, UnknownFramesAndFilesGiveNull) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("ghost.png"), nullptr);
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    // Each failed lookup by name must leave exactly one log entry.
    EXPECT_EQ(logsMentioning("ghost.png"), 1);
    EXPECT_EQ(logsMentioning("nowhere.png"), 1);
}

TEST_F(SpriteTest, DisplayFrameSwapsPictureAndSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    // Keeps the sprite alive through the pool clear further down; the release at the end balances
    // it.
    sprite->retain();
    SpriteFrame* red = SpriteFrameCache::getInstance()->spriteFrameByName("red.png");
    SpriteFrame* trimmed = SpriteFrameCache::getInstance()->spriteFrameByName("trimmed.png");
    EXPECT_EQ(sprite->displayFrame(), red);
    EXPECT_TRUE(sprite->isFrameDisplayed(red));

    sprite->setDisplayFrame(trimmed);
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    EXPECT_FALSE(sprite->isFrameDisplayed(red));
    EXPECT_EQ(sprite->displayFrame(), trimmed);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 8));

    // The frame is retained: it outlives its removal from the cache.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(sprite->displayFrame()->getRect(), Rect(16, 0, 4, 4));
    sprite->release();
}

TEST_F(SpriteTest, FramesOfOtherTexturesAreHeldOnceEach) {
    SpriteFrame* red = SpriteFrameCache::getInstance()->spriteFrameByName("red.png");
    SpriteFrame* own = SpriteFrame::create("quad.png", Rect(0, 0, 4, 2));
    // Counts are compared with these starting values, so references already held elsewhere do not
    // matter.
    unsigned redCount = red->getReferenceCount(), ownCount = own->getReferenceCount();
    Sprite* sprite = Sprite::create();
    // Several rounds, because a reference leaked or dropped on a swap would make the counts drift
    // from one round to the next.
    for (int i = 0; i < 3; ++i) {
        sprite->setDisplayFrame(red);
        EXPECT_EQ(red->getReferenceCount(), redCount + 1);
        EXPECT_EQ(own->getReferenceCount(), ownCount);
        sprite->setDisplayFrame(own);
        // The two frames lie on different textures, so showing a frame must switch the sprite's
        // texture as well.
        EXPECT_EQ(sprite->getTexture(), own->getTexture());
        EXPECT_EQ(red->getReferenceCount(), redCount);
        EXPECT_EQ(own->getReferenceCount(), ownCount + 1);
    }
}

TEST_F(SpriteTest, TextureRectChangesWhatIsShownAndTheFrameFollows) {
    Sprite* sprite = Sprite::create("quad.png");
    sprite->setTextureRect(Rect(2, 1, 2, 1));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 1));
    EXPECT_EQ(sprite->quadRect(), Rect(0, 0, 2, 1));
    // No frame was ever set on this sprite, so the one returned has to describe the current
    // texture and rect.
    SpriteFrame* frame = sprite->displayFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(2, 1, 2, 1));
    EXPECT_EQ(frame->getTexture(), sprite->getTexture());
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

TEST_F(SpriteTest, ShaderProgramIsRetainedAndSwitchable) {
    Sprite* sprite = Sprite::create("quad.png");
    EXPECT_EQ(sprite->getShaderProgram(), nullptr);
    engine::ShaderProgram* grey =
        engine::ShaderCache::getInstance()->programForKey(engine::kShaderPositionTextureGray);
    ASSERT_NE(grey, nullptr);
    // The cache may hold references of its own, so just the change is checked: one more while the
    // sprite uses the program, back to this value once another replaces it.
    unsigned before = grey->getReferenceCount();
    sprite->setShaderProgram(grey);
    EXPECT_EQ(grey->getReferenceCount(), before + 1);
    sprite->setShaderProgram(
        engine::ShaderCache::getInstance()->programForKey(engine::kShaderPositionTextureColor));
    EXPECT_EQ(grey->getReferenceCount(), before);
    EXPECT_EQ(sprite->getShaderProgram()->getKind(), engine::ShaderProgram::Kind::Normal);
}

}  // namespace
