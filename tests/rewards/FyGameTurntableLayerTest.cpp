// The lucky turntable: its draw table (every draw value enumerated), the 8 s spin that lands
// on the drawn sector, the prize paid into the real database and settings store, the lamps,
// and closing.
#include <stdlib.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RewardsTestSupport.h"
#include "data/FyEquipType.h"
#include "data/FyLedger.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyGameTurntableLayer.h"

namespace rewards_test {
namespace {

using Table = FyGameTurntableLayer::DrawTable;
// The harness runs 60 frames a second, so 8 × 60.
constexpr int kSpinFrames = 480;  // 8 s

// Counts how many of the draw values lead to each of the ten sectors. As the draw is even over the
// table, a count is also that sector's chance in percent.
std::array<int, 10> histogram(const Table& table) {
    std::array<int, 10> counts{};
    for (int draw = 0; draw < FyGameTurntableLayer::kDrawSize; ++draw) ++counts[table[draw]];
    return counts;
}

// What each exhausted type moves, by sector: its own entries leave, the blank and coins gain.
std::array<int, 10> expectedCounts(const std::array<bool, 5>& exhausted) {
    // The base chances, adding up to 100. Sectors 1, 3, 5, 7 and 9 hold shoes, pants, hat, clothes
    // and racket, sector 0 is the blank and the other even ones are coins.
    std::array<int, 10> counts = {20, 6, 30, 5, 22, 4, 5, 3, 3, 2};
    // Each delta adds up to 0, so the table keeps its 100 entries whichever types are exhausted,
    // and the moves can be added in any order. With all five applied, the blank gets 20 + 4 + 2 +
    // 2 = 28 and sector 2 gets 30 + 2 + 3 + 1 + 1 = 37.
    auto move = [&](int type, std::array<int, 10> delta) {
        if (!exhausted[type]) return;
        for (int s = 0; s < 10; ++s) counts[s] += delta[s];
    };
    move(FyEquipTypeShoes, {4, -6, 2, 0, 0, 0, 0, 0, 0, 0});
    move(FyEquipTypePants, {2, 0, 3, -5, 0, 0, 0, 0, 0, 0});
    move(FyEquipTypeHat, {2, 0, 1, 0, 1, -4, 0, 0, 0, 0});
    move(FyEquipTypeClothes, {0, 0, 1, 0, 1, 0, 1, -3, 0, 0});
    move(FyEquipTypeRacket, {0, 0, 0, 0, 0, 0, 1, 0, 1, -2});
    return counts;
}

// Makes the random spin repeatable. The layer seeds its draw from the clock, so a test opens the
// wheel, sets the clock to a moment known to draw the wanted sector, and taps Go at once; frames
// stepped between setting and tapping could move the clock off that moment. The prizes are really
// paid, so a spin changes the gold, locks and settings that later spins in the same test see.
class FyGameTurntableLayerTest : public RewardsTest {
protected:
    FyGameTurntableLayer* openTurntable() {
        FyGameTurntableLayer* layer = FyGameTurntableLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->setCallBack(m_opener, callfuncO_selector(Opener::onCallback));
        m_opener->addChild(layer, 2000, 11);
        harness().step();
        return layer;
    }
    // Sets the clock to a moment whose milliseconds, as the seed, draw `sector` from the table.
    void setClockToDraw(int sector) {
        // Read afresh on each call, since unlocked items change the table. The sector must still
        // have an entry in it: the search below has no end, so asking for the pants sector once
        // all pants are unlocked would never return.
        const Table table = FyGameTurntableLayer::currentDrawTable();
        for (long ms = 1767225600000L;; ++ms) {
            srand48(ms);
            if (table[static_cast<size_t>(lrand48() % 100)] == sector) {
                // Splits the moment into seconds and microseconds. The extra 417 microseconds are
                // less than a millisecond, so the seed stays the same although the clock is not on
                // a whole one.
                harness().clock().set({ms / 1000, (ms % 1000) * 1000 + 417});
                return;
            }
        }
    }
    // Returns with the spin over and the prize handled: the one frame beyond the 480 lets the
    // landing run.
    FyGameTurntableLayer* spinTo(int sector) {
        FyGameTurntableLayer* layer = openTurntable();
        setClockToDraw(sector);
        tap(layer->getGoButton());
        harness().step(kSpinFrames + 1);
        return layer;
    }
    // With no locked item left, the type counts as exhausted and its sector leaves the draw table.
    void unlockAll(int type) { sql(std::string("update ") + kFyEquipTypeNames[type] + " set lock = 0"); }
    // Names the first candidate whose frame the node shows. A null node, a node that is no sprite,
    // or a picture outside the list gives "?", so a failed comparison prints a readable name
    // instead of crashing.
    static std::string shownFrame(engine::Node* node, const std::vector<std::string>& candidates) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        for (const std::string& name : candidates) {
            engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
            if (sprite && frame && sprite->isFrameDisplayed(frame)) return name;
        }
        return "?";
    }
    static int visibleGlows(FyGameTurntableLayer* layer) {
        int n = 0;
        for (int k = 0; k < 10; ++k) n += layer->getGlow(k)->isVisible() ? 1 : 0;
        return n;
    }
};

// Five types, each exhausted or not, make 32 cases, and all are tried. Comparing counts leaves the
// order of entries inside the table free.
TEST_F(FyGameTurntableLayerTest, DrawTableForEveryMixOfExhaustedTypes) {
    for (int mask = 0; mask < 32; ++mask) {
        std::array<bool, 5> exhausted{};
        // One bit per type: mask 5 is binary 00101, which exhausts types 0 and 2.
        for (int type = 0; type < 5; ++type) exhausted[type] = (mask >> type) & 1;
        const Table table = FyGameTurntableLayer::adjustedDrawTable(exhausted);
        SCOPED_TRACE(mask);
        EXPECT_EQ(histogram(table), expectedCounts(exhausted));
        // No draw value can land on an item that is no longer there.
        for (int draw = 0; draw < 100; ++draw) {
            // A negative type means the blank or a coin sector, which can be drawn whatever is
            // exhausted.
            const int type = FyGameTurntableLayer::itemTypeOfSector(table[draw]);
            EXPECT_TRUE(type < 0 || !exhausted[type]) << "draw " << draw;
        }
    }
    EXPECT_EQ(histogram(FyGameTurntableLayer::baseDrawTable()),
              (std::array<int, 10>{20, 6, 30, 5, 22, 4, 5, 3, 3, 2}));
    EXPECT_EQ(histogram(FyGameTurntableLayer::adjustedDrawTable({true, true, true, true, true})),
              (std::array<int, 10>{28, 0, 37, 0, 24, 0, 7, 0, 4, 0}));
}

TEST_F(FyGameTurntableLayerTest, TheDatabaseDecidesWhichTypesAreExhausted) {
    // The fresh database still has something locked in every type, so nothing is moved.
    EXPECT_EQ(FyGameTurntableLayer::currentDrawTable(), FyGameTurntableLayer::baseDrawTable());
    unlockAll(FyEquipTypeHat);
    Table table = FyGameTurntableLayer::currentDrawTable();
    EXPECT_EQ(histogram(table)[5], 0);
    EXPECT_EQ(histogram(table)[7], 3);  // clothes can still be won
    unlockAll(FyEquipTypeClothes);
    table = FyGameTurntableLayer::currentDrawTable();
    EXPECT_EQ(histogram(table)[7], 0);
    for (int type : {FyEquipTypeShoes, FyEquipTypePants, FyEquipTypeRacket}) unlockAll(type);
    EXPECT_EQ(histogram(FyGameTurntableLayer::currentDrawTable()),
              (std::array<int, 10>{28, 0, 37, 0, 24, 0, 7, 0, 4, 0}));
}

TEST_F(FyGameTurntableLayerTest, WithoutADatabaseNoItemCanBeDrawn) {
    // The loaded data has to go first; otherwise data() would answer from what it read before the
    // file was removed.
    FyPublicData::releaseInstance();
    fs::remove(database());
    fs::create_directories(m_root + "/empty/");
    engine::FileUtils::getInstance()->setSearchPaths({m_root + "/empty/"});  // no packaged copy either
    // This call also loads the data again, now from the empty place. A type with no items counts
    // as exhausted, so the table falls back to the blank and the coins.
    ASSERT_EQ(data()->equipCount(FyEquipTypeHat), 0);  // an empty file: no tables to read
    EXPECT_EQ(histogram(FyGameTurntableLayer::currentDrawTable()),
              (std::array<int, 10>{28, 0, 37, 0, 24, 0, 7, 0, 4, 0}));
}

TEST_F(FyGameTurntableLayerTest, WheelShowsEachSectorsPrize) {
    // Pants are exhausted on purpose: their sector still needs a picture and shows pants0022.png,
    // though it can no longer be drawn.
    unlockAll(FyEquipTypePants);
    FyGameTurntableLayer* layer = openTurntable();
    const int shoes = data()->getLockEquipment(FyEquipTypeShoes);
    const int racket = data()->getLockEquipment(FyEquipTypeRacket);
    char shoesName[32], racketName[32];
    // getLockEquipment() counts items from 1 and the picture files from 0, hence the - 1.
    std::snprintf(shoesName, sizeof shoesName, "shoes%04d.png", shoes - 1);
    std::snprintf(racketName, sizeof racketName, "r%04d.png", racket - 1);
    const std::vector<std::string> names = {"turntable_next.png",  shoesName,
                                            "turntable_coin2.png", "pants0022.png",
                                            "turntable_coin4.png", racketName};
    auto prizeOf = [&](int k) { return shownFrame(layer->getSector(k)->getChildren().front(), names); };
    EXPECT_EQ(prizeOf(0), "turntable_next.png");
    EXPECT_EQ(prizeOf(1), shoesName);
    EXPECT_EQ(prizeOf(2), "turntable_coin2.png");
    EXPECT_EQ(prizeOf(3), "pants0022.png");
    EXPECT_EQ(prizeOf(4), "turntable_coin4.png");
    EXPECT_EQ(prizeOf(9), racketName);
    // Ten sectors of 36 degrees, each turned to its middle: sector 0 at 18, sector 9 at 342.
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(layer->getSector(k)->getRotation(), 36.0f * k + 18);
    EXPECT_FLOAT_EQ(layer->getDisc()->getRotation(), 0.0f);
}

TEST_F(FyGameTurntableLayerTest, EverySpinEndsOnItsDrawnSectorAfterEightSeconds) {
    for (int sector = 0; sector < 10; ++sector) {
        SCOPED_TRACE(sector);
        FyGameTurntableLayer* layer = openTurntable();
        // Set anew for each sector, because the spins before it have moved the clock and may have
        // changed the locks the table is built from.
        setClockToDraw(sector);
        tap(layer->getGoButton());
        // The result is fixed at the tap; the animation merely travels to it.
        EXPECT_EQ(layer->m_nRewardIndex, sector);
        // Ten frames before the end the disc must still be short of its stop angle; the 11 frames
        // after that carry it to frame 481, just past the landing.
        harness().step(kSpinFrames - 10);
        EXPECT_TRUE(layer->isSpinning());
        EXPECT_LT(layer->getDisc()->getRotation(), FyGameTurntableLayer::stopAngle(sector));
        harness().step(11);
        EXPECT_FALSE(layer->isSpinning());
        const float rotation = layer->getDisc()->getRotation();
        // 4662 is 12 × 360 + 342, which brings sector 0, with its middle at 18, to 4680, or 13
        // full turns. Each later sector lies 36 further round and needs 36 less: sector 9 stops at
        // 4338, and 4338 + 342 is 4680 again.
        EXPECT_FLOAT_EQ(rotation, 4662.0f - 36.0f * sector);
        EXPECT_GE(rotation, 12 * 360.0f);  // twelve to thirteen turns
        // The sector's middle is under the pointer at the top.
        EXPECT_NEAR(std::fmod(36.0f * sector + 18.0f + rotation, 360.0f), 0.0f, 1e-3);
        tap(layer->getCloseButton());
        harness().step();
        EXPECT_EQ(m_opener->callbacks, sector + 1);
    }
}

TEST_F(FyGameTurntableLayerTest, ACoinSectorPaysItsCoins) {
    const int gold = data()->getGold();
    FyGameTurntableLayer* layer = spinTo(4);
    // The gold in the game data and the coin count in the settings are separate stores and must
    // both rise by the prize.
    EXPECT_EQ(data()->getGold(), gold + 200);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), gold + 200);
    EXPECT_EQ(soundsPlayed("coin_update1.ogg"), 1);
    // After a win Go is hidden, unlike after a blank, where it stays visible but disabled.
    EXPECT_FALSE(layer->getGoButton()->isVisible());
    ASSERT_NE(layer->getRewardBackground(), nullptr);
    EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(layer->getRewardBackground()->getChildByTag(1)), nullptr);
    ASSERT_NE(layer->getPrizePicture(), nullptr);
    EXPECT_EQ(shownFrame(layer->getPrizePicture(), {"turntable_coin4.png"}), "turntable_coin4.png");
    // The picture pulses: up to 1.2 after 0.8 s and back to 1 after another 0.8 s.
    harness().stepSeconds(0.8f);
    EXPECT_NEAR(layer->getPrizePicture()->getScale(), 1.2f, 0.02f);
    harness().stepSeconds(0.8f);
    EXPECT_NEAR(layer->getPrizePicture()->getScale(), 1.0f, 0.02f);
}

