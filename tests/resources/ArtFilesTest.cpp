// Single pictures loaded by file name, the digit strips, the shapes physics relies on, the gift box
// armature export, the particle effect, and the inventory itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "ArtSupport.h"

using namespace art_test;

TEST(ArtFiles, PicturesLoadedByFileNameExist) {
    for (const char* f : {"startlayerbg.png",
                          "startlayerlogo.png",
                          "loadingbar_bg.png",
                          "loadingbar_mask.png",
                          "loadingbar_text.png",
                          "loadingbar_text_cn.png",
                          "loading.png",
                          "loading_cn.png",
                          "mainlayer/mainlayerbg.png",
                          "rolelayer/rolelayerbg.png",
                          "rolelayer/vslight.png",
                          "rolelayer/vslight_cn.png",
                          "gamelayer/gamelayerbg0.png",
                          "gamelayer/skillbar_bg.png",
                          "gamelayer/skillbar_mask.png",
                          "gamelayer/resultwinbg.png",
                          "gamelayer/resultlosebg.png",
                          "common/confirmbg.png",
                          "common/equipdescbg.png",
                          "common/ratelayerbg.png",
                          "common/shadowbg.png",
                          "exitlayer/exitlayer_bg.png",
                          "settinglayer/settinglayer_bg.png",
                          "tasklayer/tasklayer_bg_en.png",
                          "tasklayer/tasklayer_bg_cn.png",
                          "adtasklayer/adtasklayer_bg.png",
                          "adtasklayer/adtasklayer_taskbar.png",
                          "adtasklayer/adtasklayer_rewardbg.png",
                          "adtasklayer/adtasklayer_rewardicon.png"}) {
        EXPECT_GT(pngSize(resDir() + "/" + f).first, 0) << f;
    }
}

TEST(ArtFiles, BackgroundsCoverEveryDesignResolution) {
    for (const char* f : {"gamelayer/gamelayerbg0.png", "mainlayer/mainlayerbg.png",
                          "rolelayer/rolelayerbg.png", "loading.png", "loading_cn.png"}) {
        auto [w, h] = pngSize(resDir() + "/" + f);
        EXPECT_GE(w, 1136) << f;
        EXPECT_GE(h, 768) << f;
    }
}

// Character-atlas labels cut the strip into cells of the glyph size, one per character from the first.
TEST(ArtFiles, DigitStripsHoldOneCellPerCharacter) {
    for (const auto& s : digitStrips()) {
        auto size = pngSize(resDir() + "/" + s.path);
        EXPECT_EQ(size, std::make_pair(s.w * s.count, s.h)) << s.path;
        // Every cell holds a visible glyph.
        Pixels p = readAlpha(resDir() + "/" + s.path);
        for (int c = 0; c < s.count && p.w > 0; ++c) {
            int ink = 0;
            for (int y = 0; y < p.h; ++y) {
                for (int x = c * s.w; x < (c + 1) * s.w; ++x) ink += p.at(x, y) > 128;
            }
            EXPECT_GT(ink, 3) << s.path << " cell " << c;
        }
    }
}

// The shuttlecock's head sits on the body origin (the frame's centre), its skirt reaches 40 pixels up.
TEST(ArtFiles, ShuttlecockHeadIsAtTheCentreAndItsSkirtReachesFortyPixelsUp) {
    Pixels p = frameAlpha("gamelayer/gamelayer", "shuttlecock2.png");
    ASSERT_GT(p.w, 0);
    int cx = p.w / 2, cy = p.h / 2;
    EXPECT_GT(p.at(cx, cy), 200) << "head at the centre";
    EXPECT_GT(p.at(cx, cy - 38), 100) << "skirt near its end";
    for (int y = 0; y < cy - 43; ++y) {
        for (int x = 0; x < p.w; ++x) ASSERT_EQ(p.at(x, y), 0) << "nothing beyond the skirt's end";
    }
    for (int y = cy + 12; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) ASSERT_EQ(p.at(x, y), 0) << "nothing below the head";
    }
}

// The dialogs stretch this picture over the whole window by nine-slice: any ring or corner in it would
// show as a frame round the screen.
TEST(ArtFiles, TheDimmingOverlayIsEvenToItsEdges) {
    RgbaPixels p = readRgba(resDir() + "/common/shadowbg.png");
    ASSERT_GT(p.w, 0);
    int uneven = 0;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) uneven += p.at(x, y) != p.at(0, 0);
    }
    EXPECT_EQ(uneven, 0);
    EXPECT_GT(p.at(0, 0) >> 24, 0x40u) << "dims what is under it";
}

// A nine-slice picture must hold its cap-inset rectangle (x, y, w, h), or the slicing runs off its edge.
TEST(ArtFiles, NineSlicePicturesHoldTheirCapInsets) {
    struct Case {
        const char* file;
        int x, y, w, h;
    };
    for (const Case& c :
         {Case{"startlayerbg.png", 49, 49, 1, 1}, Case{"common/shadowbg.png", 45, 45, 10, 10}}) {
        auto [w, h] = pngSize(resDir() + "/" + c.file);
        EXPECT_GE(w, c.x + c.w + 1) << c.file;
        EXPECT_GE(h, c.y + c.h + 1) << c.file;
    }
}

