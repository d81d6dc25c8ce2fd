// --simulate with the real program: the same plan gives the same report, run again or with
// one match process at a time instead of several; different seeds play different matches; the
// report's figures hold together.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "ProgramRun.h"

namespace e2e {
namespace {

// Each test gets its own scratch folder, which is also handed to the program runs; plans, reports
// and data are named relative to it through path().
class SimulationProgramTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_scratch.path() + "/" + name; }
    // The plan string goes in right after --simulate, so it starts with the number of matches and
    // may carry further options, as in "11 --opponent 4".
    ProgramRun simulate(const std::string& plan, const std::string& report, int jobs) {
        return runProgram("--simulate " + plan + " --data-dir " + path("data") + " --report " + path(report) +
                              " --jobs " + std::to_string(jobs),
                          m_scratch.path());
    }
    ScratchFolder m_scratch;
};

// The Wilson score interval at 95 %, worked out here on its own.
void wilson(double wins, double n, double* low, double* high) {
    // The two-sided 95 % point of the normal distribution.
    const double z = 1.959963984540054;
    const double p = wins / n;
    // The centre is pulled from p towards one half. With 0 wins of 11 it is about 0.129 and half
    // is the same, so the interval runs from 0 to about 0.259. n must not be zero.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    *low = centre - half;
    *high = centre + half;
}

TEST_F(SimulationProgramTest, TheSameReportTwiceAndWithOneProcessOrSeveral) {
    // Eleven matches: a batch of ten and one more in two processes, or all in one.
    const ProgramRun several = simulate("11 --opponent 4 --hero 2 --seed 11", "several.json", 3);
    ASSERT_EQ(several.exitCode, 0) << several.err;
    EXPECT_NE(several.err.find("22 of 22 matches played"), std::string::npos) << "the progress line";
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

    // Both yardsticks play every seed: the perfect bot's eleven matches, then the human's.
    const nlohmann::json parsed = nlohmann::json::parse(report);
    ASSERT_EQ(parsed["matches"].size(), 22u);
    int wins[2] = {0, 0};
    int differ = 0;
    for (size_t i = 0; i < 22; ++i) {
        const nlohmann::json& match = parsed["matches"][i];
        const int bot = i < 11 ? 0 : 1;
        EXPECT_EQ(match["bot"].get<std::string>(), bot == 0 ? "perfect" : "human");
        EXPECT_EQ(match["seed"].get<int>(), 11 + static_cast<int>(i % 11)) << "seeds S, S+1, ... in order";
        if (bot == 1) differ += match["frames"] != parsed["matches"][i - 11]["frames"] ? 1 : 0;
        EXPECT_LE(match["ordinaryReturned"].get<int>(), match["opponentOrdinaryShots"].get<int>());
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
        if (match["winner"].get<int>() == 1) ++wins[bot];
    }
    EXPECT_GE(differ, 9) << "the human bot plays other matches than the perfect one";
    ASSERT_EQ(parsed["opponents"].size(), 2u);
    for (int bot = 0; bot < 2; ++bot) {
        const nlohmann::json& row = parsed["opponents"][bot];
        EXPECT_EQ(row["bot"].get<std::string>(), bot == 0 ? "perfect" : "human");
        EXPECT_EQ(row["opponent"].get<int>(), 4);
        EXPECT_EQ(row["botWins"].get<int>(), wins[bot]);
        double low = 0;
        double high = 0;
        wilson(wins[bot], 11, &low, &high);
        EXPECT_NEAR(row["winRate95"][0].get<double>(), std::max(0.0, low), 1e-9);
        EXPECT_NEAR(row["winRate95"][1].get<double>(), std::min(1.0, high), 1e-9);
    }
}

