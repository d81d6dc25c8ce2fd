// The first launch's tutorial: the mask's open circle, the steps from the left button to the
// super hit, and the replay into the real match; the first-play tip.
#include "MatchTestSupport.h"
#include "data/FyControlBindings.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelTTF.h"
#include "match/FyMaskLayer.h"

namespace match_test {
namespace {

class TutorialTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // A fresh data folder: both keys as their defaults say.
        FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
        FyPrefs::write(FyPrefs::kFirstStartGame, true);
        FyGameScene::s_tutorialPowerShown = 0;
    }

    FyMaskLayer* mask() const { return m_match->getMaskLayer(); }
    bool maskShownAt(int tag) const {
        if (!mask() || !mask()->isDimmed()) return false;
        const engine::Vec2 want = pad()->getChildByTag(tag)->getPosition() + pad()->getPosition();
        return mask()->getCenter().distance(want) < 0.5f;
    }
    // Where a button's disc is drawn: its place on the pad plus the pad's offset (the move
    // buttons' pictures reach far above their discs).
    engine::Vec2 disc(int tag) const {
        return pad()->getChildByTag(tag)->getPosition() + pad()->getPosition();
    }
    // A real finger on the real screen: down, a frame, up.
    void press(const engine::Vec2& at) {
        m_harness->touchDown(at);
        m_harness->step(1);
        m_harness->touchUp(at);
        m_harness->step(1);
    }
};

TEST_F(TutorialTest, FingersWalkTheStepsFromLeftToTheSuperHitAndIntoTheRealMatch) {
    startMatch();
    ASSERT_TRUE(m_match->isTutorial());
    // Offered once: cleared on the disk at the round start, before any step is done.
    engine::UserDefault::destroyInstance();
    EXPECT_FALSE(FyPrefs::read(FyPrefs::kIsNewerTutorial));
    EXPECT_FALSE(player2()->getVisualNode()->isVisible());
    ASSERT_TRUE(maskShownAt(FyGameScene::kTagLeftButton));
    EXPECT_EQ(mask()->getRadius(), 70.0f);
    EXPECT_EQ(mask()->getLabel()->getString(), FyInterNational::getLocalizedString("t_left"));
    ASSERT_NE(m_match->getTouchHint(), nullptr);
    EXPECT_EQ(m_match->getTouchHint()->getPosition(), mask()->getCenter());

    // Outside the open circle nothing happens: not even the right button under the finger.
    const float x = bodyX1();
    press(disc(FyGameScene::kTagRightButton));
    press(engine::Vec2(kWidth / 2, kHeight / 2));
    EXPECT_EQ(m_match->getTutorialStep(), 1);
    EXPECT_FLOAT_EQ(bodyX1(), x);

    // Inside it the button is pressed; while held the hidden mask takes every other touch.
    m_harness->touchDown(disc(FyGameScene::kTagLeftButton), 0);
    m_harness->step(1);
    EXPECT_FALSE(mask()->isDimmed());
    EXPECT_FALSE(m_match->getTouchHint()->isVisible());
    m_harness->touchDown(disc(FyGameScene::kTagRightButton), 1);
    m_harness->step(1);
    EXPECT_EQ(m_match->getMoveDir(), 1) << "the second finger reached nothing";
    m_harness->touchUp(disc(FyGameScene::kTagRightButton), 1);
    m_harness->touchUp(disc(FyGameScene::kTagLeftButton), 0);
    m_harness->step(1);
    EXPECT_TRUE(maskShownAt(FyGameScene::kTagRightButton));
    EXPECT_EQ(mask()->getLabel()->getString(), FyInterNational::getLocalizedString("t_right"));

    press(disc(FyGameScene::kTagRightButton));
    EXPECT_TRUE(maskShownAt(FyGameScene::kTagJumpButton));
    press(disc(FyGameScene::kTagJumpButton));
    EXPECT_TRUE(maskShownAt(FyGameScene::kTagSwingButton));
    EXPECT_FLOAT_EQ(player1()->m_fPowerValue, 100.0f);

    // The serve: the hidden opponent does not play, the point is player 1's.
    press(disc(FyGameScene::kTagSwingButton));
    EXPECT_FALSE(mask()->isDimmed());
    const int toPowerStep = framesUntil([&] { return m_match->getTutorialStep() == 5; }, 900);
    ASSERT_LT(toPowerStep, 900);
    EXPECT_TRUE(m_log->contains("power btn position"));
    EXPECT_TRUE(m_match->getSkillButton()->isVisible());
    EXPECT_EQ(mask()->getCenter(), m_match->getSkillButton()->getPosition());
    EXPECT_EQ(FyGameScene::s_tutorialPowerShown, 1);

    press(m_match->getSkillButton()->convertToWorldSpace(
        engine::Vec2(m_match->getSkillButton()->getContentSize().width / 2,
                     m_match->getSkillButton()->getContentSize().height / 2)));
    EXPECT_EQ(m_match->getTutorialStep(), 6);
    EXPECT_TRUE(maskShownAt(FyGameScene::kTagSwingButton));
    EXPECT_EQ(mask()->getLabel()->getString(), FyInterNational::getLocalizedString("t_superhit"));
    EXPECT_TRUE(player1()->getSuperHit());

    // The super hit ends the tutorial: a new match from 0:0 with the opponent.
    press(disc(FyGameScene::kTagSwingButton));
    const int toRealMatch =
        framesUntil([&] { return !m_match->isTutorial() && player2()->getVisualNode()->isVisible(); }, 900);
    ASSERT_LT(toRealMatch, 900);
    EXPECT_EQ(mask(), nullptr);
    EXPECT_EQ(m_match->getTouchHint(), nullptr);
    EXPECT_EQ(m_match->getPoints1(), 0);
    EXPECT_EQ(m_match->getPoints2(), 0);
    EXPECT_EQ(m_match->getRoundsWon1(), 0);
    // Real touches reach the pad again.
    m_harness->touchDown(disc(FyGameScene::kTagRightButton));
    m_harness->step(1);
    EXPECT_EQ(m_match->getMoveDir(), 2);
    m_harness->touchUp(disc(FyGameScene::kTagRightButton));
}

