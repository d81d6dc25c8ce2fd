// Widgets as they are drawn: nine-slice sprites, progress bars, clipping, draw nodes, motion
// streaks and render textures, checked pixel by pixel and against small reference frames.

#include <cmath>

#include "WidgetTestSupport.h"
#include "engine/actions/ProgressFromTo.h"
#include "engine/actions/ProgressTo.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;
using picture_test::colourNear;
using namespace widget_test;

// Each test builds a small scene, draws one frame and reads it back cell by cell, with cell y
// counted upwards from the bottom. Pictures are registered under a name first, because sprites,
// bars and streaks then look them up by that name. Expected colours sit on both sides of a shape's
// edge, so a shape one cell too wide or too narrow fails. Tests with movement advance the harness
// by fixed frames before drawing, and some tests also compare the frame with a stored reference.
// Two helpers build the progress bars and the circles used as stencils.
class WidgetDrawTest : public WidgetTest {};

// --- nine-slice ---------------------------------------------------------------------------

// 6 × 6: 2 × 2 corners red, green (top), blue, yellow (bottom), white edges, magenta middle.
Texture* ninePicture() {
    // One-letter names let the table below be read as the picture itself, first row at the top.
    const Rgba R = kRed, G = kGreen, B = kBlue, Y = kYellow, W = kWhite, M = kMagenta;
    return picture({{R, R, W, W, G, G},
                    {R, R, W, W, G, G},
                    {W, W, M, M, W, W},
                    {W, W, M, M, W, W},
                    {B, B, W, W, Y, Y},
                    {B, B, W, W, Y, Y}},
                   "nine.png");
}

TEST_F(WidgetDrawTest, NineSliceKeepsCornersAndStretchesEdgesAndMiddle) {
    ninePicture();
    // The empty first rectangle selects the whole picture, which is why the size is 6 × 6 before
    // any resizing. The second marks the stretchable middle: it starts at 2 and is 2 wide, leaving
    // 2-pixel caps on each side.
    Scale9Sprite* panel = Scale9Sprite::create("nine.png", Rect(), Rect(2, 2, 2, 2));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(6, 6));
    // At (4, 4) this covers columns 4 to 43 and rows 4 to 23. Taking off the 2-cell caps leaves a
    // middle of 36 × 16, columns 6 to 41 and rows 6 to 21.
    panel->setPreferredSize(Size(40, 20));
    // With the anchor at zero the position names the bottom-left corner, so expected cells can be
    // worked out by plain addition.
    panel->setAnchorPoint(Vec2());
    panel->setPosition(Vec2(4, 4));
    m_scene->addChild(panel);
    drawFrame();
    // Corners stay 2 × 2: the top-left corner is red, the top-right green (y up).
    EXPECT_TRUE(colourNear(cell(4, 23), kRed));
    EXPECT_TRUE(colourNear(cell(5, 22), kRed));
    EXPECT_TRUE(colourNear(cell(6, 23), kWhite));
    EXPECT_TRUE(colourNear(cell(43, 23), kGreen));
    EXPECT_TRUE(colourNear(cell(41, 23), kWhite));
    EXPECT_TRUE(colourNear(cell(4, 4), kBlue));
    EXPECT_TRUE(colourNear(cell(43, 4), kYellow));
    EXPECT_TRUE(colourNear(cell(4, 6), kWhite));
    // The middle fills everything inside the caps.
    EXPECT_TRUE(colourNear(cell(6, 6), kMagenta));
    // Together with (6, 6) this pins the opposite corners of the middle, so a stretch that stops
    // one cell short is caught.
    EXPECT_TRUE(colourNear(cell(41, 21), kMagenta));
    EXPECT_TRUE(colourNear(cell(24, 14), kMagenta));
    // Column 44 is the first one past the panel, 4 + 40, and must still show the background.
    EXPECT_TRUE(colourNear(cell(44, 14), kGrey));
    EXPECT_TRUE(picture_test::matchesReference(*m_renderer, "widget_nine_slice"));
}

