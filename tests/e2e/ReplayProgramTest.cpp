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

// Splits at line ends and drops them. A newline at the very end adds no empty last element, so for
// a recording back() is its "end N" line, which the cases below count on when they edit by
// position from the end.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The way back from lines(): every line gets its newline, the last one too, so a recording that
// ends in a newline comes out byte for byte the same when no line was changed.
std::string joined(const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& line : all) text += line + "\n";
    return text;
}

// Gathers six bits a digit and gives out a byte as soon as eight are there. "eA==" gives digits 30
// and 0, so value is 1920 with 12 bits; 1920 >> 4 is 120, the letter x, and the four bits left
// over are dropped at the "=".
std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        const size_t digit = alphabet.find(c);
        if (digit == std::string::npos) break;  // the padding
        // Old bits are never cleared: they move up and fall off the unsigned value, which is well
        // defined, and the 0xff below picks out just the byte wanted.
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
    // An error, no row and a NULL column all come back as the same empty string, so callers
    // compare with the value they expect rather than test for failure.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
        // Copied into the string before the statement is finalized, because SQLite's text pointer
        // dies with the statement.
        first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // Also reached when the prepare failed; the statement is then null, and finalizing null does
    // nothing.
    sqlite3_finalize(statement);
    return first;
}

// GoogleTest makes a new fixture object for each TEST_F, so each test starts with an empty scratch
// folder of its own and cannot see another's recordings or data folder.
class ReplayProgramTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_scratch.path() + "/" + name; }

    // A bot match recorded once for the whole suite of cases below.
    ProgramRun recordMatch(const std::string& file, const std::string& dataFolder, long seed) {
        // The data folder outlives the run: a second call with the same folder records a match
        // that starts from the files the first one left. The seed is passed so that the bot match
        // is the same each time the test runs.
        return runProgram("--match --autoplay --headless --seed " + std::to_string(seed) + " --data-dir " +
                              dataFolder + " --record " + file,
                          m_scratch.path());
    }
    ProgramRun replay(const std::string& file) {
        // Gives neither seed nor data folder, since a replay takes those from the recording; a
        // setting beside --replay is refused, as a test further down shows.
        return runProgram("--headless --replay " + file, m_scratch.path());
    }

    ScratchFolder m_scratch;
};

TEST_F(ReplayProgramTest, ARecordedMatchReplaysToTheSameEndWithEveryCheckAgreeing) {
    // Once fresh, once from the folder the first match left: the header carries its files.
    for (const char* name : {"fresh.txt", "played.txt"}) {
        // Names the round in any failure message, as both rounds run the same lines.
        SCOPED_TRACE(name);
        // Both rounds use the one data folder, which nobody creates beforehand. That makes the
        // order of the names matter: the first run must find it new ("data fresh"), the second
        // must find a database in it.
        const ProgramRun recorded = recordMatch(path(name), path("data"), 7);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        const std::string text = readText(path(name));
        // rfind with position 0 can match at the start only, so this asks whether the text begins
        // with the format line.
        EXPECT_EQ(text.rfind("replay 2\n", 0), 0u);
        EXPECT_NE(text.find(std::string(name) == "fresh.txt" ? "\ndata fresh\n" : "\nfile badminton.db "),
                  std::string::npos);
        const ProgramRun replayed = replay(path(name));
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(replayed.out, recorded.out) << "the same match, to the same summary line";
        std::smatch found;
        ASSERT_TRUE(
            std::regex_search(replayed.err, found, std::regex("(\\d+) checks of the game's state agree")))
            << replayed.err;
        // Guards against a replay that agrees because it hardly checked anything. With a check
        // every 60 frames, more than 100 of them need a match of over 6000 frames.
        EXPECT_GT(std::stoi(found[1]), 100);
    }
}

