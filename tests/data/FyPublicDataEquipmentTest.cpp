// Items, worn items, players' properties and the opponent's draw.
#include "DataTestSupport.h"

namespace datatest {
namespace {

// Checks how items, worn items and the properties summed from them are read from the database and
// written back. Most tests open the shared instance, change something through it or directly in
// the file, and compare its answers with the rows. Reading and unlocking take a zero-based index,
// while getLockEquipment() answers with a row ID, which is one higher. The player's worn items go
// to the config row; the opponent's stay in memory and are drawn from its rank.
class FyPublicDataEquipmentTest : public DataTest {};

TEST_F(FyPublicDataEquipmentTest, ReadsItemsOfThePackagedDatabase) {
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_EQ(data->equipCount(FyEquipTypeHat), 23);
    EXPECT_EQ(data->equipCount(FyEquipTypeRacket), 10);
    EXPECT_EQ(data->getUnlockEquipCount(FyEquipTypeShoes), 1);
    // 1 unlocked and 22 locked make up 23 pairs of shoes.
    EXPECT_EQ(data->getLockEquipCount(FyEquipTypeShoes), 22);
    EXPECT_FALSE(data->isLock(FyEquipTypeHat, 0));
    EXPECT_TRUE(data->isLock(FyEquipTypeHat, 1));
    EXPECT_FALSE(data->isLock(FyEquipTypeHat, 23));  // no such row
    // This is a row ID: racket 1 is owned and racket 2 is the first locked one, at index 1.
    EXPECT_EQ(data->getLockEquipment(FyEquipTypeRacket), 2);

    const FyEquipInfo* item = data->getEquipInfo(FyEquipTypeRacket, 0);
    // Ends the test here when there is no item, since the lines below read through the pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->lock);
    EXPECT_FLOAT_EQ(item->power, 4.0f);
    EXPECT_FLOAT_EQ(item->speed, 2.0f);
    EXPECT_FLOAT_EQ(item->handing, 4.0f);
    EXPECT_EQ(item->price, 0);
    EXPECT_EQ(item->name, "Wooden Racket");
}

TEST_F(FyPublicDataEquipmentTest, TheItemNameFollowsTheLanguageAtEachCall) {
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_EQ(data->getEquipInfo(FyEquipTypeHat, 0)->name, "Cotton Cap");
    // The instance stays open across the change, so a name kept from the first call would still be
    // in English.
    engine::setLanguageOverride(engine::LanguageType::Chinese);
    EXPECT_EQ(data->getEquipInfo(FyEquipTypeHat, 0)->name, "棉布帽");
}

TEST_F(FyPublicDataEquipmentTest, UnlockingTheFirstLockedItemByItsId) {
    installPackagedCopy();
    // Frees rows 1 to 6, which makes row 7 the first locked one.
    runSql(database(), "UPDATE hat SET lock = 0 WHERE ID < 7;");
    FyPublicData* data = FyPublicData::getInstance();

    EXPECT_EQ(data->getLockEquipment(FyEquipTypeHat), 7);
    // The ID has to be lowered by one to become an index; the logged statement shows it turned
    // back into ID 7.
    data->unLock(FyEquipTypeHat, 7 - 1);
    EXPECT_TRUE(logged("sql:update hat set lock = 0 where ID = 7"));
    EXPECT_FALSE(data->isLock(FyEquipTypeHat, 6));
    EXPECT_EQ(data->getLockEquipment(FyEquipTypeHat), 8);

    // Changed behind the back of the open instance, whose next answer has to come from the file
    // and not from a remembered list.
    runSql(database(), "UPDATE hat SET lock = 0;");
    // 0 means that nothing is locked, which is unambiguous because the row IDs begin at 1.
    EXPECT_EQ(data->getLockEquipment(FyEquipTypeHat), 0);
    data->unLock(FyEquipTypeHat, -1);  // what callers do with 0: addresses no row
    EXPECT_EQ(data->getUnlockEquipCount(FyEquipTypeHat), 23);
}

TEST_F(FyPublicDataEquipmentTest, WornItemsOfThePlayerAreStoredAndTheOpponentsOnlyKeptInMemory) {
    FyPublicData* data = FyPublicData::getInstance();
    data->setCheckedEquip(true, FyEquipTypeShoes, 4);
    data->setCheckedEquip(true, FyEquipTypeHero, 2);
    data->setCheckedEquip(false, FyEquipTypeHat, 9);
    EXPECT_TRUE(logged("sql:update config set shoes = 4"));

    // The hat column still holds 0 although the opponent wears hat 9: only what the player put on
    // has reached the row.
    EXPECT_EQ(queryRows(database(), "select hat, shoes, hero from config"),
              std::vector<std::string>{"0|4|2"});
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeShoes), 4);
    EXPECT_EQ(data->getCheckedEquip(false, FyEquipTypeHat), 9);
    const FyEquipment* worn = data->getPlayerEquipment(true);
    EXPECT_EQ((*worn)[FyEquipTypeShoes], 4);
    EXPECT_EQ((*worn)[FyEquipTypeHero], 2);
    EXPECT_EQ((*data->getPlayerEquipment(false))[FyEquipTypeHat], 9);
}

