/*
 * Forwards the game's calls to a replaceable Host and turns the host's callbacks into
 * notifications on the main thread. A callback made on that thread is posted at once; one from
 * another thread waits in a locked queue that a scheduler target drains each frame. The main
 * thread is the first one to reach rememberMainThread, so the main loop has to call getInstance or
 * setHost before other threads call in. The forwarding calls work without an instance, which holds
 * the streak counters and whose creation installs the pump.
 */
#include "shell/AdsManager.h"

#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Scheduler.h"

namespace {

AdsManager* s_instance = nullptr;
std::unique_ptr<Host> s_host;
Host s_defaultHost;

// A notification the host asked for, waiting to be posted on the main loop.
struct HostCallback {
    std::string name;
    bool hasValue = false;
    int value = 0;
};

std::mutex s_queueMutex;
// Shared between threads; touch it only with s_queueMutex held.
std::deque<HostCallback> s_queue;
std::once_flag s_mainThreadOnce;
std::thread::id s_mainThread;

void rememberMainThread() {
    // The first caller's thread is recorded once for the whole process; releasing the instance
    // does not reset it.
    std::call_once(s_mainThreadOnce, [] { s_mainThread = std::this_thread::get_id(); });
}

bool onMainThread() {
    rememberMainThread();
    return std::this_thread::get_id() == s_mainThread;
}

void post(const HostCallback& callback) {
    engine::Ref* payload = nullptr;
    // The number travels as text, so 7 arrives as "7". Callbacks without a value post a null
    // payload.
    if (callback.hasValue) payload = engine::String::createWithFormat("%d", callback.value);
    engine::NotificationCenter::getInstance()->postNotification(callback.name, payload);
}

// Drains the queue once a frame from the scheduler of the director it was installed on.
engine::Scheduler* s_pumpScheduler = nullptr;

class HostCallbackPump : public engine::Ref {
public:
    explicit HostCallbackPump(engine::Scheduler* scheduler) : m_scheduler(scheduler) {}
    // Released when its scheduler goes away (a new director); the next use installs another.
    ~HostCallbackPump() override {
        // The test matters when a new scheduler already has its pump before the old one dies: the
        // newer registration must survive.
        if (s_pumpScheduler == m_scheduler) s_pumpScheduler = nullptr;
    }
    void update(float) { AdsManager::dispatchHostCallbacks(); }

private:
    engine::Scheduler* m_scheduler;
};

void ensurePump() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Repeated calls are cheap and add no second pump to the same scheduler. A changed director
    // scheduler gets a pump of its own.
    if (!scheduler || scheduler == s_pumpScheduler) return;
    auto* pump = new HostCallbackPump(scheduler);
    scheduler->scheduleUpdateForTarget(pump, schedule_selector(HostCallbackPump::update), 0, false);
    pump->release();  // the scheduler keeps it
    s_pumpScheduler = scheduler;
}

void deliver(HostCallback callback) {
    // The direct path does not drain the queue first, so a main-thread callback can overtake ones
    // queued earlier by other threads. The other path touches nothing but the queue, which leaves
    // the scheduler and the notification centre to the main thread.
    if (onMainThread()) {
        ensurePump();
        post(callback);
        return;
    }
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_queue.push_back(std::move(callback));
}

}  // namespace

AdsManager* AdsManager::getInstance() {
    if (!s_instance) {
        rememberMainThread();
        s_instance = new AdsManager();
        ensurePump();
    }
    return s_instance;
}

void AdsManager::releaseInstance() {
    // The streaks go with the instance, and a later getInstance starts them at 0. The host, the
    // queue and the pump are left as they are.
    delete s_instance;
    s_instance = nullptr;
}

void AdsManager::setHost(std::unique_ptr<Host> host) {
    rememberMainThread();
    // The previous host is destroyed here, so pointers obtained from getHost before this call
    // become invalid. Passing null brings back the default host.
    s_host = std::move(host);
}

Host* AdsManager::getHost() {
    return &host();
}

Host& AdsManager::host() {
    return s_host ? *s_host : s_defaultHost;
}

int AdsManager::getCurrYear() {
    return host().getCurrYear();
}
int AdsManager::getCurrMonth() {
    return host().getCurrMonth();
}
int AdsManager::getCurrDay() {
    return host().getCurrDay();
}
bool AdsManager::isExistInterstitial(int placement) {
    return host().isExistInterstitial(placement);
}
void AdsManager::showInterstitial() {
    host().showInterstitial();
}
void AdsManager::submitScore(int score) {
    host().submitScore(score);
}
bool AdsManager::hasAdvertisements() {
    return host().hasAdvertisements();
}
bool AdsManager::isExistGameReviews() {
    return host().isExistGameReviews();
}
void AdsManager::showGameReviews() {
    host().showGameReviews();
}
void AdsManager::showExitAd() {
    host().showExitAd();
}
void AdsManager::uploadEvent(const std::string& id) {
    host().uploadEvent(id);
}
void AdsManager::uploadEvent(const std::string& id, const std::string& label) {
    host().uploadEvent(id, label);
}
int AdsManager::getVersionCode() {
    return host().getVersionCode();
}
std::string AdsManager::getVersionName() {
    return host().getVersionName();
}

void AdsManager::onShowExitLayer() {
    deliver({"showExitLayer"});
}
void AdsManager::onShowSwitchInAd() {
    deliver({"showSwitchInAd"});
}
void AdsManager::onShowUnlockScreenAd() {
    deliver({"showUnlockScreenAd"});
}
void AdsManager::onNotifyAdClicked(int value) {
    deliver({"notifyAdClicked", true, value});
}

void AdsManager::dispatchHostCallbacks() {
    std::deque<HostCallback> pending;
    {
        std::lock_guard<std::mutex> lock(s_queueMutex);
        // Swapping keeps the lock short: handlers run without it, so other threads can queue
        // meanwhile. What they add then waits for the next call.
        pending.swap(s_queue);
    }
    for (const HostCallback& callback : pending) post(callback);
}
