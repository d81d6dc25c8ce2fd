/*
 * Takes an online match from the menus through its whole life: a handshake that doesn't block, a
 * bare scene, the match, then the versus result or the main menu. m_phase says how far it has got;
 * the menus' poll drives Connecting, and the hooks placed by install drive Starting and Playing.
 * The connection's end and the match's end only set flags, which frameReady and afterFrame act on
 * once the calls that raised them have returned.
 */
#include "OnlineMenuStart.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "data/FyVersusSetup.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "match/FyGameScene.h"
#include "match/FyMatchSummary.h"
#include "match/FyVersusResultLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyOnlineLayer.h"

namespace {

// Searches depth first and gives the first result layer in child order, or null when there is
// none.
FyVersusResultLayer* findVersusResult(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* layer = dynamic_cast<FyVersusResultLayer*>(node)) return layer;
    for (engine::Node* child : node->getChildren()) {
        if (FyVersusResultLayer* layer = findVersusResult(child)) return layer;
    }
    return nullptr;
}

}  // namespace

OnlineMenuStart::OnlineMenuStart() = default;

OnlineMenuStart::~OnlineMenuStart() {
    programEnded();
}

void OnlineMenuStart::programEnded() {
    if (m_match) {
        if (m_phase == Phase::Starting || m_phase == Phase::Playing) {
            // The match went with the director: nothing of it may be touched now.
            m_match->finish(false);
            m_match->restoreLoadouts();
        }
        m_match.reset();
    }
    m_phase = Phase::Idle;
    m_clock.reset();
    dropPlaceholder();
}

// Gives back the one retain taken in poll; clearing the pointer makes a repeated call do nothing.
void OnlineMenuStart::dropPlaceholder() {
    if (!m_pPlaceholder) return;
    m_pPlaceholder->release();
    m_pPlaceholder = nullptr;
}

// Each new hook keeps a copy of the one already in config and runs it first. If an earlier
// frameReady says no, the match isn't asked in that turn. The hooks capture this, so the object
// must outlive the loop.
void OnlineMenuStart::install(engine::ApplicationConfig* config) {
    std::function<bool()> ready = config->frameReady;
    config->frameReady = [this, ready] { return (!ready || ready()) && frameReady(); };
    std::function<void()> before = config->beforeFrame;
    config->beforeFrame = [this, before] {
        if (before) before();
        beforeFrame();
    };
    std::function<void()> after = config->afterFrame;
    config->afterFrame = [this, after] {
        if (after) after();
        afterFrame();
    };
}

bool OnlineMenuStart::open(const OnlineMatch::Options& options, std::string* message) {
    cancel();
    // The host's seed makes both programs' match the same; unseeded, as the command line is.
    const long seed = static_cast<long>(std::time(nullptr));
    m_match = std::make_unique<OnlineMatch>();
    if (!m_match->begin(options, seed, engine::ManualClock::startOfSeed(seed), message)) {
        m_match.reset();
        return false;
    }
    m_bJoining = !options.host;
    m_address = options.address;
    // Set for a host too, but poll tests it only for a joiner.
    m_giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(kJoinWaitSeconds);
    m_phase = Phase::Connecting;
    return true;
}

bool OnlineMenuStart::host(uint16_t port, int inputDelay, std::string* message) {
    OnlineMatch::Options options;
    options.host = true;
    options.port = port;
    options.inputDelay = inputDelay;
    return open(options, message);
}

bool OnlineMenuStart::join(const std::string& address, std::string* message) {
    OnlineMatch::Options options;
    options.address = address;
    return open(options, message);
}

FyOnlineStarter::Progress OnlineMenuStart::poll(std::string* message) {
    switch (m_phase) {
        case Phase::Idle:
            return Progress::Idle;
        case Phase::Starting:
        case Phase::Playing:
            return Progress::Started;
        case Phase::Connecting:
            break;
    }
    std::string error;
    const OnlineMatch::Handshake handshake = m_match->poll(&error);
    // The deadline counts only against Waiting: a joiner still Waiting after 16 seconds gives up,
    // but one whose poll says Ready at that moment goes on.
    const bool gaveUp = m_bJoining && handshake == OnlineMatch::Handshake::Waiting &&
                        std::chrono::steady_clock::now() > m_giveUpAt;
    if (handshake == OnlineMatch::Handshake::Failed || gaveUp) {
        if (gaveUp) error = "no answer from " + m_address;
        engine::log("online: %s", error.c_str());
        m_match.reset();
        m_phase = Phase::Idle;
        *message = error;
        return Progress::Failed;
    }
    if (handshake != OnlineMatch::Handshake::Ready) return Progress::Waiting;
    // The match starts on a frame of its own, with nothing of the menus running around it that
    // might draw a random number after the seed: first a bare scene, then the match.
    if (!m_pPlaceholder) {
        m_pPlaceholder = engine::Scene::create();
        // beforeFrame recognises the bare scene by its address, so the scene must stay alive until
        // the match has replaced it.
        m_pPlaceholder->retain();
    }
    engine::Director::getInstance()->replaceScene(m_pPlaceholder);
    m_phase = Phase::Starting;
    return Progress::Started;
}

