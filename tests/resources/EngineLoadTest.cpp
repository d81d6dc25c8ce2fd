// The generated resources loaded the way the game loads them: atlases of each loader through the
// engine's frame cache, bitmap fonts and digit strips through the engine's labels, and the gift box's
// armature export through its data manager. None of it may log a line.
#include <gtest/gtest.h>

#include <numeric>

#include "ArtSupport.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/armature/Armature.h"
#include "engine/scene/armature/ArmatureDataManager.h"
#include "engine/testing/Harness.h"

using namespace art_test;

namespace {

// Atlases that sit in the frame cache at the same time, so their frame names share one space and
// must differ. giftBoxArmature marks a group that also gets giftbox/giftboxAnim0, which arrives
// through the armature export and is therefore not listed in atlases.
struct LoadingGroup {
    std::string name;
    std::vector<std::string> atlases;
    bool giftBoxArmature = false;
};

// Takes a by value so it can be extended and returned while the caller's list stays as it was.
// Duplicates are kept: a base in both lists would be promised twice and fail the frame count.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> allSkillAtlases() {
    std::vector<std::string> out;
    for (int hero = 0; hero < 10; ++hero) out.push_back(format("skillanims/skillanim%d", hero));
    return out;
}

// The match loader loads the two heroes' skill atlases; all ten at once stand for every pairing.
std::vector<LoadingGroup> loadingGroups() {
    std::vector<LoadingGroup> groups;
    // lang is a std::string, not a const char*, so that "menus " + lang joins text.
    for (const std::string lang : {"en", "cn"}) {
        groups.push_back({"menus " + lang, menuLoaderAtlases(lang)});
        groups.push_back({"match " + lang, concat(allSkillAtlases(), matchLoaderAtlases(lang))});
    }
    // Only the English match atlases are combined with the gift box. The trailing true asks for
    // the armature export on top of the plain giftbox/giftbox atlas.
    groups.push_back({"gift box in a match",
                      concat(concat(allSkillAtlases(), matchLoaderAtlases("en")), {"giftbox/giftbox"}),
                      true});
    return groups;
}

// The harness is a member, so it is built before SetUp and destroyed after TearDown: the engine's
// shared instances are dropped while it still exists. The format tag, search paths and log sink
// are shared too, which is why each test sets them afresh.
class EngineLoad : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({resDir()});
        engine::ArmatureDataManager::setFormatTag("badminton-armature");  // what artgen writes
        engine::setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink captured this fixture's pointer, so it must be gone before the fixture is
        // destroyed.
        engine::setLogSink({});
        engine::ArmatureDataManager::destroyInstance();
        engine::ArmatureDataManager::setFormatTag("");
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::BMFontConfiguration::purgeCache();
        engine::FileUtils::destroyInstance();
    }
    // Joins the logged lines for a failure message, each ended by a newline: "a" and "b" give
    // "a\nb\n", and no lines give an empty string.
    std::string log() const {
        return std::accumulate(logged.begin(), logged.end(), std::string(),
                               [](const std::string& a, const std::string& b) { return a + b + "\n"; });
    }

    engine::testing::Harness harness;
    std::vector<std::string> logged;
};

}  // namespace

TEST_F(EngineLoad, EveryAtlasOfTheInventoryBelongsToALoadingGroup) {
    // A set, because the skill atlases are in several groups. The check runs one way only: an
    // atlas that a group names but the inventory lacks is not noticed here.
    std::set<std::string> loaded;
    for (const auto& group : loadingGroups()) loaded.insert(group.atlases.begin(), group.atlases.end());
    loaded.insert("giftbox/giftboxAnim0");  // through the armature export
    for (const auto& [base, frames] : readInventory().atlases) {
        EXPECT_TRUE(loaded.count(base)) << base << " is loaded by no screen";
    }
}

// Each loader's atlases load silently and together give every frame the inventory promises, at its
// drawn size, on a texture that holds it; no name is in two atlases of one group (the later one would
// replace it).
TEST_F(EngineLoad, EachLoadersAtlasesGiveEveryInventoryFrameWithoutALogLine) {
    // Not const, because operator[] is used on its atlases; a base the inventory lacks gets an
    // empty frame list and promises nothing.
    Inventory inventory = readInventory();
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& group : loadingGroups()) {
        SCOPED_TRACE(group.name);
        // Groups are judged apart: frames left from the previous group would be counted in this
        // one and could hide a missing frame.
        cache->removeSpriteFrames();
        size_t promised = 0;
        for (const auto& base : group.atlases) {
            EXPECT_TRUE(cache->addSpriteFramesWithFile(base + ".plist")) << base;
            promised += inventory.atlases[base].size();
        }
        if (group.giftBoxArmature) {
            EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
                "giftbox/giftboxAnim0.png", "giftbox/giftboxAnim0.plist", "giftbox/giftboxAnim.ExportJson"));
            // The armature's frames are expected in the same cache, so they count towards the same
            // total.
            promised += inventory.atlases["giftbox/giftboxAnim0"].size();
        }
        // Two atlases of 3 and 4 frames promise 7; if one name is in both, the later frame
        // replaces the earlier and the cache holds 6.
        EXPECT_EQ(cache->count(), promised) << "a frame missing, or a name in two atlases of the group";
        std::vector<std::string> bases = group.atlases;
        if (group.giftBoxArmature) bases.push_back("giftbox/giftboxAnim0");
        for (const auto& base : bases) {
            for (const auto& frame : inventory.atlases[base]) {
                engine::SpriteFrame* sf = cache->spriteFrameByName(frame.name);
                // Fatal, because sf is dereferenced on the next lines.
                ASSERT_NE(sf, nullptr) << frame.name << " of " << base;
                const engine::Rect& r = sf->getRect();
                EXPECT_EQ(sf->getOriginalSize(), engine::Size(frame.w, frame.h)) << frame.name;
                // The original size and the rectangle must both equal the drawn size, so a frame
                // with trimmed edges fails here.
                EXPECT_EQ(r.size, engine::Size(frame.w, frame.h)) << frame.name;
                ASSERT_NE(sf->getTexture(), nullptr) << frame.name;
                // Touching the edge is allowed: a frame at x 100 that is 28 wide ends at 128 on a
                // 128-pixel texture.
                EXPECT_LE(r.getMaxX(), sf->getTexture()->getPixelsWide()) << frame.name;
                EXPECT_LE(r.getMaxY(), sf->getTexture()->getPixelsHigh()) << frame.name;
            }
        }
        EXPECT_TRUE(logged.empty()) << log();
        // Otherwise a line logged by this group would be reported again under the next one.
        logged.clear();
    }
}

