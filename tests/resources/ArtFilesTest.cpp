// Single pictures loaded by file name, the digit strips, the shapes physics relies on, the gift box
// armature export, the particle effect, and the inventory itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
    struct Strip {
        const char* path;
        int w, h, count;
    };
    const int fromPlus = 15;  // '+' ',' '-' '.' '/' and the ten digits
    const Strip strips[] = {{"gamelayer/scorenum.png", 32, 54, fromPlus},
                            {"gamelayer/pointnum.png", 14, 22, fromPlus},
                            {"gamelayer/resultnum.png", 17, 24, fromPlus},
                            {"gamelayer/resultvsnum.png", 37, 44, fromPlus},
                            {"common/tasknum.png", 18, 21, fromPlus},
                            {"common/pricenum.png", 18, 26, fromPlus},
                            {"equiplayer/goldnum.png", 19, 25, fromPlus},
                            {"equiplayer/pagenum.png", 22, 30, fromPlus},
                            {"tasklayer/tasklayer_num1.png", 18, 21, fromPlus},
                            {"tasklayer/tasklayer_num2.png", 18, 26, fromPlus},
                            {"adtasklayer/adtasklayer_num1.png", 16, 21, fromPlus},
                            {"adtasklayer/adtasklayer_num2.png", 16, 21, fromPlus},
                            {"giftbox/giftbox_num.png", 29, 35, 10}};
    for (const auto& s : strips) {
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
    std::istringstream in(slurp(assetsDir() + "/art/inventory.txt"));
    std::string line, section, atlas;
    std::vector<std::string> langs;
    int checked = 0;
    std::map<std::string, Atlas> atlases;
    auto atlasFor = [&](const std::string& base) -> const Atlas& {
        if (!atlases.count(base)) atlases[base] = readAtlas(base);
        return atlases[base];
    };
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "atlas" || first == "files") {
            section = first;
            words >> atlas;
            std::string opt;
            langs = {"en"};
            while (words >> opt) {
                if (opt == "langs=en,cn") langs = {"en", "cn"};
            }
            continue;
        }
        if (first == "font" || first == "strip" || first == "armature" || first == "particle") {
            std::string path;
            words >> path;
            EXPECT_FALSE(slurp(resDir() + "/" + path).empty()) << path;
            continue;
        }
        std::string name = first;
        int lo = 0, hi = 0;
        if (auto open = first.rfind('['); open != std::string::npos) {
            name = first.substr(0, open);
            std::sscanf(first.c_str() + open, "[%d-%d]", &lo, &hi);
        }
        for (int i = lo; i <= hi; ++i) {
            std::string concrete = name.find('%') == std::string::npos ? name : format(name, i);
            if (section == "files") {
                EXPECT_GT(pngSize(resDir() + "/" + concrete).first, 0) << concrete;
            } else {
                for (const auto& lang : langs) {
                    std::string base = atlas;
                    if (auto at = base.find("%s"); at != std::string::npos) base.replace(at, 2, lang);
                    EXPECT_TRUE(atlasFor(base).frames.count(concrete)) << concrete << " in " << base;
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 700);
}
