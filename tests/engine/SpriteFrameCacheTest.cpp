/*
 * Loads property lists into the shared sprite frame cache and checks which frames come out, which
 * texture they point at and what is logged when something is wrong. A list passes through
 * addSpriteFramesWithFile, which enters its frames by name and finds their texture; the tests then
 * look the frames up, remove them and load the list again. The cache is a single instance for the
 * whole program, so the tests that count frames need it empty when they start. Two lookups are
 * used on purpose: findSpriteFrame stays silent on a miss, while spriteFrameByName logs it.
 */
#include "RenderTestSupport.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

class SpriteFrameCacheTest : public picture_test::PictureTest {};

// What a lookup should return for one frame, whichever list format it was read from.
struct ExpectedFrame {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size originalSize;
};

const ExpectedFrame kRed{"red.png", Rect(0, 0, 8, 8), false, Vec2(0, 0), Size(8, 8)};
// The rect keeps the size of the upright picture, 8 by 4. Being rotated, the frame covers 4 by 8
// pixels of the texture.
const ExpectedFrame kArrow{"arrow.png", Rect(8, 0, 8, 4), true, Vec2(0, 0), Size(8, 4)};
// The rect is smaller than the original size, and the offset has two different values, one of them
// negative. A reader that mixed up the sizes, swapped the axes or dropped the sign would be caught
// here.
const ExpectedFrame kTrimmed{"trimmed.png", Rect(16, 0, 4, 4), false, Vec2(2, -1), Size(10, 8)};

// A list file and the frames to look for in it; the file may hold others that are not checked.
struct ListCase {
    const char* file;
    std::vector<ExpectedFrame> frames;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryListFormat) {
    const ListCase cases[] = {
        {"atlas.plist", {kRed, kArrow, kTrimmed}},
        {"atlas_format3.plist", {kRed, kArrow, kTrimmed}},
        {"atlas_format0.plist", {kRed, kTrimmed}},  // format 0 has no rotation
    };
    for (const ListCase& list : cases) {
        SCOPED_TRACE(list.file);
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // The lists use the same frame names, so without this a frame left by the previous list
        // could answer for one that the current list failed to load.
        cache->removeSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(list.file));
        for (const ExpectedFrame& expected : list.frames) {
            SCOPED_TRACE(expected.name);
            SpriteFrame* frame = cache->spriteFrameByName(expected.name);
            // Stops the test here, since the checks below go through the pointer.
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getRect(), expected.rect);
            EXPECT_EQ(frame->isRotated(), expected.rotated);
            EXPECT_EQ(frame->getOffset(), expected.offset);
            EXPECT_EQ(frame->getOriginalSize(), expected.originalSize);
            ASSERT_NE(frame->getTexture(), nullptr);
            EXPECT_EQ(frame->getTexture()->getKey(), "atlas.png");
        }
    }
}

TEST_F(SpriteFrameCacheTest, FramesOfOneListShareTheTextureFromItsMetadata) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    // The list holds one frame more than the three compared in the format test.
    EXPECT_EQ(cache->count(), 4u);
    EXPECT_EQ(cache->spriteFrameByName("red.png")->getTexture(),
              cache->spriteFrameByName("arrow.png")->getTexture());
    // The very object held by the texture cache is expected, not a second texture made from the
    // same picture.
    EXPECT_EQ(cache->spriteFrameByName("red.png")->getTexture(),
              engine::TextureCache::getInstance()->textureForKey("atlas.png"));
}

TEST_F(SpriteFrameCacheTest, TextureIsLookedForNextToTheListFirst) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sub/own.plist"));
    // The key includes the folder, which tells this picture apart from one of the same name at the
    // resource root.
    EXPECT_EQ(cache->spriteFrameByName("own_top.png")->getTexture()->getKey(), "sub/own.png");
    // No such picture in sub/: the name is taken from the resource roots as it stands.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sub/shared.plist"));
    EXPECT_EQ(cache->spriteFrameByName("shared_top.png")->getTexture()->getKey(), "atlas.png");
}

TEST_F(SpriteFrameCacheTest, RemovingAListRemovesOnlyItsFrames) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    // Added by hand and so belonging to no list; removing the list must leave it alone.
    SpriteFrame* manual = SpriteFrame::create("quad.png", Rect(0, 0, 2, 2));
    cache->addSpriteFrame(manual, "manual.png");

    cache->removeSpriteFramesFromFile("atlas.plist");
    // The record of the list as loaded has to go together with its frames.
    EXPECT_FALSE(cache->isFileLoaded("atlas.plist"));
    EXPECT_EQ(cache->findSpriteFrame("red.png"), nullptr);
    EXPECT_EQ(cache->findSpriteFrame("arrow.png"), nullptr);
    EXPECT_EQ(cache->findSpriteFrame("manual.png"), manual);

    // The list loads again after its removal.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_NE(cache->findSpriteFrame("red.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, PurgeForgetsFramesAndLists) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    cache->addSpriteFrame(SpriteFrame::create("quad.png", Rect(0, 0, 2, 2)), "manual.png");
    // Unlike removal by list, this also drops the frame added by hand. That is why the count after
    // reloading is 4 and not 5.
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_FALSE(cache->isFileLoaded("atlas.plist"));
    EXPECT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_EQ(cache->count(), 4u);
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesInUse) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    SpriteFrame* kept = cache->spriteFrameByName("red.png");
    // The extra reference is what marks this frame as in use.
    kept->retain();
    // Objects waiting in the autorelease pool still hold references, and frames nobody uses would
    // look used. Emptying the pool first leaves such frames to the cache alone.
    engine::AutoreleasePool::getInstance()->clear();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(cache->findSpriteFrame("red.png"), kept);
    EXPECT_EQ(cache->findSpriteFrame("arrow.png"), nullptr);
    // The list lost frames, so asking for it again brings them back.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_NE(cache->findSpriteFrame("arrow.png"), nullptr);
    // Balances the retain above. It comes last because the pointer is compared after the cache has
    // been cleaned.
    kept->release();
}

