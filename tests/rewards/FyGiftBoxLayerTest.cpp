// The gift box: its prize table over every draw value, each kind of prize through the real
// buttons and the box's animation, what the opener's callback receives, and the back key.
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RewardsTestSupport.h"
#include "data/FyEquipType.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/armature/Armature.h"
#include "rewards/FyGiftBoxLayer.h"

namespace rewards_test {
namespace {

using Prize = FyGiftBoxLayer::Prize;

// One band of draw values, both ends included, with the prize expected for it. A type of 0 or more
// marks an item row, where word starts the picture's name; otherwise a spread above 0 marks a coin
// row; a row with neither is the win ball.
struct Row {
    int first, last, kind, type;  // type: the item's, or -1
    const char* word;
    // The amount is base plus a random number modulo spread, so {25, 25} pays 25 to 49 coins and
    // {1, 10} pays 1 to 10.
    int base, spread;  // coins
};
// The bands must cover 0 to 99 without gap or overlap, which makes their widths percentages: 9
// values give items, 42 coins and 49 the win ball. The win ball totals of 49 and 58 checked below
// depend on these widths.
const Row kRows[] = {
    {0, 0, 10, FyEquipTypeRacket, "r", 0, 0},
    {1, 2, 9, FyEquipTypeHat, "hat", 0, 0},
    {3, 4, 8, FyEquipTypeClothes, "clothes", 0, 0},
    {5, 6, 7, FyEquipTypePants, "pants", 0, 0},
    {7, 8, 6, FyEquipTypeShoes, "shoes", 0, 0},
    {9, 11, 5, -1, nullptr, 25, 25},
    {12, 15, 4, -1, nullptr, 20, 20},
    {16, 20, 3, -1, nullptr, 10, 10},
    {21, 50, 2, -1, nullptr, 1, 10},
    {51, 99, 1, -1, nullptr, 0, 0},
};
// Returns the band holding d. A value outside the table falls through to the last row, the win
// ball, so the index 9 has to follow if rows are added or removed.
const Row& rowOf(int d) {
    for (const Row& row : kRows) {
        if (d >= row.first && d <= row.last) return row;
    }
    return kRows[9];
}

// The draw a clock second gives, and the amount a coin row then takes.
int drawOfSecond(long second) {
    // Seeding restarts the process-wide generator, so a second gives the same draw whenever it is
    // asked. The generator is left just after its first number, and expectedPrize() relies on that
    // to take the coin amount from the next one.
    srand48(second);
    return static_cast<int>(lrand48() % 100);
}

// Fixture that predicts a prize from a second of the engine's clock, then plays a real box in that
// second so the two can be compared.
class FyGiftBoxLayerTest : public RewardsTest {
protected:
    FyGiftBoxLayer* openBox() {
        FyGiftBoxLayer* layer = FyGiftBoxLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->setCallBack(m_opener, callfuncO_selector(Opener::onCallback));
        m_opener->addChild(layer, 2000, 12);
        harness().step();
        return layer;
    }
    // Tries seconds upward from a fixed start until one draws a row of the wanted kind. The kind
    // must be in kRows (1 to 10), as a match is the loop's sole way out. Each try reseeds the
    // generator.
    static long secondDrawing(int kind) {
        for (long second = 1767225600L;; ++second) {
            if (rowOf(drawOfSecond(second)).kind == kind) return second;
        }
    }
    // Opens the box; the prize is drawn in `second` of the engine's clock.
    void openAndShow(FyGiftBoxLayer* layer, long second) {
        // The tap starts the opening animation, which is then stepped until it completes or the
        // box drops its armature. The limit of 600 frames keeps a stuck animation from hanging the
        // test.
        tap(layer->getOpenButton());
        for (int frame = 0;
             frame < 600 && layer->getArmature() && !layer->getArmature()->getAnimation()->isComplete();
             ++frame) {
            harness().step();
        }
        // The clock is set after the animation's frames and right before the draw. Starting at the
        // beginning of the second, the 0.15 s that follow stay inside it, so the box seeds with
        // the value the test predicted from.
        harness().clock().set({second, 0});
        harness().stepSeconds(0.15f);
    }
    // What the prize of a second must be, drawn the same way.
    Prize expectedPrize(long second) {
        // Call this before the box is opened: an item row asks the database for the item's id, and
        // storing the won item can change that answer.
        const int d = drawOfSecond(second);
        const Row& row = rowOf(d);
        Prize prize;
        prize.kind = row.kind;
        prize.count = 1;
        prize.itemId = 1;
        if (row.type >= 0) {
            prize.itemId = data()->getLockEquipment(row.type);
            char name[32];
            // Picture numbers start one below the ids: racket id 2 is shown by "r0001.png".
            std::snprintf(name, sizeof name, "%s%04d.png", row.word, prize.itemId - 1);
            prize.picture = name;
        } else if (row.spread > 0) {
            // A coin prize has no item, so its kind is repeated as the item id.
            prize.itemId = row.kind;
            // This is the second number after the seed, the first having chosen the row. Another
            // lrand48() call in between would shift the amount.
            prize.count = row.base + static_cast<int>(lrand48() % row.spread);
            prize.picture = "giftbox_icon.png";
        } else {
            prize.picture = "giftbox_num_winball.png";
        }
        return prize;
    }
    // Compares the displayed frame with the cached one of that name. A null node, a node that is
    // no sprite and a name missing from the cache all give false.
    static bool shows(engine::Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        engine::SpriteFrame* found = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        return sprite && found && sprite->isFrameDisplayed(found);
    }
};

TEST_F(FyGiftBoxLayerTest, PrizeTableForEveryDrawValue) {
    int winBalls = 0;
    for (int d = 0; d < 100; ++d) {
        SCOPED_TRACE(d);
        const Row& row = rowOf(d);
        // The same seed is set before and after drawPrize(). The row comes from the argument here,
        // so the amount is the first number after the seed, and the second seeding lets the test
        // take that same number for its own sum.
        srand48(d);
        const Prize prize = FyGiftBoxLayer::drawPrize(d);
        srand48(d);
        EXPECT_EQ(prize.kind, row.kind);
        if (row.type >= 0) {
            const int id = data()->getLockEquipment(row.type);
            EXPECT_EQ(prize.itemId, id);
            EXPECT_EQ(prize.count, 1);
            char name[32];
            std::snprintf(name, sizeof name, "%s%04d.png", row.word, id - 1);
            EXPECT_EQ(prize.picture, name);
            // The kind must also lead back to the equipment type, the reverse of the table's
            // direction.
            EXPECT_EQ(FyGiftBoxLayer::itemTypeOfKind(prize.kind), row.type);
        } else if (row.spread > 0) {
            EXPECT_EQ(prize.itemId, row.kind);
            EXPECT_EQ(prize.count, row.base + static_cast<int>(lrand48() % row.spread));
            EXPECT_GE(prize.count, row.base);
            EXPECT_LT(prize.count, row.base + row.spread);
            EXPECT_EQ(prize.picture, "giftbox_icon.png");
        } else {
            EXPECT_EQ(prize.itemId, 1);
            EXPECT_EQ(prize.picture, "giftbox_num_winball.png");
        }
        winBalls += prize.kind == FyGiftBoxLayer::kGiftWinBall ? 1 : 0;
    }
    EXPECT_EQ(winBalls, 49);
}

TEST_F(FyGiftBoxLayerTest, WithEverythingUnlockedTheItemRowsGiveWinBalls) {
    for (int type = 0; type < kFyEquipItemKinds; ++type) {
        // With lock at 0 in each equipment table, the look-up finds no item to give and answers 0.
        sql(std::string("update ") + kFyEquipTypeNames[type] + " set lock = 0");
    }
    int winBalls = 0;
    for (int d = 0; d < 100; ++d) {
        const Prize prize = FyGiftBoxLayer::drawPrize(d);
        if (d <= 8) {
            EXPECT_EQ(prize.kind, FyGiftBoxLayer::kGiftWinBall) << d;
            EXPECT_EQ(prize.itemId, 0) << d;  // what the look-up answered
            EXPECT_EQ(prize.picture, "giftbox_num_winball.png");
        }
        winBalls += prize.kind == FyGiftBoxLayer::kGiftWinBall ? 1 : 0;
    }
    // The nine item values, 0 to 8, now join the 49 of the win ball's own row: 49 + 9 = 58.
    EXPECT_EQ(winBalls, 58);
}

TEST_F(FyGiftBoxLayerTest, EachKindOfPrizeReachesTheOpener) {
    const int gold = data()->getGold();
    int coinsWon = 0;
    for (int kind = 1; kind <= 10; ++kind) {
        SCOPED_TRACE(kind);
        const long second = secondDrawing(kind);
        // Predicted before the box opens, while the item about to be won is still locked.
        const Prize expected = expectedPrize(second);
        Prize received;
        // The values are copied inside the callback because the box leaves the scene afterwards.
        // The lambda refers to this pass's received, so it is set anew for each kind.
        m_opener->onCall = [&](engine::Ref* sender) {
            auto* box = static_cast<FyGiftBoxLayer*>(sender);
            received.kind = box->m_nGiftKind;
            received.itemId = box->m_nGiftItemId;
            received.count = box->m_nGiftCount;
        };
        FyGiftBoxLayer* layer = openBox();
        openAndShow(layer, second);
        // Once the prize shows, the armature is gone and Play has become usable.
        EXPECT_EQ(layer->getArmature(), nullptr);
        EXPECT_TRUE(layer->getPlayButton()->isVisible());
        EXPECT_TRUE(layer->getPlayButton()->isEnabled());
        ASSERT_NE(layer->getPrizePicture(), nullptr);
        EXPECT_TRUE(shows(layer->getPrizePicture(), expected.picture)) << expected.picture;

        tap(layer->getPlayButton());
        harness().step();
        EXPECT_EQ(received.kind, expected.kind);
        EXPECT_EQ(received.itemId, expected.itemId);
        EXPECT_EQ(received.count, expected.count);
        EXPECT_EQ(harness().findByType<FyGiftBoxLayer>(), nullptr);
        if (kind >= FyGiftBoxLayer::kGiftCoinsSmall && kind <= FyGiftBoxLayer::kGiftCoins25)
            coinsWon += expected.count;
    }
    EXPECT_EQ(m_opener->callbacks, 10);
    // Coins and items were stored before they were shown; the opener only gives the win ball.
    EXPECT_EQ(data()->getGold(), gold + coinsWon);
    // Kind 10 has won a racket by now, so this is the look-up's answer after that racket was
    // stored.
    EXPECT_EQ(data()->getLockEquipment(FyEquipTypeRacket), 3);
}

TEST_F(FyGiftBoxLayerTest, CoinsAndTheirAmountAreCentredTogether) {
    FyGiftBoxLayer* layer = openBox();
    const long second = secondDrawing(FyGiftBoxLayer::kGiftCoins25);
    const Prize expected = expectedPrize(second);
    openAndShow(layer, second);
    engine::Sprite* icon = layer->getPrizePicture();
    ASSERT_NE(icon, nullptr);
    auto* amount = harness().findByType<engine::LabelAtlas>(icon);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), std::to_string(expected.count));
    const float bw = layer->getBackground()->getContentSize().width;
    const float iconW = icon->getContentSize().width;
    // Icon and amount are centred as one block. On a background 400 wide, a 60 wide icon with a 40
    // wide amount starts at 150 and the pair ends at 250, leaving 150 on both sides. The amount is
    // the icon's child, so its own x is simply the icon's width.
    EXPECT_FLOAT_EQ(icon->getPositionX(), (bw - iconW - amount->getContentSize().width) / 2);
    EXPECT_FLOAT_EQ(amount->getPositionX(), iconW);
}

