// Two real programs on the loopback address playing one online match.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "ProgramRun.h"
#include "online/UdpRelay.h"

namespace {

// A port of this test run's own, so that runs side by side (each suite its own process) do not
// meet: 16 to a process, offset below 16.
int freshPort(int offset) {
    return 40000 + (static_cast<int>(getpid()) * 16 + offset) % 20000;
}

std::string endLine(const std::string& out) {
    std::smatch found;
    static const std::regex line("online: [^\n]*");
    return std::regex_search(out, found, line) ? found.str() : std::string();
}

// The match's own one-line summary ({"winner":...}), as the program printed it.
std::string summaryLine(const std::string& out) {
    std::smatch found;
    static const std::regex line("\\{\"winner\":[^\n]*");
    return std::regex_search(out, found, line) ? found.str() : std::string();
}

// A count the program's last line of counters names ("damaged or forged 12"); -1 when not said.
long counted(const std::string& out, const std::string& name) {
    std::smatch found;
    const std::regex line(name + " (\\d+)");
    return std::regex_search(out, found, line) ? std::stol(found[1].str()) : -1;
}

// The program's own count of frames it ran before both inputs were known; -1 when not said.
int framesRunEarly(const std::string& out) {
    std::smatch found;
    static const std::regex line("frames run before both inputs were known (\\d+)");
    return std::regex_search(out, found, line) ? std::stoi(found[1].str()) : -1;
}

struct Pair {
    e2e::ProgramRun host, joiner;
};

// `joinPort`: where the joiner sends (a relay's port); 0: the host's own. Each program's data
// folder is "data" in its scratch folder.
Pair playOnline(const std::string& hostArgs, const std::string& joinArgs, int port, int joinPort,
                const e2e::ScratchFolder& hostScratch, const e2e::ScratchFolder& joinScratch) {
    Pair pair;
    std::thread host([&] {
        pair.host = e2e::runProgram("--headless --data-dir " + hostScratch.path() + "/data --host " +
                                        std::to_string(port) + " " + hostArgs,
                                    hostScratch.path());
    });
    // The joiner's connection attempts go on for seconds; the host is listening well before.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pair.joiner = e2e::runProgram("--headless --data-dir " + joinScratch.path() + "/data --join 127.0.0.1:" +
                                      std::to_string(joinPort ? joinPort : port) + " " + joinArgs,
                                  joinScratch.path());
    host.join();
    return pair;
}

Pair playOnline(const std::string& hostArgs, const std::string& joinArgs, int port, int joinPort = 0) {
    e2e::ScratchFolder hostScratch, joinScratch;
    return playOnline(hostArgs, joinArgs, port, joinPort, hostScratch, joinScratch);
}

}  // namespace

// Each program computes the match itself from the inputs it exchanged: the same frames give the
// same state on both ends, and another seed gives another state.
TEST(OnlineProgram, TwoProgramsOnLoopbackRunTheSameFramesToTheSameState) {
    Pair first =
        playOnline("--autoplay --seed 11 --frames 1500 --input-delay 2", "--frames 1500", freshPort(0));
    const std::string hostLine = endLine(first.host.out);
    EXPECT_EQ(first.host.exitCode, 0) << first.host.err;
    EXPECT_EQ(first.joiner.exitCode, 0) << first.joiner.err;
    ASSERT_NE(hostLine.find("finished at frame 1500, state "), std::string::npos)
        << first.host.out << first.host.err;
    EXPECT_EQ(endLine(first.joiner.out), hostLine) << first.joiner.err;

    // The joiner's own --seed is not used: the host's is.
    Pair second = playOnline("--autoplay --seed 12 --frames 1500", "--seed 11 --frames 1500", freshPort(1));
    const std::string otherLine = endLine(second.host.out);
    EXPECT_EQ(endLine(second.joiner.out), otherLine) << second.joiner.err;
    EXPECT_NE(otherLine, hostLine);
}

