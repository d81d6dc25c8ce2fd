// --simulate with the real program: the same plan gives the same report, run again or with
// one match process at a time instead of several; different seeds play different matches; the
// report's figures hold together.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "ProgramRun.h"

namespace e2e {
namespace {

class SimulationProgramTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_scratch.path() + "/" + name; }
    ProgramRun simulate(const std::string& plan, const std::string& report, int jobs) {
        return runProgram("--simulate " + plan + " --data-dir " + path("data") + " --report " + path(report) +
                              " --jobs " + std::to_string(jobs),
                          m_scratch.path());
    }
    ScratchFolder m_scratch;
};

// The Wilson score interval at 95 %, worked out here on its own.
void wilson(double wins, double n, double* low, double* high) {
    const double z = 1.959963984540054;
    const double p = wins / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    *low = centre - half;
    *high = centre + half;
}

TEST_F(SimulationProgramTest, TheSameReportTwiceAndWithOneProcessOrSeveral) {
    // Eleven matches: a batch of ten and one more in two processes, or all in one.
    const ProgramRun several = simulate("11 --opponent 4 --hero 2 --seed 11", "several.json", 3);
    ASSERT_EQ(several.exitCode, 0) << several.err;
    EXPECT_NE(several.err.find("11 of 11 matches played"), std::string::npos) << "the progress line";
    const ProgramRun one = simulate("11 --opponent 4 --hero 2 --seed 11", "one.json", 1);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const ProgramRun again = simulate("11 --opponent 4 --hero 2 --seed 11", "again.json", 3);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::string report = readText(path("several.json"));
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(readText(path("one.json")), report);
    EXPECT_EQ(readText(path("again.json")), report);
    // Nothing was written into the data folder it copied.
    EXPECT_TRUE(!std::filesystem::exists(path("data")) || std::filesystem::is_empty(path("data")));

    const nlohmann::json parsed = nlohmann::json::parse(report);
    ASSERT_EQ(parsed["matches"].size(), 11u);
    int wins = 0;
    for (size_t i = 0; i < 11; ++i) {
        const nlohmann::json& match = parsed["matches"][i];
        EXPECT_EQ(match["seed"].get<int>(), 11 + static_cast<int>(i)) << "seeds S, S+1, ... in order";
        EXPECT_EQ(match["opponent"].get<int>(), 4);
        EXPECT_EQ(match["hero"].get<int>(), 2);
        EXPECT_TRUE(match["finished"].get<bool>());
        int points = 0;
        for (const auto& round : match["points"]) points += round[0].get<int>() + round[1].get<int>();
        // Every point is one rally, but a gift box's win ball.
        EXPECT_LE(match["giftPoints"].get<int>(), 1);
        EXPECT_EQ(match["rallies"].get<int>() + match["giftPoints"].get<int>(), points);
        EXPECT_EQ(match["rallyShots"].size(), match["rallies"].get<size_t>());
        EXPECT_LE(match["shotsInBounds"].get<int>(),
                  match["shots"][0].get<int>() + match["shots"][1].get<int>());
        EXPECT_GT(match["flightSeconds"]["mean"].get<double>(), 0.0);
        if (match["winner"].get<int>() == 1) ++wins;
    }
    const nlohmann::json& row = parsed["opponents"][0];
    EXPECT_EQ(row["opponent"].get<int>(), 4);
    EXPECT_EQ(row["botWins"].get<int>(), wins);
    double low = 0;
    double high = 0;
    wilson(wins, 11, &low, &high);
    EXPECT_NEAR(row["winRate95"][0].get<double>(), std::max(0.0, low), 1e-9);
    EXPECT_NEAR(row["winRate95"][1].get<double>(), std::min(1.0, high), 1e-9);
}

// A match's record without the fields that name its seed: what it played.
std::string played(nlohmann::json match) {
    match.erase("seed");
    return match.dump();
}

// Each match draws from its own seed and its own clock: no two seeds should play one match.
TEST_F(SimulationProgramTest, DifferentSeedsPlayDifferentMatches) {
    const ProgramRun run = simulate("200 --opponent 0 --seed 1", "first.json", 6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json first = nlohmann::json::parse(readText(path("first.json")));
    ASSERT_EQ(first["matches"].size(), 200u);
    std::set<std::string> records;
    for (const auto& match : first["matches"]) records.insert(played(match));
    EXPECT_GE(records.size(), 195u) << "distinct matches of 200 seeds";

    // Seeds far away play no match of the first ones again.
    ASSERT_EQ(simulate("20 --opponent 0 --seed 100001", "far.json", 2).exitCode, 0);
    const nlohmann::json far = nlohmann::json::parse(readText(path("far.json")));
    ASSERT_EQ(far["matches"].size(), 20u);
    int repeated = 0;
    for (const auto& match : far["matches"]) repeated += records.count(played(match)) ? 1 : 0;
    EXPECT_EQ(repeated, 0);
}

TEST_F(SimulationProgramTest, TheDataFolderItCopiesStaysAsItWas) {
    ASSERT_EQ(
        runProgram("--match --autoplay --headless --seed 2 --data-dir " + path("data"), m_scratch.path())
            .exitCode,
        0);
    auto contents = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(path("data"))) {
            files[entry.path().filename().string()] = readText(entry.path().string());
        }
        return files;
    };
    const auto before = contents();
    ASSERT_FALSE(before.empty());
    // One match (played in this process) and two (in processes of their own).
    EXPECT_EQ(simulate("1 --opponent 2", "one.json", 1).exitCode, 0);
    EXPECT_EQ(simulate("2 --opponent 2", "two.json", 2).exitCode, 0);
    EXPECT_EQ(contents(), before);
}

TEST_F(SimulationProgramTest, BadPlansAreRefused) {
    for (const char* plan : {"0", "2 --opponent 10", "2 --hero x"}) {
        SCOPED_TRACE(plan);
        EXPECT_EQ(simulate(plan, "r.json", 1).exitCode, 2);
    }
    EXPECT_EQ(runProgram("--opponent 3", m_scratch.path()).exitCode, 2) << "--opponent belongs to --simulate";
}

}  // namespace
}  // namespace e2e
