// The sprite atlases: format, the frame families the game formats names for, and the grouping the
// resource loaders rely on (a screen finds its frames in the atlases its loader loaded).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ArtSupport.h"
#include "support/MissingPrerequisite.h"

using namespace art_test;

namespace {

// Checks packed art by reading each atlas back through readAtlas and comparing its frame names,
// rectangles and pixels with what the tests expect. Atlases are named by base path, relative to
// the resource directory and without extension. allAtlases feeds the tests about page layout,
// while the two loader lists here feed framesOf, which turns atlases into a map from frame name to
// owners. kFamilies and the inline tables hold the expected names. The tests share no changing
// state, so they can run in any order.
const std::vector<std::string> kMatchAtlases = matchLoaderAtlases();
const std::vector<std::string> kMenuAtlases = menuLoaderAtlases();

// Returns base names such as "gamelayer/bodyitems" for the plists under the resource directory
// that readAtlas accepts. Files it does not load are dropped without a message, so callers that
// need a full list must check the size themselves. The directory walk has no fixed order.
std::vector<std::string> allAtlases() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(resDir())) {
        if (e.path().extension() != ".plist") continue;
        std::string rel = std::filesystem::relative(e.path(), resDir()).string();
        // The 6 is the length of ".plist": "halo0.plist" has 11 characters and leaves the 5 of
        // "halo0".
        std::string base = rel.substr(0, rel.size() - 6);
        if (readAtlas(base).loaded) out.push_back(base);
    }
    return out;
}

// Inverts the atlases into frame name to the atlases that hold it, in the order given. A list
// longer than one means a shared name. Giving the same atlas twice would make its frames look
// shared as well.
std::map<std::string, std::vector<std::string>> framesOf(const std::vector<std::string>& atlases) {
    std::map<std::string, std::vector<std::string>> where;
    for (const auto& base : atlases) {
        // The loop binds to a member of the returned Atlas, which keeps that temporary alive until
        // the loop ends. An accessor function returning a reference would not do so.
        for (const auto& [name, rect] : readAtlas(base).frames) where[name].push_back(base);
    }
    return where;
}

// One numbered run of frames in one atlas. Both ends are included, so 0 to 22 means 23 frames. The
// pattern takes a single int.
struct Family {
    std::string atlas;
    std::string pattern;
    int first;
    int last;
};

// Names the game builds with printf patterns, over the indices it uses.
const Family kFamilies[] = {
    {"gamelayer/bodyitems", "head%04d.png", 0, 9},
    {"gamelayer/bodyitems", "g_h%04d.png", 0, 22},
    {"gamelayer/bodyitems", "trunk%04d.png", 0, 22},
    {"gamelayer/bodyitems", "arm_L%04d.png", 0, 22},
    {"gamelayer/bodyitems", "arm_R%04d.png", 0, 22},
    {"gamelayer/bodyitems", "hand_L%04d.png", 0, 22},
    {"gamelayer/bodyitems", "hand_R%04d.png", 0, 22},
    {"gamelayer/bodyitems", "buttock%04d.png", 0, 22},
    {"gamelayer/bodyitems", "leg_L%04d.png", 0, 22},
    {"gamelayer/bodyitems", "leg_R%04d.png", 0, 22},
    {"gamelayer/bodyitems", "foot_L%04d.png", 0, 22},
    {"gamelayer/bodyitems", "foot_R%04d.png", 0, 22},
    {"equiplayer/equipitems", "hat%04d.png", 0, 22},
    {"equiplayer/equipitems", "clothes%04d.png", 0, 22},
    {"equiplayer/equipitems", "pants%04d.png", 0, 22},
    {"equiplayer/equipitems", "shoes%04d.png", 0, 22},
    {"equiplayer/equipitems", "racket%04d.png", 0, 9},
    {"equiplayer/equipitems", "r%04d.png", 0, 9},
    {"equiplayer/showitems", "h%04d.png", 0, 22},
    {"equiplayer/showitems", "c%04d.png", 0, 22},
    {"equiplayer/showitems", "p%04d.png", 0, 22},
    {"equiplayer/showitems", "s%04d.png", 0, 22},
    {"rolelayer/roleitems", "body%04d.png", 0, 9},
    {"rolelayer/roleitems", "body00%02d.png", 0, 9},
    {"rolelayer/roleitems", "skill_icon%02d.png", 0, 9},
    {"gamelayer/gameresult", "profile%04d.png", 0, 9},
    {"gamelayer/gamelayer", "BallNet000%d.png", 1, 6},
    {"halo0", "halo00%02d.png", 0, 7},
    {"halo1", "halo01%02d.png", 0, 6},
    {"gamelayer/smallanims", "fire00%02d.png", 0, 5},
    {"gamelayer/smallanims", "BigSpark_mc00%02d.png", 1, 6},
    {"gamelayer/smallanims", "DizzinessStar00%02d.png", 0, 6},
    {"gamelayer/smallanims", "touch00%02d.png", 0, 1},
    {"skillanims/skillanim0", "effect00%02d.png", 0, 14},
    {"skillanims/skillanim1", "effect01%02d.png", 0, 10},
    {"skillanims/skillanim4", "effect04%02d.png", 0, 18},
    {"skillanims/skillanim5", "effect05%02d.png", 0, 14},
    {"skillanims/skillanim6", "effect06%02d.png", 0, 10},
    {"skillanims/skillanim7", "effect07%02d.png", 0, 11},
    {"skillanims/skillanim8", "effect08%02d.png", 0, 12},
    {"skillanims/skillanim9", "effect09%02d.png", 0, 21},
    {"adtasklayer/adtasklayer", "adtasklayer_itemicon%d.png", 0, 9},
};

}  // namespace