TEST_F(FyGameTurntableLayerTest, AnItemSectorUnlocksTheFirstLockedItemAndCountsIt) {
    const int hat = data()->getLockEquipment(FyEquipTypeHat);
    ASSERT_GT(hat, 0);
    const int unlocked = FyPrefs::read(FyPrefs::kUnlockEquipCount);
    m_host->events.clear();
    FyGameTurntableLayer* layer = spinTo(5);
    // isLock() takes the item's index from 0 while hat counts from 1, so hat - 1 is the item that
    // was first in line, and the next one now takes its place.
    EXPECT_FALSE(data()->isLock(FyEquipTypeHat, hat - 1));
    EXPECT_EQ(data()->getLockEquipment(FyEquipTypeHat), hat + 1);
    EXPECT_EQ(soundsPlayed("turntablerewards.ogg"), 1);
    // Flushed: a new run reads the raised count from the file.
    EXPECT_EQ(storedInt("UnlockEquipCount", 0), unlocked + 1);
    // The first unlocking task turns to status 1 when the raised count reaches 6; below that it
    // stays 0.
    EXPECT_EQ(data()->taskInfo[FyTaskGroupUnlockEquipment][0].taskstatus, unlocked + 1 >= 6 ? 1 : 0);
    char name[32];
    std::snprintf(name, sizeof name, "hat%04d.png", hat - 1);
    EXPECT_EQ(shownFrame(layer->getPrizePicture(), {name}), name);
    tap(layer->getCloseButton());
    harness().step();
    EXPECT_EQ(m_opener->callbacks, 1);
    EXPECT_EQ(m_opener->lastSender, layer);
}