TEST_F(WidgetDrawTest, NineSliceSmallerThanItsCapsShrinksTheCaps) {
    ninePicture();
    Scale9Sprite* panel = Scale9Sprite::create(Rect(2, 2, 2, 2), "nine.png");
    // The caps need 2 + 2 cells each way but only 2 are there, so each cap is halved to 1 × 1. The
    // four corners then fill the panel, with no room left for edges or middle.
    panel->setContentSize(Size(2, 2));
    panel->setAnchorPoint(Vec2());
    panel->setPosition(Vec2(10, 10));
    m_scene->addChild(panel);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(10, 11), kRed));
    EXPECT_TRUE(colourNear(cell(11, 11), kGreen));
    EXPECT_TRUE(colourNear(cell(10, 10), kBlue));
    EXPECT_TRUE(colourNear(cell(11, 10), kYellow));
}

TEST_F(WidgetDrawTest, NineSliceFromARotatedAtlasFrame) {
    // The picture stored turned clockwise: its top-left (red) lands at the region's top-right.
    const Rgba R = kRed, G = kGreen, B = kBlue, Y = kYellow, W = kWhite, M = kMagenta;
    // Upright, the rows would read red-white-green, white-magenta-white, blue-white-yellow.
    // Turning that clockwise makes the old left column, read from bottom to top, the new first
    // row: blue, white, red.
    Texture* atlas = picture({{B, W, R}, {W, M, W}, {Y, W, G}}, "turned.png");
    // The flag after the region says that the frame is stored turned, so drawing has to turn it
    // back. The third pair of numbers is the upright size, and the last rectangle leaves one-pixel
    // caps.
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::create(atlas, Rect(0, 0, 3, 3), true, Vec2(), Size(3, 3)), Rect(1, 1, 1, 1));
    ASSERT_NE(panel, nullptr);
    // Width and height differ on purpose: if the turn swapped the axes, the panel would come out 5
    // × 9 and the corners at column 8 would be missing.
    panel->setContentSize(Size(9, 5));
    panel->setAnchorPoint(Vec2());
    m_scene->addChild(panel);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(0, 4), kRed));
    EXPECT_TRUE(colourNear(cell(8, 4), kGreen));
    EXPECT_TRUE(colourNear(cell(0, 0), kBlue));
    EXPECT_TRUE(colourNear(cell(8, 0), kYellow));
    // The middle spans columns 1 to 7 and rows 1 to 3, so (4, 2) is its centre.
    EXPECT_TRUE(colourNear(cell(4, 2), kMagenta));
}

TEST_F(WidgetDrawTest, NineSliceOfAMissingPictureIsNull) {
    // A picture that can't be loaded gives null rather than an empty panel, and is reported
    // exactly once.
    EXPECT_EQ(Scale9Sprite::create("no-such.png"), nullptr);
    EXPECT_EQ(logsMentioning("no-such.png"), 1);
}

// --- progress bars ------------------------------------------------------------------------

ProgressTimer* barOn(Node* parent, const Vec2& midpoint, const Vec2& rate, float percent,
                     const Vec2& position) {
    // The picture name is fixed, so a test must register its own "bar.png" before calling this.
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
    // The midpoint is the side that stays put while the bar grows. The change rate picks the axis
    // that follows the percentage: (1, 0) varies the width and keeps the full height, (0, 1) does
    // the reverse.
    bar->setMidpoint(midpoint);
    bar->setBarChangeRate(rate);
    bar->setPercentage(percent);
    bar->setAnchorPoint(Vec2());
    bar->setPosition(position);
    parent->addChild(bar);
    // Returned so that a caller can go on to scale the bar or change its percentage.
    return bar;
}

