#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "RenderTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Rect;
using engine::SdlRenderer;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using picture_test::colourNear;
using picture_test::pixelOf;
using picture_test::Rgba;

namespace {

// A solid rectangle in its own space, for blending and clipping scenes.
class SolidNode : public Node {
public:
    // init() runs after construction, then autorelease() hands the first reference to the pool, so
    // a caller that wants to keep the node has to add it to a parent or retain it before the pool
    // is cleared.
    static SolidNode* create(const Rect& rect, const Color4B& colour, const BlendFunc& blend) {
        auto* node = new SolidNode(rect, colour, blend);
        node->init();
        node->autorelease();
        return node;
    }
    // Ignores the inherited opacity and tint: a parent's fade or colour does not reach this shape,
    // so its alpha has to be part of its own colour.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, uint8_t,
              const Color3B&) override {
        renderer.drawSolidRect(m_rect, transform, m_colour, m_blend);
    }

private:
    SolidNode(const Rect& rect, const Color4B& colour, const BlendFunc& blend)
        : m_rect(rect), m_colour(colour), m_blend(blend) {}
    Rect m_rect;
    Color4B m_colour;
    BlendFunc m_blend;
};

// Clips its subtree to a world rectangle.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& worldRect) {
        auto* node = new ClipNode(worldRect);
        node->init();
        node->autorelease();
        return node;
    }
    // Wraps the inherited visit so that the subtree is drawn between push and pop. Without the
    // matching pop, whatever is drawn after this subtree would stay clipped. The rectangle is
    // passed on without parentTransform, so moving or turning the node does not move its clip.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, uint8_t opacity,
               const Color3B& colour) override {
        renderer.pushClipRect(m_rect);
        Node::visit(renderer, parentTransform, opacity, colour);
        renderer.popClipRect();
    }

private:
    explicit ClipNode(const Rect& worldRect) : m_rect(worldRect) {}
    Rect m_rect;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kYellow{255, 255, 0, 255};

