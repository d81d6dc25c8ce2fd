// Localised text: file names by prefix, look-up by key, and the shipped strings files.
#include <cstring>

#include "DataTestSupport.h"
#include "FyInterNational.h"

namespace datatest {
namespace {

class FyInterNationalTest : public DataTest {
protected:
    // The prefix lives in a single shared instance. Without this release, the prefix of one test
    // would still be set in the next, and the first test counts on starting with none. The base
    // TearDown has to be called by hand because this override replaces it.
    void TearDown() override {
        FyInterNational::releaseInstance();
        DataTest::TearDown();
    }
};

TEST_F(FyInterNationalTest, FileNamesCarryThePrefix) {
    EXPECT_EQ(FyInterNational::stringsFilePath(), "fonts/strings.xml");
    FyInterNational::instance()->setFileHead("cn_");
    EXPECT_EQ(FyInterNational::instance()->getFileName("common"), "cn_common");
    // The prefix goes before the file name and not before the folder, so "cn_" gives
    // "fonts/cn_strings.xml".
    EXPECT_EQ(FyInterNational::stringsFilePath(), "fonts/cn_strings.xml");
}

TEST_F(FyInterNationalTest, LooksTextsUpInTheFileOfTheLanguage) {
    FyInterNational::instance()->setFileHead("en_");
    EXPECT_EQ(FyInterNational::getLocalizedString("no_money"), "Not enough coins!");
    // The prefix changes on a live instance that has already served an English text, so texts kept
    // from the earlier file must not answer this look-up.
    FyInterNational::instance()->setFileHead("cn_");
    EXPECT_EQ(FyInterNational::getLocalizedString("no_money"), "金币不足！");
}

TEST_F(FyInterNationalTest, AMissingKeyOrFileGivesAnEmptyText) {
    FyInterNational::instance()->setFileHead("en_");
    // An unknown key gives neither the key itself nor an error. The caller gets the same empty
    // text as for a missing file and cannot tell the two apart.
    EXPECT_EQ(FyInterNational::getLocalizedString("no_such_key"), "");
    FyInterNational::instance()->setFileHead("");  // fonts/strings.xml does not exist
    EXPECT_EQ(FyInterNational::getLocalizedString("no_money"), "");
}

// Every key a screen looks up, in both languages.
TEST_F(FyInterNationalTest, BothFilesHoldEveryKeyTheGameLooksUp) {
    // This list is kept by hand. A key that a screen starts to look up has to be added here, or a
    // missing translation goes unnoticed.
    std::vector<std::string> keys = {"PublishingServiceUnit",
                                     "GameCopyrightOwner",
                                     "ProductRecordNumber",
                                     "ApprovalNumber",
                                     "PublicationNumber",
                                     "HealthAdvice2",
                                     "HealthAdvice1",
                                     "t_round",
                                     "first_play_tips",
                                     "t_left",
                                     "t_right",
                                     "t_jump",
                                     "t_swing",
                                     "t_power",
                                     "t_superhit",
                                     "attribute",
                                     "power",
                                     "speed",
                                     "handing",
                                     "no_money",
                                     "lockme",
                                     "lockai",
                                     "GetAdTaskReward"};
    // The two numbered series start differently: tips_text runs from 0 to 3, t_starttips from 1 to
    // 7.
    for (int i = 0; i <= 3; ++i) keys.push_back("tips_text" + std::to_string(i));
    for (int i = 1; i <= 7; ++i) keys.push_back("t_starttips" + std::to_string(i));
    for (const char* prefix : {"en_", "cn_"}) {
        FyInterNational::instance()->setFileHead(prefix);
        for (const std::string& key : keys) {
            EXPECT_FALSE(FyInterNational::getLocalizedString(key).empty()) << prefix << key;
        }
        const std::string reward = FyInterNational::getLocalizedString("GetAdTaskReward");
        const size_t format = reward.find("%d");
        EXPECT_NE(format, std::string::npos) << prefix;
        // The search starts one past the "%" already found, so it reports only a further one,
        // which as a format would ask for an argument of its own. If "%d" is missing, format + 1
        // wraps to 0 and the whole text is searched, so the call stays valid.
        EXPECT_EQ(reward.find('%', format + 1), std::string::npos) << prefix;
        // The round number follows the caption directly.
        EXPECT_EQ(FyInterNational::getLocalizedString("t_round").back(), ' ') << prefix;
    }
}

}  // namespace
}  // namespace datatest