// An atlas that does not load ends the test, since its frames could not be looked up. A missing
// frame is only recorded, so one run lists the gaps in the families reached.
TEST(Atlases, EveryFrameFamilyExistsOverItsIndexRange) {
    for (const auto& f : kFamilies) {
        Atlas atlas = readAtlas(f.atlas);
        ASSERT_TRUE(atlas.loaded) << f.atlas;
        // The bound is inclusive: "halo01%02d.png" with 0 to 6 asks for halo0100.png up to
        // halo0106.png.
        for (int i = f.first; i <= f.last; ++i) {
            EXPECT_TRUE(atlas.frames.count(format(f.pattern, i)))
                << format(f.pattern, i) << " in " << f.atlas;
        }
    }
}

// The same k picks the atlas and the beam in it, with different padding: 7 gives
// skillanims/skillanim7 and effect_light07.png.
TEST(Atlases, EachCharacterAtlasHoldsItsBeamAndProps) {
    for (int k = 0; k < 10; ++k) {
        Atlas atlas = readAtlas(format("skillanims/skillanim%d", k));
        ASSERT_TRUE(atlas.loaded) << k;
        EXPECT_TRUE(atlas.frames.count(format("effect_light%02d.png", k))) << k;
    }
    // Atlases 2 and 3 have no effect family in kFamilies, so these two names are what is checked
    // there besides the beam.
    EXPECT_TRUE(readAtlas("skillanims/skillanim2").frames.count("props_bananas1.png"));
    EXPECT_TRUE(readAtlas("skillanims/skillanim3").frames.count("fog.png"));
}

TEST(Atlases, PagesMatchTheirFrameListsInTheCommonFormat) {
    auto atlases = allAtlases();
    // Guards the loop below, which would pass without checking anything if the walk found no
    // atlas. Packing art into 30 or fewer atlases means changing this number.
    ASSERT_GT(atlases.size(), 30u);
    for (const auto& base : atlases) {
        Atlas atlas = readAtlas(base);
        EXPECT_EQ(atlas.format, 2) << base;
        // The texture name is taken relative to the atlas's own directory. "gamelayer/bodyitems"
        // gives "gamelayer/" with its slash, and "halo0", which sits at the top, gives an empty
        // string.
        std::string dir = base.find('/') == std::string::npos ? "" : base.substr(0, base.rfind('/') + 1);
        auto [w, h] = pngSize(resDir() + "/" + dir + atlas.textureFileName);
        // Stops here because the size and bounds checks below mean nothing without a page width.
        ASSERT_GT(w, 0) << base << " texture " << atlas.textureFileName;
        EXPECT_LE(w, 2048) << base;
        EXPECT_LE(h, 2048) << base;
        // The size is compared as text, so spacing counts: a page of 512 by 256 must read
        // "{512,256}" with no blank after the comma.
        EXPECT_EQ(atlas.size, "{" + std::to_string(w) + "," + std::to_string(h) + "}") << base;
        for (const auto& [name, r] : atlas.frames) {
            // A frame must have an area and lie inside the page, but it may touch the border here.
            // The test of the repeated edges is stricter and wants a free pixel on each side.
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h)
                << name << " in " << base;
            // The bounds check above uses width and height as they stand, which fits frames stored
            // upright.
            EXPECT_FALSE(atlas.rotated[name]) << name;
        }
        EXPECT_EQ(atlas.frameText["offset"], "{0,0}") << base;
    }
}