TEST_F(FyGiftBoxLayerTest, ClosingBeforeOpeningReportsNothing) {
    // Starts at -1 so that the 0 expected below proves the callback ran and found no prize, rather
    // than not having run.
    int kind = -1;
    m_opener->onCall = [&](engine::Ref* sender) { kind = static_cast<FyGiftBoxLayer*>(sender)->m_nGiftKind; };
    FyGiftBoxLayer* layer = openBox();
    tap(layer->getCloseButton());
    harness().step();
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(m_opener->callbacks, 1);
    EXPECT_EQ(soundsPlayed("normalClick.ogg"), 1);
}

TEST_F(FyGiftBoxLayerTest, ClosingWhileItOpensReportsNothingAndDrawsNothingLater) {
    int kind = -1;
    m_opener->onCall = [&](engine::Ref* sender) { kind = static_cast<FyGiftBoxLayer*>(sender)->m_nGiftKind; };
    FyGiftBoxLayer* layer = openBox();
    tap(layer->getOpenButton());
    harness().step(20);
    // Twenty frames in, the opening movement is still playing and no prize has been drawn.
    EXPECT_EQ(layer->getArmature()->getAnimation()->getCurrentMovementID(), "Animation3");
    tap(layer->getCloseButton());
    // Three more seconds give a draw left pending by the closed box time to show up as a second
    // callback or another kind.
    harness().stepSeconds(3);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(m_opener->callbacks, 1);
}