// Holds the scene root, the renderer and the latest frame of a test. The base SetUp() comes first
// because it sets the search path on which the atlas is found; the base TearDown() comes last, so
// the root reference and the renderer are given up before the caches are destroyed.
class RenderTest : public picture_test::PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));
        m_root = Node::create();
        // The root has no parent to hold it, so the fixture takes a reference of its own. Without
        // it, clearing the autorelease pool in the middle of a test, as the upload test does,
        // could destroy the root.
        m_root->retain();
    }
    void TearDown() override {
        m_root->release();
        m_renderer.reset();
        if (m_frame) SDL_FreeSurface(m_frame);
        PictureTest::TearDown();
    }

    // An offscreen target of `pixels` showing the design area `design`.
    SdlRenderer& target(int width, int height, const Size& design, const Color4B& clear) {
        // Destroys the renderer of an earlier call, so a reference returned by that call must not
        // be used any more. The scene under m_root stays as it is and can be drawn by the new
        // renderer.
        m_renderer = SdlRenderer::createOffscreen(width, height);
        m_renderer->setDesignSize(design);
        m_renderer->setClearColor(clear);
        return *m_renderer;
    }

    // The position is in the space of the parent, which is the root when none is given. The parent
    // holds the sprite, so callers can go on adjusting the returned pointer until they draw.
    Sprite* frameSprite(const char* name, const Vec2& position, Node* parent = nullptr) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        sprite->setPosition(position);
        (parent ? parent : m_root)->addChild(sprite);
        return sprite;
    }

    // Draws the root and reads the result back. The surface from readPixels() belongs to the
    // caller, so the previous one is freed here; pointers into an older m_frame are invalid after
    // this call.
    void drawFrame() {
        m_renderer->drawScene(m_root);
        if (m_frame) SDL_FreeSurface(m_frame);
        m_frame = m_renderer->readPixels();
    }

    // The colour drawn at a design point.
    Rgba at(float x, float y) const {
        // On a 160 x 90 target showing 80 x 60, design (6, 19) becomes x = 6 · 2 = 12 and y = (60
        // - 19) · 1.5 = 61.5, cut to row 61. Points must lie inside the target, as pixelOf()
        // checks no bounds: design y = 0 would already give row 90, one past the last.
        Vec2 p = m_renderer->designToPixel(Vec2(x, y));
        return pixelOf(m_frame, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Node* m_root = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    // Null until the first drawFrame(), so at() has to wait for that call.
    SDL_Surface* m_frame = nullptr;
};

// Design 80 x 60 stretched over 160 x 90 pixels: x and y scale differently under exact fit.
long peakMemoryKilobytes() {
    // The figure is a high-water mark for the whole process and never falls, so a difference of
    // two readings shows only growth beyond the highest use so far. Linux gives it in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// SDL's software renderer copies a quad that is a rectangle through a picture of the quad's
// size: 22,400 px square is two gigabytes, a particle 100,000 px across forty.
TEST_F(RenderTest, HugeQuadsAreCutToTheTargetAndStillCoverIt) {
    target(160, 90, Size(80, 60), Color4B(40, 40, 40, 255));
    const uint8_t blue[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    engine::Texture* texture = engine::Texture::createWithPixels(blue, 2, 2, "huge-blue");
    // Unturned, the quad is a rectangle on the target. Turned by 30 degrees, the unequal scales of
    // 2 and 1.5 pixels per design unit skew it into a parallelogram, so cutting is tested on both
    // shapes.
    for (float rotation : {0.0f, 30.0f}) {
        m_root->removeAllChildrenWithCleanup(true);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Vec2(40, 30));
        // Two texels · 5600 · 2 pixels per design unit make a quad 22,400 pixels wide on a target
        // of 160.
        sprite->setScale(5600);
        sprite->setRotation(rotation);
        m_root->addChild(sprite);
        // Read after the sprite is built, so that only the drawing and the read-back count towards
        // the limit of 256 MB.
        const long before = peakMemoryKilobytes();
        drawFrame();
        EXPECT_LT(peakMemoryKilobytes() - before, 256 * 1024) << "kilobytes more at the peak";
        // Points near the four corners and the centre: a quad cut too small, or cut wrongly when
        // turned, would show the grey clear colour at one of them.
        for (const Vec2& p : {Vec2(1, 1), Vec2(79, 59), Vec2(1, 59), Vec2(79, 1), Vec2(40, 30)}) {
            EXPECT_TRUE(colourNear(at(p.x, p.y), kBlue)) << rotation << " at " << p.x << "," << p.y;
        }
    }
}

// A target drawing the director's design area under show-all keeps the design's aspect: the
// picture sits centred with black bars, and nothing drawn past the design area reaches them.
TEST_F(RenderTest, ShowAllLeavesBlackBarsThatNothingDrawsInto) {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(80, 60, engine::ResolutionPolicy::ShowAll);
    struct Case {
        const char* shape;
        int width, height;
        Vec2 inside, barA, barB;  // target pixels
    };
    const Case cases[] = {
        {"pillarbox", 160, 60, Vec2(80, 30), Vec2(20, 30), Vec2(140, 30)},
        {"letterbox", 80, 120, Vec2(40, 60), Vec2(40, 10), Vec2(40, 110)},
    };
    const uint8_t blue[] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    engine::Texture* texture = engine::Texture::createWithPixels(blue, 2, 2, "show-all-blue");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        m_renderer = SdlRenderer::createOffscreen(c.width, c.height);
        m_renderer->setClearColor(Color4B(40, 40, 40, 255));
        m_root->removeAllChildrenWithCleanup(true);
        // Far larger than the design area, as a backdrop that overhangs the screen.
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(Vec2(40, 30));
        sprite->setScale(200);
        m_root->addChild(sprite);
        drawFrame();
        const Rect view = m_renderer->viewport();
        EXPECT_NEAR(view.size.width / view.size.height, 80.0f / 60.0f, 0.01f);
        EXPECT_TRUE(
            colourNear(pixelOf(m_frame, static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), kBlue));
        const Rgba black{0, 0, 0, 255};
        for (const Vec2& bar : {c.barA, c.barB}) {
            EXPECT_TRUE(colourNear(pixelOf(m_frame, static_cast<int>(bar.x), static_cast<int>(bar.y)), black))
                << bar.x << "," << bar.y;
        }
        // The design area's corners are its corners on the target, inside the bars.
        EXPECT_TRUE(colourNear(at(0.5f, 0.5f), kBlue));
        EXPECT_TRUE(colourNear(at(79.5f, 59.5f), kBlue));
    }
    director->setDesignResolutionSize(80, 60, engine::ResolutionPolicy::ExactFit);
}

// Places pictures with four differently coloured quarters (red top left, green top right, blue
// bottom left, white bottom right), so that a wrong turn, mirror or order of transforms changes
// the colour at a sampled point. The reference picture at the end covers what the points leave
// out.
TEST_F(RenderTest, TransformChainPlacesTurnsScalesAndMirrors) {
    const Rgba background{40, 40, 40, 255};
    target(160, 90, Size(80, 60), Color4B(40, 40, 40, 255));

    // Plain, scaled 2: 16 x 16 around (10, 15).
    frameSprite("quarters.png", Vec2(10, 15))->setScale(2);
    // Mirrored by scale x -1: the green quarter comes to the left.
    Sprite* mirrored = frameSprite("quarters.png", Vec2(30, 15));
    mirrored->setScaleX(-1);
    mirrored->setScaleY(2);
    // Turned 90° clockwise: the red top-left quarter moves to the top right.
    Sprite* turned = frameSprite("quarters.png", Vec2(50, 15));
    turned->setRotation(90);
    turned->setScale(2);
    // Nested: a turned, halved parent holding a child anchored at its corner and scaled 4.
    Node* parent = Node::create();
    // Scales multiply along the chain: 0.5 · 4 shows the child at twice its size, 16 x 16. The
    // parent's clockwise quarter turn sends the child's x axis down and its y axis to the right,
    // so from the corner at (60, 44) it covers x 60 to 76 and y 28 to 44.
    parent->setPosition(60, 44);
    parent->setRotation(90);
    parent->setScale(0.5f);
    m_root->addChild(parent);
    Sprite* child = frameSprite("quarters.png", Vec2(0, 0), parent);
    child->setAnchorPoint(Vec2(0, 0));
    child->setScale(4);
    // A frame stored turned in the atlas, shown flipped: its blue right half comes left.
    Sprite* arrow = frameSprite("arrow.png", Vec2(20, 45));
    arrow->setScale(2);
    arrow->setFlipX(true);
    // Trimmed frames sit at their offset inside their box, mirrored when flipped.
    frameSprite("trimmed.png", Vec2(40, 40))->setAnchorPoint(Vec2(0, 0));
    Sprite* trimmedFlipped = frameSprite("trimmed.png", Vec2(40, 50));
    trimmedFlipped->setAnchorPoint(Vec2(0, 0));
    trimmedFlipped->setFlipX(true);

    drawFrame();
    EXPECT_TRUE(colourNear(at(6, 19), kRed));
    EXPECT_TRUE(colourNear(at(14, 11), kWhite));
    EXPECT_TRUE(colourNear(at(28, 19), kGreen));
    EXPECT_TRUE(colourNear(at(32, 19), kRed));
    EXPECT_TRUE(colourNear(at(54, 19), kRed));
    EXPECT_TRUE(colourNear(at(46, 19), kBlue));
    // Red, the child's top left, ends up at the top right of that square (x 68 to 76, y 36 to 44),
    // and blue, its bottom left, at the top left.
    EXPECT_TRUE(colourNear(at(72, 40), kRed));
    EXPECT_TRUE(colourNear(at(64, 40), kBlue));
    EXPECT_TRUE(colourNear(at(16, 45), kBlue));
    EXPECT_TRUE(colourNear(at(24, 45), kGreen));
    // The plain trimmed frame has its picture towards the right of its box and empty space at the
    // left; in the flipped one below, the two change places. Flipping the picture without its
    // offset would fail here.
    EXPECT_TRUE(colourNear(at(47, 43), kYellow));
    EXPECT_TRUE(colourNear(at(42, 43), background));
    EXPECT_TRUE(colourNear(at(43, 53), kYellow));
    EXPECT_TRUE(colourNear(at(47, 53), background));
    EXPECT_TRUE(picture_test::matchesReference(*m_renderer, "transform_chain"));
}

// Sums are taken per channel and stop at 255, over a clear colour of 60, so that additive results
// differ from plain drawing in the channels that red does not touch. One design unit is one pixel
// here.
TEST_F(RenderTest, AdditiveBlendAddsTheSourceScaledByItsAlpha) {
    SdlRenderer& renderer = target(64, 32, Size(64, 32), Color4B(60, 60, 60, 255));
    EXPECT_TRUE(renderer.supportsAdditiveBlend());
    // Top row: normal red, additive red, additive red under an additive green bar.
    frameSprite("red.png", Vec2(8, 24));
    frameSprite("red.png", Vec2(24, 24))->setBlendFunc(BlendFunc::ADDITIVE);
    frameSprite("red.png", Vec2(40, 24))->setBlendFunc(BlendFunc::ADDITIVE);
    // The bar spans x 36 to 52 and is drawn over the third sprite, but reaches beyond it, so that
    // point (48, 24) shows it on the bare background.
    m_root->addChild(SolidNode::create(Rect(36, 20, 16, 8), Color4B(0, 100, 0, 255), BlendFunc::ADDITIVE));
    // Bottom row: both at half opacity.
    Sprite* halfNormal = frameSprite("red.png", Vec2(8, 8));
    halfNormal->setOpacity(128);
    Sprite* halfAdditive = frameSprite("red.png", Vec2(24, 8));
    halfAdditive->setOpacity(128);
    halfAdditive->setBlendFunc(BlendFunc::ADDITIVE);

    drawFrame();
    EXPECT_TRUE(colourNear(at(8, 24), kRed));
    // Red: 60 + 255 stops at 255; green and blue keep their 60. The next point adds the bar's 100
    // to green, giving 160.
    EXPECT_TRUE(colourNear(at(24, 24), Rgba{255, 60, 60, 255}));
    EXPECT_TRUE(colourNear(at(40, 24), Rgba{255, 160, 60, 255}));
    EXPECT_TRUE(colourNear(at(48, 24), Rgba{60, 160, 60, 255}));
    // Normal blending at opacity 128: red is 255 · 128/255 + 60 · 127/255, about 158, and the
    // other channels keep 60 · 127/255, about 30.
    EXPECT_TRUE(colourNear(at(8, 8), Rgba{158, 30, 30, 255}));
    // Additive blending keeps the whole background: 60 + 128 = 188 in red, 60 elsewhere. A source
    // not scaled by its opacity would give 255.
    EXPECT_TRUE(colourNear(at(24, 8), Rgba{188, 60, 60, 255}));
    EXPECT_TRUE(picture_test::matchesReference(renderer, "additive_blend"));
}

TEST_F(RenderTest, GreyProgramDrawsLuminanceAndSwitchesBack) {
    SdlRenderer& renderer = target(64, 32, Size(32, 16), Color4B(0, 0, 0, 255));
    frameSprite("quarters.png", Vec2(8, 8));
    Sprite* grey = frameSprite("quarters.png", Vec2(24, 8));
    engine::ShaderCache* shaders = engine::ShaderCache::getInstance();
    // Both sprites use the same frame and differ only in their program, so the coloured one beside
    // it shows that the grey program does not leak into other draws.
    grey->setShaderProgram(shaders->programForKey(engine::kShaderPositionTextureGray));

    drawFrame();
    EXPECT_TRUE(colourNear(at(6, 10), kRed));                    // the same texture, drawn normally beside it
    EXPECT_TRUE(colourNear(at(22, 10), Rgba{76, 76, 76, 255}));  // 0.299 · 255
    EXPECT_TRUE(colourNear(at(26, 10), Rgba{150, 150, 150, 255}));  // 0.587 · 255
    EXPECT_TRUE(colourNear(at(22, 6), Rgba{29, 29, 29, 255}));      // 0.114 · 255
    EXPECT_TRUE(colourNear(at(26, 6), kWhite));
    EXPECT_TRUE(picture_test::matchesReference(renderer, "grey_program"));

    // Going back on the same renderer, after the grey picture has been drawn, shows that the
    // sprite is not stuck with the grey result.
    grey->setShaderProgram(shaders->programForKey(engine::kShaderPositionTextureColor));
    drawFrame();
    EXPECT_TRUE(colourNear(at(22, 10), kRed));
    EXPECT_TRUE(colourNear(at(26, 10), kGreen));
}

TEST_F(RenderTest, AtlasAndBitmapFontTextDrawTheirGlyphs) {
    const Rgba background{20, 20, 60, 255};
    SdlRenderer& renderer = target(128, 64, Size(64, 32), Color4B(20, 20, 60, 255));
    // Cells are 4 x 6 and the text starts at x = 2, so '0' spans x 2 to 6, '1' 6 to 10, '2' 10 to
    // 14 and '3' 14 to 18. The points below lie 1.5 units into their cells.
    engine::LabelAtlas* digits = engine::LabelAtlas::create("0123", "digits.png", 4, 6, '0');
    digits->setPosition(2, 22);
    m_root->addChild(digits);
    engine::LabelBMFont* letters = engine::LabelBMFont::create("AB", "tiny.fnt");
    letters->setAnchorPoint(Vec2(0, 0));
    letters->setPosition(2, 2);
    letters->setScale(2);
    // The tint has to reach the single letters: the strokes are expected in yellow, and the hole
    // of the 'A' still shows the background.
    letters->setColor(Color3B::YELLOW);
    m_root->addChild(letters);

    drawFrame();
    EXPECT_TRUE(colourNear(at(3.5f, 25), kRed));      // '0'
    EXPECT_TRUE(colourNear(at(7.5f, 25), kGreen));    // '1'
    EXPECT_TRUE(colourNear(at(11.5f, 25), kBlue));    // '2'
    EXPECT_TRUE(colourNear(at(15.5f, 25), kYellow));  // '3'
    EXPECT_TRUE(colourNear(at(3, 12), kYellow));      // 'A', left stroke
    EXPECT_TRUE(colourNear(at(8, 12), background));   // 'A', its hole
    EXPECT_TRUE(colourNear(at(20, 12), kYellow));     // 'B'
    EXPECT_TRUE(colourNear(at(40, 12), background));
    EXPECT_TRUE(picture_test::matchesReference(renderer, "label_text"));
}

// Font rasterisers differ, so there is no reference picture here. The test scans the whole frame
// and asks only that enough pixels are lit, none outside the label's box and none with red or blue
// in them.
TEST_F(RenderTest, TrueTypeTextDrawsInsideItsBoxInItsColour) {
    target(100, 40, Size(100, 40), Color4B(0, 0, 0, 255));
    engine::LabelTTF* label = engine::LabelTTF::create("Smash", "Arial", 20);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 5);
    label->setColor(Color3B(0, 255, 0));
    m_root->addChild(label);
    drawFrame();

    Size size = label->getContentSize();
    int inside = 0, outside = 0, wrongColour = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            Rgba p = pixelOf(m_frame, x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            // Row y covers design heights 39 - y to 40 - y, so 40 - y is its upper edge. With the
            // box starting at height 5, row 34 (upper edge 6) is inside and row 35 (upper edge 5)
            // is outside.
            bool inBox = x >= 10 && x < 10 + size.width && 40 - y > 5 && 40 - y <= 5 + size.height;
            ++(inBox ? inside : outside);
            if (p.r != 0 || p.b != 0) ++wrongColour;
        }
    }
    // Without a lower bound, a label that draws nothing would pass the two checks below.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(wrongColour, 0);
}