// A data folder whose last commit still sits in the -wal file, as a killed run leaves it: the
// recording embeds the database with that commit folded in, and neither -wal nor -shm.
TEST_F(ReplayProgramTest, ARecordingEmbedsTheDatabaseCheckpointedWithoutItsLog) {
    namespace fs = std::filesystem;
    // A short run outside a match, just to have the program itself make a database and preferences
    // to start from.
    ASSERT_EQ(runProgram("--headless --frames 200 --data-dir " + path("first"), m_scratch.path()).exitCode,
              0);
    // copy_file makes no folders, so the target has to be there first.
    fs::create_directories(path("data"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("first/badminton.db").c_str(), &db), SQLITE_OK);
    // The rest means nothing unless the program's database keeps a write-ahead log, so that is
    // made sure of first.
    ASSERT_EQ(sqlOn(db, "pragma journal_mode"), "wal");
    // Turns off automatic checkpoints on this connection; otherwise SQLite could move the commit
    // into the main file by itself and leave nothing to fold in.
    sqlOn(db, "pragma wal_autocheckpoint = 0");
    // The result is not looked at here: an update that failed would show as a value other than
    // 4321 in the embedded copy.
    sqlite3_exec(db, "update config set gold = 4321", nullptr, nullptr, nullptr);
    // Copied while the commit is only in the log.
    for (const char* name : {"badminton.db", "badminton.db-wal", "UserDefault.xml"}) {
        // Has to happen while db is open, since closing the last connection checkpoints the log
        // and deletes it. The -shm file is left out because SQLite builds it again from the log.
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
    // The space after the name keeps this from matching "badminton.db-wal", and the newline before
    // it ties the match to the start of a line. at + 1 then steps over that newline.
    const size_t at = text.find("\nfile badminton.db ");
    ASSERT_NE(at, std::string::npos);
    std::istringstream header(text.substr(at + 1));
    std::string word, name, size, checksum, encoded;
    // The file line has five words parted by spaces: the word "file", name, size, checksum and the
    // base64 text, which is one word however long it is.
    header >> word >> name >> size >> checksum >> encoded;
    const std::string bytes = decodeBase64(encoded);
    // The decoder stops silently at the first character it does not know, so a shorter result
    // would go unnoticed without this comparison.
    ASSERT_EQ(bytes.size(), std::stoul(size));
    // The unnamed stream is closed at the end of this statement, so the bytes are on file before
    // SQLite opens it.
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
        // The counter moves only on lines that hold the press, because the first condition cuts
        // the second off; the fifth such line is the first to get past.
        if (at == std::string::npos || ++seen != 5) continue;
        // What stands before the match is the line's frame number.
        changedFrame = std::stoul(line.substr(0, at));
        line.replace(at, std::string(" control down Left").size(), " control down Right");
        break;
    }
    // Stays 0 when the bot stepped left fewer than five times; the test then stops here instead of
    // replaying an unchanged file.
    ASSERT_GT(changedFrame, 0u);
    writeText(path("changed.txt"), joined(all));
    const ProgramRun replayed = replay(path("changed.txt"));
    // 3 means the replay ran and came out different; a file refused before playing ends with 2.
    EXPECT_EQ(replayed.exitCode, 3);
    // Checks fall on multiples of 60. A change at frame 130 gives (2 + 1) * 60 = 180, with 120 as
    // the last that agreed; a change at 120 itself is also expected at 180, not at 120.
    const unsigned long firstCheck = (changedFrame / 60 + 1) * 60;
    EXPECT_NE(replayed.err.find("differs from the recording at frame " + std::to_string(firstCheck) + ":"),
              std::string::npos)
        << "changed at frame " << changedFrame << ": " << replayed.err;
    EXPECT_NE(replayed.err.find("last agreed at frame " + std::to_string(firstCheck - 60)),
              std::string::npos);
}

TEST_F(ReplayProgramTest, OtherVersionsAndDamagedFilesAreRefusedClearly) {
    ASSERT_EQ(recordMatch(path("r.txt"), path("data"), 2).exitCode, 0);
    // Each damage function takes its lines by value, so every case starts from this same good
    // recording and carries just its own damage.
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
             l[0] = "replay 3";
             return l;
         },
         "format version 3; this program reads versions 1 to 2"},
        {"cut off",
         [](std::vector<std::string> l) {
             // The cut falls between lines, so each line left is whole; what is gone is the end
             // line and what came before it.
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
             // The line just above the end line gets frame 1, far below the frames that precede
             // it.
             l[l.size() - 2] = "1 key down Left";
             return l;
         },
         "a frame before the one above it"},
        {"an unknown button",
         [](std::vector<std::string> l) {
             // Borrows the frame number of the line above, so the order of frames stays right and
             // the button's name is the one thing wrong.
             l[l.size() - 2] = l[l.size() - 3].substr(0, l[l.size() - 3].find(' ')) + " control down Fly";
             return l;
         },
         "'Fly', which is no button of the game"},
        {"not a replay", [](std::vector<std::string>) { return std::vector<std::string>{"hello"}; },
         "not a replay file"},
        // Forgeries: what would play unchecked, or outside what the game has.
        {"stripped of its checks",
         [](std::vector<std::string> l) {
             std::vector<std::string> kept;
             for (const std::string& line : l)
                 if (line.find(" check ") == std::string::npos) kept.push_back(line);
             return kept;
         },
         "more than 60 frames without a check of the game's state (the last at frame 0)"},
        {"an end far past the last check",
         [](std::vector<std::string> l) {
             // substr(4) skips "end ". Adding 61 goes past the limit of 60 even when the recording
             // ended exactly on a check.
             l.back() = "end " + std::to_string(std::stoul(l.back().substr(4)) + 61);
             return l;
         },
         "the end lies more than 60 frames past the last check"},
        {"a language the game has not",
         [](std::vector<std::string> l) {
             for (std::string& line : l)
                 if (line.rfind("language ", 0) == 0) line = "language xx";
             return l;
         },
         "the game has en and zh"},
        {"a data file that does not match its checksum",
         [](std::vector<std::string> l) {
             for (size_t i = 0; i < l.size(); ++i) {
                 if (l[i] != "data fresh") continue;
                 l[i] = "data 1";
                 // The size is right: "eA==" decodes to one byte, as the line says. That leaves
                 // the checksum as the reason to refuse it. The "data fresh" line is there to
                 // replace because the match above was the first in its folder.
                 l.insert(l.begin() + static_cast<long>(i) + 1, "file badminton.db 1 0123456789abcdef eA==");
                 break;
             }
             return l;
         },
         "the data file badminton.db does not match its checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(path("bad.txt"), joined(c.damage(good)));
        const ProgramRun run = replay(path("bad.txt"));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("replay: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Refusal has to come before play, so no summary may have been printed.
        EXPECT_TRUE(run.out.empty()) << "nothing was played";
    }
}

