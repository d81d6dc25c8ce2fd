// --record and --replay with the real program: a recorded bot match plays again to the same
// end with every check agreeing; one changed input is caught at the first check after it;
// recordings of another version, format or a damaged file are refused with a clear message.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

#include "ProgramRun.h"

namespace e2e {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& line : all) text += line + "\n";
    return text;
}

std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        const size_t digit = alphabet.find(c);
        if (digit == std::string::npos) break;  // the padding
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return bytes;
}

// Runs SQL on a database file; the first column of the first row.
std::string sqlOn(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string first;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
        first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return first;
}

class ReplayProgramTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_scratch.path() + "/" + name; }

    // A bot match recorded once for the whole suite of cases below.
    ProgramRun recordMatch(const std::string& file, const std::string& dataFolder, long seed) {
        return runProgram("--match --autoplay --headless --seed " + std::to_string(seed) + " --data-dir " +
                              dataFolder + " --record " + file,
                          m_scratch.path());
    }
    ProgramRun replay(const std::string& file) {
        return runProgram("--headless --replay " + file, m_scratch.path());
    }

    ScratchFolder m_scratch;
};

TEST_F(ReplayProgramTest, ARecordedMatchReplaysToTheSameEndWithEveryCheckAgreeing) {
    // Once fresh, once from the folder the first match left: the header carries its files.
    for (const char* name : {"fresh.txt", "played.txt"}) {
        SCOPED_TRACE(name);
        const ProgramRun recorded = recordMatch(path(name), path("data"), 7);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        const std::string text = readText(path(name));
        EXPECT_EQ(text.rfind("replay 1\n", 0), 0u);
        EXPECT_NE(text.find(std::string(name) == "fresh.txt" ? "\ndata fresh\n" : "\nfile badminton.db "),
                  std::string::npos);
        const ProgramRun replayed = replay(path(name));
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(replayed.out, recorded.out) << "the same match, to the same summary line";
        std::smatch found;
        ASSERT_TRUE(
            std::regex_search(replayed.err, found, std::regex("(\\d+) checks of the game's state agree")))
            << replayed.err;
        EXPECT_GT(std::stoi(found[1]), 100);
    }
}

