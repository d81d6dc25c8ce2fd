// The phone build's start-up: what the host's surface and frame calls do to the game.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/ApplicationDelegate.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/testing/LogCapture.h"
#include "shell/MobileApplication.h"

namespace {

// The record belongs to the fixture and not to the delegate, which is handed over as a unique_ptr,
// so the tests can read the counts without reaching the delegate.
struct DelegateRecord {
    int made = 0;
    int launches = 0;
    engine::Size frameAtLaunch;
    bool animatingAtLaunch = false;
    int backgrounds = 0;
    int foregrounds = 0;
};

class RecordingDelegate : public engine::ApplicationDelegate {
public:
    RecordingDelegate(DelegateRecord& record, bool launchOk) : m_record(record), m_launchOk(launchOk) {}
    bool applicationDidFinishLaunching() override {
        ++m_record.launches;
        // Frame size and animation state are sampled inside the callback; read after
        // surfaceCreated returns, they could not show that they were set before the launch.
        m_record.frameAtLaunch = engine::Director::getInstance()->getFrameSize();
        m_record.animatingAtLaunch = engine::Director::getInstance()->isAnimating();
        return m_launchOk;
    }
    void applicationDidEnterBackground() override { ++m_record.backgrounds; }
    void applicationWillEnterForeground() override { ++m_record.foregrounds; }

private:
    DelegateRecord& m_record;
    bool m_launchOk;
};

class ForegroundCounter : public engine::Ref {
public:
    ForegroundCounter() {
        engine::NotificationCenter::getInstance()->addObserver(
            this, callfuncO_selector(ForegroundCounter::onPosted), "event_come_to_foreground");
    }
    // The centre was given this object's address, so the observer must be removed before it goes.
    // As a local of the test it is destroyed before TearDown runs.
    ~ForegroundCounter() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPosted(engine::Ref* payload) {
        ++count;
        // Once a payload has been seen the flag stays set, so a later post without one cannot hide
        // it.
        payloadSeen = payloadSeen || payload != nullptr;
    }
    int count = 0;
    bool payloadSeen = false;
};

class MobileApplicationTest : public ::testing::Test {
protected:
    void useDelegate(bool launchOk) {
        // The factory captures the fixture, so TearDown has to clear it before the fixture goes.
        // Tests call this before getInstance, so that it is in place when the delegate is made.
        MobileApplication::setDelegateFactory([this, launchOk] {
            ++record.made;
            return std::make_unique<RecordingDelegate>(record, launchOk);
        });
    }
    void TearDown() override {
        // The application goes before the Director, and both are dropped so that the next test
        // starts with new singletons and no frames counted.
        MobileApplication::destroyInstance();
        MobileApplication::setDelegateFactory({});
        engine::Director::destroyInstance();
    }
    DelegateRecord record;
};

TEST_F(MobileApplicationTest, FirstSurfaceSetsTheFrameBeforeLaunchingAndLaterOnesOnlyReload) {
    useDelegate(true);
    ForegroundCounter foreground;
    MobileApplication* application = MobileApplication::getInstance();
    application->surfaceCreated(960, 640);
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.launches, 1);
    EXPECT_EQ(record.frameAtLaunch, engine::Size(960, 640));
    EXPECT_TRUE(record.animatingAtLaunch);
    // The first surface is a launch and not a return, so the foreground event is not posted for
    // it.
    EXPECT_EQ(foreground.count, 0);

    application->drawFrame();
    application->surfaceCreated(1136, 640);
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.launches, 1);
    EXPECT_EQ(foreground.count, 1);
    EXPECT_FALSE(foreground.payloadSeen);
    // The single frame comes from drawFrame; creating a surface, first or later, draws none.
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 1u);
}

TEST_F(MobileApplicationTest, FailedLaunchEndsTheLoop) {
    useDelegate(false);
    engine::testing::LogCapture log;
    MobileApplication* application = MobileApplication::getInstance();
    application->surfaceCreated(1024, 768);
    // The host may still ask for a frame after a failed launch; the ended Director must not count
    // it, so the total stays at 0.
    application->drawFrame();
    EXPECT_TRUE(log.contains("Application: launching failed"));
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), 0u);
}

TEST_F(MobileApplicationTest, PauseAndResumeReachTheDelegateOnceEach) {
    useDelegate(true);
    MobileApplication* application = MobileApplication::getInstance();
    // These early calls must leave no trace: if they were held back and delivered at launch, the
    // counts below would be 2 and not 1.
    application->pause();  // before launch: no delegate yet
    application->resume();
    application->surfaceCreated(1024, 768);
    application->pause();
    // A repeated pause is absorbed while already in the background, so backgrounds stays at 1; the
    // second resume below is treated the same way.
    application->pause();
    EXPECT_TRUE(application->isInBackground());
    EXPECT_EQ(record.backgrounds, 1);
    application->resume();
    application->resume();
    EXPECT_FALSE(application->isInBackground());
    EXPECT_EQ(record.foregrounds, 1);
}

}  // namespace
