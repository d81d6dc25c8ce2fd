/*
 * Builds one scene that puts the engine's sprites, labels, menu, progress bar, streak and clipping
 * side by side, then animates some of them. Art found on disk is used where it exists; otherwise
 * Canvas paints a small texture or a text label takes its place. init adds the nodes in a fixed
 * order, because the streak needs the shuttlecock made before it. After that, update moves the
 * nodes kept in members, using a frame count as its clock. onEnter and onExit connect and
 * disconnect the input that ends up in the status label.
 */
#include "ShowcaseScene.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

using engine::Color3B;
using engine::Director;
using engine::Size;
using engine::Vec2;

namespace {

// onEnter and the music toggle both play this track, so a change here reaches both.
constexpr const char* kMusic = "sound/menu.mp3";
constexpr const char* kClick = "sound/normalClick.ogg";

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

// A small RGBA canvas for the pictures the showcase draws itself when the art is missing.
class Canvas {
public:
    Canvas(int width, int height)
        : m_width(width), m_height(height), m_pixels(size_t(width * height * 4), 0) {}

    // Tests the centre of each pixel, hence the half added to x and y, and overwrites the pixels
    // inside the shape. Nothing is blended, so a later fill replaces an earlier one even when its
    // colour is translucent.
    void fill(uint32_t rgba, const auto& inside) {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (inside(x + 0.5f, y + 0.5f)) put(x, y, rgba);
            }
        }
    }
    engine::Texture* texture(const char* key) const {
        return engine::Texture::createWithPixels(m_pixels.data(), m_width, m_height, key);
    }

private:
    void put(int x, int y, uint32_t rgba) {
        // Pixels lie row by row, four bytes each: on a canvas 16 wide, x 2 and y 1 start at byte
        // (16 + 2) * 4 = 72. There is no range check here; fill keeps x and y inside the canvas.
        uint8_t* p = &m_pixels[size_t((y * m_width + x) * 4)];
        // The colour is written as 0xRRGGBBAA, so the top byte goes first: 0xd6402fff is stored as
        // d6, 40, 2f, ff whatever the machine's byte order.
        p[0] = uint8_t(rgba >> 24);
        p[1] = uint8_t(rgba >> 16);
        p[2] = uint8_t(rgba >> 8);
        p[3] = uint8_t(rgba);
    }
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

// A shuttlecock, nose down-left: a white skirt and a red cork.
engine::Texture* drawShuttlecock() {
    constexpr int kSize = 96;
    Canvas canvas(kSize, kSize);
    canvas.fill(0xf4f4f0ff, [](float x, float y) {
        // A cone from the cork at (24, 72) opening towards the top right.
        float u = (x - 24 + (72 - y)) / std::sqrt(2.0f);
        // u measures along the cone's axis from the cork and v across it. The pixel centre (60.5,
        // 35.5) has u = 73 / 1.414, about 51.6, and v = 0, so it is inside.
        float v = (x - 24 - (72 - y)) / std::sqrt(2.0f);
        // The half-width grows from 6 at the cork to about 25 at the far end, where u reaches 64.
        return u > 0 && u < 64 && std::fabs(v) < 6 + u * 0.3f;
    });
    // Filled after the skirt so that the cork covers the skirt's narrow end.
    canvas.fill(0xd6402fff,
                [](float x, float y) { return (x - 22) * (x - 22) + (y - 74) * (y - 74) < 14 * 14; });
    return canvas.texture("showcase:shuttlecock");
}

// Sky above, a court below: what the generated background would show.
engine::Texture* drawBackground() {
    // A quarter of the 1136 by 640 design size in both directions, so stretching it to that size
    // scales by 4 each way and keeps the proportions.
    constexpr int kWidth = 284;
    constexpr int kHeight = 160;
    Canvas canvas(kWidth, kHeight);
    // The limit is 160 * 0.62 = 99.2, so rows 0 to 98 are sky and the court starts at row 99. The
    // two tests are exact opposites and leave no row unpainted.
    canvas.fill(0x6fb6e8ff, [](float, float y) { return y < kHeight * 0.62f; });
    canvas.fill(0x3f9b4aff, [](float, float y) { return y >= kHeight * 0.62f; });
    // The court line covers rows 127 and 128, whose centres both lie 0.5 from 128. A tolerance
    // below 0.5 would make the line vanish.
    canvas.fill(0xffffffff, [](float, float y) { return std::fabs(y - kHeight * 0.8f) < 0.6f; });
    // The net post takes the two columns beside the middle, 141 and 142, from row 70 down, and is
    // painted last so it stands over sky, court and line.
    canvas.fill(0x333333ff, [](float x, float y) { return std::fabs(x - kWidth / 2.0f) < 1.0f && y > 70; });
    return canvas.texture("showcase:background");
}