TEST_F(FyGameTurntableLayerTest, ASpinThatWinsNothingPaysNothingAndReportsIt) {
    const int gold = data()->getGold();
    int reportedIndex = -1;
    bool reportedSpun = false;
    // The opener reads the result inside the callback, while the layer is still there; by the end
    // of the test the layer has been removed.
    m_opener->onCall = [&](engine::Ref* sender) {
        auto* layer = static_cast<FyGameTurntableLayer*>(sender);
        reportedIndex = layer->m_nRewardIndex;
        reportedSpun = layer->m_bSpun;
    };
    FyGameTurntableLayer* layer = spinTo(0);
    EXPECT_EQ(data()->getGold(), gold);
    // Drawing the blank builds neither a reward background nor a prize picture, so callers of
    // these getters must expect null.
    EXPECT_EQ(layer->getRewardBackground(), nullptr);
    EXPECT_EQ(layer->getPrizePicture(), nullptr);
    EXPECT_TRUE(layer->getGoButton()->isVisible());
    EXPECT_FALSE(layer->getGoButton()->isEnabled());
    tap(layer->getGoButton());  // one spin per layer
    harness().step();
    EXPECT_FALSE(layer->isSpinning());
    tap(layer->getCloseButton());
    harness().step();
    EXPECT_EQ(reportedIndex, 0);
    EXPECT_TRUE(reportedSpun);
    EXPECT_EQ(harness().findByType<FyGameTurntableLayer>(), nullptr);
}