TEST_F(WidgetDrawTest, ProgressBarsFillFromEitherSide) {
    // The three horizontal bars are placed on separate rows, 40 to 45, 32 to 37 and 24 to 29,
    // because countInRow counts green across a whole row and would otherwise mix them.
    solid(40, 6, kGreen, "bar.png");
    // 25 % of 40 is 10 cells, columns 4 to 13, so column 14 is already background.
    barOn(m_scene, Vec2(0, 1), Vec2(1, 0), 25, Vec2(4, 40));  // from the left
    // The same 10 cells counted from the other end: columns 34 to 43, with 33 empty.
    barOn(m_scene, Vec2(1, 0), Vec2(1, 0), 25, Vec2(4, 32));  // from the right
    // Mirrored in x with midpoint (0, 0): the HUD's right-hand bar, filling from the right.
    ProgressTimer* mirrored = barOn(m_scene, Vec2(0, 0), Vec2(1, 0), 50, Vec2(44, 24));
    // The flip turns about x = 44, so the bar covers columns 4 to 43 and its local left side lies
    // on the right. Half of 40 fills columns 24 to 43.
    mirrored->setScaleX(-1);
    // Scaling by 0.2 narrows the bar to 8 cells, columns 46 to 53, so both vertical bars fit side
    // by side. Half of the height of 6 is 3 rows: 2, 3 and 4.
    barOn(m_scene, Vec2(0, 0), Vec2(0, 1), 50, Vec2(46, 2))->setScaleX(0.2f);  // from the bottom
    // Filled from the top, the same half takes rows 5 to 7 and leaves row 4 empty.
    barOn(m_scene, Vec2(0, 1), Vec2(0, 1), 50, Vec2(56, 2))->setScaleX(0.2f);  // from the top
    drawFrame();
    EXPECT_EQ(countInRow(42, kGreen), 10);
    EXPECT_TRUE(colourNear(cell(4, 42), kGreen));
    EXPECT_TRUE(colourNear(cell(14, 42), kGrey));
    EXPECT_EQ(countInRow(34, kGreen), 10);
    EXPECT_TRUE(colourNear(cell(43, 34), kGreen));
    EXPECT_TRUE(colourNear(cell(33, 34), kGrey));
    EXPECT_EQ(countInRow(26, kGreen), 20);
    EXPECT_TRUE(colourNear(cell(43, 26), kGreen));
    EXPECT_TRUE(colourNear(cell(23, 26), kGrey));
    EXPECT_TRUE(colourNear(cell(50, 2), kGreen));
    EXPECT_TRUE(colourNear(cell(50, 4), kGreen));
    EXPECT_TRUE(colourNear(cell(50, 5), kGrey));
    EXPECT_TRUE(colourNear(cell(58, 7), kGreen));
    EXPECT_TRUE(colourNear(cell(58, 5), kGreen));
    EXPECT_TRUE(colourNear(cell(58, 4), kGrey));
    EXPECT_TRUE(picture_test::matchesReference(*m_renderer, "widget_progress_bars"));
}

TEST_F(WidgetDrawTest, ProgressPercentageSetsTheDrawnWidth) {
    solid(40, 6, kGreen, "bar.png");
    ProgressTimer* bar = barOn(m_scene, Vec2(0, 1), Vec2(1, 0), 0, Vec2(0, 20));
    struct Case {
        float percent;
        int width;
    };
    // The last two cases lie outside 0 to 100 and must draw as a full and an empty bar. One bar is
    // reused throughout, so the width is also shown to shrink again after growing.
    for (Case c : {Case{0, 0}, Case{10, 4}, Case{50, 20}, Case{100, 40}, Case{150, 40}, Case{-5, 0}}) {
        bar->setPercentage(c.percent);
        drawFrame();
        EXPECT_EQ(countInRow(22, kGreen), c.width) << c.percent << " %";
        // The rectangle the bar reports has to agree with the pixels, not just with the
        // percentage.
        EXPECT_FLOAT_EQ(bar->barRect().size.width, static_cast<float>(c.width)) << c.percent << " %";
    }
}

TEST_F(WidgetDrawTest, ProgressBarShowsTheMatchingPartOfItsPicture) {
    // Left half red, right half blue: filling from the right shows blue first.
    std::vector<Rgba> row(20, kRed);
    std::fill(row.begin() + 10, row.end(), kBlue);
    // Two equal rows make a picture of 20 × 2, so row 10 of the frame crosses the bar.
    picture({row, row}, "bar.png");
    barOn(m_scene, Vec2(1, 0), Vec2(1, 0), 30, Vec2(0, 10));
    drawFrame();
    // 30 % of 20 is 6 columns, 14 to 19, which lie wholly in the blue half. If the picture were
    // squeezed into the bar instead of cropped, half of those columns would be red.
    EXPECT_EQ(countInRow(10, kBlue), 6);
    EXPECT_EQ(countInRow(10, kRed), 0);
    EXPECT_TRUE(colourNear(cell(14, 10), kBlue));
}