// A keyboard player walks the same steps with the keys: each step takes only its own control,
// as the open circle takes only its own button.
TEST_F(TutorialTest, KeysWalkTheStepsAsFingersDo) {
    m_harness->pressKey(engine::KeyCode::S);  // the keyboard is the device used last
    m_harness->releaseKey(engine::KeyCode::S);
    startMatch();
    ASSERT_TRUE(m_match->isTutorial());
    const auto tap = [&](engine::KeyCode key) {
        m_harness->pressKey(key);
        m_harness->step(2);
        m_harness->releaseKey(key);
        m_harness->step(2);
    };
    // The tutorial shows the buttons it teaches; the finger is for touch screens.
    m_harness->step(1);
    EXPECT_FALSE(pad()->isHiddenForKeys());
    EXPECT_FALSE(m_match->getTouchHint()->isVisible());
    const float x = bodyX1();
    tap(engine::KeyCode::D);
    EXPECT_EQ(m_match->getTutorialStep(), 1) << "the right key before its step";
    EXPECT_FLOAT_EQ(bodyX1(), x);
    const struct {
        engine::KeyCode key;
        int tagAfter;
    } steps[] = {{engine::KeyCode::A, FyGameScene::kTagRightButton},
                 {engine::KeyCode::D, FyGameScene::kTagJumpButton},
                 {engine::KeyCode::W, FyGameScene::kTagSwingButton}};
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.key));
        tap(step.key);
        EXPECT_TRUE(maskShownAt(step.tagAfter));
    }
    tap(engine::KeyCode::J);
    EXPECT_FALSE(mask()->isDimmed()) << "the serve";
    ASSERT_LT(framesUntil([&] { return m_match->getTutorialStep() == 5; }, 900), 900);
    tap(engine::KeyCode::K);
    EXPECT_EQ(m_match->getTutorialStep(), 6);
    EXPECT_TRUE(player1()->getSuperHit());
    tap(engine::KeyCode::J);
    EXPECT_LT(framesUntil([&] { return !m_match->isTutorial(); }, 900), 900);
    m_harness->step(1);
    EXPECT_TRUE(pad()->isHiddenForKeys()) << "the real match hides the pad from the keys again";
}