// Each program's bot plays its own side (the joiner's side 2 on the mirrored court) to the
// match's end by the rules; each program prints the summary it computed itself.
TEST(OnlineProgram, TwoBotsPlayAWholeMatchAndBothProgramsPrintTheSameSummary) {
    e2e::ScratchFolder hostScratch, joinScratch;
    const std::string hostRecording = hostScratch.path() + "/host.replay";
    Pair pair = playOnline("--autoplay --seed 11 --record " + hostRecording, "--autoplay", freshPort(4), 0,
                           hostScratch, joinScratch);
    EXPECT_EQ(pair.host.exitCode, 0) << pair.host.err;
    EXPECT_EQ(pair.joiner.exitCode, 0) << pair.joiner.err;
    const std::string hostSummary = summaryLine(pair.host.out);
    ASSERT_FALSE(hostSummary.empty()) << pair.host.out << pair.host.err;
    EXPECT_EQ(summaryLine(pair.joiner.out), hostSummary) << pair.joiner.out << pair.joiner.err;
    // Best of three: the winner has two rounds, each round ended at five points.
    std::smatch rounds;
    ASSERT_TRUE(std::regex_search(hostSummary, rounds, std::regex("\"rounds\":\\[(\\d),(\\d)\\]")));
    EXPECT_EQ(std::max(std::stoi(rounds[1].str()), std::stoi(rounds[2].str())), 2) << hostSummary;
    EXPECT_NE(hostSummary.find("\"seed\":11"), std::string::npos) << hostSummary;
    const std::string hostLine = endLine(pair.host.out);
    EXPECT_NE(hostLine.find("finished at frame"), std::string::npos) << pair.host.out;
    EXPECT_EQ(endLine(pair.joiner.out), hostLine);
    EXPECT_EQ(framesRunEarly(pair.host.out), 0) << pair.host.out;
    EXPECT_EQ(framesRunEarly(pair.joiner.out), 0) << pair.joiner.out;

    // Each side's recording (the host's where --record said, the joiner's the automatic one in
    // its data folder) replays the online match here, both sides from the file, to the same end.
    for (const std::string& recording : {hostRecording, joinScratch.path() + "/data/online-last.replay"}) {
        e2e::ScratchFolder replayScratch;
        e2e::ProgramRun replay = e2e::runProgram("--headless --replay " + recording, replayScratch.path());
        EXPECT_EQ(replay.exitCode, 0) << recording << "\n" << replay.err;
        EXPECT_NE(replay.err.find("frames played as recorded"), std::string::npos) << replay.err;
        EXPECT_EQ(summaryLine(replay.out), hostSummary) << recording;
    }
}

// Through a relay of ours that delays every datagram 50 +/- 10 ms (so they overtake one
// another), loses 5 % and forges more from its own port (the peer's address and port as each
// side sees it), a whole match: both ends print the same summary, the one the same seed gives
// with no relay between them, and no frame ran before both inputs for it were known.
TEST(OnlineRelayProgram, ThroughADelayingReorderingLossyForgingRelayBothEndsPlayTheSameMatch) {
    const int port = freshPort(5);
    online_test::UdpRelay::Settings settings;
    settings.forgeShare = 0.1;
    online_test::UdpRelay relay(static_cast<uint16_t>(port), settings);
    // The longest input delay: at this round trip a shorter one would wait on most frames.
    Pair pair = playOnline("--autoplay --seed 13 --input-delay 10", "--autoplay", port, relay.port());
    EXPECT_EQ(pair.host.exitCode, 0) << pair.host.err;
    EXPECT_EQ(pair.joiner.exitCode, 0) << pair.joiner.err;
    const std::string hostSummary = summaryLine(pair.host.out);
    ASSERT_FALSE(hostSummary.empty()) << pair.host.out << pair.host.err;
    EXPECT_EQ(summaryLine(pair.joiner.out), hostSummary) << pair.joiner.out << pair.joiner.err;
    const std::string hostLine = endLine(pair.host.out);
    EXPECT_NE(hostLine.find("finished at frame"), std::string::npos) << pair.host.out;
    EXPECT_EQ(endLine(pair.joiner.out), hostLine) << pair.joiner.out << pair.joiner.err;
    EXPECT_EQ(framesRunEarly(pair.host.out), 0) << pair.host.out;
    EXPECT_EQ(framesRunEarly(pair.joiner.out), 0) << pair.joiner.out;
    EXPECT_GT(relay.lost(), 0u);
    EXPECT_GT(relay.forged(), 0u);
    // Every forged datagram was dropped and counted by the side it was sent to: none acted on.
    const long refused = counted(pair.host.out, "damaged or forged") +
                         counted(pair.joiner.out, "damaged or forged") + counted(pair.host.out, "malformed") +
                         counted(pair.joiner.out, "malformed");
    EXPECT_GT(counted(pair.host.out, "damaged or forged"), 0) << pair.host.out;
    EXPECT_GT(counted(pair.joiner.out, "damaged or forged"), 0) << pair.joiner.out;
    // The relay forges during the handshake and after the match too, which no line counts.
    EXPECT_LE(refused, static_cast<long>(relay.forged()));

    // The same seed without the relay: the link changes nothing of the match.
    Pair direct = playOnline("--autoplay --seed 13 --input-delay 10", "--autoplay", freshPort(6));
    EXPECT_EQ(summaryLine(direct.host.out), hostSummary);
    EXPECT_EQ(endLine(direct.host.out), hostLine);
}