TEST_F(WidgetDrawTest, ProgressActionsMoveThePercentageOverTheirDuration) {
    solid(40, 6, kGreen, "bar.png");
    ProgressTimer* bar = barOn(m_scene, Vec2(0, 1), Vec2(1, 0), 20, Vec2(0, 20));
    // The action starts from the current 20, so it covers 60 points in 60 frames. After 30 frames
    // it stands near 50, and the tolerance allows for about one frame either way.
    bar->runAction(ProgressTo::create(1.0f, 80));
    m_harness->step(30);
    EXPECT_NEAR(bar->getPercentage(), 50, 1.5);
    // This makes 70 frames in total, 10 past the end, so the value must land on 80 exactly and
    // stay there.
    m_harness->step(40);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
    // Reversing 100 to 0 gives 0 to 100. Unlike ProgressTo it ignores the current 80, so the first
    // frame drops the bar close to 0; at 100 points in 30 frames it has gained only about 3.
    bar->runAction(ProgressFromTo::create(0.5f, 100, 0)->reverse());
    m_harness->step(1);
    EXPECT_LT(bar->getPercentage(), 10);
    m_harness->step(40);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST_F(WidgetDrawTest, ProgressTimerWithoutSpriteIsNull) {
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

// --- clipping -----------------------------------------------------------------------------

DrawNode* circle(const Vec2& centre, float radius, const Color4F& colour) {
    DrawNode* node = DrawNode::create();
    std::vector<Vec2> points;
    for (int i = 0; i < 100; ++i) {
        // The step is 2π / 100, so 100 points go round once without repeating the first.
        float a = static_cast<float>(i) * 0.0628318530f;
        points.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    // The border width is 0, so the outline adds nothing to the radius.
    node->drawPolygon(points, colour, 0, colour);
    return node;
}

// The tutorial's overlay: a dark layer over everything except a circle drawn in a transparent
// colour into the stencil.
TEST_F(WidgetDrawTest, InvertedPolygonStencilCutsAHoleInADimLayer) {
    m_scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    ClippingNode* clip = ClippingNode::create();
    clip->setInverted(true);
    // A threshold above 1 turns the alpha test off: whatever the stencil draws counts, even at
    // alpha 0. With a threshold such as 0.5 this transparent circle would cut no hole.
    clip->setAlphaThreshold(1000.5f);
    clip->addChild(LayerColor::create(Color4B(0, 0, 0, 190)));
    // The circle hangs below a plain node, so the stencil's children have to be drawn into the
    // mask as well.
    Node* stencil = Node::create();
    stencil->addChild(circle(Vec2(32, 24), 12, Color4F(0, 0, 0, 0)));
    clip->setStencil(stencil);
    m_scene->addChild(clip, 1);
    drawFrame();
    EXPECT_EQ(clip->lastMethod(), ClippingNode::Method::Mask);
    // Black at alpha 190 over white leaves 255 - 190 = 65.
    const Rgba dimmed{65, 65, 65, 255};
    EXPECT_TRUE(colourNear(cell(32, 24), kWhite));
    // Column 40 is about 8 units from the centre and row 33 about 9, both within the radius of 12.
    // The dimmed cells at 46 and at row 40 are more than 14 away.
    EXPECT_TRUE(colourNear(cell(40, 24), kWhite));
    EXPECT_TRUE(colourNear(cell(32, 33), kWhite));
    EXPECT_TRUE(colourNear(cell(1, 1), dimmed));
    EXPECT_TRUE(colourNear(cell(32, 40), dimmed));
    EXPECT_TRUE(colourNear(cell(46, 24), dimmed));
    EXPECT_TRUE(picture_test::matchesReference(*m_renderer, "widget_inverted_clip", 4, 0));
}

// Only the stencil's box is drawn apart; the dim layer around it must meet it without a seam,
// also when design units are not whole pixels.
TEST_F(WidgetDrawTest, InvertedHoleLeavesNoSeamAtAnyScale) {
    // The first three sizes share a 4:3 shape and the last does not, so the x and y scales can't
    // agree in every round.
    for (Size pixels : {Size(64, 48), Size(128, 96), Size(100, 75), Size(173, 101)}) {
        m_renderer =
            SdlRenderer::createOffscreen(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
        // Each round has a new renderer, so the design size must be set again before anything is
        // drawn.
        m_renderer->setDesignSize(Size(kDesignWidth, kDesignHeight));
        // Without this the previous round's clip, at z-order 1, would dim the new white layer a
        // second time, to about 17 instead of 65.
        m_scene->removeAllChildren();
        m_scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
        ClippingNode* clip = ClippingNode::create();
        clip->setInverted(true);
        clip->setAlphaThreshold(1000.5f);
        clip->addChild(LayerColor::create(Color4B(0, 0, 0, 190)));
        // The fractional centre and radius put the edges of the stencil's box between pixels,
        // where a seam would be easiest to open.
        clip->setStencil(circle(Vec2(20.3f, 30.7f), 9.4f, Color4F(0, 0, 0, 0)));
        m_scene->addChild(clip, 1);
        drawFrame();
        float sx = pixels.width / kDesignWidth, sy = pixels.height / kDesignHeight;
        int bright = 0, dark = 0, wrong = 0;
        for (int y = 0; y < m_frame->h; ++y) {
            for (int x = 0; x < m_frame->w; ++x) {
                // Take the middle of the pixel and turn it back into design units. Surface rows
                // run downwards while design y runs upwards, hence the subtraction.
                Vec2 design((static_cast<float>(x) + 0.5f) / sx,
                            kDesignHeight - (static_cast<float>(y) + 0.5f) / sy);
                float distance = design.distance(Vec2(20.3f, 30.7f));
                int level = picture_test::pixelOf(m_frame, x, y).r;
                // A ring one unit wide on either side of the edge, from 8.4 to 10.4, belongs to
                // neither group because its pixels may be blended.
                bool inside = distance<9.4f - 1.0f, outside = distance> 9.4f + 1.0f;
                if (inside) level > 250 ? ++bright : ++wrong;
                // A gap in the dim layer would read brighter than 65 and an overlap darker, so
                // either kind of seam is counted as wrong.
                if (outside) std::abs(level - 65) <= 3 ? ++dark : ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << pixels.width << "x" << pixels.height;
        // Zero wrong pixels would prove nothing if no pixel had been classified, so both groups
        // must be filled.
        EXPECT_GT(bright, 0);
        EXPECT_GT(dark, bright);
    }
}

TEST_F(WidgetDrawTest, StencilPartlyOffTheFrameStillClips) {
    // The centre lies beyond the top right of the frame, so only the lower left part of the circle
    // is visible as a hole.
    ClippingNode* hole = ClippingNode::create(circle(Vec2(70, 50), 10, Color4F(1, 1, 1, 1)));
    hole->setInverted(true);
    hole->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    m_scene->addChild(hole);
    // Centred on the frame's origin, so only a quarter of this circle can be seen. It is added
    // second and paints red over the blue of the first clip.
    ClippingNode* clip = ClippingNode::create(circle(Vec2(0, 0), 10, Color4F(1, 1, 1, 1)));
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    m_scene->addChild(clip);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(2, 2), kRed));
    EXPECT_TRUE(colourNear(cell(12, 2), kBlue));
    EXPECT_TRUE(colourNear(cell(30, 30), kBlue));
    // About 7.4 units from (70, 50), hence in the hole; column 56 in the same row is more than 13
    // away and keeps its blue.
    EXPECT_TRUE(colourNear(cell(63, 46), kGrey));
    EXPECT_TRUE(colourNear(cell(56, 46), kBlue));
}

TEST_F(WidgetDrawTest, PolygonStencilShowsItsContentOnlyInside) {
    ClippingNode* clip = ClippingNode::create(circle(Vec2(20, 20), 8, Color4F(1, 1, 1, 1)));
    // The content covers the whole frame, so background left outside the circle can only come from
    // the clipping.
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    m_scene->addChild(clip);
    drawFrame();
    EXPECT_EQ(clip->lastMethod(), ClippingNode::Method::Mask);
    EXPECT_TRUE(colourNear(cell(20, 20), kRed));
    EXPECT_TRUE(colourNear(cell(26, 20), kRed));
    EXPECT_TRUE(colourNear(cell(30, 20), kGrey));
    EXPECT_TRUE(colourNear(cell(20, 30), kGrey));
    EXPECT_TRUE(colourNear(cell(50, 40), kGrey));
}

TEST_F(WidgetDrawTest, RectangleStencilClipsWithAClipRect) {
    DrawNode* box = DrawNode::create();
    box->drawPolygon({Vec2(0, 0), Vec2(10, 0), Vec2(10, 8), Vec2(0, 8)}, Color4F(1, 1, 1, 1), 0, Color4F());
    box->setPosition(Vec2(5, 6));  // the stencil moves with its own transform
    ClippingNode* clip = ClippingNode::create(box);
    // The clip's own offset adds to the stencil's: (10, 10) + (5, 6) puts the box at (15, 16),
    // covering columns 15 to 24 and rows 16 to 23.
    clip->setPosition(Vec2(10, 10));
    // The content is 40 × 40 from (10, 10), so it reaches past the box on each side and every edge
    // is really cut.
    Sprite* content = Sprite::createWithTexture(solid(40, 40, kBlue, "blue.png"));
    content->setAnchorPoint(Vec2());
    clip->addChild(content);
    m_scene->addChild(clip);
    drawFrame();
    // An upright rectangle can be clipped directly, without the mask that the circles need.
    EXPECT_EQ(clip->lastMethod(), ClippingNode::Method::ClipRect);
    EXPECT_TRUE(colourNear(cell(15, 16), kBlue));
    EXPECT_TRUE(colourNear(cell(24, 23), kBlue));
    // This and the next three cells lie just outside the box, one for each side.
    EXPECT_TRUE(colourNear(cell(25, 20), kGrey));
    EXPECT_TRUE(colourNear(cell(14, 20), kGrey));
    EXPECT_TRUE(colourNear(cell(20, 24), kGrey));
    EXPECT_TRUE(colourNear(cell(20, 15), kGrey));
    // Touches are limited to the same area that is drawn, given in world units.
    EXPECT_EQ(clip->touchClipRectInWorld(), Rect(15, 16, 10, 8));
}

TEST_F(WidgetDrawTest, ClippingWithoutStencilDrawsItsChildrenWhole) {
    ClippingNode* clip = ClippingNode::create();
    // With no stencil set, nothing is hidden; the children are drawn as under a plain node.
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    m_scene->addChild(clip);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(1, 1), kRed));
    EXPECT_TRUE(colourNear(cell(60, 40), kRed));
}

TEST_F(WidgetDrawTest, AlphaThresholdBelowOneKeepsOnlyOpaqueEnoughStencilPixels) {
    // Two stencil squares: one at alpha 0.9, one at 0.2; threshold 0.5 keeps only the first.
    DrawNode* stencil = DrawNode::create();
    stencil->drawPolygon({Vec2(4, 4), Vec2(14, 4), Vec2(14, 14), Vec2(4, 14)}, Color4F(1, 1, 1, 0.9f), 0,
                         Color4F());
    stencil->drawPolygon({Vec2(30, 4), Vec2(40, 4), Vec2(40, 14), Vec2(30, 14)}, Color4F(1, 1, 1, 0.2f), 0,
                         Color4F());
    ClippingNode* clip = ClippingNode::create(stencil);
    // Both squares are white and equal in size, so only their alpha can decide which one lets the
    // content through.
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    m_scene->addChild(clip);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(8, 8), kBlue));
    EXPECT_TRUE(colourNear(cell(34, 8), kGrey));
    EXPECT_TRUE(colourNear(cell(20, 30), kGrey));
}