TEST_F(FyGameTurntableLayerTest, CloseWithoutSpinningReportsNoSpin) {
    // Starts as true, so a callback that never came would fail the test as well.
    bool reportedSpun = true;
    m_opener->onCall = [&](engine::Ref* sender) {
        reportedSpun = static_cast<FyGameTurntableLayer*>(sender)->m_bSpun;
    };
    FyGameTurntableLayer* layer = openTurntable();
    tap(layer->getCloseButton());
    harness().step();
    EXPECT_FALSE(reportedSpun);
    EXPECT_EQ(soundsPlayed("normalClick.ogg"), 1);
}

TEST_F(FyGameTurntableLayerTest, GoAndCloseCannotBePressedDuringTheSpin) {
    FyGameTurntableLayer* layer = openTurntable();
    setClockToDraw(2);
    tap(layer->getGoButton());
    // Half-way through the spin. Both taps must be ignored: no callback to the opener, and no
    // second draw that would change the sector already chosen.
    harness().step(240);
    tap(layer->getCloseButton());
    tap(layer->getGoButton());
    harness().step();
    EXPECT_EQ(m_opener->callbacks, 0);
    EXPECT_TRUE(layer->isSpinning());
    EXPECT_EQ(layer->m_nRewardIndex, 2);
    // Go keeps its pressed look while disabled.
    auto* held = dynamic_cast<engine::Sprite*>(layer->getGoButton()->getSelectedImage());
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isVisible());
    EXPECT_FALSE(layer->getGoButton()->getNormalImage()->isVisible());
    EXPECT_TRUE(held->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->findSpriteFrame("turntable_go_clicked.png")));
    // More than enough frames to finish, after which Close works again.
    harness().step(kSpinFrames);
    EXPECT_TRUE(layer->getCloseButton()->isEnabled());
}