// Compares the rectangles of a page pair by pair. Touching frames pass: one at x 0 with width 10
// and one at x 10 give 10 <= 10. The gap between frames is left to the next test.
TEST(Atlases, FramesOfOnePageNeverOverlap) {
    for (const auto& base : allAtlases()) {
        Atlas atlas = readAtlas(base);
        std::vector<Rect> rects;
        for (const auto& [name, r] : atlas.frames) rects.push_back(r);
        for (size_t i = 0; i < rects.size(); ++i) {
            // Starting at i + 1 visits each pair once and keeps a frame from being compared with
            // itself. The test for apart gives the same answer with a and b swapped.
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &a = rects[i], &b = rects[j];
                // Two rectangles are apart as soon as one ends at or before the start of the other
                // on either axis, so one true term out of four is enough.
                bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                ASSERT_TRUE(apart) << base;
            }
        }
    }
}

// The window filters linearly, so a scaled or rotated frame samples one texel past its rectangle: that
// texel must repeat the frame's own edge, and no neighbour may sit within two pixels.
TEST(Atlases, FramesAreTwoPixelsApartWithTheirEdgesRepeatedIntoTheGap) {
    for (const auto& base : allAtlases()) {
        Atlas atlas = readAtlas(base);
        std::string dir = base.find('/') == std::string::npos ? "" : base.substr(0, base.rfind('/') + 1);
        RgbaPixels page = readRgba(resDir() + "/" + dir + atlas.textureFileName);
        ASSERT_GT(page.w, 0) << base;
        std::vector<Rect> rects;
        for (const auto& [name, r] : atlas.frames) {
            rects.push_back(r);
            // Must hold before the pixel loops, which read from one pixel before the frame to one
            // past it. It is an ASSERT so that page.at is not called with coordinates off the
            // page.
            ASSERT_TRUE(r.x >= 1 && r.y >= 1 && r.x + r.w < page.w && r.y + r.h < page.h)
                << name << " in " << base << " leaves no room for its edge";
            int wrong = 0;
            // Moves a coordinate to the nearest one inside the frame. With lo 10 and len 5, 9
            // becomes 10, 15 becomes 14, and 12 stays.
            auto clampInside = [](int v, int lo, int len) { return std::min(std::max(v, lo), lo + len - 1); };
            // Both loops include the pixel on either side, so a frame of 4 by 3 is scanned as 6 by
            // 5, and 18 of those 30 pixels are ring.
            for (int y = r.y - 1; y <= r.y + r.h; ++y) {
                for (int x = r.x - 1; x <= r.x + r.w; ++x) {
                    bool ring = x == r.x - 1 || x == r.x + r.w || y == r.y - 1 || y == r.y + r.h;
                    // Corner pixels of the ring are clamped on both axes, so they must equal the
                    // frame's corner pixel. Side pixels are clamped on one axis and repeat the
                    // edge pixel beside them.
                    if (ring && page.at(x, y) != page.at(clampInside(x, r.x, r.w), clampInside(y, r.y, r.h)))
                        ++wrong;
                }
            }
            // Mismatches are counted and reported once per frame, since a bad ring could otherwise
            // print a message for each of its pixels.
            EXPECT_EQ(wrong, 0) << name << " in " << base << ": ring pixels that do not repeat the edge";
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &a = rects[i], &b = rects[j];
                // Two pixels leave room for both rings. If a ends at x 10, b may start at 12:
                // pixel 10 is a's ring and pixel 11 is b's.
                bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                             b.y + b.h + 2 <= a.y;
                ASSERT_TRUE(apart) << base << ": two frames closer than two pixels";
            }
        }
    }
}