// --- draw node ----------------------------------------------------------------------------

TEST_F(WidgetDrawTest, DrawNodeDrawsPolygonsWithBordersDotsAndSegmentsUntilCleared) {
    DrawNode* shapes = DrawNode::create();
    // The border of width 2 straddles the outline, one unit to each side, so the fill starts one
    // unit further in.
    shapes->drawPolygon({Vec2(4, 4), Vec2(20, 4), Vec2(20, 20), Vec2(4, 20)}, Color4F(1, 0, 0, 1), 2,
                        Color4F(0, 0, 1, 1));
    shapes->drawDot(Vec2(40, 12), 5, Color4F(0, 1, 0, 1));
    shapes->drawSegment(Vec2(30, 36), Vec2(58, 36), 2, Color4F(1, 1, 0, 1));
    m_scene->addChild(shapes);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(12, 12), kRed));
    EXPECT_TRUE(colourNear(cell(12, 20), kBlue));  // border centred on the top edge
    EXPECT_TRUE(colourNear(cell(4, 12), kBlue));
    EXPECT_TRUE(colourNear(cell(40, 12), kGreen));
    EXPECT_TRUE(colourNear(cell(43, 12), kGreen));
    // The middle of this cell is 6.5 from the dot's centre, past the radius of 5; cell 43 is at
    // 3.5.
    EXPECT_TRUE(colourNear(cell(46, 12), kGrey));
    EXPECT_TRUE(colourNear(cell(44, 36), kYellow));
    EXPECT_TRUE(colourNear(cell(29, 36), kYellow));  // round ends past the segment's ends
    EXPECT_TRUE(colourNear(cell(58, 36), kYellow));
    // The segment's 2 is a radius, so the line covers rows 34 to 37 and row 39 stays clear.
    EXPECT_TRUE(colourNear(cell(44, 39), kGrey));
    // Shapes pile up in the node over successive calls and are drawn again each frame until they
    // are cleared.
    shapes->clear();
    drawFrame();
    EXPECT_TRUE(colourNear(cell(12, 12), kGrey));
    EXPECT_TRUE(colourNear(cell(40, 12), kGrey));
}