// A data folder whose last commit still sits in the -wal file, as a killed run leaves it: the
// recording embeds the database with that commit folded in, and neither -wal nor -shm.
TEST_F(ReplayProgramTest, ARecordingEmbedsTheDatabaseCheckpointedWithoutItsLog) {
    namespace fs = std::filesystem;
    ASSERT_EQ(runProgram("--headless --frames 200 --data-dir " + path("first"), m_scratch.path()).exitCode,
              0);
    fs::create_directories(path("data"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("first/badminton.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlOn(db, "pragma journal_mode"), "wal");
    sqlOn(db, "pragma wal_autocheckpoint = 0");
    sqlite3_exec(db, "update config set gold = 4321", nullptr, nullptr, nullptr);
    // Copied while the commit is only in the log.
    for (const char* name : {"badminton.db", "badminton.db-wal", "UserDefault.xml"}) {
        fs::copy_file(path(std::string("first/") + name), path(std::string("data/") + name));
    }
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(path("data/badminton.db-wal")));

    const ProgramRun recorded = runProgram(
        "--headless --frames 5 --data-dir " + path("data") + " --record " + path("r.txt"), m_scratch.path());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string text = readText(path("r.txt"));
    EXPECT_EQ(text.find("file badminton.db-wal"), std::string::npos);
    EXPECT_EQ(text.find("file badminton.db-shm"), std::string::npos);
    const size_t at = text.find("\nfile badminton.db ");
    ASSERT_NE(at, std::string::npos);
    std::istringstream header(text.substr(at + 1));
    std::string word, name, size, encoded;
    header >> word >> name >> size >> encoded;
    const std::string bytes = decodeBase64(encoded);
    ASSERT_EQ(bytes.size(), std::stoul(size));
    std::ofstream(path("embedded.db"), std::ios::binary) << bytes;
    ASSERT_EQ(sqlite3_open(path("embedded.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlOn(db, "select gold from config"), "4321");
    sqlite3_close(db);
    EXPECT_EQ(replay(path("r.txt")).exitCode, 0);
}

TEST_F(ReplayProgramTest, OneChangedPressIsReportedAtTheFirstCheckAfterIt) {
    ASSERT_EQ(recordMatch(path("r.txt"), path("data"), 3).exitCode, 0);
    std::vector<std::string> all = lines(readText(path("r.txt")));
    // The bot's fifth step to the left becomes a step to the right.
    int seen = 0;
    unsigned long changedFrame = 0;
    for (std::string& line : all) {
        const size_t at = line.find(" control down Left");
        if (at == std::string::npos || ++seen != 5) continue;
        changedFrame = std::stoul(line.substr(0, at));
        line.replace(at, std::string(" control down Left").size(), " control down Right");
        break;
    }
    ASSERT_GT(changedFrame, 0u);
    writeText(path("changed.txt"), joined(all));
    const ProgramRun replayed = replay(path("changed.txt"));
    EXPECT_EQ(replayed.exitCode, 3);
    const unsigned long firstCheck = (changedFrame / 60 + 1) * 60;
    EXPECT_NE(replayed.err.find("differs from the recording at frame " + std::to_string(firstCheck) + ":"),
              std::string::npos)
        << "changed at frame " << changedFrame << ": " << replayed.err;
    EXPECT_NE(replayed.err.find("last agreed at frame " + std::to_string(firstCheck - 60)),
              std::string::npos);
}

TEST_F(ReplayProgramTest, OtherVersionsAndDamagedFilesAreRefusedClearly) {
    ASSERT_EQ(recordMatch(path("r.txt"), path("data"), 2).exitCode, 0);
    const std::vector<std::string> good = lines(readText(path("r.txt")));
    struct Case {
        const char* name;
        std::function<std::vector<std::string>(std::vector<std::string>)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"another program version",
         [](std::vector<std::string> l) {
             l[1] = "version 0.01.00";
             return l;
         },
         "recorded by version 0.01.00 of the game"},
        {"another format version",
         [](std::vector<std::string> l) {
             l[0] = "replay 2";
             return l;
         },
         "format version 2; this program reads version 1"},
        {"cut off",
         [](std::vector<std::string> l) {
             l.resize(l.size() / 2);
             return l;
         },
         "cut off"},
        {"a garbled input line",
         [](std::vector<std::string> l) {
             l[l.size() / 2] = "12x touch began";
             return l;
         },
         "a damaged input line"},
        {"frames out of order",
         [](std::vector<std::string> l) {
             l[l.size() - 2] = "1 key down Left";
             return l;
         },
         "a frame before the one above it"},
        {"an unknown button",
         [](std::vector<std::string> l) {
             l[l.size() - 2] = l[l.size() - 3].substr(0, l[l.size() - 3].find(' ')) + " control down Fly";
             return l;
         },
         "'Fly', which is no button of the game"},
        {"not a replay", [](std::vector<std::string>) { return std::vector<std::string>{"hello"}; },
         "not a replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path("bad.txt"), joined(c.damage(good)));
        const ProgramRun run = replay(path("bad.txt"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("replay: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << "nothing was played";
    }
}

TEST_F(ReplayProgramTest, ARunOutsideAMatchRecordsAndReplaysToo) {
    const ProgramRun recorded = runProgram(
        "--headless --frames 150 --seed 4 --data-dir " + path("data") + " --record " + path("s.txt"),
        m_scratch.path());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    EXPECT_NE(readText(path("s.txt")).find("\nend 150\n"), std::string::npos);
    const ProgramRun replayed = replay(path("s.txt"));
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_NE(replayed.err.find("150 frames played as recorded"), std::string::npos) << replayed.err;
}

TEST_F(ReplayProgramTest, AReplayTakesNoSettingsOfItsOwn) {
    const ProgramRun run = runProgram("--replay x.txt --seed 3", m_scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("takes the seed"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace e2e