TEST(Atlases, BothLanguagesOfTheCommonAtlasHoldTheSameFrames) {
    Atlas en = readAtlas("common/en_common"), cn = readAtlas("common/cn_common");
    // Both loads are asserted first because two empty name sets would compare equal.
    ASSERT_TRUE(en.loaded);
    ASSERT_TRUE(cn.loaded);
    std::set<std::string> enNames, cnNames;
    // Names alone are compared. Positions and sizes may differ between the languages.
    for (const auto& [n, r] : en.frames) enNames.insert(n);
    for (const auto& [n, r] : cn.frames) cnNames.insert(n);
    EXPECT_EQ(enNames, cnNames);
}

// Each screen's frames are in the atlases its loader put in the cache, and no frame name is in two of
// them (a later atlas would silently replace the first one's frame).
TEST(Atlases, ScreensFindTheirFramesInTheirLoadersAtlases) {
    // The loader text appears only in failure messages. The pointer refers to one of the lists at
    // the top of the file, so the atlases themselves are not repeated here.
    struct Case {
        const char* loader;
        const std::vector<std::string>* atlases;
        std::vector<std::string> frames;
    };
    // Numbered families are mostly represented by one or a few members, such as hat0022.png,
    // because the family test walks the whole range. A name with a slash means a separate picture
    // file and not a frame.
    const Case cases[] = {
        {"menus",
         &kMenuAtlases,
         {"logo.png",
          "btn_start.png",
          "btn_start_clicked_cn.png",
          "btn_setting.png",
          "mainlayer_adtask.png",
          "mainlayer_freecoin.png",
          "btn_feedback.png",
          "btn_help.png",
          "btn_taskicon1.png",
          "task_tips.png",
          "helpbg.png",
          "settinglayer_on_en.png",
          "settinglayer_off_cn.png",
          "settinglayer_close.png",
          "exitlayer_text_en.png",
          "exitlayer_yes_clicked_cn.png",
          "exitlayer_no_en.png",
          "roleselect.png",
          "goldnumbg.png",
          "goldicon.png",
          "rolebg.png",
          "you.png",
          "ai_cn.png",
          "skilliconbg.png",
          "rolelock.png",
          "btn_back.png",
          "btn_taskicon2_en.png",
          "btn_next.png",
          "btn_arrow.png",
          "star0.png",
          "star1.png",
          "star2.png",
          "body0009.png",
          "skill_icon07.png",
          "equiprolebg.png",
          "equiplistbg.png",
          "tai.png",
          "equipselect.png",
          "btn_play.png",
          "equippower.png",
          "equipspeed.png",
          "equiphanding.png",
          "progressbar_bg.png",
          "progressbar_mask.png",
          "btn_equipitem.png",
          "btn_equipitem_clicked.png",
          "btn_nextpage.png",
          "btn_nextpage_clicked.png",
          "equiplock.png",
          "hat0022.png",
          "racket0009.png",
          "h0003.png",
          "c0004.png",
          "p0005.png",
          "s0006.png",
          "common/equipdescbg.png",
          "btn_buy.png",
          "btn_equip.png",
          "btn_close.png",
          "btn_cancle.png",
          "btn_cancle_clicked.png",
          "tasklayer_itembg.png",
          "tasklayer_rewardcoins.png",
          "tasklayer_completed.png",
          "tasklayer_get_disabled_cn.png",
          "tasklayer_close_clicked.png",
          "adtasklayer_itembg.png",
          "adtasklayer_itemiconbg.png",
          "adtasklayer_itemicon0.png",
          "adtasklayer_taskbarbg.png",
          "adtasklayer_taskcountbg.png",
          "adtasklayer_get_normal_en.png",
          "adtasklayer_get_disable_cn.png",
          "adtasklayer_completed.png"}},
        {"match",
         &kMatchAtlases,
         {"scoreboardbg.png",
          "scoreboardl.png",
          "scoreboardr.png",
          "gamescorel_cn.png",
          "gamescorer.png",
          "skill_icon00.png",
          "fire0000.png",
          "btn_move.png",
          "btn_move_clicked.png",
          "btn_jump.png",
          "btn_hit.png",
          "btn_skill_clicked_cn.png",
          "automodebg.png",
          "btn_auto_on.png",
          "btn_auto_off_cn.png",
          "btn_pause.png",
          "btn_taskicon.png",
          "task_tips.png",
          "btn_turntable.png",
          "btn_turntable_disable.png",
          "turntable_new_cn.png",
          "dialog1.png",
          "tipA.png",
          "touch0000.png",
          "win.png",
          "lose_cn.png",
          "shuttlecock3.png",
          "face.png",
          "player1.png",
          "racket.png",
          "shuttlecock2.png",
          "shuttlecockeff.png",
          "BallNet0001.png",
          "projection.png",
          "halo0000.png",
          "halo0100.png",
          "1player.png",
          "1player_cn.png",
          "head0009.png",
          "g_h0022.png",
          "racket0009.png",
          "hiteff.png",
          "BigSpark_mc0001.png",
          "DizzinessStar0001.png",
          "question.png",
          "pausebg.png",
          "btn_pausereturn_clicked.png",
          "resultwin.png",
          "resultlose_cn.png",
          "profile0009.png",
          "resultvsbg.png",
          "resultvs_cn.png",
          "resultscore.png",
          "resultgold.png",
          "btn_resultreturn.png",
          "btn_resultresume.png",
          "btn_resultreplay_clicked.png",
          "ratedesc.png",
          "btn_rate.png",
          "btn_close.png",
          "btn_close_clicked.png",
          "body0005.png",
          "over_lock.png",
          "tasklayer_get.png",
          "turntable_bg.png",
          "turntable_pointer.png",
          "turntable_go_cn.png",
          "turntable_close.png",
          "turntable_item1.png",
          "turntable_item2.png",
          "turntable_light.png",
          "turntable_lighteffect.png",
          "turntable_coin8.png",
          "turntable_next.png",
          "turntable_rewardbg.png",
          "shoes0022.png",
          "r0009.png",
          "giftbox_open.png",
          "giftbox_open_clicked.png"}},
    };
    for (const auto& c : cases) {
        auto where = framesOf(*c.atlases);
        for (const auto& frame : c.frames) {
            // common/equipdescbg.png is such a file: it is looked up under the resource directory,
            // and a width above 0 shows that it could be read. The continue keeps it out of the
            // atlas lookup.
            if (frame.find('/') != std::string::npos) {
                EXPECT_GT(pngSize(resDir() + "/" + frame).first, 0) << frame;
                continue;
            }
            EXPECT_TRUE(where.count(frame)) << c.loader << " screens need " << frame;
        }
        // This goes over the frames of the loader's whole atlas list, not just the names listed
        // above, so a clash is found even for a frame that no case mentions.
        for (const auto& [frame, atlases] : where) {
            EXPECT_EQ(atlases.size(), 1u)
                << frame << " is in " << atlases.size() << " atlases of the " << c.loader;
        }
    }
}

