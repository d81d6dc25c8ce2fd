// The screen in the middle of a rally, in both languages and both window shapes: everything
// the player needs is shown and inside the window. Set BADMINTON_SHOTS_DIR to keep the PNGs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "MatchTestSupport.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ProgressTimer.h"

namespace match_test {
namespace {

// Runs a full match scene in the harness and checks it from outside, through node boxes, tags,
// visibility and the scheduler's paused state. Each ScreenCase gives a window size and a language,
// and the parameterised fixture swaps in a harness of that size before the test body builds the
// match. The layout test lets a bot play until the shuttlecock is in flight, then measures the
// nodes and writes a picture. The pause tests use the plain MatchTest fixture at 1136 by 640; they
// send key events and step frames before they read the result.
struct ScreenCase {
    const char* name;
    float width, height;
    engine::LanguageType language;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchScreenTest : public MatchTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        const ScreenCase& c = GetParam();
        MatchTest::SetUp();
        // The base set-up has already built a harness of 1136 by 640. It is destroyed first,
        // because assigning the new one directly would construct it while the old one still
        // exists.
        m_harness.reset();
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(c.width, c.height));
        // The base set-up chose English with "en_", so both settings are replaced here, before the
        // test body preloads resources and builds the match.
        engine::setLanguageOverride(c.language);
        FyInterNational::instance()->setFileHead(c.language == engine::LanguageType::Chinese ? "cn_" : "en_");
        FyAudioManager::getInstance()->setSoundSwitch(false);
    }

    // The node's box in window coordinates.
    static engine::Rect worldBox(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        // Two opposite corners go through the node's whole transform, so the position and scale of
        // its parents count too.
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        // A mirrored node swaps its corners: with x at 300 and 200 the box still starts at 200 and
        // is 100 wide.
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                            std::fabs(b.y - a.y));
    }
    // A null node fails here and returns from this helper only, so the calling test goes on to its
    // next check. Half a pixel of rounding is allowed on each side: in a window 1136 wide the
    // right edge may reach 1136.5.
    void expectInside(engine::Node* node, const char* what) {
        ASSERT_NE(node, nullptr) << what;
        const engine::Rect box = worldBox(node);
        const ScreenCase& c = GetParam();
        EXPECT_GE(box.origin.x, -0.5f) << what;
        EXPECT_GE(box.origin.y, -0.5f) << what;
        EXPECT_LE(box.origin.x + box.size.width, c.width + 0.5f) << what;
        EXPECT_LE(box.origin.y + box.size.height, c.height + 0.5f) << what;
    }
};

TEST_P(MatchScreenTest, MidRallyShowsCourtPlayersShuttlecockHudAndPad) {
    const ScreenCase& c = GetParam();
    srand48(1);
    // The first banner is not stepped here, so the bot joins before the round starts; the 400
    // frames below cover the 112 of the banner and leave 288 for play.
    startMatch(false);
    addBot();
    // Into the rally, with the shuttlecock in the air on its way.
    m_harness->step(400);
    // framesUntil returns its limit when the condition never came true, so 600 means a timeout.
    // Status 2 is the shuttlecock in play, and the height keeps the picture from being taken just
    // as it lands.
    ASSERT_TRUE(framesUntil([&] { return m_match->getBallStatus() == 2 && ball()->getLocationY() > 300.0f; },
                            600) < 600);

    EXPECT_TRUE(ball()->getVisualNode()->isVisible());
    EXPECT_TRUE(ball()->getTail()->isVisible());
    EXPECT_GT(ball()->getVisualNode()->getZOrder(), player1()->getVisualNode()->getZOrder())
        << "the shuttlecock flies in front of the players";
    for (FyGamePlayer* player : {player1(), player2()}) {
        EXPECT_TRUE(player->getVisualNode()->isVisible());
        ASSERT_NE(player->m_pRacket, nullptr);
        EXPECT_TRUE(player->m_pRacket->isVisible());
        expectInside(player->getVisualNode(), "player");
    }
    for (int tag : {FyGameScene::kTagLeftButton, FyGameScene::kTagRightButton, FyGameScene::kTagJumpButton,
                    FyGameScene::kTagSwingButton}) {
        engine::Node* button = pad()->getChildByTag(tag);
        EXPECT_TRUE(button->isVisible()) << tag;
        expectInside(button, "pad button");
    }
    // Only visible labels are collected, since a hidden one may lie anywhere. The count is a lower
    // bound, so further labels do not break the test.
    std::vector<engine::Node*> labels = m_harness->findAll(
        [](engine::Node* n) { return dynamic_cast<engine::LabelAtlas*>(n) != nullptr && n->isVisible(); });
    EXPECT_GE(labels.size(), 4u) << "points and scores";
    for (engine::Node* label : labels) expectInside(label, "label");
    // Unlike the labels, the bars are counted whether visible or not, and there must be exactly
    // two.
    std::vector<engine::Node*> bars = m_harness->findAll(
        [](engine::Node* n) { return dynamic_cast<engine::ProgressTimer*>(n) != nullptr; });
    EXPECT_EQ(bars.size(), 2u);
    for (engine::Node* bar : bars) expectInside(bar, "power bar");
    expectInside(m_harness->findByTag(FyGameScene::kTagPauseButton), "pause button");
    expectInside(m_harness->findByTag(FyGameScene::kTagAutoToggle), "auto toggle");

    // Without the variable the picture goes into the test's own temporary directory, which
    // TearDown removes. The case name keeps the files apart, as in match_Wide_en.png.
    const char* dir = std::getenv("BADMINTON_SHOTS_DIR");
    const std::string path = std::string(dir ? dir : m_root.c_str()) + "/match_" + c.name + ".png";
    EXPECT_TRUE(m_harness->screenshot(path, engine::Size(c.width, c.height)));
}