// The size is looked at before anything is read: a device or a huge file is never read whole.
TEST_F(ReplayProgramTest, WhatIsNoPlainFileOrTooLongIsRefusedUnread) {
    // This device never ends, so a program that tried to read it all would hang here instead of
    // failing.
    const ProgramRun device = replay("/dev/zero");
    EXPECT_EQ(device.exitCode, 2);
    EXPECT_NE(device.err.find("/dev/zero: not a plain file"), std::string::npos) << device.err;
    {
        std::ofstream huge(path("huge.txt"), std::ios::binary);
        huge << "replay 2\n";
    }
    // 64 << 20 is 67108864, the limit named in the message, so the file is one byte too long. The
    // stream above was closed by its block first, and its good first line leaves the length as the
    // thing at fault.
    std::filesystem::resize_file(path("huge.txt"), (64u << 20) + 1);
    const ProgramRun tooLong = replay(path("huge.txt"));
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_NE(tooLong.err.find("longer than a recording may be (67108864 bytes)"), std::string::npos)
        << tooLong.err;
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
    // No x.txt is written by this test: the complaint must be about the seed, not about a file
    // that cannot be found.
    const ProgramRun run = runProgram("--replay x.txt --seed 3", m_scratch.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("takes the seed"), std::string::npos) << run.err;
}

// A versus match: the bot plays side 1, side 2 is its person's (idle in the recording). The
// replay sets the versus match up again from the start line and agrees at every check; a key
// of player 2 put into it reaches side 2 through the router and is caught at the next check.
TEST_F(ReplayProgramTest, AVersusMatchReplaysWithEveryCheckAgreeingAndHearsPlayerTwosKeys) {
    const ProgramRun recorded = runProgram(
        "--match --autoplay --versus --headless --seed 5 --frames 3000 "
        "--data-dir " +
            path("data") + " --record " + path("v.txt"),
        m_scratch.path());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string text = readText(path("v.txt"));
    EXPECT_NE(text.find("\nstart --match --autoplay --versus\n"), std::string::npos);
    EXPECT_NE(text.find(" control down "), std::string::npos) << "the bot played side 1";
    const ProgramRun replayed = replay(path("v.txt"));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    // A check every 60 frames makes 3000 / 60 = 50.
    EXPECT_NE(replayed.err.find("3000 frames played as recorded; 50 checks of the game's state agree"),
              std::string::npos)
        << replayed.err;

    // Player 2 walks right from frame 200 to 230 (the arrows are its keys by default).
    std::vector<std::string> all = lines(text);
    // Each before the first line of its frame or later, so frames never go backwards.
    for (const auto& [frame, line] : {std::pair{200ul, "200 key down Right"}, {230ul, "230 key up Right"}}) {
        for (size_t k = 0; k < all.size(); ++k) {
            const size_t space = all[k].find(' ');
            // Passes over lines whose first word is not a number, such as the header's and the end
            // line, so that stoul is given digits only.
            if (space == std::string::npos || all[k].find_first_not_of("0123456789") != space) continue;
            if (std::stoul(all[k].substr(0, space)) < frame) continue;
            // Inserting moves the later lines along, so the search stops here; the second key then
            // searches the list that already holds the first.
            all.insert(all.begin() + static_cast<std::ptrdiff_t>(k), line);
            break;
        }
    }
    writeText(path("walked.txt"), joined(all));
    const ProgramRun walked = replay(path("walked.txt"));
    EXPECT_EQ(walked.exitCode, 3);
    // The key goes down at frame 200, between the checks at 180 and 240.
    EXPECT_NE(walked.err.find("differs from the recording at frame 240:"), std::string::npos) << walked.err;
    EXPECT_NE(walked.err.find("last agreed at frame 180"), std::string::npos) << walked.err;
}

}  // namespace
}  // namespace e2e