// A task row puts its coin icon at (10, 22) by its left middle and the reward number at height 22.5 on
// it: the icon fits the row's bottom and the number sits on the coin's middle.
TEST(ArtFiles, TheTaskRowCoinCentresItsRewardInsideTheRow) {
    Rect coin = readAtlas("tasklayer/tasklayer").frames["tasklayer_rewardcoins.png"];
    ASSERT_GT(coin.h, 0);
    EXPECT_LE(coin.h, 44);
    EXPECT_NEAR(coin.h / 2.0, 22.5, 1.0);
}
TEST(ArtFiles, PhysicsOnlyPicturesAreFullyTransparent) {
    for (const char* f : {"racket.png", "player1.png"}) {
        Pixels p = frameAlpha("gamelayer/gamelayer", f);
        ASSERT_GT(p.w, 0) << f;
        for (unsigned char a : p.alpha) ASSERT_EQ(a, 0) << f;
    }
}

TEST(ArtFiles, TheNetStandsOnItsBottomEdge) {
    for (int frame = 1; frame <= 6; ++frame) {
        Pixels p = frameAlpha("gamelayer/gamelayer", format("BallNet%04d.png", frame));
        ASSERT_GT(p.w, 0) << frame;
        int bottomInk = 0;
        for (int x = 0; x < p.w; ++x) bottomInk += p.at(x, p.h - 2) > 0;
        EXPECT_GT(bottomInk, 10) << "the post's foot touches the floor in frame " << frame;
    }
}

TEST(ArtFiles, TheGiftBoxArmatureHasBothMovementsOverItsAtlasFrames) {
    auto doc = nlohmann::json::parse(slurp(resDir() + "/giftbox/giftboxAnim.ExportJson"), nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["armature"]["name"], "giftboxAnim");
    Atlas parts = readAtlas("giftbox/giftboxAnim0");
    std::set<std::string> bones;
    for (const auto& bone : doc["armature"]["bones"]) {
        bones.insert(bone["name"].get<std::string>());
        EXPECT_TRUE(parts.frames.count(bone["display"].get<std::string>())) << bone["display"];
    }
    std::map<std::string, bool> loops;
    for (const auto& m : doc["movements"]) {
        loops[m["name"].get<std::string>()] = m["loop"].get<bool>();
        int duration = m["duration"].get<int>();
        for (const auto& [bone, keys] : m["bones"].items()) {
            EXPECT_TRUE(bones.count(bone)) << bone;
            int last = -1;
            for (const auto& k : keys) {
                EXPECT_GT(k["frame"].get<int>(), last) << "keyframes in order";
                last = k["frame"].get<int>();
            }
            EXPECT_LE(last, duration);
        }
    }
    EXPECT_EQ(loops, (std::map<std::string, bool>{{"Animation2", true}, {"Animation3", false}}));
}

TEST(ArtFiles, TheTurntableParticlesNameAnExistingTexture) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((resDir() + "/turntablelayer/particle_texture.plist").c_str()));
    auto dict = doc.child("plist").child("dict");
    for (const char* key : {"maxParticles", "duration", "emitterType", "angle", "angleVariance", "speed",
                            "gravityx", "gravityy", "particleLifespan", "startParticleSize",
                            "finishParticleSize", "startColorRed", "finishColorAlpha", "blendFuncSource",
                            "blendFuncDestination", "sourcePositionVariancex", "sourcePositionVariancey"}) {
        EXPECT_TRUE(dictValue(dict, key)) << key;
    }
    std::string texture = dictValue(dict, "textureFileName").child_value();
    EXPECT_GT(pngSize(resDir() + "/turntablelayer/" + texture).first, 0) << texture;
}

// Every line of the inventory turns into a file or an atlas frame, so adding a picture is one line.
TEST(ArtFiles, EveryInventoryEntryIsGenerated) {
    Inventory inventory = readInventory();
    int checked = 0;
    for (const auto& d : inventory.directives) {
        EXPECT_FALSE(slurp(resDir() + "/" + d.path).empty()) << d.path;
    }
    for (const auto& file : inventory.files) {
        EXPECT_GT(pngSize(resDir() + "/" + file).first, 0) << file;
        ++checked;
    }
    for (const auto& [base, frames] : inventory.atlases) {
        Atlas atlas = readAtlas(base);
        for (const auto& frame : frames) {
            EXPECT_TRUE(atlas.frames.count(frame.name)) << frame.name << " in " << base;
            ++checked;
        }
    }
    EXPECT_GT(checked, 700);
}

// The game decodes the QOI beside each picture instead of its PNG: every picture has one, and
// it holds the very same pixels.
TEST(ArtFiles, EveryPictureHasAQoiTwinWithTheSamePixels) {
    int pictures = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(resDir())) {
        if (e.path().extension() != ".png") continue;
        ++pictures;
        std::filesystem::path twin = e.path();
        twin.replace_extension(".qoi");
        SCOPED_TRACE(e.path().string());
        ASSERT_TRUE(std::filesystem::exists(twin));
        const RgbaPixels png = readRgba(e.path().string());
        const RgbaPixels qoi = readRgba(twin.string());
        ASSERT_GT(png.w, 0);
        EXPECT_EQ(png.w, qoi.w);
        EXPECT_EQ(png.h, qoi.h);
        EXPECT_TRUE(png.rgba == qoi.rgba);
    }
    EXPECT_GT(pictures, 50);
}