// --- motion streak ------------------------------------------------------------------------

TEST_F(WidgetDrawTest, StreakTrailsItsPathAndFadesOut) {
    solid(4, 4, kWhite, "streak.png");
    m_scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    MotionStreak* streak = MotionStreak::create(0.5f, 4, 6, Color3B(255, 255, 255), "streak.png");
    // Added onto a black layer, the streak's brightness can be read straight from the pixel.
    streak->setBlendFunc(BlendFunc::ADDITIVE);
    streak->setPosition(Vec2(6, 24));
    m_scene->addChild(streak, 1);
    // One frame at the starting place, so that the trail begins at x = 6 and not at the first
    // move.
    m_harness->step();
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 5 reach x = 56 in about 0.17 s. That is well inside the fade time of 0.5 s,
        // so even the oldest part is still faintly there.
        streak->setPosition(Vec2(6 + 5.0f * static_cast<float>(i), 24));
        m_harness->step();
    }
    drawFrame();
    // Bright at the head, fading towards the tail, nothing above or below the stroke.
    Rgba head = cell(54, 24), middle = cell(30, 24), tail = cell(9, 24);
    EXPECT_GT(head.r, 200);
    EXPECT_GT(head.r, middle.r);
    EXPECT_GT(middle.r, tail.r);
    EXPECT_GT(middle.r, 40);
    // The stroke is 6 wide around y = 24, rows 21 to 26, so rows 28 and 20 must be untouched.
    EXPECT_TRUE(colourNear(cell(30, 28), kBlack));
    EXPECT_TRUE(colourNear(cell(30, 20), kBlack));
    EXPECT_TRUE(picture_test::matchesReference(*m_renderer, "widget_streak", 4, 0));
    // Standing still past the fade time leaves nothing to draw.
    m_harness->stepSeconds(0.6f);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(30, 24), kBlack));
    EXPECT_TRUE(colourNear(cell(54, 24), kBlack));
    // One point may remain where the streak rests, but a ribbon needs two.
    EXPECT_LE(streak->pointCount(), 1u);
}