TEST_F(FyGameTurntableLayerTest, ChaseShowsThreeNeighbouringLampsAndRestsAtTheTop) {
    // The lit lamps for each step of the chase. The group of three waits on lamps 0 to 2 for three
    // steps and then moves on one lamp a step, wrapping after lamp 9, so a round takes 12 steps
    // and not 10.
    const std::vector<std::vector<int>> rows = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {1, 2, 3},
                                                {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 7},
                                                {6, 7, 8}, {7, 8, 9}, {8, 9, 0}, {9, 0, 1}};
    for (int step = 0; step < 12; ++step) {
        std::array<bool, 10> expected{};
        for (int k : rows[step]) expected[k] = true;
        EXPECT_EQ(FyGameTurntableLayer::chaseGlows(step), expected) << step;
    }

    FyGameTurntableLayer* layer = openTurntable();
    setClockToDraw(6);
    tap(layer->getGoButton());
    // Stops one frame short of the end, since on landing the chase gives way to a single lamp.
    for (int frame = 1; frame < kSpinFrames; ++frame) {
        harness().step();
        ASSERT_EQ(visibleGlows(layer), 3) << frame;
        // Twenty steps a second: the lit group is the one of ⌊20 t⌋ (give or take the frame on a step).
        const int step = (frame * 20 / 60) % 12;
        std::array<bool, 10> lit{};
        for (int k = 0; k < 10; ++k) lit[k] = layer->getGlow(k)->isVisible();
        // Rounding may leave the lamps one step behind, so the step before is accepted too; adding
        // 11 modulo 12 goes back one without turning negative. At frame 9 the step is 3, and the
        // group of step 2 also passes.
        EXPECT_TRUE(lit == FyGameTurntableLayer::chaseGlows(step) ||
                    lit == FyGameTurntableLayer::chaseGlows((step + 11) % 12))
            << frame;
    }
    harness().step(2);
    EXPECT_EQ(visibleGlows(layer), 1);
    EXPECT_TRUE(layer->getGlow(0)->isVisible());
    // Three seconds would let the idle round move on several lamps if it had started again.
    harness().stepSeconds(3);
    EXPECT_EQ(visibleGlows(layer), 1);  // the idle round does not come back
    EXPECT_TRUE(layer->getGlow(0)->isVisible());
}