// Acts only during the handshake, so a late call can't cut off a match that is starting or
// running.
void OnlineMenuStart::cancel() {
    if (m_phase != Phase::Connecting) return;
    m_match.reset();
    m_phase = Phase::Idle;
}

bool OnlineMenuStart::frameReady() {
    if (m_phase != Phase::Starting && m_phase != Phase::Playing) return true;
    const bool ready = m_match->frameReady();
    // The end handler may have run inside the call above. Ending the match there would destroy the
    // OnlineMatch in the middle of its own method, so the handler only sets the flag and the work
    // is done here. The frame may then run, as there is no peer left to wait for.
    if (m_bEndPending) {
        endOnline(m_endReason);
        return true;
    }
    return ready;
}

void OnlineMenuStart::beforeFrame() {
    engine::Director* director = engine::Director::getInstance();
    // The frame that begins the match doesn't step the clock; the first step comes with the next
    // frame. Steps are the animation interval, not the time that really passed, so waiting for the
    // peer adds nothing to the match's time.
    if (m_phase == Phase::Playing && m_clock) {
        m_clock->advance(director->getAnimationInterval());
    } else if (m_phase == Phase::Starting && director->getRunningScene() == m_pPlaceholder) {
        beginMatch();
    }
}

void OnlineMenuStart::beginMatch() {
    engine::Director* director = engine::Director::getInstance();
    const FyNetMatchStart& start = m_match->start();
    // Seeded before the scene is created, so that random numbers drawn while it is set up agree on
    // both sides.
    srand48(static_cast<long>(start.seed));
    m_pPreviousClock = director->getClockOverride();
    m_clock = std::make_unique<engine::ManualClock>(engine::TimeOfDay{
        static_cast<int64_t>(start.clockSeconds), static_cast<int64_t>(start.clockMicroseconds)});
    director->setClock(m_clock.get());
    FyVersusSetup::next().versus = true;
    FyVersusSetup::next().autoplaySide1 = false;
    m_match->applyLoadouts();
    m_bMatchOver = false;
    m_bEndPending = false;
    m_match->setEndHandler([this](const std::string& reason) {
        m_bEndPending = true;
        m_endReason = reason;
    });
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    FyGameScene* match = FyGameScene::fromScene(scene);
    // The phase is still Starting here, which endOnline counts as playing, so the player gets back
    // to the main menu with this reason.
    if (!match) {
        endOnline("the match can't be set up");
        return;
    }
    const long seed = static_cast<long>(start.seed);
    match->setMatchOverHandler([this, seed](const FyMatchSummary& result) {
        FyMatchSummary line = result;
        line.seed = seed;
        std::printf("%s\n", line.toJson().c_str());
        std::fflush(stdout);
        m_bMatchOver = true;
    });
    m_match->attach(match);
    director->replaceScene(scene);
    m_phase = Phase::Playing;
}

void OnlineMenuStart::afterFrame() {
    if (m_phase != Phase::Playing) return;
    // The match took the bare scene's place this frame.
    if (m_pPlaceholder && engine::Director::getInstance()->getRunningScene() != m_pPlaceholder)
        dropPlaceholder();
    m_match->afterFrame();
    // If the connection ends in the same frame as the match, the connection's end wins and the
    // result is not kept.
    if (m_bEndPending) {
        endOnline(m_endReason);
    } else if (m_bMatchOver) {
        finishOver();
    }
}

// The order matters. The match is unhooked first, and the loadouts are restored while m_match,
// which saved them, still exists. The director gets its earlier clock back before m_clock is
// freed, or it would keep a dangling pointer.
void OnlineMenuStart::putBack(bool matchOver) {
    m_match->detach();
    m_match->finish(matchOver);
    m_match->restoreLoadouts();
    m_match.reset();
    engine::Director::getInstance()->setClock(m_pPreviousClock);
    m_clock.reset();
    m_pPreviousClock = nullptr;
    m_phase = Phase::Idle;
    m_bEndPending = false;
    m_bMatchOver = false;
    dropPlaceholder();
}

// The versus result stays; a rematch would need both players to agree, so only Back is offered.
void OnlineMenuStart::finishOver() {
    putBack(true);
    FyVersusResultLayer* result = findVersusResult(engine::Director::getInstance()->getRunningScene());
    if (!result) {
        FyVersusSetup::reset();
        engine::Director::getInstance()->replaceScene(FyMainScene::createScene());
        return;
    }
    if (engine::MenuItemSprite* rematch = result->getRematchItem()) {
        rematch->setVisible(false);
        rematch->setEnabled(false);
    }
    // The empty handler replaces the one the item had, so a rematch can't start even if the item
    // is triggered while hidden.
    result->setRematchHandler([] {});
}

void OnlineMenuStart::endOnline(const std::string& reason) {
    // Read before putBack, which sets the phase to Idle. The reason passed in may be m_endReason
    // itself, and putBack leaves that string alone so that it can still be shown below.
    const bool wasPlaying = m_phase == Phase::Playing || m_phase == Phase::Starting;
    putBack(false);
    FyVersusSetup::reset();
    if (!wasPlaying) return;
    engine::log("online: the match ended: %s", reason.c_str());
    engine::Scene* menu = FyMainScene::createScene();
    if (!menu) return;
    FyOnlineLayer::tellEnded(menu, reason);
    engine::Director::getInstance()->replaceScene(menu);
}
