// The program's --match: a headless autoplay match to its end, one JSON line, exit 0; the same
// seed gives the same line, on a fresh data folder and on copies of a used one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 stands both for a pipe that could not be opened and for a command that did not
// end by a normal exit.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

ProgramRun runProgram(const std::string& arguments) {
    ProgramRun run;
    // Standard error is dropped, so out holds standard output alone. The shell splits the
    // arguments at spaces, so a folder passed here must not contain any.
    const std::string command = std::string(BADMINTON_PROGRAM) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) run.out += buffer.data();
    // pclose waits for the command and returns its wait status. The output is read to its end
    // first, so the program is never cut off while still writing.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class MatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/badminton-program-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // A separate folder per call keeps one run's saved records from influencing another, which the
    // same-seed comparison depends on.
    ProgramRun playMatch(long seed, const std::string& folder) {
        return runProgram("--match --autoplay --headless --seed " + std::to_string(seed) + " --data-dir " +
                          m_root + "/" + folder);
    }
    std::string m_root;
};

TEST_F(MatchProgramTest, HeadlessAutoplayMatchPrintsItsLineAndExits) {
    const ProgramRun run = playMatch(1, "a");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.out.empty());
    // The first newline must also be the last character, which rules out both a second line and a
    // missing line end.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    const nlohmann::json line = nlohmann::json::parse(run.out);
    const int winner = line.at("winner").get<int>();
    ASSERT_TRUE(winner == 1 || winner == 2);
    // Players are numbered from 1 and the array from 0, hence the minus one; the winner has taken
    // exactly two rounds.
    EXPECT_EQ(line.at("rounds").at(winner - 1).get<int>(), 2);
    const auto& points = line.at("points");
    // One points entry per round played: a match won 2 to 1 has three.
    ASSERT_EQ(points.size(),
              static_cast<size_t>(line["rounds"][0].get<int>() + line["rounds"][1].get<int>()));
    for (const auto& round : points) EXPECT_TRUE(round[0] == 5 || round[1] == 5);
    EXPECT_GT(line.at("frames").get<int>(), 0);
    EXPECT_EQ(line.at("hits").size(), 2u);
    EXPECT_TRUE(line.contains("score"));
    EXPECT_TRUE(line.contains("jumpHits"));
    EXPECT_TRUE(line.contains("superHits"));
    EXPECT_EQ(line.at("seed").get<int>(), 1);
    // Its records are in the data folder it was given.
    EXPECT_TRUE(fs::exists(m_root + "/a/badminton.db"));
}

TEST_F(MatchProgramTest, SameSeedSameLine) {
    const ProgramRun first = playMatch(4, "a");
    const ProgramRun second = playMatch(4, "b");
    // Without this, two failed runs with equally empty output would pass as the same line.
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, second.out);
}

// A folder that has played its tutorial offers the gift box, whose draw reseeds from the clock:
// a seeded run keeps its own clock, so copies of one used folder still give one line.
TEST_F(MatchProgramTest, SameSeedSameLineOnCopiesOfAUsedFolder) {
    ASSERT_EQ(playMatch(2, "used").exitCode, 0);
    std::string lines[3];
    for (int copy = 0; copy < 3; ++copy) {
        const std::string name = "copy" + std::to_string(copy);
        fs::copy(m_root + "/used", m_root + "/" + name, fs::copy_options::recursive);
        const ProgramRun run = playMatch(9, name);
        ASSERT_EQ(run.exitCode, 0) << name;
        lines[copy] = run.out;
    }
    ASSERT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], lines[0]);
}

// The README shows the line of its example command; it must be the one the program prints.
TEST_F(MatchProgramTest, TheReadmesExampleLineIsTheOneThisCommandPrints) {
    std::ifstream in(BADMINTON_README);
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string command = "`build/app/badminton --match --autoplay --headless --seed 1`";
    const size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos) << "the README no longer shows " << command;
    const size_t open = readme.find("`{", at + command.size());
    ASSERT_NE(open, std::string::npos);
    const std::string shown = readme.substr(open + 1, readme.find('`', open + 1) - open - 1);
    const ProgramRun run = playMatch(1, "fresh");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, shown + "\n");
}

TEST_F(MatchProgramTest, HelpNamesTheMatchOption) {
    const ProgramRun run = runProgram("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--match"), std::string::npos);
    EXPECT_NE(run.out.find("--autoplay"), std::string::npos);
}

// A resource folder without the match's main frame list: the match cannot be built, and the
// program says so and exits with an error instead of playing forever.
TEST_F(MatchProgramTest, AMatchThatCannotBeBuiltExitsWithAnError) {
    const fs::path res = fs::path(m_root) / "res";
    // The real resources, linked file by file.
    const fs::path source = fs::absolute(BADMINTON_RES_DIR);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path target = res / fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else {
            fs::create_directories(target.parent_path());
            fs::create_symlink(entry.path(), target);
        }
    }
    ASSERT_TRUE(fs::remove(res / "gamelayer" / "gamelayer.plist"));
    const ProgramRun run = runProgram("--match --autoplay --headless --frames 36000 --res " + res.string() +
                                      " --data-dir " + m_root + "/d");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << "no summary of a match never played: " << run.out;
}

}  // namespace