// Programs whose packaged game data differ refuse each other, both saying why.
TEST(OnlineFaultProgram, DifferentGameDataIsRefusedOnBothSides) {
    namespace fs = std::filesystem;
    e2e::ScratchFolder scratch;
    // The joiner's resources: the built ones, with one shape file changed by a byte.
    const fs::path built = fs::path(BADMINTON_PROGRAM).parent_path().parent_path() / "res";
    const fs::path res = fs::path(scratch.path()) / "res";
    fs::create_directories(res);
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        if (entry.path().filename() == "HeroPhysics.plist") continue;
        fs::create_symlink(entry.path(), res / entry.path().filename());
    }
    fs::copy_file(built / "HeroPhysics.plist", res / "HeroPhysics.plist");
    std::ofstream(res / "HeroPhysics.plist", std::ios::app) << "\n";
    Pair pair = playOnline("--seed 2", "--res " + res.string(), freshPort(7));
    const std::string said = "game data mismatch: the two programs' packaged game data differ";
    EXPECT_NE(pair.host.exitCode, 0);
    EXPECT_NE(pair.joiner.exitCode, 0);
    EXPECT_NE(pair.host.out.find(said), std::string::npos) << pair.host.out << pair.host.err;
    EXPECT_NE(pair.joiner.out.find(said), std::string::npos) << pair.joiner.out << pair.joiner.err;
    EXPECT_EQ(summaryLine(pair.host.out), "");
}

// A peer gone without a word ends the other side's match with "connection lost", on time.
TEST(OnlineFaultProgram, APeerKilledMidMatchEndsTheOtherWithConnectionLost) {
    const int port = freshPort(2);
    e2e::ScratchFolder hostScratch, joinScratch;
    e2e::ProgramRun host;
    std::chrono::steady_clock::time_point hostEnded;
    std::thread hostThread([&] {
        host = e2e::runProgram("--headless --data-dir " + hostScratch.path() + "/data --host " +
                                   std::to_string(port) + " --autoplay --seed 3 --frames 1000000",
                               hostScratch.path());
        hostEnded = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    e2e::ProgramRun joiner = e2e::runProgram(
        "--headless --data-dir " + joinScratch.path() + "/data --join 127.0.0.1:" + std::to_string(port) +
            " 2>" + joinScratch.path() + "/joiner.txt & PID=$!; sleep 3; kill -KILL $PID",
        joinScratch.path());
    const auto killed = std::chrono::steady_clock::now();
    hostThread.join();
    EXPECT_NE(host.out.find("online: connection lost"), std::string::npos) << host.out << host.err;
    EXPECT_NE(host.exitCode, 0);
    // As the host measured it on its own monotonic clock, from the last frame it could run.
    std::smatch quiet;
    ASSERT_TRUE(std::regex_search(host.out, quiet, std::regex("ended (\\d+) ms after the last frame ran")))
        << host.out;
    EXPECT_LT(std::stoi(quiet[1].str()), 6000) << host.out;
    EXPECT_GE(std::stoi(quiet[1].str()), 4900) << host.out;
    const double seconds = std::chrono::duration<double>(hostEnded - killed).count();
    EXPECT_LT(seconds, 6.5) << "the host ended " << seconds << " s after the joiner was killed";
    EXPECT_GT(seconds, 4.0) << "the host ended " << seconds << " s after the joiner was killed";
}

// Both ends refuse and say so when nobody answers.
TEST(OnlineProgram, AJoinerWithNoHostSaysSoAndFails) {
    e2e::ScratchFolder scratch;
    e2e::ProgramRun run = e2e::runProgram(
        "--headless --data-dir " + scratch.path() + "/data --join 127.0.0.1:" + std::to_string(freshPort(3)),
        scratch.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.out.find("online: "), std::string::npos) << run.out << run.err;
}