TEST_F(RenderTest, ClipRectsNestAsIntersections) {
    const Rgba background{0, 0, 0, 255};
    target(64, 64, Size(32, 32), Color4B(0, 0, 0, 255));
    // The outer clip spans x 0 to 16 over the full height, the inner one x 8 to 32 and y 8 to 24.
    // Only x 8 to 16, y 8 to 24 may show the white square, which by itself covers the whole
    // target. Replacing the outer clip by the inner one, instead of intersecting them, would show
    // white at (20, 16).
    ClipNode* outer = ClipNode::create(Rect(0, 0, 16, 32));
    ClipNode* inner = ClipNode::create(Rect(8, 8, 24, 16));
    m_root->addChild(outer);
    outer->addChild(inner);
    inner->addChild(
        SolidNode::create(Rect(0, 0, 32, 32), Color4B(255, 255, 255, 255), BlendFunc::ALPHA_PREMULTIPLIED));
    // After the clips are popped, drawing reaches the whole target again.
    m_root->addChild(
        SolidNode::create(Rect(28, 28, 4, 4), Color4B(255, 0, 0, 255), BlendFunc::ALPHA_PREMULTIPLIED));

    drawFrame();
    EXPECT_TRUE(colourNear(at(12, 16), kWhite));      // inside both
    EXPECT_TRUE(colourNear(at(4, 16), background));   // outside the inner one
    EXPECT_TRUE(colourNear(at(20, 16), background));  // outside the outer one
    EXPECT_TRUE(colourNear(at(12, 28), background));
    // This square lies outside both clips, so it appears only if both have been popped.
    EXPECT_TRUE(colourNear(at(30, 30), kRed));
}