TEST_F(SpriteFrameCacheTest, UnknownFrameIsLoggedOnceAndSilentLookupStaysSilent) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->findSpriteFrame("ghost.png"), nullptr);
    // Has to be tested before the logging lookups below, which add a line with the same name.
    EXPECT_EQ(logsMentioning("ghost.png"), 0);
    EXPECT_EQ(cache->spriteFrameByName("ghost.png"), nullptr);
    // A second miss of the same name must not add a second line, so the count below is exactly 1.
    EXPECT_EQ(cache->spriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(logsMentioning("Sprite frame not found: ghost.png"), 1);
}

TEST_F(SpriteFrameCacheTest, UnreadableListsFailWithALogLine) {
    for (const char* file : {"broken.plist", "nowhere.plist", "atlas_format_huge.plist"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(file));
        // At least one line, as a failure may be reported by more than one part of the loading.
        EXPECT_GE(logsMentioning(file), 1);
    }
    EXPECT_EQ(SpriteFrameCache::getInstance()->count(), 0u);
    // Ten thousand million doesn't fit a 32-bit integer; the message must show the number from the
    // list, not a truncated one.
    EXPECT_EQ(logsMentioning("atlas_format_huge.plist has an unknown format 1e+10"), 1);
}

// A frame that reaches past its texture would fail on every draw: it is refused at load.
TEST_F(SpriteFrameCacheTest, FramesLargerThanTheirTextureAreRefusedWithALogLine) {
    // The texture is loaded first so that the rects below can be built from its real size.
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage("atlas.png");
    ASSERT_NE(texture, nullptr);
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    ASSERT_NE(w, h) << "the rotated case needs a texture that is not square";
    // Writes one list entry. The offset is zero and the source size equals the frame size, so the
    // rect and the rotation alone decide whether the entry is accepted.
    auto frame = [](const char* name, int x, int y, int fw, int fh, bool rotated) {
        return "<key>" + std::string(name) + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
               "," + std::to_string(y) + "},{" + std::to_string(fw) + "," + std::to_string(fh) +
               "}}</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
               "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{" + std::to_string(fw) +
               "," + std::to_string(fh) + "}</string></dict>";
    };
    // Both cases of the last entry below come out as w by h. Turned, that covers h by w, which is
    // too long on one axis whenever the sides differ.
    const int wide = std::max(w, h);
    const int narrow = std::min(w, h);
    // Take a texture of 32 by 16. whole.png fits exactly, wider.png is 33 wide, shifted.png runs
    // from 1 to 33, and below.png starts at row -1. turned.png is 16 by 32 and covers 32 by 16
    // once turned, so it fits; turnedTooLong.png is 32 by 16 and covers 16 by 32. The metadata
    // names no texture.
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
        frame("whole.png", 0, 0, w, h, false) + frame("wider.png", 0, 0, w + 1, h, false) +
        frame("shifted.png", 1, 0, w, h, false) + frame("below.png", 0, -1, 2, 2, false) +
        frame("turned.png", 0, 0, h, w, true) +
        frame("turnedTooLong.png", 0, 0, w == wide ? wide : narrow, w == wide ? narrow : wide, true) +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    char folder[] = "/tmp/badminton-frames-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/big.plist";
    {
        // The stream lives in a block of its own so that it is flushed and closed before the cache
        // reads the file.
        std::ofstream out(path);
        out << list;
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The texture is passed in because the list doesn't name one. Loading still succeeds: frames
    // that don't fit are dropped one by one, not the list as a whole.
    EXPECT_TRUE(cache->addSpriteFramesWithFile(path, "atlas.png"));
    EXPECT_NE(cache->findSpriteFrame("whole.png"), nullptr);
    EXPECT_NE(cache->findSpriteFrame("turned.png"), nullptr) << "turned, it covers h x w: inside";
    for (const char* name : {"wider.png", "shifted.png", "below.png", "turnedTooLong.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache->findSpriteFrame(name), nullptr);
        EXPECT_EQ(logsMentioning(std::string("frame ") + name + " of " + path), 1);
        // All four refusals were logged during the load, so the total is the same on each pass of
        // this loop.
        EXPECT_EQ(logsMentioning("lies outside its texture atlas.png"), 4);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
