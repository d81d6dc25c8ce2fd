// Every layer a match raises, drawn offscreen in both languages and both window shapes for a
// look (BADMINTON_SHOTS_DIR keeps the PNGs), and one picture of each in English kept as a
// reference that later drawings must match (BADMINTON_UPDATE_REFS writes them).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <functional>

#include "MatchTestSupport.h"
#include "engine/base/Value.h"
#include "engine/render/SpriteFrameCache.h"
#include "match/FyGameResultLayer.h"
#include "support/SamePicture.h"

namespace match_test {
namespace {

// Half of 1136 by 640 on both sides, so the reference keeps that window's shape without
// stretching.
const engine::Size kReferencePixels(568, 320);

std::string referenceDir() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/match/data/ref/";
}

// Each picture test's own tolerance of rounding.
::testing::AssertionResult samePicture(const std::string& actualPath, const std::string& expectedPath) {
    return testsupport::samePicture(actualPath, expectedPath, 8, 400);
}

class MatchLayersPictureTest : public MatchTest {
protected:
    // Tears the game down and builds it again in a fixed order: the old harness first, then the
    // physics engine and the wall it leaves behind, then a new harness, and last the language and
    // settings the next match reads. One shot thus can't colour the next.
    void restart(const engine::Size& window, bool chinese) {
        m_harness.reset();
        // Asked first, so that an engine is not called up only to be deleted.
        if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
        FyGameWall::releaseUnused();
        // The loader clears the frames between screens; a language's pictures must not stay.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        m_harness = std::make_unique<engine::testing::Harness>(window);
        // The engine's language and the prefix of the file names are two separate settings and
        // must agree, or text in one language would stand beside pictures of the other.
        engine::setLanguageOverride(chinese ? engine::LanguageType::Chinese : engine::LanguageType::English);
        FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");
        FyAudioManager::getInstance()->setSoundSwitch(false);
        // Tutorial and first start are both off by default. openShot turns one on again for the
        // shot that needs it, so this has to run before openShot.
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyPrefs::write(FyPrefs::kFirstStartGame, false);
        AdsManager::getInstance()->winningStreak = 0;
        // A fixed seed makes draws from the drand48 family repeat, which a comparison with a
        // stored picture depends on.
        srand48(1);
    }
    std::string shotsDir() const {
        // Without the variable the pictures go below the fixture's m_root; the slash is added in
        // both cases.
        const char* dir = std::getenv("BADMINTON_SHOTS_DIR");
        return std::string(dir ? dir : m_root.c_str()) + "/";
    }
};

struct LayerShot {
    // Names the picture file and also decides in openShot which preference is set, so renaming
    // "tutorial" or "tip" here means changing it there too.
    const char* name;
    std::function<void(MatchLayersPictureTest&, FyGameScene*)> open;
    float settleSeconds;
};

// Three shots have an empty opener because the match raises those layers by itself. The top menu's
// shot differs from a plain start only by its 5 s of waiting.
const LayerShot kShots[] = {
    {"tutorial", [](MatchLayersPictureTest&, FyGameScene*) {}, 0.0f},
    {"topmenu", [](MatchLayersPictureTest&, FyGameScene*) {}, 5.0f},
    {"tip", [](MatchLayersPictureTest&, FyGameScene*) {}, 0.0f},
    {"pause", [](MatchLayersPictureTest&, FyGameScene* m) { m->keyBackClicked(); }, 1.0f},
    // As a finished match hands it over: rounds 2:1 and 1:2.
    {"result_won",
     [](MatchLayersPictureTest&, FyGameScene* m) {
         m->addChild(FyGameResultLayer::create({12345, 2, 1}), FyGameScene::kDialogZ,
                     FyGameScene::kTagResultLayer);
     },
     1.0f},
    {"result_lost",
     [](MatchLayersPictureTest&, FyGameScene* m) {
         m->addChild(FyGameResultLayer::create({6789, 1, 2}), FyGameScene::kDialogZ,
                     FyGameScene::kTagResultLayer);
     },
     1.0f},
    {"rate",
     [](MatchLayersPictureTest&, FyGameScene* m) {
         // Two wins already counted make this win the third in a row, which brings up the rate
         // prompt in place of the result screen.
         AdsManager::getInstance()->winningStreak = 2;
         m->setGameOver(engine::Bool::create(true));
     },
     0.5f},
    {"unlock", [](MatchLayersPictureTest&, FyGameScene* m) { m->showUnlockLayer(3); }, 0.3f},
};

// Opens the match (the tutorial for its shot), then the layer, and lets it settle.
void openShot(MatchLayersPictureTest& test, const LayerShot& shot, std::function<void()> startMatch,
              std::function<FyGameScene*()> match, engine::testing::Harness& harness) {
    // Both preferences are written before startMatch, since the match decides at its start whether
    // to show these layers.
    if (std::string(shot.name) == "tutorial") FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
    if (std::string(shot.name) == "tip") FyPrefs::write(FyPrefs::kFirstStartGame, true);
    startMatch();
    // The match is fetched through a function at this point because startMatch has only just made
    // it; a pointer passed in by the caller would be the one from before the start.
    shot.open(test, match());
    harness.stepSeconds(shot.settleSeconds);
    // Two more frames even for a settling time of 0, so that a layer opened just now has been laid
    // out and drawn.
    harness.step(2);
}

TEST_F(MatchLayersPictureTest, EveryLayerDrawsInBothLanguagesAndShapes) {
    for (bool chinese : {false, true}) {
        for (const engine::Size& window : {engine::Size(1136, 640), engine::Size(1024, 768)}) {
            for (const LayerShot& shot : kShots) {
                // 2 languages, 2 windows and 8 shots make 32 pictures, and the name keeps them
                // apart: pause in Chinese at 1024 becomes layer_pause_zh_1024.png. A passing check
                // says that the picture was written, not that it looks right.
                const std::string name = std::string(shot.name) + (chinese ? "_zh_" : "_en_") +
                                         std::to_string(static_cast<int>(window.width));
                SCOPED_TRACE(name);
                restart(window, chinese);
                openShot(
                    *this, shot, [this] { startMatch(); }, [this] { return m_match; }, *m_harness);
                EXPECT_TRUE(m_harness->screenshot(shotsDir() + "layer_" + name + ".png", window));
            }
        }
    }
}

TEST_F(MatchLayersPictureTest, EachLayerLooksAsItsReference) {
    for (const LayerShot& shot : kShots) {
        SCOPED_TRACE(shot.name);
        restart(engine::Size(1136, 640), false);
        openShot(
            *this, shot, [this] { startMatch(); }, [this] { return m_match; }, *m_harness);
        const std::string reference = referenceDir() + shot.name + ".png";
        if (std::getenv("BADMINTON_UPDATE_REFS")) {
            // In this mode the reference is overwritten and the comparison skipped, so a green run
            // proves nothing about the looks. It is drawn at the same size as the picture compared
            // below.
            fs::create_directories(referenceDir());
            ASSERT_TRUE(m_harness->screenshot(reference, kReferencePixels));
            continue;
        }
        // The drawing goes to the shots folder and not beside the references, so both can be laid
        // side by side after a failure.
        const std::string actual = shotsDir() + "actual_" + shot.name + ".png";
        ASSERT_TRUE(m_harness->screenshot(actual, kReferencePixels));
        EXPECT_TRUE(samePicture(actual, reference));
    }
}

}  // namespace
}  // namespace match_test