TEST_F(RenderTest, SameFrameTwiceGivesIdenticalBytes) {
    target(160, 90, Size(80, 60), Color4B(40, 40, 40, 255));
    // Odd angles and scales put edges between pixels, where any difference in rounding from one
    // frame to the next would show.
    Sprite* turned = frameSprite("quarters.png", Vec2(37, 29));
    turned->setRotation(33);
    turned->setScale(3.3f);
    frameSprite("arrow.png", Vec2(20, 20))->setBlendFunc(BlendFunc::ADDITIVE);

    drawFrame();
    // A second surface, owned by the test, because the next drawFrame() frees m_frame.
    SDL_Surface* first = m_renderer->readPixels();
    drawFrame();
    // Equal pitches are needed before the comparison, which runs over whole rows including any
    // padding.
    ASSERT_EQ(first->pitch, m_frame->pitch);
    EXPECT_EQ(std::memcmp(first->pixels, m_frame->pixels, static_cast<size_t>(first->pitch * first->h)), 0);
    SDL_FreeSurface(first);
}

TEST_F(RenderTest, UploadsAreCachedPerTextureAndFreedWithIt) {
    target(32, 32, Size(32, 32), Color4B(0, 0, 0, 255));
    Sprite* normal = Sprite::create("quad.png");
    // Scaled: an opaque picture drawn texel for pixel is copied without an upload.
    normal->setScale(2.0f);
    Sprite* grey = Sprite::create("quad.png");
    grey->setShaderProgram(
        engine::ShaderCache::getInstance()->programForKey(engine::kShaderPositionTextureGray));
    m_root->addChild(normal);
    m_root->addChild(grey);
    drawFrame();
    drawFrame();
    EXPECT_EQ(m_renderer->uploadedTextureCount(), 2u);  // the picture and its grey copy
    EXPECT_EQ(m_renderer->drawCallCount(), 2u);

    m_root->removeAllChildren();
    engine::TextureCache::getInstance()->removeTextureForKey("quad.png");
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(m_renderer->uploadedTextureCount(), 0u);
}

