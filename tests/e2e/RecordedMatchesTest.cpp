// The recorded matches of tests/match/recordings were made once, before the match was taken
// apart into its model and views; every one of them must still play to its recorded end with
// every check agreeing and print the summary it printed then. A change that alters a match
// shows up here as the first check that differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace e2e {
namespace {

std::vector<std::string> recordingNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(BADMINTON_RECORDINGS, error)) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RecordedMatchTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedMatchTest, PlaysToItsRecordedEndWithEveryCheckAgreeing) {
    const std::string base = std::string(BADMINTON_RECORDINGS) + "/" + GetParam();
    ScratchFolder scratch;
    const ProgramRun replayed = runProgram("--headless --replay " + base + ".txt", scratch.path());
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err.substr(
        replayed.err.size() > 2000 ? replayed.err.size() - 2000 : 0);
    EXPECT_EQ(replayed.out, readText(base + ".summary"));
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedMatchTest, ::testing::ValuesIn(recordingNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(RecordedMatches, AreAllThere) {
    // A folder that moved or lost its files must not pass as "nothing to replay".
    EXPECT_GE(recordingNames().size(), 20u);
}

}  // namespace
}  // namespace e2e
