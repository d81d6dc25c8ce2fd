// An online match in this process against a peer session of the test's own on the loopback
// address: what the match screen shows and refuses while it is online.
#include <unistd.h>

#include <chrono>
#include <thread>

#include "FyNetDataHash.h"
#include "FyNetInput.h"
#include "FyNetSession.h"
#include "MatchApp.h"
#include "OnlineMatch.h"
#include "data/FyVersusSetup.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemToggle.h"
#include "match/FyGameButton.h"
#include "match/FyMatch.h"
#include "match/FyVersusPlayer2.h"
#include "match/MatchTestSupport.h"

namespace {

using match_test::kBannerFrames;

int freshPort(int offset) {
    return 30000 + (static_cast<int>(getpid()) * 16 + offset) % 10000;
}

class OnlineMatchTest : public match_test::MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        FyVersusSetup::reset();
        FyVersusSetup::next().versus = true;
        FyNetSession::Identity id;
        id.programVersion = BADMINTON_VERSION_CODE;
        id.dataHash = FyNetDataHash::ofFiles(BADMINTON_RES_DIR, FyNetDataHash::matchFiles());
        const int port = freshPort(0);
        std::thread peer([this, id, port] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            m_peer.join("127.0.0.1:" + std::to_string(port), id, FyNetLoadout());
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (m_peer.state() != FyNetSession::State::Running &&
                   m_peer.state() != FyNetSession::State::Ended && std::chrono::steady_clock::now() < until) {
                m_peer.service();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        OnlineMatch::Options options;
        options.host = true;
        options.port = static_cast<uint16_t>(port);
        options.inputDelay = 2;
        std::string error;
        const bool connected = m_online.connect(options, 3, engine::ManualClock::startOfSeed(3), 10, &error);
        peer.join();
        ASSERT_TRUE(connected) << error;
        ASSERT_EQ(m_peer.state(), FyNetSession::State::Running) << m_peer.message();
        m_online.applyLoadouts();
        srand48(3);
        startMatch(false);
        m_online.attach(m_match);
        ASSERT_TRUE(runFrames(kBannerFrames + 30));
    }
    void TearDown() override {
        m_online.detach();
        m_peer.leave();
        FyVersusSetup::reset();
        MatchTest::TearDown();
    }

    // The peer's side of a frame: its connection, and its frames while it may run them.
    void peerTurn() {
        m_peer.service();
        FyLockstep* lockstep = m_peer.lockstep();
        while (lockstep && lockstep->ready() && lockstep->frame() < m_online.frame() + 4) {
            const FyNetInputPair pair = lockstep->advance(0);
            m_peerSawSide1 |= pair.side1;
            m_peerSawSide2 |= pair.side2;
        }
    }
    // Runs `count` frames of the match, each only once both inputs are known, as the program's
    // loop does. False if the link stalls for seconds.
    bool runFrames(int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int ran = 0; ran < count;) {
            if (std::chrono::steady_clock::now() > until) return false;
            peerTurn();
            if (!m_online.frameReady()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            m_harness->step(1);
            m_online.afterFrame();
            ++ran;
        }
        return true;
    }
    engine::LabelTTF* labelSaying(const std::string& text) const {
        return static_cast<engine::LabelTTF*>(m_harness->find([&](engine::Node* node) {
            auto* label = dynamic_cast<engine::LabelTTF*>(node);
            return label && label->getString() == text;
        }));
    }
    bool paused() const { return m_match->getChildByTag(FyGameScene::kTagPauseLayer) != nullptr; }
    engine::Node* pauseNotice() const { return labelSaying("pause is not available online"); }

    FyNetSession m_peer;
    OnlineMatch m_online;
    uint8_t m_peerSawSide1 = 0;  // every bit the peer ran for each side
    uint8_t m_peerSawSide2 = 0;
};

// This program's person plays this program's side (the host's: side 1) with either player's
// keys, and only through the lockstep: the peer runs the same presses on the same frames.
TEST_F(OnlineMatchTest, ThisSidesKeysGoThroughTheLockstepToThisSideOnly) {
    ASSERT_TRUE(runFrames(60));
    const float x1 = m_match->getPlayer1()->getVisualNode()->getPositionX();
    const float x2 = m_match->getPlayer2()->getVisualNode()->getPositionX();
    m_peerSawSide1 = m_peerSawSide2 = 0;
    // Player 2's key on this keyboard: still this side's player.
    m_harness->pressKey(engine::KeyCode::Left);
    ASSERT_TRUE(runFrames(30));
    m_harness->releaseKey(engine::KeyCode::Left);
    ASSERT_TRUE(runFrames(10));
    EXPECT_LT(m_match->getPlayer1()->getVisualNode()->getPositionX(), x1 - 20.0f);
    EXPECT_NEAR(m_match->getPlayer2()->getVisualNode()->getPositionX(), x2, 1.0f);
    EXPECT_EQ(m_peerSawSide1, FyNetInput::Left) << "the peer did not run this side's walk";
    EXPECT_EQ(m_peerSawSide2, 0);
    // Let go: sent as let go (nothing held stays held by the match's own echo).
    const float stopped = m_match->getPlayer1()->getVisualNode()->getPositionX();
    m_peerSawSide1 = 0;
    ASSERT_TRUE(runFrames(30));
    EXPECT_NEAR(m_match->getPlayer1()->getVisualNode()->getPositionX(), stopped, 1.0f);
    EXPECT_EQ(m_peerSawSide1, 0);
}

// What the pad draws, by where: the right half is player 2's.
class PadRenderer : public engine::Renderer {
public:
    void drawTriangles(const engine::Texture*, const engine::DrawVertex* vertices, int vertexCount,
                       const int*, int, const engine::BlendFunc&, const engine::ShaderProgram*) override {
        for (int i = 0; i < vertexCount; ++i) (vertices[i].position.x < kHalf ? left : right) += 1;
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
    engine::Size designSize() const override { return engine::Director::getInstance()->getWinSize(); }
    int left = 0;
    int right = 0;
    float kHalf = engine::Director::getInstance()->getWinSize().width / 2;

protected:
    void clear(const engine::Color4B&) override {}
};

// On a touch screen this program's player sees and touches only its own side's buttons; the
// other side's, played in the other program, are neither drawn nor touched here.
TEST_F(OnlineMatchTest, TouchesPlayThisSidesButtonsOnly) {
    {
        PadRenderer drawn;
        m_harness->tap(engine::Vec2(1, 1));  // the pad shows for touch
        ASSERT_TRUE(runFrames(60));
        drawn.drawScene(m_match->getButtonPad());
        EXPECT_GT(drawn.left, 0) << "player 1's buttons";
        EXPECT_EQ(drawn.right, 0) << "player 2's buttons";
    }
    FyGameButtonPad* pad = m_match->getButtonPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(runFrames(60));
    m_harness->tap(engine::Vec2(1, 1));  // the pad shows for touch
    const auto placeOf = [pad](engine::Node* button) { return button->getPosition() + pad->getPosition(); };
    engine::Node* left2 = nullptr;
    for (engine::Node* child : pad->getChildren()) {
        auto* button = dynamic_cast<FyGameButton*>(child);
        if (!left2 && button && pad->isSecondSide(button) && button->getButtonType() == BTN_LEFT)
            left2 = button;
    }
    const struct {
        const char* name;
        engine::Node* button;
        uint8_t side1;  // what the peer runs for this side
    } cases[] = {
        {"player 2's left button", left2, 0},
        {"player 2's jump button", m_match->getVersus()->getJumpButton(), 0},
        {"player 1's left button", pad->getChildByTag(FyGameScene::kTagLeftButton), FyNetInput::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        m_peerSawSide1 = m_peerSawSide2 = 0;
        m_harness->touchDown(placeOf(c.button));
        ASSERT_TRUE(runFrames(20));
        m_harness->touchUp(placeOf(c.button));
        ASSERT_TRUE(runFrames(10));
        EXPECT_EQ(m_peerSawSide1, c.side1);
        EXPECT_EQ(m_peerSawSide2, 0);
    }
}

TEST_F(OnlineMatchTest, PauseIsRefusedOnEveryPathAndTheMatchRunsOn) {
    engine::Node* notice = pauseNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    auto* pause =
        dynamic_cast<engine::MenuItem*>(m_harness->findByTag(FyGameScene::kTagPauseButton, m_match));
    ASSERT_NE(pause, nullptr);
    const engine::Vec2 at = pause->convertToWorldSpace(
        engine::Vec2(pause->getContentSize().width / 2, pause->getContentSize().height / 2));
    struct Path {
        const char* name;
        std::function<void()> press;
    };
    FyInputRouter& router = m_match->getVersus()->router();
    router.controllersPresent({0});
    const std::vector<Path> paths = {
        {"a tap on the pause button", [&] { m_harness->tap(at); }},
        {"the P key",
         [&] {
             m_harness->pressKey(engine::KeyCode::P);
             m_harness->releaseKey(engine::KeyCode::P);
         }},
        {"the controller's Start",
         [&] {
             router.press(engine::KeyCode::GamepadStart, 0);
             router.release(engine::KeyCode::GamepadStart, 0);
         }},
        {"the back key (Escape)", [&] { m_harness->pressBack(); }},
    };
    for (const Path& path : paths) {
        ASSERT_TRUE(runFrames(130)) << path.name;  // the last notice gone
        ASSERT_FALSE(notice->isVisible()) << path.name;
        const int before = m_online.frame();
        path.press();
        ASSERT_TRUE(runFrames(2)) << path.name;
        EXPECT_FALSE(paused()) << path.name;
        EXPECT_TRUE(notice->isVisible()) << path.name << " said nothing";
        ASSERT_TRUE(runFrames(10)) << path.name;
        EXPECT_EQ(m_online.frame(), before + 12) << path.name;
        EXPECT_FALSE(paused()) << path.name;
    }
    EXPECT_TRUE(m_online.endMessage().empty()) << m_online.endMessage();
}

TEST_F(OnlineMatchTest, LosingTheWindowKeepsTheMatchRunningOnline) {
    MatchAppOptions options;
    options.online = true;
    MatchApp online(options);
    online.applicationDidEnterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    const int before = m_online.frame();
    ASSERT_TRUE(runFrames(30));
    EXPECT_EQ(m_online.frame(), before + 30);
    EXPECT_FALSE(paused());
    online.applicationWillEnterForeground();
    // Offline the same loss stops the frames, as it always did.
    MatchApp local{MatchAppOptions()};
    local.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    local.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST_F(OnlineMatchTest, TheAutoModeToggleCannotBeTurnedOnOnline) {
    auto* toggle =
        dynamic_cast<engine::MenuItemToggle*>(m_harness->findByTag(FyGameScene::kTagAutoToggle, m_match));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isEnabled());
    const engine::Vec2 at = toggle->convertToWorldSpace(
        engine::Vec2(toggle->getContentSize().width / 2, toggle->getContentSize().height / 2));
    m_harness->tap(at);
    ASSERT_TRUE(runFrames(5));
    EXPECT_FALSE(m_match->isAutoMode());
}

TEST_F(OnlineMatchTest, AWaitingMarkShowsWhileThePeersInputIsLateAndGoesWhenItComes) {
    engine::Node* mark = labelSaying("waiting for the other player…");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isVisible());
    // The peer goes quiet: its inputs run out D frames later, and the match stands.
    for (int i = 0; i < 20 && m_online.frameReady(); ++i) {
        m_harness->step(1);
        m_online.afterFrame();
    }
    ASSERT_FALSE(m_online.frameReady());
    EXPECT_FALSE(mark->isVisible()) << "shown before the input was late";
    const int stood = m_online.frame();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(OnlineMatch::kLateMs + 50)) {
        EXPECT_FALSE(m_online.frameReady());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(m_online.isWaitingShown());
    EXPECT_EQ(m_online.frame(), stood);
    // Its inputs come again: the match goes on without the mark.
    ASSERT_TRUE(runFrames(3));
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(m_online.framesRunEarly(), 0);
}

}  // namespace

namespace {

// A recording of an online match names both sides' characters and equipment in its start: read
// strictly, since a recording is a file from anywhere.
class OnlineRecordingTest : public match_test::MatchTest {};

TEST_F(OnlineRecordingTest, TheSidesOfARecordingAreReadStrictly) {
    OnlineMatch replay;
    ASSERT_TRUE(replay.applyLoadoutsText("3.1.2.0.4.63/9.0.0.1.2.3"));
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_EQ(data->getCheckedEquip(false, FyEquipTypeHero), 9);
    EXPECT_EQ(data->getCheckedEquip(false, 0), 0);
    EXPECT_EQ(data->getCheckedEquip(false, 4), 3);
    const int hero = data->getCheckedEquip(true, FyEquipTypeHero);
    for (const char* bad :
         {"", "3.1.2.0.4.63", "3.1.2.0.4.63/9.0.0.1.2", "3.1.2.0.4.63/9.0.0.1.2.3/",
          "10.0.0.0.0.0/0.0.0.0.0.0", "0.0.0.0.0.64/0.0.0.0.0.0", "0.0.0.0.0.0/0.0.0.0.0.0 ",
          "-1.0.0.0.0.0/0.0.0.0.0.0", "0.0.0.0.0.0/0.0.0.0.0.0000", "a.0.0.0.0.0/0.0.0.0.0.0",
          "0..0.0.0.0/0.0.0.0.0.0"}) {
        EXPECT_FALSE(replay.applyLoadoutsText(bad)) << bad;
    }
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeHero), hero) << "a refused text changed a side";
    replay.restoreLoadouts();
}

}  // namespace