// The case name also becomes the end of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, MatchScreenTest,
    ::testing::Values(ScreenCase{"Wide_en", 1136.0f, 640.0f, engine::LanguageType::English},
                      ScreenCase{"Wide_zh", 1136.0f, 640.0f, engine::LanguageType::Chinese},
                      ScreenCase{"FourThree_en", 1024.0f, 768.0f, engine::LanguageType::English},
                      ScreenCase{"FourThree_zh", 1024.0f, 768.0f, engine::LanguageType::Chinese}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// The real match paused and resumed by keys alone: P (and a controller's Start) opens the
// pause menu and leaves it again; the match's own buttons never take the keys' focus.
TEST_F(MatchTest, PauseKeyOpensThePauseMenuAndLeavesItAgain) {
    using engine::KeyCode;
    startMatch();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    engine::MenuFocus* focus = engine::Director::getInstance()->getMenuFocus();
    // Press and release arrive with no frame between them, as a short tap; the two frames let the
    // match act on it.
    auto key = [this](KeyCode code) {
        m_harness->pressKey(code);
        m_harness->releaseKey(code);
        m_harness->step(2);
    };
    key(KeyCode::Left);
    EXPECT_EQ(focus->focusedItem(), nullptr) << "the match's buttons are the match's keys";
    // The second pass starts from the match the first one resumed, so pausing again after a resume
    // is covered as well.
    for (KeyCode pauseKey : {KeyCode::P, KeyCode::GamepadStart}) {
        key(pauseKey);
        m_harness->step(30);
        ASSERT_NE(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr);
        EXPECT_TRUE(scheduler->isTargetPaused(m_match));
        EXPECT_TRUE(focus->isShown());
        // This must be an ASSERT: if Escape had closed the menu, the next pause key would open it
        // again and the checks after it would mislead.
        key(KeyCode::Escape);
        ASSERT_NE(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr) << "Escape is inert";
        key(pauseKey);
        EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr);
        EXPECT_FALSE(scheduler->isTargetPaused(m_match));
        m_harness->step(10);
        EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr) << "the release paused again";
    }
}

// A direction held into the pause menu and let go there is let go when the match resumes.
TEST_F(MatchTest, ADirectionLetGoDuringThePauseMenuStopsThePlayer) {
    using engine::KeyCode;
    startMatch();
    m_harness->pressKey(KeyCode::Right);
    m_harness->step(5);
    // Direction 2 is right and 0 is none; Right stays pressed from here into the pause.
    ASSERT_EQ(m_match->getMoveDir(), 2);
    m_harness->pressKey(KeyCode::P);
    m_harness->releaseKey(KeyCode::P);
    m_harness->step(30);
    ASSERT_NE(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr);
    // The release comes while the match is paused, so the resumed match must not go on with the
    // direction it had before.
    m_harness->releaseKey(KeyCode::Right);
    m_harness->step(2);
    m_harness->pressKey(KeyCode::P);
    m_harness->releaseKey(KeyCode::P);
    m_harness->step(30);
    ASSERT_EQ(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr);
    EXPECT_EQ(m_match->getMoveDir(), 0) << "Right is not held any more";
    // The picture follows its body a frame later, so it is read only after the 30 frames above
    // have let it catch up.
    const float x = x1();
    m_harness->step(20);
    EXPECT_FLOAT_EQ(x1(), x);
}

}  // namespace
}  // namespace match_test