TEST_F(FyGiftBoxLayerTest, TheBoxIdlesClosedAndTheOpenButtonNudges) {
    FyGiftBoxLayer* layer = openBox();
    ASSERT_NE(layer->getArmature(), nullptr);
    EXPECT_EQ(layer->getArmature()->getAnimation()->getCurrentMovementID(), "Animation2");
    EXPECT_FALSE(layer->getPlayButton()->isVisible());
    EXPECT_FALSE(layer->getPlayButton()->isEnabled());
    harness().stepSeconds(5);
    EXPECT_EQ(layer->getArmature()->getAnimation()->getCurrentMovementID(), "Animation2");  // it loops
    EXPECT_TRUE(layer->getArmature()->getAnimation()->isPlaying());

    // A second box is needed because the first one's button has already been on the stage for more
    // than five seconds, past its first nudge.
    FyGiftBoxLayer* fresh = openBox();
    engine::MenuItemSprite* open = fresh->getOpenButton();
    harness().stepSeconds(2.9f);
    EXPECT_FLOAT_EQ(open->getScale(), 1.0f);  // still waiting
    // The frame run by openBox() and these 11 make up 0.2 s, which with the 2.9 s gives 3.1 s. The
    // button is then at the top of its nudge, and 6 frames later it is back at normal size.
    harness().step(11);                       // 3.1 s on the stage
    EXPECT_NEAR(open->getScale(), 1.05f, 0.01f);
    harness().step(6);
    EXPECT_NEAR(open->getScale(), 1.0f, 0.01f);
    tap(open);
    EXPECT_FALSE(open->isVisible());
    EXPECT_FALSE(open->isEnabled());
    // Opening has to stop the waiting nudge as well as hide the button.
    EXPECT_EQ(open->numberOfRunningActions(), 0u);
}