// Any two characters' skill atlases can sit in the cache beside the match atlases at once.
TEST(Atlases, SkillAtlasesShareNoFrameNameWithTheMatchOrEachOther) {
    // Works on a copy, so the shared match list stays as it is for other tests.
    std::vector<std::string> atlases = kMatchAtlases;
    // Adding all ten at once covers every pair of characters in a single pass, at the price of a
    // stricter rule: a name may occur in one of the ten only.
    for (int k = 0; k < 10; ++k) atlases.push_back(format("skillanims/skillanim%d", k));
    // framesOf creates an entry only when it adds an atlas, so front and back have an element to
    // return. With three owners the message names the first and the last.
    for (const auto& [frame, in] : framesOf(atlases))
        EXPECT_EQ(in.size(), 1u) << frame << " is in " << in.front() << " and " << in.back();
}

TEST(Atlases, TheGiftBoxAtlasesHoldItsPicturesAndArmatureParts) {
    // Read once and kept for the whole list. Each picture gets its own EXPECT, so one missing name
    // does not hide the next.
    Atlas box = readAtlas("giftbox/giftbox");
    for (const char* f :
         {"giftbox_bg.png", "giftbox_close.png", "giftbox_close_clicked.png", "giftbox_play.png",
          "giftbox_play_clicked.png", "giftbox_play_cn.png", "giftbox_play_clicked_cn.png",
          "giftbox_light.png", "giftbox_icon.png", "giftbox_num_winball.png", "giftbox_num_winball_cn.png"}) {
        EXPECT_TRUE(box.frames.count(f)) << f;
    }
    EXPECT_TRUE(readAtlas("giftbox/giftboxAnim0").loaded);
}

