/*
 * Feeds hand-built SDL events straight into SdlInput and checks what comes out at the touch and
 * keypad delegates, with no real window events or devices involved. The fixture registers one
 * recorder with each of the Director's dispatchers; a test sets the frame size, sends events and
 * reads the recorders. Positions start as window pixels or fractions measured down from the top
 * left and arrive as design units measured up from the bottom left. Because the Director is
 * shared, the recorders are removed again after each test. The key table and the first window's
 * size are checked by calling their functions directly.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/SdlInput.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/testing/Harness.h"

using engine::KeyCode;
using engine::SdlInput;
using engine::Size;
using engine::Vec2;

namespace {

// A copy of the touch's values at the time of the callback, so a later move of the same touch
// cannot change what was recorded.
struct TouchRecord {
    std::string phase;
    int id;
    Vec2 location;
    Vec2 previous;
};

// Sees every touch of every phase, as the multi-touch handlers of the match do.
class RecordingTouches : public engine::TouchDelegate {
public:
    void onTouchesBegan(const std::vector<engine::Touch*>& t) override { record("began", t); }
    void onTouchesMoved(const std::vector<engine::Touch*>& t) override { record("moved", t); }
    void onTouchesEnded(const std::vector<engine::Touch*>& t) override { record("ended", t); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& t) override { record("cancelled", t); }
    std::vector<TouchRecord> records;

private:
    // Adds one record per touch and not per call, so the sizes the tests check count touches even
    // if several arrive together.
    void record(const char* phase, const std::vector<engine::Touch*>& touches) {
        for (engine::Touch* t : touches)
            records.push_back({phase, t->getID(), t->getLocation(), t->getPreviousLocation()});
    }
};

// Presses and releases go into separate lists, so the order between the two kinds is not kept.
class RecordingKeys : public engine::KeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    void onKeyPressed(KeyCode key) override { pressed.push_back(key); }
    void onKeyReleased(KeyCode key) override { released.push_back(key); }
    int backs = 0;
    std::vector<KeyCode> pressed;
    std::vector<KeyCode> released;
};

// Coordinates are window pixels from the top left. The which argument is the mouse's id; passing
// SDL_TOUCH_MOUSEID makes the event look like one SDL derived from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The button state stays zero, so whether this motion is a drag can be known only from the button
// events sent before it.
SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Unlike the mouse helpers, x and y are fractions of the window from 0 to 1, as SDL reports
// fingers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.tfinger.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Only the keycode is filled in and the scancode stays zero, so these tests depend on the mapping
// going by keycode.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.key.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class InputTest : public ::testing::Test {
protected:
    // Both recorders are registered by address, so TearDown has to take them out before the
    // members are destroyed.
    void SetUp() override {
        engine::Director::getInstance()->getTouchDispatcher()->addStandardDelegate(&touches, 0);
        engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(&keys);
    }
    void TearDown() override {
        engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(&touches);
        engine::Director::getInstance()->getKeypadDispatcher()->removeDelegate(&keys);
    }
    // Changes the frame size but not the design size, so the same pixel maps to another design
    // position afterwards.
    void window(float width, float height) {
        engine::Director::getInstance()->setFrameSize(Size(width, height));
    }

    // Declared first so that it is built before the input and destroyed after it. The design
    // positions expected below are based on this 1136 x 640.
    engine::testing::Harness harness{Size(1136, 640)};
    RecordingTouches touches;
    RecordingKeys keys;
    SdlInput input;
};

// Exact fit stretches x and y independently: corners map to corners, the centre to the centre.
TEST_F(InputTest, MousePixelsMapToDesignUnitsUnderExactFit) {
    struct Case {
        const char* window;
        Size size;
        Vec2 pixel;
        Vec2 design;
    };
    // For "4:3 quarter", x is 256 * 1136 / 1024 = 284. Window y runs down and design y runs up, so
    // y is 640 - 192 * 640 / 768 = 480.
    const Case cases[] = {
        {"4:3 top left", Size(1024, 768), Vec2(0, 0), Vec2(0, 640)},
        {"4:3 bottom right", Size(1024, 768), Vec2(1024, 768), Vec2(1136, 0)},
        {"4:3 centre", Size(1024, 768), Vec2(512, 384), Vec2(568, 320)},
        {"4:3 quarter", Size(1024, 768), Vec2(256, 192), Vec2(284, 480)},
        {"16:9 centre", Size(1920, 1080), Vec2(960, 540), Vec2(568, 320)},
        {"16:9 quarter", Size(1920, 1080), Vec2(480, 810), Vec2(284, 160)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        window(c.size.width, c.size.height);
        touches.records.clear();
        input.handleEvent(
            mouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(c.pixel.x), static_cast<int>(c.pixel.y)));
        // Lifts the button at the same pixel, so no touch is still down when the next case changes
        // the window.
        input.handleEvent(
            mouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(c.pixel.x), static_cast<int>(c.pixel.y)));
        ASSERT_EQ(touches.records.size(), 2u);
        EXPECT_EQ(touches.records[0].phase, "began");
        EXPECT_EQ(touches.records[0].id, SdlInput::kMouseTouchId);
        expectNear(touches.records[0].location, c.design);
        EXPECT_EQ(touches.records[1].phase, "ended");
    }
}

// Show-all keeps the design's aspect with bars: a click at each corner of the picture is that
// corner of the design area, whatever shape the window was resized to; the bars lie outside it.
TEST_F(InputTest, ClicksMapThroughTheBarsAtEveryCornerUnderShowAll) {
    struct Case {
        const char* window;
        Size design;
        Size size;
        float left, top, right, bottom;  // the picture's edges in window pixels
    };
    const Case cases[] = {
        // 800 x 800: 1136 x 640 scaled to 800 x 451, 174 px above and 175 below.
        {"square, letterbox", Size(1136, 640), Size(800, 800), 0, 174, 800, 625},
        // A 4:3 display in full screen with the 16:9 layout.
        {"4:3 full screen, letterbox", Size(1136, 640), Size(1024, 768), 0, 95, 1024, 672},
        // A 16:10 display with the 4:3 layout: 1600 x 1200 between 160 px bars.
        {"16:10 full screen, pillarbox", Size(1024, 768), Size(1920, 1200), 160, 0, 1760, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto* director = engine::Director::getInstance();
        // Has to be set for each case because the design size differs too: the last one uses 1024
        // x 768.
        director->setDesignResolutionSize(c.design.width, c.design.height, engine::ResolutionPolicy::ShowAll);
        window(c.size.width, c.size.height);
        // Each pair is a window pixel and its design position. The top edge goes with the full
        // design height because the two y axes run in opposite directions.
        const Vec2 corners[][2] = {
            {Vec2(c.left, c.top), Vec2(0, c.design.height)},
            {Vec2(c.right, c.top), Vec2(c.design.width, c.design.height)},
            {Vec2(c.left, c.bottom), Vec2(0, 0)},
            {Vec2(c.right, c.bottom), Vec2(c.design.width, 0)},
            {Vec2((c.left + c.right) / 2, (c.top + c.bottom) / 2),
             Vec2(c.design.width / 2, c.design.height / 2)},
        };
        for (const auto& [pixel, design] : corners) {
            touches.records.clear();
            // The casts drop half pixels: the square window's centre is at y 399.5 and is sent as
            // 399, which moves the result by about 0.7 design units, within the tolerance.
            input.handleEvent(
                mouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
            input.handleEvent(
                mouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(pixel.x), static_cast<int>(pixel.y)));
            ASSERT_EQ(touches.records.size(), 2u);
            // Within one design unit: the window's pixels are coarser than the design's.
            EXPECT_NEAR(touches.records[0].location.x, design.x, 1.5f) << pixel.x << "," << pixel.y;
            EXPECT_NEAR(touches.records[0].location.y, design.y, 1.5f) << pixel.x << "," << pixel.y;
        }
        // A finger in the first bar lands outside the design area, never on a button at its edge.
        touches.records.clear();
        // Takes the middle of the left bar if there is one, otherwise of the top bar. The
        // pillarbox case gives pixel (80, 600), whose design x is (80 - 160) / 1.5625 = -51.2; the
        // square window gives (400, 87), well above design y 640.
        const Vec2 bar = c.left > 0 ? Vec2(c.left / 2, c.size.height / 2) : Vec2(c.size.width / 2, c.top / 2);
        // Dividing by the window size turns the pixel into the fraction that a finger event
        // carries.
        input.handleEvent(finger(SDL_FINGERDOWN, 5, bar.x / c.size.width, bar.y / c.size.height));
        input.handleEvent(finger(SDL_FINGERUP, 5, bar.x / c.size.width, bar.y / c.size.height));
        ASSERT_EQ(touches.records.size(), 2u);
        const Vec2 p = touches.records[0].location;
        // A left bar gives a negative x and a top bar a y above the design height, so either one
        // shows that the point is outside.
        EXPECT_TRUE(p.x < 0 || p.y > c.design.height) << p.x << "," << p.y;
        // Returns the shared Director to the design size and policy that the other tests here
        // expect.
        director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    }
}

TEST(WindowFit, TheFirstWindowFitsNinetyPercentOfTheDisplayWithItsAspect) {
    struct Case {
        Size usable;
        Size expected;
    };
    // On the 1024-wide display, 90% is 921.6, and 640 * 921.6 / 1136 is about 519.2, giving 921 x
    // 519. With a height of 600 the limit is 540, and 1136 * 540 / 640 = 958.5 gives 958.
    // Fractions are dropped, and a window that already fits is not enlarged.
    const Case cases[] = {
        {Size(1920, 1050), Size(1136, 640)},  // room to spare: as asked
        {Size(1024, 740), Size(921, 519)},    // a 1024-wide display: width bound
        {Size(1280, 600), Size(958, 540)},    // a short display: height bound
        {Size(), Size(1136, 640)},            // display unknown: as asked
    };
    for (const Case& c : cases) {
        const Size got = engine::Application::fitWindowToDisplay(Size(1136, 640), c.usable);
        EXPECT_EQ(got.width, c.expected.width) << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(got.height, c.expected.height) << c.usable.width << "x" << c.usable.height;
        // The max is needed for the unknown display, whose width of 0 would make the limit 0
        // although the asked size is expected.
        EXPECT_LE(got.width, std::max(1136.0f, c.usable.width * 0.9f));
    }
}

TEST_F(InputTest, MouseDragKeepsThePreviousLocationAndMovesOnlyWhileDown) {
    window(1024, 768);
    input.handleEvent(mouseMotion(100, 100));  // hovering is not a touch
    // The bottom left pixel is the design's origin, which is why the next record's previous
    // location is (0, 0).
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 768));
    input.handleEvent(mouseMotion(512, 384));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 1024, 0));
    input.handleEvent(mouseMotion(10, 10));
    // Began, moved and ended: the motion before the press and the one after the release must leave
    // no record.
    ASSERT_EQ(touches.records.size(), 3u);
    EXPECT_EQ(touches.records[1].phase, "moved");
    expectNear(touches.records[1].location, Vec2(568, 320));
    expectNear(touches.records[1].previous, Vec2(0, 0));
    EXPECT_EQ(touches.records[2].phase, "ended");
    // The release is at a new pixel with no motion before it, so ending a touch has to update its
    // location and keep the last one, (568, 320), as the previous.
    expectNear(touches.records[2].location, Vec2(1136, 640));
    expectNear(touches.records[2].previous, Vec2(568, 320));
    EXPECT_EQ(input.activeTouchCount(), 0u);
}

TEST_F(InputTest, FingersAreSeparateTouchesFromNormalisedPositions) {
    window(1920, 1080);
    // A quarter across is 0.25 * 1136 = 284; three quarters down leaves (1 - 0.75) * 640 = 160
    // above the bottom.
    input.handleEvent(finger(SDL_FINGERDOWN, 7001, 0.25f, 0.75f));
    input.handleEvent(finger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f));
    input.handleEvent(finger(SDL_FINGERMOTION, 7001, 0.5f, 0.25f));
    input.handleEvent(finger(SDL_FINGERUP, 9002, 0.5f, 0.5f));
    ASSERT_EQ(touches.records.size(), 4u);
    // The touch ids are SdlInput's own choice. The test asks only that they differ from each
    // other, that the first is not the mouse's, and that each finger keeps its id until it is
    // lifted.
    int first = touches.records[0].id;
    int second = touches.records[1].id;
    EXPECT_NE(first, second);
    EXPECT_NE(first, SdlInput::kMouseTouchId);
    expectNear(touches.records[0].location, Vec2(284, 160));
    expectNear(touches.records[1].location, Vec2(568, 320));
    EXPECT_EQ(touches.records[2].id, first);
    expectNear(touches.records[2].location, Vec2(568, 480));
    expectNear(touches.records[2].previous, Vec2(284, 160));
    EXPECT_EQ(touches.records[3].id, second);
    EXPECT_EQ(touches.records[3].phase, "ended");
    // Finger 7001 was moved but not lifted, so it still counts.
    EXPECT_EQ(input.activeTouchCount(), 1u);
}

// SDL can send a mouse event for a finger besides the finger event. Handling both would make one
// finger two touches, so the marked mouse event has to be dropped.
TEST_F(InputTest, MouseEventsMadeFromFingersAreIgnored) {
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(touches.records.empty());
}

TEST_F(InputTest, CancellingEndsEveryTouchThatIsDown) {
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    input.handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    input.cancelAllTouches();
    // Two began records come first, then one cancelled record for the mouse and one for the
    // finger. Which of them is cancelled first is not checked.
    ASSERT_EQ(touches.records.size(), 4u);
    EXPECT_EQ(touches.records[2].phase, "cancelled");
    EXPECT_EQ(touches.records[3].phase, "cancelled");
    EXPECT_EQ(input.activeTouchCount(), 0u);
    // A finger lifted after the cancel is not ended twice.
    input.handleEvent(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    EXPECT_EQ(touches.records.size(), 4u);
}

TEST_F(InputTest, KeysMapToTheGameKeys) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Both Enter keys share one code, while the left and right Shift and Ctrl keys, and the 0 of
    // the top row and of the keypad, stay apart so that they can be bound separately. A key
    // without a code of its own gives Unknown.
    const Case cases[] = {
        {SDLK_LEFT, KeyCode::Left},
        {SDLK_RIGHT, KeyCode::Right},
        {SDLK_a, KeyCode::A},
        {SDLK_d, KeyCode::D},
        {SDLK_UP, KeyCode::Up},
        {SDLK_w, KeyCode::W},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_j, KeyCode::J},
        {SDLK_RETURN, KeyCode::Enter},
        {SDLK_KP_ENTER, KeyCode::Enter},
        {SDLK_k, KeyCode::K},
        {SDLK_LSHIFT, KeyCode::Shift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_p, KeyCode::P},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Back},
        {SDLK_F11, KeyCode::F11},
        {SDLK_q, KeyCode::Q},
        // The keys a player may bind beyond the game's own.
        {SDLK_RCTRL, KeyCode::RightCtrl},
        {SDLK_LCTRL, KeyCode::Ctrl},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_0, KeyCode::Num0},
        {SDLK_SLASH, KeyCode::Slash},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_F1, KeyCode::Unknown},
        {SDLK_CAPSLOCK, KeyCode::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::keyCodeFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST_F(InputTest, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handleEvent(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    // Three events but two backs: the press counts, and Escape's release must not add another.
    EXPECT_EQ(keys.backs, 2);
}

TEST_F(InputTest, HeldKeyPressesOnceAndUnusedKeysAreDropped) {
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_RIGHT, true));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_F1));
    input.handleEvent(keyEvent(SDL_KEYUP, SDLK_RIGHT));
    // F1 maps to Unknown and leaves no trace, and the event with the repeat flag does not count as
    // a second press.
    EXPECT_EQ(keys.pressed, std::vector<KeyCode>{KeyCode::Right});
    EXPECT_EQ(keys.released, std::vector<KeyCode>{KeyCode::Right});
    EXPECT_EQ(keys.backs, 0);
}

}  // namespace

// The keyboard's text events reach only a delegate that holds the keys, as does a held key's
// repeat; without a holder text is dropped and a repeat is no second press.
TEST_F(InputTest, TextAndRepeatsFromSdlReachOnlyTheKeyHolder) {
    // Inherits the key lists, so the same object shows both the text and the keys it gets. It is
    // never added as an ordinary delegate and receives them only as the key holder.
    class Holder : public RecordingKeys {
    public:
        // Committed text is appended, so the pieces of several events join up, while text still
        // being composed replaces what was there before.
        void onTextInput(const std::string& utf8) override { text += utf8; }
        void onTextComposing(const std::string& utf8, int cursor) override {
            composing = utf8 + "@" + std::to_string(cursor);
        }
        std::string text;
        std::string composing;
    } holder;
    // SDL's text field is an array of fixed size, so the copy is limited to it and always ends
    // with a zero.
    auto textEvent = [](const char* utf8) {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
        return event;
    };
    // Sent while nobody holds the keys, so "lost" must not turn up in the holder's text at the
    // end.
    input.handleEvent(textEvent("lost"));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    EXPECT_EQ(keys.pressed, (std::vector<KeyCode>{KeyCode::Backspace}));

    engine::KeypadDispatcher* dispatcher = engine::Director::getInstance()->getKeypadDispatcher();
    // From here on keys go to the holder and no longer to the fixture's recorder, whose list has
    // to stay at the single Backspace from above.
    dispatcher->setKeyHolder(&holder);
    input.handleEvent(textEvent("10.0"));
    input.handleEvent(textEvent("中"));
    SDL_Event editing{};
    editing.edit.type = SDL_TEXTEDITING;
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "zh");
    // The cursor position inside the composed text, which the holder records after the "@".
    editing.edit.start = 2;
    input.handleEvent(editing);
    // The same kind of event that was dropped above now arrives as a press, so a held Backspace
    // can go on deleting in a text field.
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    // The holder is a local variable, so the dispatcher has to let go of it before the test
    // returns.
    dispatcher->setKeyHolder(nullptr);
    EXPECT_EQ(holder.text, "10.0中");
    EXPECT_EQ(holder.composing, "zh@2");
    EXPECT_EQ(holder.pressed, (std::vector<KeyCode>{KeyCode::Backspace, KeyCode::Escape}));
    EXPECT_EQ(holder.backs, 0);  // the holder's Escape is a key, not the screen's back
    EXPECT_EQ(keys.pressed, (std::vector<KeyCode>{KeyCode::Backspace}));
    EXPECT_EQ(keys.backs, 0);
}