// An orange bar with a lighter top, for the progress timer when the art is missing.
engine::Texture* drawBar() {
    Canvas canvas(508, 24);
    canvas.fill(0xff9f1cff, [](float, float) { return true; });
    // Repaints rows 0 to 7 of the 24 over the base colour.
    canvas.fill(0xffc46bff, [](float, float y) { return y < 8; });
    return canvas.texture("showcase:bar");
}

// The streak's texture: opaque across the middle, soft at the edges.
engine::Texture* drawStreakTexture() {
    Canvas canvas(16, 4);
    // Columns 0 to 2 and 13 to 15 get alpha 0x60, about 38 percent. The ten columns between them
    // are filled opaque by the next call.
    canvas.fill(0xffffff60, [](float x, float) { return x < 3 || x > 13; });
    canvas.fill(0xffffffff, [](float x, float) { return x >= 3 && x <= 13; });
    return canvas.texture("showcase:streak");
}

bool resourceExists(const std::string& name) {
    return engine::FileUtils::getInstance()->isFileExist(name);
}

// A frame of a loaded atlas, or a caption standing in for it when the art is missing.
engine::Node* framePicture(const std::string& frame, const std::string& fallbackText, const Color3B& tint) {
    // Looks only at frames already in the cache, so the atlas has to be loaded first; addWidgets
    // does that before it builds the menu. The result is null if the label can't be made either.
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(frame)) {
        return engine::Sprite::createWithSpriteFrameName(frame);
    }
    engine::LabelTTF* label = engine::LabelTTF::create(fallbackText, "", 30);
    if (label) label->setColor(tint);
    return label;
}

void loadAtlas(const std::string& plist) {
    // A missing atlas is passed over quietly: its frames stay out of the cache and framePicture
    // falls back to text.
    if (resourceExists(plist)) engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

engine::LabelTTF* caption(const std::string& text, float size, const Vec2& position) {
    engine::LabelTTF* label = engine::LabelTTF::create(text, "", size);
    if (label) label->setPosition(position);
    return label;
}

}  // namespace

engine::Scene* ShowcaseScene::createScene() {
    return create();
}