TEST_F(WidgetDrawTest, StreakResetDrawsNoRibbonFromTheOldPlace) {
    solid(4, 4, kWhite, "streak.png");
    m_scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    // The fade time of 1 s is far longer than the few frames stepped here, so the old ribbon can
    // vanish only through the reset, not through age.
    MotionStreak* streak = MotionStreak::create(1.0f, 2, 4, Color3B(255, 255, 255), "streak.png");
    streak->setPosition(Vec2(4, 10));
    m_scene->addChild(streak, 1);
    m_harness->step();
    streak->setPosition(Vec2(20, 10));
    m_harness->step();
    streak->setPosition(Vec2(40, 40));
    // No frame is stepped between the jump and the reset, so the streak never gets to join the old
    // place to the new one.
    streak->reset();
    drawFrame();
    // (30, 25) is halfway between (20, 10) and (40, 40), where a joining ribbon would pass.
    EXPECT_TRUE(colourNear(cell(30, 25), kBlack));
    m_harness->step();
    streak->setPosition(Vec2(50, 40));
    m_harness->step();
    drawFrame();
    EXPECT_TRUE(colourNear(cell(30, 25), kBlack));
    EXPECT_TRUE(colourNear(cell(12, 10), kBlack));  // the old ribbon is gone
    // Halfway along the new stretch from 40 to 50: the streak goes on working after a reset.
    EXPECT_GT(cell(45, 40).r, 100);
}