TEST_F(FyGiftBoxLayerTest, AReadyAdIsShownWhenTheBoxOpens) {
    m_host->interstitialReady = true;
    FyGiftBoxLayer* layer = openBox();
    tap(layer->getOpenButton());
    // Checked straight after the tap: the ad does not wait for the animation or the prize.
    EXPECT_EQ(m_host->shown, 1);
    EXPECT_EQ(m_host->asked, std::vector<int>{7});
    ASSERT_EQ(m_host->events.size(), 1u);
    EXPECT_EQ(m_host->events[0].id, "OpenGiftBoxAd");
}

TEST_F(FyGiftBoxLayerTest, TwoBoxesOpenedInTheSameSecondDrawTheSameRow) {
    const long second = secondDrawing(FyGiftBoxLayer::kGiftCoinsSmall);
    int counts[2] = {0, 0};
    for (int box = 0; box < 2; ++box) {
        FyGiftBoxLayer* layer = openBox();
        openAndShow(layer, second);
        EXPECT_EQ(layer->m_nGiftKind, FyGiftBoxLayer::kGiftCoinsSmall);
        // Read before Play is tapped, since the box is removed after that.
        counts[box] = layer->m_nGiftCount;
        tap(layer->getPlayButton());
        harness().step();
    }
    // Both boxes seed from the same second, so the amount repeats along with the row.
    EXPECT_EQ(counts[0], counts[1]);
}

TEST_F(FyGiftBoxLayerTest, TheBackKeyGoesToTheBoxAndDoesNothing) {
    FyGiftBoxLayer* layer = openBox();
    // While the box is up it takes the keypad from its opener. Closing must hand it back, or the
    // opener would stay deaf to the back key; the second press below checks that.
    EXPECT_FALSE(m_opener->isKeypadEnabled());
    harness().pressBack();
    harness().step();
    EXPECT_EQ(m_opener->backKeys, 0);
    EXPECT_EQ(harness().findByType<FyGiftBoxLayer>(), layer);
    EXPECT_EQ(m_opener->callbacks, 0);

    tap(layer->getCloseButton());
    harness().step();
    EXPECT_TRUE(m_opener->isKeypadEnabled());
    harness().pressBack();
    EXPECT_EQ(m_opener->backKeys, 1);
}

// A coin or item prize the disk refuses is drawn but neither shown nor reported to the opener.
TEST_F(FyGiftBoxLayerTest, APrizeTheDiskRefusesIsNotShownNorReported) {
    // The trigger aborts updates of the gold column while reads go on working, so the balance can
    // still be compared at the end.
    sql("CREATE TRIGGER refuse BEFORE UPDATE OF gold ON config BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    const int gold = data()->getGold();
    int reported = -1;
    m_opener->onCall = [&](engine::Ref* sender) {
        reported = static_cast<FyGiftBoxLayer*>(sender)->m_nGiftKind;
    };
    FyGiftBoxLayer* layer = openBox();
    openAndShow(layer, secondDrawing(FyGiftBoxLayer::kGiftCoins25));
    EXPECT_EQ(layer->getPrizePicture(), nullptr);
    EXPECT_FALSE(layer->m_bPrizeStored);
    // Play stays usable although there is no prize, so the player can leave the box.
    EXPECT_TRUE(layer->getPlayButton()->isEnabled());
    tap(layer->getPlayButton());
    harness().step();
    EXPECT_EQ(reported, FyGiftBoxLayer::kGiftNothing);
    EXPECT_EQ(data()->getGold(), gold);
}

}  // namespace
}  // namespace rewards_test