TEST_F(FyGameTurntableLayerTest, IdleLampsGlowOneAtATimeRoundTheWheel) {
    FyGameTurntableLayer* layer = openTurntable();
    // Half a second in, so each check falls in the middle of a lamp's one-second turn and not on
    // the change.
    harness().stepSeconds(0.5f);
    // Twenty seconds are two rounds, which also covers the step from lamp 9 back to lamp 0.
    for (int second = 0; second < 20; ++second) {
        const int k = second % 10;
        EXPECT_EQ(visibleGlows(layer), 1) << second;
        EXPECT_TRUE(layer->getGlow(k)->isVisible()) << second;
        harness().stepSeconds(1.0f);
    }
}

TEST_F(FyGameTurntableLayerTest, GoReportsItsEventsShowsAReadyAdAndPausesTheMusic) {
    m_host->interstitialReady = true;
    FyAudioManager::getInstance()->playBgMusic("sound/menu.mp3");
    FyGameTurntableLayer* layer = openTurntable();
    setClockToDraw(2);
    tap(layer->getGoButton());
    // Checked straight after the tap with no frame between: the advertisement, both events, the
    // sound and the music's pause all belong to the press itself.
    EXPECT_EQ(m_host->shown, 1);
    EXPECT_EQ(std::count(m_host->asked.begin(), m_host->asked.end(), 11), 1);
    ASSERT_EQ(m_host->events.size(), 2u);
    EXPECT_EQ(m_host->events[0].id, "ClickTurntableAd");
    EXPECT_EQ(m_host->events[1].id, "ClickButtonTurntableGo");
    EXPECT_EQ(soundsPlayed("turntable.ogg"), 1);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
    // The music resumes with the landing, without waiting for the wheel to be closed.
    harness().step(kSpinFrames + 1);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
}

TEST_F(FyGameTurntableLayerTest, TheBackKeyIsTheOpenersToHandle) {
    FyGameTurntableLayer* layer = openTurntable();
    harness().pressBack();
    harness().step();
    EXPECT_EQ(m_opener->backKeys, 1);
    EXPECT_EQ(harness().findByType<FyGameTurntableLayer>(), layer);
    EXPECT_FALSE(layer->isSpinning());
}

