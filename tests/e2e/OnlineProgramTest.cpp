// Two real programs on the loopback address playing one online match.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "ProgramRun.h"

namespace {

// A port of this test run's own, so that runs side by side do not meet.
int freshPort(int offset) {
    return 40000 + (static_cast<int>(getpid()) * 3 + offset) % 20000;
}

std::string endLine(const std::string& out) {
    std::smatch found;
    static const std::regex line("online: [^\n]*");
    return std::regex_search(out, found, line) ? found.str() : std::string();
}

struct Pair {
    e2e::ProgramRun host, joiner;
};

Pair playOnline(const std::string& hostArgs, const std::string& joinArgs, int port) {
    e2e::ScratchFolder hostScratch, joinScratch;
    Pair pair;
    std::thread host([&] {
        pair.host = e2e::runProgram("--headless --data-dir " + hostScratch.path() + "/data --host " +
                                        std::to_string(port) + " " + hostArgs,
                                    hostScratch.path());
    });
    // The joiner's connection attempts go on for seconds; the host is listening well before.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pair.joiner = e2e::runProgram("--headless --data-dir " + joinScratch.path() +
                                      "/data --join 127.0.0.1:" + std::to_string(port) + " " + joinArgs,
                                  joinScratch.path());
    host.join();
    return pair;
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

// A peer gone without a word ends the other side's match with "connection lost", on time.
TEST(OnlineProgram, APeerKilledMidMatchEndsTheOtherWithConnectionLost) {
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
