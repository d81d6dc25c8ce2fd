#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "FyNetAddress.h"
#include "OnlineMatch.h"
#include "engine/runtime/Clock.h"
#include "shell/FyOnlineStarter.h"

namespace engine {
struct ApplicationConfig;
class Scene;
}  // namespace engine

// The program's FyOnlineStarter, behind the menus' host and join screens. The connection is an
// OnlineMatch, as for --host and --join, opened and shaken hands with without blocking. Once
// the other side is there the match starts as it does from the command line: the host's seed
// and clock, both sides' loadouts, a versus match that pays nothing, frames only when both
// inputs are known. At its end the versus result stays up (without Rematch) and leads back to
// the menus; a connection that ends mid-match goes back to the main menu with the reason. Either
// way the players' own choices and the program's clock are put back.
class OnlineMenuStart : public FyOnlineStarter {
public:
    OnlineMenuStart();
    ~OnlineMenuStart() override;
    OnlineMenuStart(const OnlineMenuStart&) = delete;
    OnlineMenuStart& operator=(const OnlineMenuStart&) = delete;

    // Wraps the loop's hooks: frames wait for the peer only while an online match runs.
    void install(engine::ApplicationConfig* config);

    bool host(uint16_t port, int inputDelay, std::string* message) override;
    bool join(const std::string& address, std::string* message) override;
    Progress poll(std::string* message) override;
    void cancel() override;
    uint16_t hostPort() const override { return m_nHostPort; }
    // Another port for the host screen than the game's default (tests that run side by side).
    void setHostPort(uint16_t port) { m_nHostPort = port; }

    bool isPlaying() const { return m_phase == Phase::Playing; }
    // The program's loop is over and its scenes are gone (the window closed mid-match): the
    // connection says goodbye and the players' own choices are put back.
    void programEnded();

    // A joiner gives up after this long without the host's answer.
    static constexpr int kJoinWaitSeconds = 15;

private:
    enum class Phase { Idle, Connecting, Starting, Playing };

    bool open(const OnlineMatch::Options& options, std::string* message);
    bool frameReady();
    void beforeFrame();
    void afterFrame();
    void beginMatch();
    // The players' choices, the clock and the setup back as they were; the connection closed.
    void putBack(bool matchOver);
    void endOnline(const std::string& reason);
    void finishOver();
    void dropPlaceholder();

    std::unique_ptr<OnlineMatch> m_match;
    uint16_t m_nHostPort = FyNetAddress::kDefaultPort;
    Phase m_phase = Phase::Idle;
    bool m_bJoining = false;
    std::string m_address;
    std::chrono::steady_clock::time_point m_giveUpAt;
    engine::Scene* m_pPlaceholder = nullptr;  // retained while the match is being started
    std::unique_ptr<engine::ManualClock> m_clock;
    engine::Clock* m_pPreviousClock = nullptr;
    bool m_bMatchOver = false;
    bool m_bEndPending = false;
    std::string m_endReason;
};