TEST_F(TutorialTest, LosingAPointInTheTutorialIsNotCounted) {
    startMatch();
    ASSERT_TRUE(m_match->isTutorial());
    engine::NotificationCenter::getInstance()->postNotification("PLAYER2WIN");
    m_harness->stepSeconds(2.5f);
    EXPECT_EQ(m_match->getPoints2(), 0);
    EXPECT_EQ(m_match->getBallStatus(), 0) << "player 1 serves again";
}

TEST_F(TutorialTest, FirstPlayTipShowsInTheFirstMatchOnlyAndGoesAfterFourAndAHalfSeconds) {
    auto tip = [&] {
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("tipA.png");
        return m_harness->find([frame](engine::Node* n) {
            auto* sprite = dynamic_cast<engine::Sprite*>(n);
            return frame && sprite && sprite->isFrameDisplayed(frame);
        });
    };
    startMatch(false);
    m_harness->step(1);
    ASSERT_NE(tip(), nullptr);
    EXPECT_FALSE(FyPrefs::read(FyPrefs::kFirstStartGame));
    m_harness->stepSeconds(4.4f);
    EXPECT_NE(tip(), nullptr);
    m_harness->stepSeconds(0.2f);
    EXPECT_EQ(tip(), nullptr);
    startMatch(false);
    m_harness->step(1);
    EXPECT_EQ(tip(), nullptr);
}

// A picture's box in world units.
engine::Rect worldBox(const engine::Node* node) {
    return node->nodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2(), node->getContentSize()));
}

TEST_F(TutorialTest, TheHiddenOpponentShowsNoTauntAndTheStepHintStaysOffPlayerOne) {
    startMatch(false);
    m_harness->step(1);
    // Both taunts were made (their words drawn as in any match), the opponent's hidden.
    engine::SpriteFrame* bubble =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("dialog1.png");
    std::vector<engine::Node*> taunts;
    m_harness->find([&](engine::Node* n) {
        auto* sprite = dynamic_cast<engine::Sprite*>(n);
        if (bubble && sprite && sprite->isFrameDisplayed(bubble)) taunts.push_back(n);
        return false;
    });
    ASSERT_EQ(taunts.size(), 2u);
    for (engine::Node* taunt : taunts) {
        const bool opponents = taunt->getPositionX() > kWidth / 2;
        EXPECT_EQ(taunt->isVisible(), !opponents) << (opponents ? "the opponent's" : "player 1's");
    }
    m_harness->step(kBannerFrames);
    ASSERT_TRUE(maskShownAt(FyGameScene::kTagLeftButton));
    // "Move left" over the left button would cross player 1, who stands above it.
    const engine::Rect hint = worldBox(mask()->getLabel());
    for (engine::Node* part : player1()->getVisualNode()->getChildren()) {
        if (part->getTag() < 0) continue;  // the "1P" sign, above the head and above the hint
        const engine::Rect box = worldBox(part);
        EXPECT_FALSE(part->isVisible() && hint.intersectsRect(box))
            << "over a part of player 1 (" << part->typeName() << " tag " << part->getTag() << " at "
            << box.getMinX() << ", " << box.getMinY() << " size " << box.size.width << " x "
            << box.size.height << "; the hint at " << hint.getMinX() << ", " << hint.getMinY() << ")";
    }
    EXPECT_GT(hint.getMinY(), worldBox(player1()->getVisualNode()->getChildByTag(0)).getMaxY())
        << "over the head";
}