// Construction has two steps, since init can fail. A scene that fails is deleted here and null
// travels through createScene to the start-up code; one that succeeds is autoreleased, so the
// caller must not delete it.
ShowcaseScene* ShowcaseScene::create() {
    auto* scene = new ShowcaseScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool ShowcaseScene::init() {
    if (!Scene::init()) return false;
    // addSprites has to come before addWidgets, which calls addStreak and needs m_shuttle there.
    // Drawing order doesn't depend on this sequence, as the children are added with explicit z
    // values.
    addBackground();
    addSprites();
    addLabels();
    addWidgets();
    scheduleUpdate();
    return true;
}

void ShowcaseScene::addBackground() {
    Size win = Director::getInstance()->getWinSize();
    engine::Sprite* background = resourceExists("mainlayer/mainlayerbg.png")
                                     ? engine::Sprite::create("mainlayer/mainlayerbg.png")
                                     : engine::Sprite::createWithTexture(drawBackground());
    if (!background) return;
    // Stretched to the design area, as exact fit stretches the design area to the window.
    const Size& size = background->getContentSize();
    // The two axes are scaled separately, so a picture of another shape is distorted rather than
    // leaving a gap. The drawn one, 284 by 160, gets a factor of 4 on both axes in a 1136 by 640
    // window.
    background->setScaleX(win.width / size.width);
    background->setScaleY(win.height / size.height);
    background->setPosition(Vec2(win.width / 2, win.height / 2));
    // The lowest z in the scene, which keeps the background behind the other children whatever
    // order they are added in.
    addChild(background, -10);
}

void ShowcaseScene::addSprites() {
    Size win = Director::getInstance()->getWinSize();
    m_shuttle = engine::Sprite::createWithTexture(drawShuttlecock());
    m_shuttle->setPosition(Vec2(win.width * 0.5f, win.height * 0.55f));
    addChild(m_shuttle, 2);

    // Generated art, when the build made it.
    struct Picture {
        const char* file;
        Vec2 where;  // in fractions of the window
        float scale;
    };
    // Positions are fractions so that they follow the window size: (0.5, 0.8) becomes (568, 512)
    // in 1136 by 640. The last entry shares its centre with the fill from addProgressBar, which
    // lies one z level higher and so covers it.
    const Picture pictures[] = {
        {"startlayerlogo.png", Vec2(0.5f, 0.8f), 0.6f},
        {"rolelayer/vslight.png", Vec2(0.92f, 0.2f), 0.6f},
        {"loadingbar_bg.png", Vec2(0.5f, 0.12f), 1.0f},
    };
    for (const Picture& picture : pictures) {
        // A missing picture is left out without a substitute, unlike the background and the
        // progress bar.
        if (!resourceExists(picture.file)) continue;
        engine::Sprite* sprite = engine::Sprite::create(picture.file);
        if (!sprite) continue;
        sprite->setPosition(Vec2(win.width * picture.where.x, win.height * picture.where.y));
        sprite->setScale(picture.scale);
        addChild(sprite, 1);
    }
    // The same picture mirrored and tinted: flip and colour go through the renderer.
    engine::Sprite* mirrored = engine::Sprite::createWithTexture(drawShuttlecock());
    mirrored->setFlipX(true);
    mirrored->setColor(Color3B(255, 200, 120));
    mirrored->setOpacity(200);
    // The same centre as the round window in addSpotlight. The shade there has z 0 and this sprite
    // z 1, so the shuttlecock is drawn over the shade and not darkened by it.
    mirrored->setPosition(Vec2(win.width * 0.15f, win.height * 0.5f));
    addChild(mirrored, 1);
}

void ShowcaseScene::addLabels() {
    Size win = Director::getInstance()->getWinSize();
    if (engine::LabelTTF* title =
            caption("Badminton engine showcase", 40, Vec2(win.width / 2, win.height * 0.94f))) {
        title->setColor(Color3B(255, 255, 255));
        addChild(title, 5);
    }
    if (engine::LabelTTF* chinese =
            caption("羽毛球 · TrueType", 28, Vec2(win.width * 0.15f, win.height * 0.3f))) {
        addChild(chinese, 5);
    }
    // Kept in a member because keyBackClicked and onTouchEnded replace its text later; both test
    // it for null first.
    m_status = caption("Tap anywhere. Escape twice quits.", 22, Vec2(win.width / 2, win.height * 0.04f));
    if (m_status) addChild(m_status, 5);

    if (resourceExists("readyFont/readyfont.fnt")) {
        engine::LabelBMFont* ready = engine::LabelBMFont::create("READY GO!", "readyFont/readyfont.fnt");
        if (ready) {
            ready->setPosition(Vec2(win.width * 0.5f, win.height * 0.3f));
            addChild(ready, 5);
        }
    } else if (engine::LabelTTF* missing =
                   caption("(bitmap font missing)", 20, Vec2(win.width * 0.5f, win.height * 0.3f))) {
        addChild(missing, 5);
    }
    if (resourceExists("gamelayer/scorenum.png")) {
        // Starts at 0 and later receives nothing but decimal digits from update. Without the
        // picture the member stays null and update leaves the counter out.
        m_frameCounter = engine::LabelAtlas::create("0", "gamelayer/scorenum.png", 32, 54, '+');
        if (m_frameCounter) {
            m_frameCounter->setAnchorPoint(Vec2(0.5f, 0.5f));
            m_frameCounter->setPosition(Vec2(win.width * 0.78f, win.height * 0.2f));
            addChild(m_frameCounter, 5);
        }
    }
}

void ShowcaseScene::addWidgets() {
    Size win = Director::getInstance()->getWinSize();
    // --lang picks the pictures with Chinese captions.
    bool chinese = engine::getCurrentLanguage() == engine::LanguageType::Chinese;
    // The language picks the atlas here and the _cn or _en frame names below. The two choices must
    // agree, or the toggle's frames would not be found and captions would appear instead.
    loadAtlas(chinese ? "common/cn_common.plist" : "common/en_common.plist");
    loadAtlas("settinglayer/settinglayer.plist");

    // The panel behind the menu: a nine-slice frame stretched to size, else a colour layer.
    Vec2 panelCentre(win.width * 0.82f, win.height * 0.55f);
    Size panelSize(260, 190);
    if (resourceExists("startlayerbg.png")) {
        if (engine::Scale9Sprite* frame = engine::Scale9Sprite::create("startlayerbg.png")) {
            frame->setPreferredSize(panelSize);
            // The frame is placed by its centre, while the colour layer in the other branch is
            // placed by its corner and therefore subtracts half the panel's size. Both cover the
            // same area.
            frame->setAnchorPoint(Vec2(0.5f, 0.5f));
            frame->setPosition(panelCentre);
            frame->setOpacity(220);
            addChild(frame, 3);
        }
    } else if (engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 90),
                                                                      panelSize.width, panelSize.height)) {
        // With a 1136 by 640 window the centre is (931.52, 352), and taking off (130, 95) puts the
        // corner at (801.52, 257).
        panel->setPosition(panelCentre - Vec2(panelSize.width / 2, panelSize.height / 2));
        addChild(panel, 3);
    }

    engine::MenuItemSprite* play = engine::MenuItemSprite::create(
        framePicture("btn_play.png", "[ Play ]", Color3B(255, 210, 60)),
        framePicture("btn_play_clicked.png", "[ Play ]", Color3B(255, 160, 40)), nullptr, [](engine::Ref*) {
            audio()->playEffect(kClick);
            engine::log("menu: play");
        });
    engine::MenuItemSprite* on = engine::MenuItemSprite::create(framePicture(
        chinese ? "settinglayer_on_cn.png" : "settinglayer_on_en.png", "Music: ON", Color3B(120, 230, 120)));
    engine::MenuItemSprite* off = engine::MenuItemSprite::create(
        framePicture(chinese ? "settinglayer_off_cn.png" : "settinglayer_off_en.png", "Music: OFF",
                     Color3B(230, 120, 120)));
    if (!play || !on || !off) return;
    engine::MenuItemToggle* music = engine::MenuItemToggle::createWithCallback(
        [](engine::Ref* sender) {
            // The cast relies on the sender being the toggle this callback was created for.
            auto* toggle = static_cast<engine::MenuItemToggle*>(sender);
            engine::log("menu: music %s", toggle->getSelectedIndex() == 0 ? "on" : "off");
            audio()->playEffect(kClick);
            // Index 0 means on because on comes first in the list passed below. Swapping the two
            // items there would reverse both the log text and the music.
            if (toggle->getSelectedIndex() == 0) {
                audio()->playBackgroundMusic(kMusic, true);
            } else {
                audio()->pauseBackgroundMusic();
            }
        },
        {on, off});
    if (!music) return;
    // The toggle enters the menu as a single item; on and off belong to it and are not menu
    // entries themselves.
    engine::Menu* menu = engine::Menu::createWithArray(std::vector<engine::MenuItem*>{play, music});
    if (!menu) return;
    menu->alignItemsVerticallyWithPadding(24);
    menu->setPosition(Vec2(win.width * 0.82f, win.height * 0.55f));
    addChild(menu, 4);

    // These three stand apart from the menu, but addStreak relies on the shuttlecock from
    // addSprites.
    addProgressBar();
    addStreak();
    addSpotlight();
}

