/*
 * Checks how elapsed time is turned into whole frames, and how the application loop launches,
 * handles SDL events, counts frames and ends. The loop tests share one pattern: run() launches a
 * TestDelegate, which builds a scene, and its onLaunch hook then queues events or schedules
 * callbacks for the loop to work through. State held by the director is copied out by a scheduled
 * callback while frames run, because the director is dropped at the end; counters on the delegate
 * and the app are read after run() returns.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/FramePacer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;
using engine::Application;
using engine::ApplicationConfig;
using engine::FramePacer;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// --- pacing -------------------------------------------------------------------------------------

TEST(FramePacerTest, PaysOutElapsedTimeInWholeFramesUpToFour) {
    struct Case {
        const char* what;
        double elapsed;
        int frames;
    };
    const Case cases[] = {
        {"less than a frame", 0.010, 0},
        {"exactly one frame", kFrame, 1},
        {"two and a half frames", 2.5 * kFrame, 2},
        {"four frames", 4 * kFrame, 4},
        {"a long stall", 2.0, 4},
        {"time going back", -1.0, 0},
    };
    for (const Case& c : cases) {
        // A new pacer for each row keeps the remainder of one case out of the next. Starting at
        // 50.0 shows that time counts from reset(); the sum is rounded there, so a whole frame may
        // come out a few 1e-15 s off and must still be paid.
        FramePacer pacer;
        pacer.reset(50.0);
        EXPECT_EQ(pacer.framesDue(50.0 + c.elapsed, kFrame), c.frames) << c.what;
    }
}

TEST(FramePacerTest, CarriesTheRemainderButDropsABacklogBeyondFour) {
    FramePacer pacer;
    pacer.reset(0.0);
    EXPECT_EQ(pacer.framesDue(1.5 * kFrame, kFrame), 1);
    // One of the 1.5 frames was paid and half of the next has passed, so half a frame is left to
    // wait.
    EXPECT_NEAR(pacer.secondsUntilNextFrame(kFrame), 0.5 * kFrame, 1e-9);
    EXPECT_EQ(pacer.framesDue(2.0 * kFrame, kFrame), 1);  // the half frame carried over
    // A stall of ten frames runs four, and the other six are not owed afterwards.
    EXPECT_EQ(pacer.framesDue(12.0 * kFrame, kFrame), 4);
    // Only half a frame has passed since 12.0, so nothing is due; a kept backlog of six would pay
    // out four more here.
    EXPECT_EQ(pacer.framesDue(12.5 * kFrame, kFrame), 0);
}

TEST(FramePacerTest, SixtyFramesASecondForAMinuteOfSteadyTicks) {
    FramePacer pacer;
    pacer.reset(0.0);
    int frames = 0;
    // A display ticking at 60 Hz with a little jitter either way.
    for (int tick = 1; tick <= 3600; ++tick)
        frames += pacer.framesDue(tick * kFrame + (tick % 2 ? 1e-4 : -1e-4), kFrame);
    // Tick 3600 is even and so comes 1e-4 s early, which may leave the last frame unpaid: 3599 is
    // as right as 3600.
    EXPECT_NEAR(frames, 3600, 1);
}

// --- the loop, headless (the tests run on SDL's dummy video driver) -----------------------------

class CountingNode : public engine::Node {
public:
    static CountingNode* create() {
        auto* node = new CountingNode();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

// Plays the part of a game: it counts the lifecycle calls it gets and shows a scene with one
// counting node. Set the flags and the hook before run(), since the launch reads them.
class TestDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        // Counted before the early return, so a refused launch still shows up.
        ++launches;
        if (!launchSucceeds) return false;
        auto* scene = engine::Scene::create();
        counter = CountingNode::create();
        counter->scheduleUpdate();
        scene->addChild(counter);
        engine::Director::getInstance()->runWithScene(scene);
        // Runs after runWithScene so that the hook finds a scene in the director and a counter to
        // schedule on.
        if (onLaunch) onLaunch();
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        if (stopsInBackground) engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override { ++foregrounds; }

    bool launchSucceeds = true;
    bool stopsInBackground = false;
    std::function<void()> onLaunch;
    int launches = 0;
    int backgrounds = 0;
    int foregrounds = 0;
    // A plain pointer that keeps nothing alive: do not follow it once the director has let the
    // scene go.
    CountingNode* counter = nullptr;
    // -1 means the launch built no scene, as opposed to a node with zero updates.
    int countedUpdates() const { return counter ? counter->updates : -1; }
};

void pushEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    // SDL copies the event into its queue, so a local variable is enough.
    SDL_PushEvent(&event);
}

void pushWindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

// x and y are window pixels counted from the top left, not design units.
void pushMouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

class TapRecorder : public engine::TouchDelegate {
public:
    // Claims the touch, so that its end is reported to this delegate as well.
    bool onTouchBegan(engine::Touch*) override { return true; }
    void onTouchEnded(engine::Touch* touch) override { taps.push_back(touch->getLocation()); }
    std::vector<engine::Vec2> taps;
};

ApplicationConfig framesConfig(unsigned long frames) {
    ApplicationConfig config;
    config.headless = true;
    config.maxFrames = frames;
    return config;
}

TEST(ApplicationTest, WithoutADisplayRunsHeadlessForExactlyTheFramesAsked) {
    TestDelegate delegate;
    int updatesSeen = -1;
    // The probe overwrites updatesSeen each frame, so its last value comes from frame 7. It reads
    // 7 only if the node's own update has run before it in that frame.
    delegate.onLaunch = [&] {
        // Read back on the last frame, before the director is dropped.
        engine::Director::getInstance()->getScheduler()->schedule(
            [&](float) { updatesSeen = delegate.countedUpdates(); }, delegate.counter, "probe", 0.0f,
            engine::kRepeatForever, 0.0f, false);
    };
    // Asked for a window, on a display that shows nothing.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ApplicationConfig config = framesConfig(7);
    config.headless = false;
    Application app(delegate, config);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.isHeadless());
    EXPECT_EQ(delegate.launches, 1);
    EXPECT_EQ(app.framesRun(), 7u);
    EXPECT_EQ(updatesSeen, 7);
}

TEST(ApplicationTest, FailedLaunchEndsWithExitCodeOneAndNoFrames) {
    TestDelegate delegate;
    delegate.launchSucceeds = false;
    Application app(delegate, framesConfig(5));
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.framesRun(), 0u);
}

TEST(ApplicationTest, QuitEventEndsTheLoop) {
    TestDelegate delegate;
    // The event is queued during launch and read before the first frame, so none of the 1000
    // allowed frames runs; quitting still gives exit code 0.
    delegate.onLaunch = [] { pushEvent(SDL_QUIT); };
    Application app(delegate, framesConfig(1000));
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.framesRun(), 0u);
}

TEST(ApplicationTest, DirectorEndStopsTheLoop) {
    TestDelegate delegate;
    delegate.onLaunch = [&] {
        engine::Director::getInstance()->getScheduler()->schedule(
            [](float) { engine::Director::getInstance()->end(); }, delegate.counter, "end", 0.0f, 0, 0.05f,
            false);
    };
    Application app(delegate, framesConfig(1000));
    EXPECT_EQ(app.run(), 0);
    // The callback fires once after 0.05 s, which is 3 frames of 1/60 s, and the frame that calls
    // end() is itself counted.
    EXPECT_EQ(app.framesRun(), 3u);
}

TEST(ApplicationTest, BackgroundAndForegroundReachTheDelegateOnceEach) {
    TestDelegate delegate;
    delegate.onLaunch = [] {
        // Each event comes twice in a row; only a change of state may reach the delegate, so the
        // repeats must be swallowed.
        pushEvent(SDL_APP_WILLENTERBACKGROUND);
        pushEvent(SDL_APP_WILLENTERBACKGROUND);
        pushEvent(SDL_APP_DIDENTERFOREGROUND);
        pushEvent(SDL_APP_DIDENTERFOREGROUND);
    };
    Application app(delegate, framesConfig(3));
    app.run();
    EXPECT_EQ(delegate.backgrounds, 1);
    EXPECT_EQ(delegate.foregrounds, 1);
    EXPECT_FALSE(app.isInBackground());
}

TEST(ApplicationTest, WindowEventsResizeTheFrameAndMinimiseGoesToTheBackground) {
    TestDelegate delegate;
    // Declared before app and so destroyed after it: the pointer given to the dispatcher stays
    // valid during the run.
    TapRecorder recorder;
    engine::Size frameSeen;
    delegate.onLaunch = [&] {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&recorder, 0, true);
        // The size change is queued ahead of the press, because the expected tap position depends
        // on the new frame size.
        pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
        pushMouseButton(SDL_MOUSEBUTTONDOWN, 512, 192);
        pushMouseButton(SDL_MOUSEBUTTONUP, 512, 192);
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        // A hidden window is away too, and showing it again brings it back.
        pushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
        pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
        engine::Director::getInstance()->getScheduler()->schedule(
            [&](float) { frameSeen = engine::Director::getInstance()->getFrameSize(); }, delegate.counter,
            "frame", 0.0f, engine::kRepeatForever, 0.0f, false);
    };
    Application app(delegate, framesConfig(3));
    app.run();
    EXPECT_EQ(frameSeen.width, 1024);
    EXPECT_EQ(frameSeen.height, 768);
    ASSERT_EQ(recorder.taps.size(), 1u);
    // With a design size of 1136 x 640, x is 512 / 1024 * 1136 = 568. The y axis flips, so 192 of
    // 768 from the top becomes 640 * (1 - 0.25) = 480.
    EXPECT_NEAR(recorder.taps[0].x, 568, 1e-3);
    EXPECT_NEAR(recorder.taps[0].y, 480, 1e-3);
    EXPECT_EQ(delegate.backgrounds, 2);
    EXPECT_EQ(delegate.foregrounds, 2);
}

TEST(ApplicationTest, HeadlessRunEndsEvenWhenTheLoopStopsInTheBackground) {
    TestDelegate delegate;
    delegate.stopsInBackground = true;
    delegate.onLaunch = [] { pushEvent(SDL_APP_WILLENTERBACKGROUND); };
    Application app(delegate, framesConfig(10));
    EXPECT_EQ(app.run(), 0);
    // The delegate stops the animation and no foreground event follows, so frames cannot use up
    // the limit of 10; run() has to return without them.
    EXPECT_EQ(app.framesRun(), 0u);
    EXPECT_TRUE(app.isInBackground());
}

TEST(ApplicationTest, ScreenshotOfTheLastFrameIsAPng) {
    fs::path file = fs::temp_directory_path() / ("app-shot-" + std::to_string(::getpid()) + ".png");
    TestDelegate delegate;
    ApplicationConfig config = framesConfig(2);
    config.screenshotPath = file.string();
    Application app(delegate, config);
    EXPECT_EQ(app.run(), 0);
    std::ifstream in(file, std::ios::binary);
    // Zero-filled, so a missing or empty file fails the comparison below instead of comparing
    // stray bytes.
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with one non-text byte and then the letters PNG, hence the offset of 1.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    fs::remove(file);
}

TEST(ApplicationTest, UnwritableScreenshotIsAFailureNotACrash) {
    TestDelegate delegate;
    ApplicationConfig config = framesConfig(1);
    // The folder does not exist, so the image cannot be written, and run() must report that
    // through its exit code.
    config.screenshotPath = "/nonexistent-dir/shot.png";
    Application app(delegate, config);
    EXPECT_EQ(app.run(), 1);
}

}  // namespace