TEST_F(TutorialTest, TheFirstPlayTipKeepsAllItsLinesInsideItsBubble) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh" : "en");
        FyPrefs::write(FyPrefs::kFirstStartGame, true);
        engine::setLanguageOverride(chinese ? engine::LanguageType::Chinese : engine::LanguageType::English);
        FyInterNational::releaseInstance();
        FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");
        startMatch(false);
        m_harness->step(1);
        engine::LabelTTF* text = nullptr;
        m_harness->find([&](engine::Node* n) {
            auto* label = dynamic_cast<engine::LabelTTF*>(n);
            if (label && label->getString() == FyInterNational::getLocalizedString("first_play_tips"))
                text = label;
            return text != nullptr;
        });
        ASSERT_NE(text, nullptr);
        const engine::Size bubble = text->getParent()->getContentSize();
        const engine::Rect box = text->getBoundingBox();
        // Below the tail (the top fifth), and an eighth of the width clear of each side.
        EXPECT_GE(box.getMinY(), 2.0f);
        EXPECT_LE(box.getMaxY(), bubble.height * 0.8f);
        EXPECT_GE(box.getMinX(), bubble.width / 8 - 0.5f);
        EXPECT_LE(box.getMaxX(), bubble.width * 7 / 8 + 0.5f);
    }
}

TEST_F(TutorialTest, BotPlaysTheTutorialIntoTheRealMatch) {
    startMatch();
    addBot();
    const int frames = framesUntil([&] { return !m_match->isTutorial() && !mask(); }, 3000);
    EXPECT_LT(frames, 3000) << "step " << m_match->getTutorialStep();
}

// The tutorial's steps and the first-play tip name the controls of the device used last:
// the touch buttons, the keyboard's keys, or the controller's buttons, in either language.
TEST_F(TutorialTest, StepsAndTheTipNameTheControlsOfTheDeviceUsedLast) {
    const struct {
        const char* device;
        bool press;
        engine::KeyCode key;  // a key the match leaves alone
        const char* suffix;
    } cases[] = {{"touch", false, engine::KeyCode::Unknown, ""},
                 {"keyboard", true, engine::KeyCode::S, "_keys"},
                 {"controller", true, engine::KeyCode::GamepadDown, "_pad"}};
    for (bool chinese : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.device) + (chinese ? " zh" : " en"));
            FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");
            FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
            FyPrefs::write(FyPrefs::kFirstStartGame, true);
            FyGameScene::s_tutorialPowerShown = 0;
            if (c.press) {
                m_harness->pressKey(c.key);
                m_harness->releaseKey(c.key);
            } else {
                m_harness->tap(engine::Vec2(1, 1));
            }
            startMatch();
            ASSERT_NE(mask(), nullptr);
            // The keys' and buttons' names as they are bound now.
            const FyControlBindings* bound = FyControlBindings::getInstance();
            const std::string step =
                bound->fillIn(FyInterNational::getLocalizedString(std::string("t_left") + c.suffix));
            const std::string tip =
                bound->fillIn(FyInterNational::getLocalizedString(std::string("first_play_tips") + c.suffix));
            EXPECT_EQ(step.find('{'), std::string::npos);
            ASSERT_FALSE(step.empty());
            ASSERT_FALSE(tip.empty());
            EXPECT_EQ(mask()->getLabel()->getString(), step);
            EXPECT_NE(m_harness->find([&tip](engine::Node* n) {
                auto* label = dynamic_cast<engine::LabelTTF*>(n);
                return label && label->getString() == tip;
            }),
                      nullptr);
        }
    }
}

}  // namespace
}  // namespace match_test