// The loading bar's fill as a bar progress timer, filling from the left every four seconds.
void ShowcaseScene::addProgressBar() {
    Size win = Director::getInstance()->getWinSize();
    engine::Sprite* fill = resourceExists("loadingbar_mask.png")
                               ? engine::Sprite::create("loadingbar_mask.png")
                               : engine::Sprite::createWithTexture(drawBar());
    m_progress = engine::ProgressTimer::create(fill);
    if (!m_progress) return;
    m_progress->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint on the left edge and a change rate of 1 across and 0 down make the bar grow to
    // the right at full height. Moving the midpoint to the centre would make it grow both ways.
    m_progress->setMidpoint(Vec2(0, 0.5f));
    m_progress->setBarChangeRate(Vec2(1, 0));
    m_progress->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_progress->setPosition(Vec2(win.width * 0.5f, win.height * 0.12f));
    addChild(m_progress, 2);
}

// A fading ribbon behind the flying shuttlecock.
void ShowcaseScene::addStreak() {
    m_streak = engine::MotionStreak::create(0.9f, 3.0f, 14.0f, Color3B(255, 255, 255), drawStreakTexture());
    if (!m_streak || !m_shuttle) return;
    // Placed on the shuttlecock at once, so that the ribbon does not begin at the node's default
    // position. From then on update moves both together.
    m_streak->setPosition(m_shuttle->getPosition());
    m_streak->setOpacity(160);
    // One z level below the shuttlecock, so the ribbon passes behind it.
    addChild(m_streak, 1);
}

