// How the reward screens look: each screen drawn offscreen in both languages at the two window
// shapes the game chooses between, with long real texts and a seven-digit balance. The English
// 1136 x 640 pictures are compared with the references in tests/rewards/data/ref (written
// afresh with BADMINTON_UPDATE_REFS set); every picture is also saved into the folder named by
// BADMINTON_REWARDS_SHOTS, for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>

#include "RewardsTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/armature/Armature.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyAdTaskRewardLayer.h"
#include "rewards/FyGameTurntableLayer.h"
#include "rewards/FyGiftBoxLayer.h"
#include "rewards/FyTaskLayer.h"
#include "support/SamePicture.h"

namespace rewards_test {
namespace {

// References are named by screen alone, without size or language, because a single shape is ever
// compared.
std::string referencePath(const std::string& name) {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/rewards/data/ref/" + name + ".png";
}

// Each picture test's own tolerance of rounding.
::testing::AssertionResult samePicture(const std::string& actualPath, const std::string& expectedPath) {
    return testsupport::samePicture(actualPath, expectedPath, 4, 40);
}

using Shape = std::tuple<int, int, engine::LanguageType>;

// Runs each picture test once per window shape and language. Tests put a screen on the opener,
// bring it to a repeatable moment by steering the harness clock, and call check, which saves the
// frame and may compare it.
class RewardsPictureTest : public RewardsTest, public ::testing::WithParamInterface<Shape> {
protected:
    // The shape is set in the constructor because RewardsTest::SetUp reads both members when it
    // creates the harness and chooses the language.
    RewardsPictureTest() {
        m_designSize = engine::Size(static_cast<float>(std::get<0>(GetParam())),
                                    static_cast<float>(std::get<1>(GetParam())));
        m_language = std::get<2>(GetParam());
    }

    void SetUp() override {
        // The base runs first: the opener, the database and the settings store used below exist
        // only after it.
        RewardsTest::SetUp();
        // Something behind the dialogs, so that their dimming shows.
        m_opener->addChild(engine::LayerColor::create(engine::Color4B(70, 140, 200, 255)), -1);
        // A long-time player: a seven-digit balance, coin tasks done, some groups further on.
        data()->setGold(1234567);
        // As in play, the counter and the task statuses are brought to the same figure, so that
        // the coins row agrees with the balance.
        FyPrefs::write(FyPrefs::kCoinsCount, 1234567);
        data()->setCoinsStatus(FyTaskGroupCoins, 1234567);
        FyPrefs::write(FyPrefs::kScoreCount, 8765432);
        data()->setScoreStatus(FyTaskGroupScore, 8765432);
        for (int id = 0; id < static_cast<int>(data()->taskInfo[0].size()); ++id) {
            FyTaskBaseInfo task = data()->taskInfo[0][id];
            task.taskstatus = FyTaskStatusCollected;
            data()->setTaskInfo(0, task);
        }
        // Matches the last task of group 0, which asks for 10 characters, now that the whole group
        // is collected.
        FyPrefs::write(FyPrefs::kUnlockRoleCount, 10);
    }

    bool english1136() const {
        return m_designSize.width == 1136 && m_language == engine::LanguageType::English;
    }
    // Gives names such as tasks_1136x640_en, so pictures of different shapes don't overwrite each
    // other in a shared folder.
    std::string shotName(const std::string& screen) const {
        return screen + "_" + std::to_string(static_cast<int>(m_designSize.width)) + "x" +
               std::to_string(static_cast<int>(m_designSize.height)) + "_" +
               (m_language == engine::LanguageType::Chinese ? "zh" : "en");
    }

    // Saves the frame for a look and, for the English 1136 x 640 shape, compares one picture
    // of each screen with its reference.
    void check(const std::string& screen, bool reference = false) {
        // Every picture, frame, font and effect the screen asked for was there.
        for (const char* missing : {"not found", "cannot read", "lacks its texture", "Resource not found"}) {
            // The log is kept from SetUp onwards and not cleared between pictures, so a resource
            // missing from an earlier screen also fails the later checks of the same test.
            EXPECT_FALSE(logged(missing)) << missing;
        }
        const std::string name = shotName(screen);
        const std::string path = m_root + "/" + name + ".png";
        ASSERT_TRUE(harness().screenshot(path));
        if (const char* folder = std::getenv("BADMINTON_REWARDS_SHOTS")) {
            // The folder must already exist: copy_file doesn't create it and throws on failure.
            fs::copy_file(path, std::string(folder) + "/" + name + ".png",
                          fs::copy_options::overwrite_existing);
        }
        if (!reference || !english1136()) return;
        // A run that renews the references returns before comparing, so it can't fail on a changed
        // picture.
        if (std::getenv("BADMINTON_UPDATE_REFS")) {
            fs::copy_file(path, referencePath(screen), fs::copy_options::overwrite_existing);
            return;
        }
        EXPECT_TRUE(samePicture(path, referencePath(screen)));
    }