TEST_F(RenderTest, ChangedPixelsAreUploadedAgain) {
    target(8, 8, Size(8, 8), Color4B(0, 0, 0, 255));
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage("quad.png");
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(2);
    m_root->addChild(sprite);
    drawFrame();
    EXPECT_TRUE(colourNear(at(1, 3), kRed));
    // Filled with 0xFFFFFFFF, the surface is opaque white whatever the order of its channels.
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    texture->replaceSurface(white);
    // The test gives up its own reference before drawing, so the texture must not depend on it.
    SDL_FreeSurface(white);
    drawFrame();
    EXPECT_TRUE(colourNear(at(1, 3), kWhite));
}

TEST_F(RenderTest, TransparentTargetsReadBackAsStraightAlphaPictures) {
    target(8, 8, Size(8, 8), Color4B(0, 0, 0, 0));
    Sprite* half = frameSprite("red.png", Vec2(4, 4));
    half->setOpacity(128);
    drawFrame();
    // The target holds premultiplied colour: red at opacity 128 over nothing reads back as 128
    // with alpha 128. Asked for straight alpha, readPixels() divides it out again, 128 · 255 / 128
    // = 255. Alpha has its own checks because colourNear() leaves it out.
    EXPECT_TRUE(colourNear(pixelOf(m_frame, 4, 4), Rgba{128, 0, 0, 128}));
    EXPECT_NEAR(pixelOf(m_frame, 4, 4).a, 128, 1);
    SDL_Surface* straight = m_renderer->readPixels(true);
    EXPECT_TRUE(colourNear(pixelOf(straight, 4, 4), kRed));
    EXPECT_NEAR(pixelOf(straight, 4, 4).a, 128, 1);
    SDL_FreeSurface(straight);
}

TEST(SdlWindowRenderer, DrawsIntoAWindowFromThePlatform) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 40, 20, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block ends the renderer's life before the window it draws into is destroyed.
        SdlRenderer renderer(window);
        ASSERT_TRUE(renderer.isValid());
        EXPECT_FALSE(renderer.isOffscreen());
        renderer.setDesignSize(Size(20, 10));
        EXPECT_EQ(renderer.pixelSize(), Size(40, 20));
        // Two pixels to a design unit, with y turned over: the top of the design area, y = 10, is
        // pixel row 0.
        EXPECT_EQ(renderer.designToPixel(Vec2(5, 10)), Vec2(10, 0));
        renderer.setClearColor(Color4B(0, 0, 255, 255));
        // With no scene to draw, the clear colour alone fills the frame.
        renderer.drawScene(nullptr);
        SDL_Surface* pixels = renderer.readPixels();
        ASSERT_NE(pixels, nullptr);
        EXPECT_TRUE(colourNear(pixelOf(pixels, 3, 3), kBlue));
        SDL_FreeSurface(pixels);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// Copying opaque pictures instead of blending them must not change a single byte: pictures