// The ladder's steps: a one-sided test of each opponent against the one before, per yardstick.
TEST_F(SimulationProgramTest, TheLadderTestsEachStepAgainstTheOneBefore) {
    const ProgramRun run = simulate("10 --opponent all --bot human --seed 3", "ladder.json", 6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json parsed = nlohmann::json::parse(readText(path("ladder.json")));
    ASSERT_EQ(parsed["opponents"].size(), 10u);
    ASSERT_EQ(parsed["ladder"].size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        const nlohmann::json& step = parsed["ladder"][k];
        EXPECT_EQ(step["bot"], "human");
        EXPECT_EQ(step["from"].get<size_t>(), k);
        EXPECT_EQ(step["to"].get<size_t>(), k + 1);
        EXPECT_EQ(step["winRates"][0], parsed["opponents"][k]["winRate"]);
        EXPECT_EQ(step["winRates"][1], parsed["opponents"][k + 1]["winRate"]);
        const double p = step["pHarder"].get<double>();
        EXPECT_GE(p, 0.0);
        EXPECT_LE(p, 1.0);
        const std::string verdict = step["verdict"];
        EXPECT_EQ(verdict == "harder", p < 0.05) << verdict << " with p " << p;
        if (step["winRates"][1].get<double>() >= step["winRates"][0].get<double>()) {
            EXPECT_NE(verdict, "harder");
        }
    }
#ifdef BADMINTON_BALANCE_TABLE
    // The balance table shows the yardstick's rows and every step of its ladder.
    const std::string command = std::string(BADMINTON_BALANCE_TABLE) + " " + path("ladder.json") + " " +
                                m_scratch.path() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string table = readText(path("balance.md"));
    EXPECT_NE(table.find("## The human-like bot"), std::string::npos) << table;
    EXPECT_EQ(table.find("## The perfect bot"), std::string::npos) << "it played only the human-like bot";
    for (size_t k = 0; k < 9; ++k) {
        const std::string step = "| human | " + std::to_string(k) + " → " + std::to_string(k + 1) + " |";
        EXPECT_NE(table.find(step), std::string::npos) << step;
    }
    EXPECT_GT(std::filesystem::file_size(path("balance.png")), 1000u);
#endif
}

// A match's record without the fields that name its seed: what it played.
std::string played(nlohmann::json match) {
    match.erase("seed");
    return match.dump();
}

// Each match draws from its own seed and its own clock: no two seeds should play one match.
TEST_F(SimulationProgramTest, DifferentSeedsPlayDifferentMatches) {
    const ProgramRun run = simulate("200 --opponent 0 --bot perfect --seed 1", "first.json", 6);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json first = nlohmann::json::parse(readText(path("first.json")));
    ASSERT_EQ(first["matches"].size(), 200u);
    std::set<std::string> records;
    for (const auto& match : first["matches"]) records.insert(played(match));
    EXPECT_GE(records.size(), 195u) << "distinct matches of 200 seeds";

    // Seeds far away play no match of the first ones again.
    ASSERT_EQ(simulate("20 --opponent 0 --bot perfect --seed 100001", "far.json", 2).exitCode, 0);
    const nlohmann::json far = nlohmann::json::parse(readText(path("far.json")));
    ASSERT_EQ(far["matches"].size(), 20u);
    int repeated = 0;
    for (const auto& match : far["matches"]) repeated += records.count(played(match)) ? 1 : 0;
    EXPECT_EQ(repeated, 0);
}

TEST_F(SimulationProgramTest, TheDataFolderItCopiesStaysAsItWas) {
    // A real match fills the data folder first; with an empty one the comparison below would prove
    // nothing.
    ASSERT_EQ(
        runProgram("--match --autoplay --headless --seed 2 --data-dir " + path("data"), m_scratch.path())
            .exitCode,
        0);
    // Maps file name to full text, so an added, a removed and a changed file all make the maps
    // differ. Subfolders are not descended into.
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
    // No matches at all, an opponent out of range, and a hero that is not a number: each must end
    // with exit code 2.
    for (const char* plan : {"0", "2 --opponent 10", "2 --hero x"}) {
        // Names the plan in a failure message, since the three share one expectation.
        SCOPED_TRACE(plan);
        EXPECT_EQ(simulate(plan, "r.json", 1).exitCode, 2);
    }
    EXPECT_EQ(runProgram("--opponent 3", m_scratch.path()).exitCode, 2) << "--opponent belongs to --simulate";
}

}  // namespace
}  // namespace e2e
