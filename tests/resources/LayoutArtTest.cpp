// Pictures measured against the places the screens give them: where an anchor lands on a picture,
// whether a row of numbers has room beside its caption, whether notice lines fit the narrowest screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>

#include "ArtSupport.h"

using namespace art_test;

namespace {

// The opaque part of a picture, in pixels from its top left; empty (w = 0) when fully transparent.
Rect opaqueBox(const Pixels& p, int threshold = 128) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            if (p.at(x, y) < threshold) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Advance widths of a bitmap font by code point.
std::map<unsigned, int> fontAdvances(const std::string& path) {
    std::map<unsigned, int> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("char ", 0) == 0)
            out[static_cast<unsigned>(fieldInt(line, "id"))] = fieldInt(line, "xadvance");
    }
    return out;
}

int lineWidth(const std::map<unsigned, int>& advances, const std::string& text) {
    int width = 0;
    for (unsigned cp : codepoints(text)) {
        auto it = advances.find(cp);
        width += it == advances.end() ? 0 : it->second;
    }
    return width;
}

}  // namespace

// The pad anchors the move buttons at (0.5, 0.21) and expects the button's centre there, level with
// jump and swing, and the tutorial opens its circle round that point.
TEST(LayoutArt, TheMoveButtonsCircleIsCentredOnTheirAnchor) {
    for (const char* frame : {"btn_move.png", "btn_move_clicked.png"}) {
        Pixels p = frameAlpha("gamelayer/gamelayer", frame);
        ASSERT_GT(p.w, 0) << frame;
        Rect box = opaqueBox(p);
        const double cx = box.x + box.w / 2.0, cyFromBottom = p.h - (box.y + box.h / 2.0);
        EXPECT_NEAR(cx, 0.5 * p.w, 2.0) << frame;
        EXPECT_NEAR(cyFromBottom, 0.21 * p.h, 4.0) << frame;
    }
}

// The hint is put on the button's centre by its own centre: the fingertip must be there, the hand below.
TEST(LayoutArt, TheTutorialFingerPointsWithItsTipAtThePicturesCentre) {
    for (int frame = 0; frame <= 1; ++frame) {
        Pixels p = frameAlpha("gamelayer/smallanims", format("touch%04d.png", frame));
        ASSERT_GT(p.w, 0) << frame;
        const int cx = p.w / 2, cy = p.h / 2;
        EXPECT_GT(p.at(cx, cy + 14), 200) << "the finger just below the centre in frame " << frame;
        // Above the tip only the pressed frame's ring may show, never the hand.
        Rect box = opaqueBox(p);
        EXPECT_GE(box.y, cy - 20) << "nothing of the hand above the tip in frame " << frame;
        int handBelow = 0;
        for (int x = 0; x < p.w; ++x) handBelow += p.at(x, cy + 70) > 200;
        EXPECT_GT(handBelow, 30) << "the palm hangs below the tip in frame " << frame;
    }
}

// The splash stacks the notices at the bottom centre, the health advice at scale 0.8 and the other
// lines at 0.5; each must fit the narrowest design width inside the splash frame's border.
TEST(LayoutArt, EveryNoticeLineFitsTheNarrowestScreenInsideTheFrame) {
    const auto advances = fontAdvances(resDir() + "/readyFont/advicefont.fnt");
    ASSERT_FALSE(advances.empty());
    const double room = 960 - 2 * 40;  // the frame's border and rounded corners take 40 on each side
    for (const char* lang : {"en", "cn"}) {
        auto strings = readStrings(assetsDir() + "/strings/" + lang + "_strings.xml");
        struct Line {
            const char* key;
            double scale;
        };
        for (const Line& line :
             {Line{"HealthAdvice1", 0.8}, Line{"HealthAdvice2", 0.8}, Line{"PublishingServiceUnit", 0.5},
              Line{"GameCopyrightOwner", 0.5}, Line{"ProductRecordNumber", 0.5}, Line{"ApprovalNumber", 0.5},
              Line{"PublicationNumber", 0.5}}) {
            ASSERT_FALSE(strings[line.key].empty()) << lang << " " << line.key;
            EXPECT_LE(lineWidth(advances, strings[line.key]) * line.scale, room) << lang << " " << line.key;
        }
    }
}

// On each top panel the caption sits at 27 % of the panel's width and the score follows 5 units after
// it in 14-unit digits; the centre board covers the panel's inner end by half its width. A match
// passes 10,000 points, so five digits must end before the board.
TEST(LayoutArt, TheScoreCaptionLeavesRoomForFiveDigitsBeforeTheScoreboard) {
    Atlas atlas = readAtlas("gamelayer/gamelayer");
    const Rect panel = atlas.frames["scoreboardl.png"], board = atlas.frames["scoreboardbg.png"];
    ASSERT_GT(panel.w, 0);
    ASSERT_GT(board.w, 0);
    for (const char* caption :
         {"gamescorel.png", "gamescorel_cn.png", "gamescorer.png", "gamescorer_cn.png"}) {
        const Rect c = atlas.frames[caption];
        ASSERT_GT(c.w, 0) << caption;
        const double digitsEnd = panel.w * 0.27 + c.w + 5 + 5 * 14;
        EXPECT_LE(digitsEnd, panel.w - board.w / 2.0 - 2) << caption;
    }
}

// The preview puts the shoes' picture 65 below its centre and the stand, on the role panel, at
// listH / 2 - taiH - 80 from the panel's bottom, the preview's centre being the panel's middle:
// the soles must rest on the stand's top face, not float above it.
TEST(LayoutArt, ThePreviewsSolesRestOnTheStand) {
    const Rect panel = readAtlas("equiplayer/equiplayer").frames["equiplistbg.png"];
    ASSERT_GT(panel.h, 0);
    Pixels stand = frameAlpha("equiplayer/equiplayer", "tai.png");
    ASSERT_GT(stand.w, 0);
    const double standCentre = panel.h / 2.0 - stand.h - 80 - panel.h / 2.0;  // from the preview's centre
    const double standTop = standCentre + stand.h / 2.0 - opaqueBox(stand).y;
    for (int item : {0, 3, 7, 12, 22}) {
        Pixels shoes = frameAlpha("equiplayer/showitems", format("s%04d.png", item));
        ASSERT_GT(shoes.w, 0) << item;
        Rect box = opaqueBox(shoes);
        const double sole = -65 + shoes.h / 2.0 - (box.y + box.h);
        EXPECT_LE(sole, standTop) << "shoes " << item << " float above the stand";
        EXPECT_GE(sole, standTop - 18) << "shoes " << item << " sink through the stand's top face";
    }
}