TEST_F(WidgetDrawTest, StreakPointsOlderThanTheFadeTimeAreDropped) {
    MotionStreak* streak = MotionStreak::create(0.25f, 1, 4, Color3B(255, 255, 255), nullptr);
    m_scene->addChild(streak);
    // 30 frames are twice the fade time, so old points have been dropping out for a while when the
    // count is taken.
    for (int i = 0; i < 30; ++i) {
        streak->setPosition(Vec2(static_cast<float>(i) * 2, 0));
        m_harness->step();
    }
    // 0.25 s is 15 frames; one point a frame.
    EXPECT_GE(streak->pointCount(), 14u);
    EXPECT_LE(streak->pointCount(), 16u);
}

// --- render texture -----------------------------------------------------------------------

TEST_F(WidgetDrawTest, RenderTextureCapturesANodeAsAPicture) {
    RenderTexture* canvas = RenderTexture::create(16, 8);
    ASSERT_NE(canvas, nullptr);
    DrawNode* shapes = DrawNode::create();
    // Red fills the left half. The blue takes only the lower half of the right side, so the
    // quarter above it stays empty and shows which way up the picture is.
    shapes->drawPolygon({Vec2(0, 0), Vec2(8, 0), Vec2(8, 8), Vec2(0, 8)}, Color4F(1, 0, 0, 1), 0, Color4F());
    shapes->drawPolygon({Vec2(8, 0), Vec2(16, 0), Vec2(16, 4), Vec2(8, 4)}, Color4F(0, 0, 1, 0.5f), 0,
                        Color4F());
    canvas->beginWithClear(0, 0, 0, 0);
    // The node has no parent and is drawn by hand, with the canvas's own renderer, no transform,
    // full opacity and no tint. It must happen between begin and end to land in the texture.
    shapes->visit(canvas->renderer(), AffineTransform::identity(), 255, Color3B::WHITE);
    canvas->end();
    Texture* texture = canvas->getTexture();
    // Straight alpha, rows top to bottom: the half-transparent blue is at the bottom right.
    EXPECT_EQ(texture->pixelAt(2, 2), 0xff0000ffu);
    EXPECT_EQ(texture->pixelAt(12, 1), 0u);
    uint32_t blue = texture->pixelAt(12, 6);
    EXPECT_NEAR(static_cast<int>(blue & 0xff), 128, 1);
    // Blue stays at 255 although alpha is only 128; with premultiplied colour it would be about
    // 128 too.
    EXPECT_NEAR(static_cast<int>((blue >> 8) & 0xff), 255, 1);

    // Shown through its sprite, centred on the node.
    canvas->setPosition(Vec2(32, 24));
    m_scene->addChild(canvas);
    drawFrame();
    EXPECT_TRUE(colourNear(cell(25, 24), kRed));
    EXPECT_TRUE(colourNear(cell(37, 26), kGrey));
    // Half blue and half background: the grey contributes 64 to each channel, and blue adds about
    // 127 to reach 191.
    EXPECT_TRUE(colourNear(cell(37, 21), Rgba{64, 64, 191, 255}, 3));
    std::string saved = ::testing::TempDir() + "render_texture.png";
    EXPECT_TRUE(canvas->saveToFile(saved));
    canvas->clear(0, 1, 0, 1);
    // The texture pointer fetched earlier sees the new colour, so clearing changes the same
    // texture in place.
    EXPECT_EQ(texture->pixelAt(2, 2), 0x00ff00ffu);
}

TEST_F(WidgetDrawTest, RenderTextureOfNoSizeIsNull) {
    // A zero width alone is enough to be refused, with one log entry.
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(logsMentioning("RenderTexture: bad size"), 1);
}

}  // namespace