// turned, scaled, mirrored and tinted, over opaque and transparent targets, next to pictures
// and shapes that do need blending.
TEST_F(RenderTest, OpaqueCopiesDrawTheSameBytesAsBlending) {
    std::vector<uint8_t> opaque(24 * 16 * 4), holed(24 * 16 * 4);
    for (int i = 0; i < 24 * 16; ++i) {
        const uint8_t shade = static_cast<uint8_t>(i * 7);
        for (std::vector<uint8_t>* pixels : {&opaque, &holed}) {
            (*pixels)[i * 4 + 0] = shade;
            (*pixels)[i * 4 + 1] = static_cast<uint8_t>(255 - shade);
            (*pixels)[i * 4 + 2] = static_cast<uint8_t>(i % 24 * 10);
            (*pixels)[i * 4 + 3] = 255;
        }
        // Each fifth texel takes its alpha from its index, such as 0, 5 or 10, while its colour
        // stays that of the opaque twin. The two pictures thus differ in alpha alone.
        if (i % 5 == 0) holed[i * 4 + 3] = static_cast<uint8_t>(i % 256);
    }
    engine::Texture* solid = engine::Texture::createWithPixels(opaque.data(), 24, 16, "opaque");
    engine::Texture* partly = engine::Texture::createWithPixels(holed.data(), 24, 16, "holed");
    ASSERT_TRUE(solid->isOpaque());
    ASSERT_FALSE(partly->isOpaque());

    // Builds the scene afresh for each run, so both ways of drawing start from the same nodes in
    // the same order.
    auto build = [&] {
        m_root->removeAllChildren();
        // A background over the whole target first, so that the clear can be left out too.
        Sprite* background = Sprite::createWithTexture(solid);
        background->setAnchorPoint(Vec2(0, 0));
        background->setScaleX(80.0f / 24.0f);
        background->setScaleY(60.0f / 16.0f);
        m_root->addChild(background);
        m_root->addChild(SolidNode::create(Rect(0, 0, 80, 60), Color4B(30, 60, 90, 140),
                                           BlendFunc::ALPHA_NON_PREMULTIPLIED));
        struct Placement {
            engine::Texture* texture;
            Vec2 at;
            float rotation, scaleX, scaleY;
            Color3B tint;
            uint8_t opacity;
        };
        // Plain; turned and tinted; mirrored by a negative scale; opaque texels at half opacity,
        // which still need blending; and a picture with holes. Copying where one of the last two
        // needs blending would change the bytes.
        for (const Placement& p : {Placement{solid, {20, 20}, 0, 1, 1, Color3B::WHITE, 255},
                                   Placement{solid, {50, 30}, 33, 1.7f, 1.3f, Color3B(200, 120, 40), 255},
                                   Placement{solid, {30, 45}, -12, -1.4f, 2.1f, Color3B::WHITE, 255},
                                   Placement{solid, {60, 15}, 90, 0.6f, 0.6f, Color3B::WHITE, 128},
                                   Placement{partly, {40, 25}, 15, 1.5f, 1.5f, Color3B::WHITE, 255}}) {
            Sprite* sprite = Sprite::createWithTexture(p.texture);
            sprite->setPosition(p.at);
            sprite->setRotation(p.rotation);
            sprite->setScaleX(p.scaleX);
            sprite->setScaleY(p.scaleY);
            sprite->setColor(p.tint);
            sprite->setOpacity(p.opacity);
            m_root->addChild(sprite);
        }
        m_root->addChild(
            SolidNode::create(Rect(5, 5, 20, 10), Color4B(250, 10, 10, 255), BlendFunc::ALPHA_PREMULTIPLIED));
    };
    for (const Color4B& clear : {Color4B(40, 40, 40, 255), Color4B(0, 0, 0, 0)}) {
        SCOPED_TRACE(clear.a);
        std::vector<uint8_t> frames[2];
        for (bool copies : {false, true}) {
            // 173 x 101 is no whole multiple of 80 x 60, so edges fall inside pixels. The new
            // target also starts each run with a renderer of its own.
            target(173, 101, Size(80, 60), clear).setOpaqueCopies(copies);
            build();
            drawFrame();
            const auto* bytes = static_cast<const uint8_t*>(m_frame->pixels);
            // Copied out because the next drawFrame() frees the surface; false and true serve as
            // indexes 0 and 1.
            frames[copies].assign(bytes, bytes + m_frame->pitch * m_frame->h);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
}

// A texture changed in place keeps its upload: the picture drawn next shows the new pixels.
TEST_F(RenderTest, PixelsUpdatedInPlaceAreUploadedInPlace) {
    target(8, 8, Size(8, 8), Color4B(0, 0, 0, 255));
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage("quad.png");
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(2);
    m_root->addChild(sprite);
    drawFrame();
    const unsigned generation = texture->getGeneration();
    // Made to the texture's own pixel size, as its pixels are to be overwritten and not exchanged
    // for a picture of another size.
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, texture->getPixelsWide(), texture->getPixelsHigh(),
                                                        32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    texture->updatePixels(white);
    SDL_FreeSurface(white);
    // An unchanged generation shows that the texture still counts as the same picture, so the
    // white pixel below must come from refreshing the existing upload.
    EXPECT_EQ(texture->getGeneration(), generation);
    drawFrame();
    EXPECT_TRUE(colourNear(at(1, 3), kWhite));
    EXPECT_EQ(m_renderer->uploadedTextureCount(), 1u);
}

// Opaque pictures drawn texel for pixel are copied row by row by the renderer itself; SDL's own
// copy must give not one byte more or less: whole pictures and parts of an atlas, reaching past
// each edge of the target, cut by clip rects, under and over blended pictures, over an opaque
// and a transparent clear. Pictures that are scaled, tinted or mirrored still go through SDL.
TEST_F(RenderTest, DirectCopiesDrawTheSameBytesAsSdlsCopy) {
    std::vector<uint8_t> pixels(40 * 30 * 4);
    for (size_t i = 0; i < pixels.size() / 4; ++i) {
        pixels[i * 4 + 0] = static_cast<uint8_t>(i * 7);
        pixels[i * 4 + 1] = static_cast<uint8_t>(255 - i * 3);
        pixels[i * 4 + 2] = static_cast<uint8_t>(i % 40 * 6);
        pixels[i * 4 + 3] = 255;
    }
    engine::Texture* picture = engine::Texture::createWithPixels(pixels.data(), 40, 30, "picture");
    ASSERT_TRUE(picture->isOpaque());
    std::vector<uint8_t> large(100 * 70 * 4);
    for (size_t i = 0; i < large.size(); ++i) large[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i * 11);
    engine::Texture* wide = engine::Texture::createWithPixels(large.data(), 100, 70, "wide");

    auto build = [&] {
        m_root->removeAllChildren();
        // Larger than the target and centred on it, as the screens' backgrounds are.
        Sprite* background = Sprite::createWithTexture(wide);
        background->setPosition(Vec2(40, 30));
        m_root->addChild(background);
        Sprite* whole = Sprite::createWithTexture(picture);
        whole->setPosition(Vec2(40, 30));
        m_root->addChild(whole);
        m_root->addChild(SolidNode::create(Rect(10, 10, 30, 20), Color4B(30, 60, 90, 140),
                                           BlendFunc::ALPHA_NON_PREMULTIPLIED));
        // Past each edge, and a part of the picture.
        for (const Vec2& at : {Vec2(-10, 30), Vec2(85, 30), Vec2(40, -8), Vec2(40, 66), Vec2(-15, -10)}) {
            Sprite* sprite = Sprite::createWithTexture(picture);
            sprite->setPosition(at);
            m_root->addChild(sprite);
        }
        Sprite* part = Sprite::createWithTexture(picture, Rect(7, 5, 14, 12));
        part->setPosition(Vec2(60, 45));
        m_root->addChild(part);
        ClipNode* clip = ClipNode::create(Rect(15, 12, 27, 19));
        m_root->addChild(clip);
        Sprite* clipped = Sprite::createWithTexture(picture);
        clipped->setPosition(Vec2(30, 20));
        clip->addChild(clipped);
        // Not copies: scaled, tinted, mirrored, faded.
        Sprite* scaled = Sprite::createWithTexture(picture);
        scaled->setPosition(Vec2(20, 40));
        scaled->setScale(1.5f);
        m_root->addChild(scaled);
        Sprite* tinted = Sprite::createWithTexture(picture);
        tinted->setPosition(Vec2(55, 20));
        tinted->setColor(Color3B(200, 100, 50));
        m_root->addChild(tinted);
        Sprite* mirrored = Sprite::createWithTexture(picture);
        mirrored->setPosition(Vec2(25, 45));
        mirrored->setScaleX(-1.0f);
        m_root->addChild(mirrored);
        Sprite* faded = Sprite::createWithTexture(picture);
        faded->setPosition(Vec2(65, 10));
        faded->setOpacity(100);
        m_root->addChild(faded);
    };
    for (const Color4B& clear : {Color4B(40, 40, 40, 255), Color4B(0, 0, 0, 0)}) {
        SCOPED_TRACE(clear.a);
        std::vector<uint8_t> frames[2];
        for (bool direct : {false, true}) {
            target(80, 60, Size(80, 60), clear).setDirectCopies(direct);
            build();
            drawFrame();
            EXPECT_EQ(m_renderer->directCopyCount(), direct ? 9u : 0u);
            const auto* bytes = static_cast<const uint8_t*>(m_frame->pixels);
            frames[direct].assign(bytes, bytes + m_frame->pitch * m_frame->h);
        }
        EXPECT_TRUE(frames[0] == frames[1]);
    }
    // Without the background the clear shows around a picture copied directly.
    target(80, 60, Size(80, 60), Color4B(0, 0, 255, 255));
    Sprite* small = Sprite::createWithTexture(picture);
    small->setPosition(Vec2(40, 30));
    m_root->removeAllChildren();
    m_root->addChild(small);
    drawFrame();
    EXPECT_EQ(m_renderer->directCopyCount(), 1u);
    EXPECT_TRUE(colourNear(at(2, 2), kBlue));
    const uint8_t* centre = &pixels[(15 * 40 + 20) * 4];
    EXPECT_TRUE(colourNear(pixelOf(m_frame, 40, 30), Rgba{centre[0], centre[1], centre[2], 255}));
}

// On the software target a drawn picture keeps its pixels in the renderer's upload: one copy,
// not two. It reads the same, shows changes made in place, and gets its pixels back, intact,
// when the renderer goes; a second renderer draws it from a copy of its own.
namespace {
// How many of the whole pages inside [from, from + bytes) are in memory.
int residentPages(const void* from, size_t bytes) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(from) + page - 1) / page * page;
    const uintptr_t last = (reinterpret_cast<uintptr_t>(from) + bytes) / page * page;
    if (first >= last) return 0;
    std::vector<unsigned char> in((last - first) / page);
    if (mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0) return -1;
    int resident = 0;
    for (unsigned char flag : in) resident += flag & 1;
    return resident;
}

int residentTailPages(const engine::Texture* texture, int fromRow) {
    const SDL_Surface* s = texture->getSurface();
    const size_t start = static_cast<size_t>(fromRow) * s->pitch;
    return residentPages(static_cast<const uint8_t*>(s->pixels) + start,
                         static_cast<size_t>(s->h) * s->pitch - start);
}
}  // namespace