TEST_F(FyGameTurntableLayerTest, LeavingTheStageStopsTheChase) {
    FyGameTurntableLayer* layer = openTurntable();
    // Our own reference keeps the layer alive after its parent lets go, so its actions can still
    // be counted; release() gives it back at the end.
    layer->retain();
    layer->removeFromParentAndCleanup(true);
    harness().step(5);
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    layer->release();
}

// A prize the disk refuses is not shown, not reported as won and not counted; the spin itself is
// on record in the step that paid (or failed to pay) it, before the wheel is closed.
TEST_F(FyGameTurntableLayerTest, APrizeTheDiskRefusesIsNotShownReportedNorCounted) {
    struct Case {
        const char* what;
        int sector;
        const char* trigger;
    };
    // Coins and items are stored in different tables, so each needs its own trigger to make the
    // payment fail.
    const Case cases[] = {
        {"coins", 8,
         "CREATE TRIGGER refuse BEFORE UPDATE OF gold ON config BEGIN SELECT RAISE(ABORT, 'disk full'); "
         "END;"},
        {"an item", 1,
         "CREATE TRIGGER refuse BEFORE UPDATE OF lock ON shoes BEGIN SELECT RAISE(ABORT, 'disk full'); END;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(c.trigger);
        const int gold = data()->getGold();
        const int shoes = data()->getLockEquipment(FyEquipTypeShoes);
        const int unlocked = FyPrefs::read(FyPrefs::kUnlockEquipCount);
        FyGameTurntableLayer* layer = openTurntable();
        setClockToDraw(c.sector);
        FyLedger::startTurntableDay();
        // Written after startTurntableDay(), so that the spin starts from a count of 2 whatever
        // that call does to it.
        FyPrefs::write(FyPrefs::kOpenTurntableCount, 2);
        tap(layer->getGoButton());
        harness().step(kSpinFrames + 1);
        // Sector 8 or 1 was drawn, but the index the opener will read is set back to 0, the blank,
        // because nothing could be stored.
        EXPECT_EQ(layer->m_nRewardIndex, 0);
        EXPECT_EQ(layer->getPrizePicture(), nullptr);
        EXPECT_EQ(layer->getRewardBackground(), nullptr);
        EXPECT_EQ(data()->getGold(), gold);
        EXPECT_EQ(data()->getLockEquipment(FyEquipTypeShoes), shoes);
        EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockEquipCount), unlocked);
        EXPECT_EQ(soundsPlayed("coin_update1.ogg") + soundsPlayed("turntablerewards.ogg"), 0);
        // Recorded as a spin that won nothing: the count stays, its wait starts again.
        ASSERT_TRUE(layer->m_bSpinRecorded);
        // Read from the stored file, not from memory, and before Close is tapped, so the record
        // does not depend on the wheel being closed properly.
        EXPECT_EQ(storedInt("OpenTurntableCount", -1), 2);
        EXPECT_EQ(storedInt("OpenTurntableTimes", -1), 480);
        tap(layer->getCloseButton());
        harness().step();
        // Both cases name their trigger the same, so it has to go before the next one can be
        // created; left in place it would also refuse the paid spin below.
        sql("DROP TRIGGER refuse;");
    }
    // Stored: counted in the same step, flushed before the wheel is closed.
    FyGameTurntableLayer* layer = openTurntable();
    setClockToDraw(4);
    FyLedger::startTurntableDay();
    FyPrefs::write(FyPrefs::kOpenTurntableCount, 2);
    tap(layer->getGoButton());
    harness().step(kSpinFrames + 1);
    EXPECT_EQ(layer->m_nRewardIndex, 4);
    // Same start, but the prize is stored: the count goes from 2 to 3 and the wait becomes 600,
    // where the refused spin kept 2 and 480.
    EXPECT_EQ(storedInt("OpenTurntableCount", -1), 3);
    EXPECT_EQ(storedInt("OpenTurntableTimes", -1), 600);
}

}  // namespace
}  // namespace rewards_test
