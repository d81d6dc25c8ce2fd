// The host bridge: defaults, the desktop host and the callbacks' notifications.
#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

#include "DataTestSupport.h"
#include "engine/base/Value.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/testing/Harness.h"
#include "shell/DesktopHost.h"

namespace datatest {
namespace {

// Remembers the notifications it was sent and their text payloads.
class Observer : public engine::Ref {
public:
    // One handler serves all four names, so received holds the payloads in order of arrival but
    // not which notification brought them.
    Observer() {
        for (const char* name :
             {"showExitLayer", "showSwitchInAd", "showUnlockScreenAd", "notifyAdClicked"}) {
            engine::NotificationCenter::getInstance()->addObserver(
                this, callfuncO_selector(Observer::onNotice), name);
            m_names.push_back(name);
        }
    }
    // Observers here live on the stack. A registration that outlasted one would let a later post
    // call into a destroyed object.
    ~Observer() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onNotice(engine::Ref* object) {
        // The cast gives null both for a missing object and for one that is not a String, so "-"
        // stands for either.
        auto* text = dynamic_cast<engine::String*>(object);
        received.push_back(text ? text->getString() : std::string("-"));
    }
    std::vector<std::string> received;

private:
    std::vector<std::string> m_names;
};

class HostBridgeTest : public DataTest {};

TEST_F(HostBridgeTest, WithoutAHostEveryAnswerIsTheDefault) {
    AdsManager::setHost(nullptr);
    EXPECT_EQ(AdsManager::getCurrYear(), 0);
    EXPECT_EQ(AdsManager::getCurrDay(), 0);
    EXPECT_FALSE(AdsManager::isExistInterstitial(0));
    EXPECT_TRUE(AdsManager::hasAdvertisements());
    EXPECT_FALSE(AdsManager::isExistGameReviews());
    EXPECT_EQ(AdsManager::getVersionCode(), 10000);
    EXPECT_EQ(AdsManager::getVersionName(), "1.00.00");
    // Nothing to compare for these two calls: they only have to return with no host to pass the
    // event to.
    AdsManager::uploadEvent("nothing", "happens");
    AdsManager::showExitAd();
    EXPECT_EQ(AdsManager::getInstance()->winningStreak, 0);
    EXPECT_EQ(AdsManager::getInstance()->losingStreak, 0);
}

TEST_F(HostBridgeTest, TheDesktopHostWritesEventsAsJsonLinesAndKnowsItsVersion) {
    engine::testing::Harness harness;
    AdsManager::setHost(std::make_unique<DesktopHost>());
    AdsManager::uploadEvent("ClickStartButton");
    AdsManager::uploadEvent("TaskFinish", "T_07_00");
    AdsManager::submitScore(4200);

    // Read while the host is still installed, so each event must have reached the file by the time
    // its call returned.
    std::ifstream file(DesktopHost::eventsLogPath());
    std::vector<nlohmann::json> lines;
    // parse() throws on a malformed line, so a broken or half-written event fails the test here.
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "ClickStartButton");
    // An event without a label leaves the key out and does not write an empty one.
    EXPECT_FALSE(lines[0].contains("label"));
    EXPECT_EQ(lines[1]["event"], "TaskFinish");
    EXPECT_EQ(lines[1]["label"], "T_07_00");
    EXPECT_EQ(lines[2]["score"], 4200);
    EXPECT_EQ(lines[0]["time"], harness.clock().now().seconds);

    EXPECT_EQ(AdsManager::getVersionCode(), BADMINTON_VERSION_CODE);
    EXPECT_FALSE(AdsManager::isExistInterstitial(1));
    EXPECT_FALSE(AdsManager::hasAdvertisements());
}

TEST_F(HostBridgeTest, TheDesktopDateIsTheLocalDayOfTheEngineClock) {
    engine::testing::Harness harness;
    AdsManager::setHost(std::make_unique<DesktopHost>());
    // tm counts years from 1900 and months from 0, so tm_mon 2 must come back as month 3. Noon
    // stays clear of midnight, and tm_isdst -1 lets mktime work out daylight saving, so the test
    // holds in any time zone.
    std::tm noon{};
    noon.tm_year = 2027 - 1900;
    noon.tm_mon = 2;  // March
    noon.tm_mday = 14;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    harness.clock().set({static_cast<int64_t>(std::mktime(&noon)), 0});
    EXPECT_EQ(AdsManager::getCurrYear(), 2027);
    EXPECT_EQ(AdsManager::getCurrMonth(), 3);
    EXPECT_EQ(AdsManager::getCurrDay(), 14);
}

TEST_F(HostBridgeTest, AnExitRequestRaisesTheExitDialogsNotificationAtOnce) {
    engine::testing::Harness harness;
    AdsManager::setHost(std::make_unique<DesktopHost>());
    Observer observer;
    // No frame is stepped before the check, so the notification has to arrive within this call.
    AdsManager::showExitAd();
    EXPECT_EQ(observer.received, std::vector<std::string>{"-"});
}

TEST_F(HostBridgeTest, CallbacksPostTheirNotificationsWithTheirPayloads) {
    engine::testing::Harness harness;
    Observer observer;
    AdsManager::onShowSwitchInAd();
    AdsManager::onShowUnlockScreenAd();
    // The number travels as text: 7 is received as "7", while the callbacks without a payload show
    // as "-".
    AdsManager::onNotifyAdClicked(7);
    AdsManager::onShowExitLayer();
    EXPECT_EQ(observer.received, (std::vector<std::string>{"-", "-", "7", "-"}));
}

TEST_F(HostBridgeTest, CallbacksFromAnotherThreadArriveOnTheNextFrame) {
    engine::testing::Harness harness;
    // Creates the instance on this thread, before the other one can be the first to ask for it.
    AdsManager::getInstance();
    Observer observer;
    std::thread host([] {
        AdsManager::onNotifyAdClicked(-3);
        AdsManager::onShowExitLayer();
    });
    // After the join both callbacks have certainly run, so an empty list means their notifications
    // are waiting for a frame, not that the thread was slow.
    host.join();
    EXPECT_TRUE(observer.received.empty());
    harness.step(1);
    EXPECT_EQ(observer.received, (std::vector<std::string>{"-3", "-"}));
    // A second frame must deliver nothing more: what was queued is posted once.
    harness.step(1);
    EXPECT_EQ(observer.received.size(), 2u);
}

}  // namespace
}  // namespace datatest