TEST_F(FyPublicDataEquipmentTest, PropertiesAreTheSumsOfTheWornItemsWithSpeedScaled) {
    installPackagedCopy();
    // With the same values in every row it does not matter which items are worn, so the sums
    // depend only on how many kinds are counted.
    runSql(database(),
           "UPDATE hat SET power = 1, speed = 10, handing = 2;"
           "UPDATE clothes SET power = 1, speed = 10, handing = 2;"
           "UPDATE pants SET power = 1, speed = 10, handing = 2;"
           "UPDATE shoes SET power = 1, speed = 10, handing = 2;"
           "UPDATE racket SET power = 1, speed = 10, handing = 2;");
    FyPublicData* data = FyPublicData::getInstance();
    for (bool isPlayer : {true, false}) {
        const FyPlayerProperty* property = data->getPlayerProperty(isPlayer);
        // Five items with speed 10 add up to 50, which is scaled to 9. Power (5 x 1) and handing
        // (5 x 2) are plain sums.
        EXPECT_FLOAT_EQ(property->speed, 9.0f);
        EXPECT_FLOAT_EQ(property->power, 5.0f);
        EXPECT_FLOAT_EQ(property->handing, 10.0f);
    }
}

TEST_F(FyPublicDataEquipmentTest, PackagedItemsGoFromModestToFullBars) {
    FyPublicData* data = FyPublicData::getInstance();
    // Copied out of the pointer, so the figures stay as they were whatever is worn afterwards.
    const FyPlayerProperty first = *data->getPlayerProperty(true);
    // The divisors are the full bars: 16 for speed and 50 for the others. The first items give a
    // speed of about 2.6, a power of about 10 and a handing of about 9.5.
    EXPECT_NEAR(first.speed / 16.0f, 0.16f, 0.02f);
    EXPECT_NEAR(first.power / 50.0f, 0.2f, 0.02f);
    EXPECT_NEAR(first.handing / 50.0f, 0.19f, 0.02f);

    for (int type = 0; type < kFyEquipItemKinds; ++type) {
        // The last index is the count minus one. The hero is not among these kinds, as it has no
        // table of items.
        data->setCheckedEquip(true, type, data->equipCount(type) - 1);
    }
    const FyPlayerProperty last = *data->getPlayerProperty(true);
    EXPECT_NEAR(last.speed / 16.0f, 1.0f, 0.02f);
    EXPECT_NEAR(last.power / 50.0f, 1.0f, 0.02f);
    EXPECT_NEAR(last.handing / 50.0f, 1.0f, 0.02f);
}

TEST_F(FyPublicDataEquipmentTest, AFailedItemQueryLeavesTheDatabaseOpenForLaterWrites) {
    installPackagedCopy();
    // The table stays, but the query for an item names this column and so fails before it returns
    // a row.
    runSql(database(), "ALTER TABLE hat DROP COLUMN handing;");
    FyPublicData* data = FyPublicData::getInstance();

    EXPECT_EQ(data->getEquipInfo(FyEquipTypeHat, 0), nullptr);
    EXPECT_TRUE(logged("can't open statement: no such column: handing"));
    EXPECT_TRUE(data->isOpen());

    // The other kinds still count, and coins, unlocks and tasks still reach the file.
    const FyPlayerProperty* property = data->getPlayerProperty(true);
    // The first items have a power of 10 together, 1.5 of it from the hat. The hat that cannot be
    // read counts as nothing and the other four still add up to 8.5.
    EXPECT_NEAR(property->power, 10.0f - 1.5f, 1e-4f);
    // The three writes go to three different tables, and each is then read back from the file to
    // show that the connection is still usable.
    data->setGold(321);
    data->unLock(FyEquipTypeClothes, 1);
    data->setWinBallStatus(FyTaskGroupWinBall, 1);
    EXPECT_EQ(queryRows(database(), "select gold from config"), std::vector<std::string>{"321"});
    EXPECT_EQ(queryRows(database(), "select lock from clothes where ID = 2"), std::vector<std::string>{"0"});
    EXPECT_EQ(queryRows(database(), "select taskstatus from tasklist_07 where taskid = 0"),
              std::vector<std::string>{"1"});
}