// A dark box with a round window cut out of it: an inverted clipping mask, as tutorials use to
// point at one button.
void ShowcaseScene::addSpotlight() {
    Size win = Director::getInstance()->getWinSize();
    Vec2 centre(win.width * 0.15f, win.height * 0.5f);
    engine::DrawNode* hole = engine::DrawNode::create();
    engine::ClippingNode* clip = engine::ClippingNode::create(hole);
    engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(10, 20, 40, 170), 260, 170);
    if (!hole || !clip || !shade) return;
    // The dot is only a mask. The clipping node is never moved from its default position, so the
    // dot and the shade can both use the scene's coordinates.
    hole->drawDot(centre, 58, engine::Color4F(1, 1, 1, 1));
    // Inverting draws the shade where the dot is not. Without it only a dark disc of radius 58
    // would show.
    clip->setInverted(true);
    // Half of 260 by 170, which centres the shade on the hole. The hole is 116 across, so 27 units
    // of shade remain above and below it.
    shade->setPosition(centre - Vec2(130, 85));
    clip->addChild(shade);
    addChild(clip, 0);
}

void ShowcaseScene::onEnter() {
    Scene::onEnter();
    audio()->playBackgroundMusic(kMusic, true);
    // The dispatchers are given this scene as a delegate, so both registrations need their
    // matching removal in onExit; otherwise input could still be sent to a scene that has left the
    // stage.
    Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, false);
}

void ShowcaseScene::onExit() {
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    Scene::onExit();
}

// Runs once a frame after scheduleUpdate. Nodes that could not be made are null here, so each is
// tested before it is moved or changed.
void ShowcaseScene::update(float dt) {
    ++m_frames;
    Size win = Director::getInstance()->getWinSize();
    // Time comes from the frame count: 120 frames with a step of 1/60 give t = 2 seconds.
    float t = static_cast<float>(m_frames) * dt;
    if (m_shuttle) {
        // A figure of eight across the middle, turning once every four seconds.
        m_shuttle->setRotation(m_shuttle->getRotation() + 90.0f * dt);
        // The height swings at twice the rate of the sideways move, which makes the eight. At t of
        // about 0.98, 1.6 * t is a quarter turn: x is at its full 220 to the right while y is back
        // at the middle.
        m_shuttle->setPosition(Vec2(win.width * 0.5f + 220.0f * std::sin(t * 1.6f),
                                    win.height * 0.55f + 50.0f * std::sin(t * 3.2f)));
        // Must follow the shuttlecock's move, or the ribbon would trail one frame behind.
        if (m_streak) m_streak->setPosition(m_shuttle->getPosition());
    }
    // 25 percent a second reaches 100 after four seconds, where fmod wraps it back to 0.
    if (m_progress) m_progress->setPercentage(std::fmod(t * 25.0f, 100.0f));
    // The text is renewed every 30 frames and shows whole seconds at 60 frames a second: frame 90
    // gives 1 and frame 120 gives 2.
    if (m_frameCounter && m_frames % 30 == 0) m_frameCounter->setString(std::to_string(m_frames / 60));
}

// The first press changes the status text and the second ends the program. The count is not reset
// by time or by taps, so the presses need not follow each other closely.
void ShowcaseScene::keyBackClicked() {
    ++m_backPresses;
    engine::log("back key");
    if (m_backPresses >= 2) {
        engine::log("back key again: quitting");
        Director::getInstance()->end();
    } else if (m_status) {
        m_status->setString("Press Escape again to quit.");
    }
}

bool ShowcaseScene::onTouchBegan(engine::Touch*) {
    // Claiming the touch is what brings its end to onTouchEnded.
    return true;
}

void ShowcaseScene::onTouchEnded(engine::Touch* touch) {
    Vec2 at = touch->getLocation();
    engine::log("tap at %.0f, %.0f", at.x, at.y);
    if (m_status) {
        char text[64];
        // snprintf never writes past the buffer and cuts a longer text short. The format rounds to
        // whole units, so 12.6 is shown as 13.
        std::snprintf(text, sizeof(text), "Tap at %.0f, %.0f", at.x, at.y);
        m_status->setString(text);
    }
}