// Every item row of the packaged database has its pictures in all the families that show it.
TEST(Atlases, EveryItemOfTheDatabaseHasItsPictures) {
    std::string sql = slurp(assetsDir() + "/db/20_equipment.sql");
    // Without the SQL text there are no rows to count, and the INSERT search below would fail on
    // the first table.
    if (sql.empty()) SKIP_UNLESS_CI("no equipment SQL to compare with");
    // Links a table name, spelled as in the SQL, to the picture families that must cover its rows.
    // A new family for an item kind goes here as well as in kFamilies.
    struct Kind {
        const char* table;
        std::vector<std::pair<std::string, std::string>> families;  // atlas, pattern
    };
    const Kind kinds[] = {
        {"hat",
         {{"equiplayer/equipitems", "hat%04d.png"},
          {"equiplayer/showitems", "h%04d.png"},
          {"gamelayer/bodyitems", "g_h%04d.png"}}},
        {"clothes",
         {{"equiplayer/equipitems", "clothes%04d.png"},
          {"equiplayer/showitems", "c%04d.png"},
          {"gamelayer/bodyitems", "trunk%04d.png"},
          {"gamelayer/bodyitems", "hand_R%04d.png"}}},
        {"pants",
         {{"equiplayer/equipitems", "pants%04d.png"},
          {"equiplayer/showitems", "p%04d.png"},
          {"gamelayer/bodyitems", "leg_L%04d.png"},
          {"gamelayer/bodyitems", "buttock%04d.png"}}},
        {"shoes",
         {{"equiplayer/equipitems", "shoes%04d.png"},
          {"equiplayer/showitems", "s%04d.png"},
          {"gamelayer/bodyitems", "foot_R%04d.png"}}},
        {"racket", {{"equiplayer/equipitems", "racket%04d.png"}, {"equiplayer/equipitems", "r%04d.png"}}},
    };
    for (const auto& kind : kinds) {
        // Rows are "(ID, ..." lines after the table's INSERT.
        auto at = sql.find(std::string("INSERT INTO ") + kind.table + " ");
        // The search text ends in a space, so a longer table name with the same beginning does not
        // match. The check comes before the scans below because they start from this position.
        ASSERT_NE(at, std::string::npos) << kind.table;
        // The statement ends at the first semicolon, so a semicolon inside a row's text would cut
        // the count short. With none at all, end is npos and the scan runs to the end of the text.
        auto end = sql.find(';', at);
        int rows = 0;
        // Steps from newline to newline, so what stands on the INSERT line itself is not counted,
        // and each row needs a line of its own.
        for (size_t p = sql.find("\n", at); p < end; p = sql.find("\n", p + 1)) {
            // Skips the indent, then looks for the bracket. "INSERT INTO hat VALUES" followed by
            // the lines "  (0, ...)," and "  (1, ...);" gives 2 rows.
            size_t q = sql.find_first_not_of(" \t", p + 1);
            if (q < end && sql[q] == '(') ++rows;
        }
        // With no rows the picture loop below would run zero times and pass.
        EXPECT_GT(rows, 0) << kind.table;
        for (const auto& [atlas, pattern] : kind.families) {
            Atlas a = readAtlas(atlas);
            // The IDs in the rows are not read: the count stands for indices 0 to rows - 1. With
            // 23 rows the last picture asked for is number 22, so IDs must start at 0 and have no
            // holes.
            for (int i = 0; i < rows; ++i)
                EXPECT_TRUE(a.frames.count(format(pattern, i))) << format(pattern, i);
        }
    }
}