TEST_F(FyPublicDataEquipmentTest, KindsWithoutATableAreRefusedWithADefault) {
    FyPublicData* data = FyPublicData::getInstance();
    // A kind without a table counts as locked, whereas a missing row in a known table reads as not
    // locked.
    EXPECT_TRUE(data->isLock(FyEquipTypeHero, 0));
    EXPECT_TRUE(logged("FyPublicData: no equipment table for type 5"));
    EXPECT_EQ(data->equipCount(-1), 0);
    EXPECT_EQ(data->getLockEquipment(6), 0);
    EXPECT_EQ(data->getEquipInfo(FyEquipTypeHero, 0), nullptr);
    EXPECT_TRUE(data->isOpen());

    // The hero has a config column but no table of items; type 6 has neither, so wearing it is
    // refused, nothing is kept, and the row below is unchanged.
    data->setCheckedEquip(true, 6, 3);
    EXPECT_TRUE(logged("FyPublicData: no config column for type 6"));
    EXPECT_EQ(data->getCheckedEquip(true, 6), 0);
    EXPECT_EQ(queryRows(database(), "select * from config"), std::vector<std::string>{"100|0|0|0|0|0|0"});
}

// A stored rank with the lowest and highest index that the draw may give, both included. Garments
// and rackets have ranges of their own because there are 23 of each garment but 10 rackets.
struct DrawCase {
    int unlock2;
    int hero;  // the opponent drawn: a rank outside the ladder reads as its default 0
    int garmentLow, garmentHigh;
    int racketLow, racketHigh;
};

TEST_F(FyPublicDataEquipmentTest, TheOpponentsItemsAreDrawnFromItsRank) {
    FyPublicData* data = FyPublicData::getInstance();
    // The ranges climb with the rank and end at the last index there is, 22 for garments and 9 for
    // rackets. That is why rank 9 has three garments to draw from where ranks 0 and 4 have five.
    for (const DrawCase& c :
         {DrawCase{0, 0, 0, 4, 0, 1}, DrawCase{4, 4, 10, 14, 4, 5}, DrawCase{9, 9, 20, 22, 8, 9},
          // ranks a damaged settings file may hold: below the ladder, and far beyond it
          DrawCase{-3, 0, 0, 4, 0, 1}, DrawCase{25, 0, 0, 4, 0, 1}}) {
        SCOPED_TRACE(c.unlock2);
        prefs()->setIntegerForKey("Unlock2", c.unlock2);
        // Both start outside every possible index, so the first draw replaces them.
        int lowest[kFyEquipKinds] = {99, 99, 99, 99, 99, 99};
        int highest[kFyEquipKinds] = {-1, -1, -1, -1, -1, -1};
        // The limits must be reached and not just kept, which takes many draws: with five equally
        // likely garments, one of them stays out of 200 draws with a chance of 0.8 to the power of
        // 200, which is practically never.
        for (int draw = 0; draw < 200; ++draw) {
            data->randomEquip();
            const FyEquipment& ai = *data->getPlayerEquipment(false);
            // The hero follows from the rank and is the same in every draw; only the items vary.
            EXPECT_EQ(ai[FyEquipTypeHero], c.hero);
            for (int type = 0; type < kFyEquipItemKinds; ++type) {
                lowest[type] = std::min(lowest[type], ai[type]);
                highest[type] = std::max(highest[type], ai[type]);
            }
        }
        for (int type = FyEquipTypeHat; type <= FyEquipTypeShoes; ++type) {
            EXPECT_EQ(lowest[type], c.garmentLow) << type;
            EXPECT_EQ(highest[type], c.garmentHigh) << type;
        }
        EXPECT_EQ(lowest[FyEquipTypeRacket], c.racketLow);
        EXPECT_EQ(highest[FyEquipTypeRacket], c.racketHigh);
    }
}

}  // namespace
}  // namespace datatest