// An atlas page's unused end is rows of transparent black: decoded, uploaded to a software
// target and taken back, they take no memory, and the picture draws as the same pixels do.
TEST_F(RenderTest, RowsOfZerosAtAPicturesEndTakeNoMemoryAndDrawTheSame) {
    constexpr int kWide = 256, kHigh = 512, kInk = 100;
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(page, nullptr);
    for (int y = 0; y < kInk; ++y) {
        auto* row = static_cast<uint8_t*>(page->pixels) + y * page->pitch;
        for (int x = 0; x < kWide; ++x) {
            const uint8_t p[4] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y * 2), 90,
                                  static_cast<uint8_t>(x % 3 ? 255 : 128)};
            std::memcpy(row + x * 4, p, 4);
        }
    }
    char pattern[] = "/tmp/badminton-zero-rows-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    ASSERT_EQ(IMG_SavePNG(page, (folder + "/page.png").c_str()), 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(kWide) * kHigh * 4);
    for (int y = 0; y < kHigh; ++y)
        std::memcpy(rgba.data() + y * kWide * 4, static_cast<uint8_t*>(page->pixels) + y * page->pitch,
                    kWide * 4);
    SDL_FreeSurface(page);
    engine::FileUtils::getInstance()->setSearchPaths({folder});

    engine::Texture* decoded = engine::TextureCache::getInstance()->addImage("page.png");
    ASSERT_NE(decoded, nullptr);
    decoded->retain();
    engine::Texture* plain = engine::Texture::createWithPixels(rgba.data(), kWide, kHigh, "plain");
    plain->retain();
    EXPECT_EQ(decoded->zeroRowsFrom(), kInk);
    EXPECT_EQ(plain->zeroRowsFrom(), kHigh);  // not looked for: made in place
    EXPECT_EQ(residentTailPages(decoded, kInk + 1), 0);
    EXPECT_GT(residentTailPages(plain, kInk + 1), 0);
    EXPECT_EQ(decoded->pixelAt(7, 50), plain->pixelAt(7, 50));
    EXPECT_EQ(decoded->pixelAt(7, 300), 0u);

    // Their inked rows drawn scaled, so that SDL draws them from their uploads (and reads no
    // row below), each over half the target.
    target(64, 64, Size(64, 64), Color4B(20, 40, 60, 255));
    for (engine::Texture* texture : {decoded, plain}) {
        Sprite* sprite = Sprite::createWithTexture(texture, engine::Rect(0, 0, kWide, kInk));
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setScale(0.125f);
        sprite->setPosition(texture == decoded ? 0.0f : 32.0f, 0.0f);
        m_root->addChild(sprite);
    }
    drawFrame();
    ASSERT_TRUE(decoded->pixelsLentTo(m_renderer.get()));
    EXPECT_EQ(residentTailPages(decoded, kInk + 1), 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Rgba a = pixelOf(m_frame, x, y), b = pixelOf(m_frame, x + 32, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << ", " << y;
        }
    }
    m_renderer.reset();
    EXPECT_FALSE(decoded->pixelsLent());
    EXPECT_EQ(residentTailPages(decoded, kInk + 1), 0);
    EXPECT_EQ(decoded->pixelAt(7, 50), plain->pixelAt(7, 50));
    EXPECT_EQ(decoded->pixelAt(7, 300), 0u);
    decoded->release();
    plain->release();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(RenderTest, APictureSharesItsPixelsWithItsUploadAndGetsThemBack) {
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage("quad.png");
    ASSERT_NE(texture, nullptr);
    texture->retain();
    const uint32_t before = texture->pixelAt(1, 1);
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    target(16, 16, Size(16, 16), Color4B(0, 0, 0, 255));
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(3);  // drawn by SDL from its upload
    m_root->addChild(sprite);
    drawFrame();
    EXPECT_TRUE(texture->pixelsLentTo(m_renderer.get()));
    EXPECT_EQ(m_renderer->uploadedBytes(), 0u);
    EXPECT_EQ(texture->pixelAt(1, 1), before);
    const Rgba drawn = at(1, 1);

    // Another target copies it.
    auto second = SdlRenderer::createOffscreen(16, 16);
    second->setDesignSize(Size(16, 16));
    second->drawScene(m_root);
    EXPECT_EQ(second->uploadedBytes(), static_cast<size_t>(w * h * 4));
    second.reset();
    EXPECT_TRUE(texture->pixelsLentTo(m_renderer.get()));

    // The renderer goes: the picture keeps its pixels.
    m_renderer.reset();
    EXPECT_FALSE(texture->pixelsLent());
    EXPECT_EQ(texture->pixelAt(1, 1), before);
    // Changed in place while lent: the texture takes its pixels back first (the renderer may
    // hold draws of them not yet carried out), and the next frame shows the new ones.
    target(16, 16, Size(16, 16), Color4B(0, 0, 0, 255));
    drawFrame();
    ASSERT_TRUE(texture->pixelsLentTo(m_renderer.get()));
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    m_renderer->drawScene(m_root);
    texture->updatePixels(white);
    EXPECT_FALSE(texture->pixelsLent());
    EXPECT_EQ(texture->pixelAt(1, 1), 0xFFFFFFFFu);
    drawFrame();
    EXPECT_TRUE(colourNear(at(1, 1), kWhite));
    m_renderer.reset();
    EXPECT_EQ(texture->pixelAt(1, 1), 0xFFFFFFFFu);
    SDL_FreeSurface(white);
    // Replacing the pixels ends a loan; the old upload is then let go without a copy back.
    target(16, 16, Size(16, 16), Color4B(0, 0, 0, 255));
    texture->reload();
    drawFrame();
    EXPECT_TRUE(texture->pixelsLentTo(m_renderer.get()));
    EXPECT_TRUE(colourNear(at(1, 1), drawn));
    SDL_Surface* black = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(black, nullptr, 0xFF000000);
    texture->replaceSurface(black);
    SDL_FreeSurface(black);
    EXPECT_FALSE(texture->pixelsLent());
    drawFrame();
    EXPECT_EQ(texture->getPixelsWide(), 2);
    m_root->removeAllChildren();
    texture->release();
}