TEST_F(EngineLoad, TheGiftBoxArmatureShowsEveryBone) {
    auto* manager = engine::ArmatureDataManager::getInstance();
    ASSERT_TRUE(manager->addArmatureFileInfo("giftbox/giftboxAnim0.png", "giftbox/giftboxAnim0.plist",
                                             "giftbox/giftboxAnim.ExportJson"));
    engine::Armature* box = engine::Armature::create("giftboxAnim");
    ASSERT_NE(box, nullptr);
    // Without a bone the loop below would check nothing and pass.
    ASSERT_FALSE(box->getArmatureData().bones.empty());
    for (const auto& bone : box->getArmatureData().bones) {
        engine::Sprite* display = box->getBoneDisplay(bone.name);
        ASSERT_NE(display, nullptr) << bone.name;
        EXPECT_GT(display->getContentSize().width, 0) << bone.name;
    }
    EXPECT_EQ(box->getAnimation()->getMovementCount(), 2);
    EXPECT_TRUE(logged.empty()) << log();
}

// Every text a font shows, in both languages, lays out one quad per character (a missing glyph has none).
TEST_F(EngineLoad, BitmapFontsLayOutEveryCharacterOfTheirTexts) {
    auto en = readStrings(assetsDir() + "/strings/en_strings.xml");
    auto cn = readStrings(assetsDir() + "/strings/cn_strings.xml");
    int fonts = 0;
    for (const auto& d : readInventory().directives) {
        if (d.kind != "font") continue;
        ++fonts;
        // This sample is laid out in every font, even in one whose directive has no keys.
        std::vector<std::string> texts = {"Round 1: 0123456789 ABC xyz !?%"};
        // The keys are separated by commas; without the parameter the stream is empty and the loop
        // adds no text. A key that only one language has adds just that text.
        std::istringstream keys(d.params.count("keys") ? d.params.at("keys") : "");
        for (std::string key; std::getline(keys, key, ',');) {
            for (const auto* table : {&en, &cn}) {
                if (table->count(key)) texts.push_back(table->at(key));
            }
        }
        for (const auto& text : texts) {
            engine::LabelBMFont* label = engine::LabelBMFont::create(text, d.path);
            ASSERT_NE(label, nullptr) << d.path;
            EXPECT_GT(label->getContentSize().width, 0) << d.path << ": " << text;
            EXPECT_GT(label->getContentSize().height, 0) << d.path << ": " << text;
            size_t onLines = 0;
            // Counts code points, not bytes, since a Chinese character takes several bytes in
            // UTF-8. Only line breaks are left out, so "a b\nc" needs 4 quads, the space included.
            for (unsigned cp : codepoints(text)) onLines += cp != '\n';
            EXPECT_EQ(label->glyphQuads().size(), onLines) << d.path << " lacks a glyph of: " << text;
        }
    }
    // Guards against an inventory whose font directives were not read, when the loop would pass
    // without testing a font.
    EXPECT_EQ(fonts, 3);
    EXPECT_TRUE(logged.empty()) << log();
}

// A character-atlas label of every character of a strip is as wide as the strip, and the character
// after the last one falls outside it.
TEST_F(EngineLoad, DigitStripsMakeLabelsOfTheirCellSize) {
    for (const auto& s : digitStrips()) {
        std::string all;
        // A strip that starts at '0' with 10 cells gives "0123456789".
        for (int i = 0; i < s.count; ++i) all += static_cast<char>(s.first + i);
        engine::LabelAtlas* label =
            engine::LabelAtlas::create(all, s.path, s.w, s.h, static_cast<unsigned>(s.first));
        ASSERT_NE(label, nullptr) << s.path;
        ASSERT_NE(label->getTexture(), nullptr) << s.path;
        EXPECT_EQ(label->getContentSize(), engine::Size(s.w * s.count, s.h)) << s.path;
        engine::Rect cell;
        EXPECT_TRUE(label->cellForCharacter(static_cast<unsigned char>(s.first + s.count - 1), &cell))
            << s.path;
        // Cells count from 0: with 10 cells of 14 pixels the last one starts at 126.
        EXPECT_EQ(cell.origin.x, s.w * (s.count - 1)) << s.path;
        EXPECT_FALSE(label->cellForCharacter(static_cast<unsigned char>(s.first + s.count), &cell)) << s.path;
        engine::LabelAtlas* price = engine::LabelAtlas::create("1,280", s.path, s.w, s.h, s.first);
        // Five characters take five cells; the comma is as wide as a digit.
        EXPECT_EQ(price->getContentSize(), engine::Size(s.w * 5, s.h)) << s.path;
    }
    EXPECT_TRUE(logged.empty()) << log();
}