    // Returns the layer with its own type, so that callers can use its accessors. The opener holds
    // it from here on.
    template <class Layer>
    Layer* open(Layer* layer, int tag) {
        m_opener->addChild(layer, 2000, tag);
        harness().step();
        return layer;
    }
    // Finds a clock second whose seed makes the first draw fall within first to last, repeating
    // the seeding and the modulo 100 that the gift box is expected to use. The search starts from
    // a fixed second, so each run gets the same answer. The range must overlap 0 to 99, or the
    // loop never ends.
    static long secondDrawing(int first, int last) {
        for (long second = 1767225600L;; ++second) {
            srand48(second);
            const int d = static_cast<int>(lrand48() % 100);
            if (d >= first && d <= last) return second;
        }
    }
    void openGift(FyGiftBoxLayer* box, long second) {
        tap(box->getOpenButton());
        while (box->getArmature() && !box->getArmature()->getAnimation()->isComplete()) harness().step();
        // Set only after the animation, because stepping moves the clock on. Starting at
        // microsecond 0 keeps the 0.15 seconds that follow within the chosen second.
        harness().clock().set({second, 0});
        harness().stepSeconds(0.15f);
    }
};

TEST_P(RewardsPictureTest, TasksScreen) {
    FyTaskLayer* layer = open(FyTaskLayer::create(), 1000);
    check("tasks", true);
    // Further down: the score and coin rows with their long numbers.
    layer->getScrollView()->setContentOffset(engine::Vec2(0, -2 * 112 - 120));
    harness().step();
    check("tasks_scrolled");
}

TEST_P(RewardsPictureTest, AdTaskDialogAndRewardPopup) {
    // The clicks and the status are stored before the dialog is created, so that it opens on tasks
    // at different stages.
    for (int i = 0; i < 4; ++i) FyAdTaskLayer::countAdClick();
    data()->setAdTaskInfo(1, "adTaskStatus", 2);
    open(FyAdTaskLayer::create(), 10000);
    check("adtasks", true);

    FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
    // The amount is given before the popup enters the scene, so its first frame can already show
    // it.
    popup->setRewardCount(600);
    open(popup, 10001);
    harness().stepSeconds(1.0f);
    check("adtask_reward", true);
}

TEST_P(RewardsPictureTest, Turntable) {
    FyGameTurntableLayer* layer = open(FyGameTurntableLayer::create(), 11);
    harness().stepSeconds(2.5f);
    check("turntable");
    // A spin that ends on the 1000 coins, half way and at its end.
    const FyGameTurntableLayer::DrawTable table = FyGameTurntableLayer::currentDrawTable();
    // Looks for a millisecond whose seed draws a table slot holding prize 8. The table must
    // contain that prize, or the search doesn't end.
    for (long ms = 1767225600000L;; ++ms) {
        srand48(ms);
        if (table[static_cast<size_t>(lrand48() % 100)] == 8) {
            // Splits the milliseconds into seconds and microseconds: a remainder of 123 becomes
            // 123000. No frame may be stepped between this and the tap, or the wheel would see
            // another time.
            harness().clock().set({ms / 1000, (ms % 1000) * 1000});
            break;
        }
    }
    tap(layer->getGoButton());
    harness().stepSeconds(4.0f);
    check("turntable_spinning");
    // Together with the 4 seconds before, this makes 8.5 seconds, by which the wheel has stopped
    // and the prize is shown.
    harness().stepSeconds(4.5f);
    check("turntable_won", true);
}

TEST_P(RewardsPictureTest, TurntableItemPrize) {
    FyGameTurntableLayer* layer = open(FyGameTurntableLayer::create(), 11);
    const FyGameTurntableLayer::DrawTable table = FyGameTurntableLayer::currentDrawTable();
    for (long ms = 1767225600000L;; ++ms) {
        srand48(ms);
        // The same search for prize 9, an item instead of coins.
        if (table[static_cast<size_t>(lrand48() % 100)] == 9) {
            harness().clock().set({ms / 1000, (ms % 1000) * 1000});
            break;
        }
    }
    tap(layer->getGoButton());
    harness().stepSeconds(8.5f);
    check("turntable_won_racket");
}

TEST_P(RewardsPictureTest, GiftBox) {
    FyGiftBoxLayer* box = open(FyGiftBoxLayer::create(), 12);
    harness().stepSeconds(0.5f);
    check("giftbox");
    // The steps of openGift are written out here because one picture is taken while the animation
    // is still running.
    tap(box->getOpenButton());
    harness().stepSeconds(0.6f);
    check("giftbox_opening");
    while (box->getArmature() && !box->getArmature()->getAnimation()->isComplete()) harness().step();
    harness().clock().set({secondDrawing(9, 11), 0});  // the biggest coin row
    harness().stepSeconds(0.15f);
    check("giftbox_coins", true);
}

TEST_P(RewardsPictureTest, GiftBoxItemAndWinBall) {
    FyGiftBoxLayer* box = open(FyGiftBoxLayer::create(), 12);
    openGift(box, secondDrawing(3, 4));
    check("giftbox_clothes");
    // Play ends the first box; the pointer is then moved to a new one, so the old layer isn't
    // touched again.
    tap(box->getPlayButton());
    harness().step();
    box = open(FyGiftBoxLayer::create(), 12);
    openGift(box, secondDrawing(51, 99));
    check("giftbox_winball");
}

INSTANTIATE_TEST_SUITE_P(Shapes, RewardsPictureTest,
                         ::testing::Values(Shape{1136, 640, engine::LanguageType::English},
                                           Shape{1136, 640, engine::LanguageType::Chinese},
                                           Shape{1024, 768, engine::LanguageType::English},
                                           Shape{1024, 768, engine::LanguageType::Chinese}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             // GoogleTest needs a distinct name for each parameter, made of
                             // letters, digits or underscores; the language suffix separates the
                             // two runs of one size, as in 1024x768zh.
                             return std::to_string(std::get<0>(info.param)) + "x" +
                                    std::to_string(std::get<1>(info.param)) +
                                    (std::get<2>(info.param) == engine::LanguageType::Chinese ? "zh" : "en");
                         });

}  // namespace
}  // namespace rewards_test
