// Two programs on the loopback address start an online match from their menus: one through the
// role screen's Host button, the other through Join, its address typed into the field and
// submitted with Enter. Each side is a process of its own driving the program's online starter
// (OnlineMenuStart) the way the program's loop does: a frame only when it may run.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "FyInterNational.h"
#include "FyMsgDialog.h"
#include "OnlineMenuStart.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextField.h"
#include "engine/testing/Harness.h"
#include "match/FyGameScene.h"
#include "match/FyStateChecksum.h"
#include "match/FyVersusResultLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyOnlineHostLayer.h"
#include "menus/FyOnlineJoinLayer.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyRoleLayer.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"
#include "shell/Host.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frame of the match at which each side reports its state. Only frames after which the starter
// says it is playing are counted, because the two processes spend different numbers of frames in
// their menus and their checksums can only agree on the same match frame.
constexpr int kMatchFrames = 600;

// How the match ends: the joiner vanishes mid-match, or both sides come to its end together.
enum class Ending { JoinerGone, MatchOver };

// Filled by position in playBoth, so a change in the order of these members must be made there
// too. The child gets its copy through fork, and nothing it changes comes back to the parent
// except through the report file and the exit code.
struct Side {
    bool host = false;
    Ending ending = Ending::JoinerGone;
    int character = 0;
    uint16_t port = 0;
    std::string folder;
    std::string report;  // what the side saw, one fact a line
};

// One side of the match, in a child process: everything it saw goes into its report file.
int playSide(const Side& side) {
    std::ofstream report(side.report);
    FyAppIdentity::applyToEngine();
    engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
    // Each side writes in its own folder, so the character one process saves cannot be read back
    // by the other.
    engine::FileUtils::getInstance()->setWritablePath(side.folder + "/");
    engine::setLanguageOverride(engine::LanguageType::English);
    FyInterNational::instance()->setFileHead("en_");
    AdsManager::setHost(std::make_unique<Host>());
    // The "log " in front keeps a logged line from being taken for one of the facts that
    // lineStarting looks up. The sink holds a reference to report, so report must live as long as
    // anything may log.
    engine::setLogSink([&report](const std::string& line) { report << "log " << line << "\n"; });
    engine::testing::Harness harness;
    // The role scene is opened directly, with no loader before it to put these sprite frames in
    // the cache.
    for (const char* atlas :
         {"common/en_common.plist", "rolelayer/rolelayer.plist", "rolelayer/roleitems.plist",
          "tasklayer/tasklayer.plist", "mainlayer/mainlayer.plist", "exitlayer/exitlayer.plist",
          "settinglayer/settinglayer.plist"})
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    FyPrefs::write(FyPrefs::kUnlock1, 9);
    FyPublicData::getInstance()->setCheckedEquip(true, FyEquipTypeHero, side.character);

    OnlineMenuStart starter;
    starter.setHostPort(side.port);
    engine::ApplicationConfig config;
    // Must come before the loop: the starter hooks itself into config here, and the loop calls
    // config's frameReady, beforeFrame and afterFrame without testing them.
    starter.install(&config);
    FyOnlineStarter::install(&starter);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(FyPlayerScene::createScene());
    harness.step();

    // Taps the centre of a node, converted from its own space to the world's. A null node is
    // passed over, so a missing button shows up later as a screen that never came.
    auto tap = [&harness](const engine::Node* node) {
        if (!node) return;
        const engine::Size& size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    };
    FyRoleLayer* role = harness.findByType<FyRoleLayer>();
    if (side.host) {
        tap(role->getHostItem());
        if (harness.findByType<FyOnlineHostLayer>()) report << "host screen\n";
    } else {
        tap(role->getJoinItem());
        FyOnlineJoinLayer* join = harness.findByType<FyOnlineJoinLayer>();
        if (!join) return 3;
        tap(join->getAddressField());
        harness.typeText("127.0.0.1:" + std::to_string(side.port));
        harness.pressKey(engine::KeyCode::Enter);
        harness.releaseKey(engine::KeyCode::Enter);
        // Read before the loop has run a single frame, so the label must already say where it is
        // connecting as soon as Enter is handled.
        report << "join screen, status " << join->getStatusLabel()->getString() << "\n";
    }

    // The program's loop: a frame only when it may run.
    int playedFrames = 0;
    // playedFrames stays at kMatchFrames once the match stops, so without this flag the report
    // would be written again on later frames. It also keeps the two endings below from being
    // accepted before the match has got that far.
    bool reported = false;
    // Both limits are shorter than the 40 seconds playBoth allows, so a side that is stuck gives
    // up by itself and leaves a report, instead of being killed with nothing said.
    const auto until = Clock::now() + std::chrono::seconds(side.host ? 25 : 15);
    while (Clock::now() < until) {
        // A frame that may not run is neither stepped nor counted. The short sleep keeps the wait
        // from using a whole processor, and the deadline is still tested on each turn.
        if (!config.frameReady()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        config.beforeFrame();
        harness.step();
        config.afterFrame();
        if (starter.isPlaying()) ++playedFrames;
        if (!reported && playedFrames == kMatchFrames) {
            reported = true;
            FyGameScene* match = harness.findByType<FyGameScene>();
            report << "match " << (match ? "running" : "missing") << "\n";
            // The switch back to decimal matters because the stream keeps its base: the frame
            // count written on giving up would otherwise read 258 for 600.
            report << "state " << std::hex << FyStateChecksum::of(director->getRunningScene()) << std::dec
                   << "\n";
            // While the match runs this is side 1's character, so the joiner, who chose 5, reports
            // 2 here. The "own character after" line then shows whether its own choice came back.
            report << "own character " << FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHero)
                   << "\n";
            report << "rival " << FyPublicData::getInstance()->getCheckedEquip(false, FyEquipTypeHero)
                   << "\n";
            // _exit runs no destructors and flushes no streams, so whatever is not flushed here
            // would be missing from the file the parent reads.
            report.flush();
            // The joiner goes without a word, as a program killed or cut off would.
            if (side.ending == Ending::JoinerGone && !side.host) _exit(0);
            // Both sides end the match on the same frame, as its last point would.
            if (side.ending == Ending::MatchOver && match) match->setGameOver(engine::Bool::create(true));
        }
        // The match can stop playing before its result screen is found; the loop then simply runs
        // more frames until it is there or the time is up.
        if (reported && side.ending == Ending::MatchOver && !starter.isPlaying()) {
            FyVersusResultLayer* result = harness.findByType<FyVersusResultLayer>();
            if (!result) continue;
            report << "result, rematch "
                   << (result->getRematchItem()->isVisible() ? "offered" : "not offered") << "\n";
            tap(result->getBackItem());
            // The match is over, so these frames are stepped directly, without asking frameReady,
            // to give the change to the main menu time to finish.
            harness.stepSeconds(2.5f);
            report << (harness.findByType<FyMainScene>() ? "back to the main menu"
                                                         : "still not on the main menu")
                   << "\n";
            report << "own character after "
                   << FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHero) << "\n";
            report.flush();
            _exit(0);
        }
        if (reported && side.ending == Ending::JoinerGone && side.host && !starter.isPlaying() &&
            harness.findByType<FyMainScene>()) {
            // Two more frames let the message appear over the menu before it is looked for. A
            // missing dialog or label is reported as "nothing".
            harness.step(2);
            FyMsgDialog* message = harness.findByType<FyMsgDialog>();
            report << "back to the main menu, told: "
                   << (message && message->getLabel() ? message->getLabel()->getString() : "nothing") << "\n";
            report << "own character after "
                   << FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHero) << "\n";
            report.flush();
            _exit(0);
        }
    }
    // Code 4 means the time ran out, as 3 means the join screen never opened. expectOneMatch wants
    // 0 and prints this report when it gets anything else.
    report << "gave up after " << playedFrames << " frames\n";
    report.flush();
    _exit(4);
}

// A file that cannot be opened reads as an empty string, which then fails the checks on its text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns the first line that begins with prefix, without its newline, or an empty string. The
// rfind tests the very start of the text, where no newline comes before the line. Order in the
// report counts: "own character " also fits "own character after 5", and finds "own character 2"
// only because that line is written earlier.
std::string lineStarting(const std::string& text, const std::string& prefix) {
    const size_t at = text.find("\n" + prefix);
    const size_t start =
        text.rfind(prefix, 0) == 0 ? 0 : (at == std::string::npos ? std::string::npos : at + 1);
    if (start == std::string::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}

pid_t startSide(const Side& side) {
    const pid_t pid = fork();
    // The child must never return into the test runner, or it would go on to run the remaining
    // tests as a second copy. _exit also skips the exit handlers it inherited from the parent.
    if (pid == 0) _exit(playSide(side));
    return pid;
}

// The child's exit code, or -1 when it had to be stopped.
int waitFor(pid_t pid, Clock::time_point until) {
    int status = 0;
    while (Clock::now() < until) {
        // With WNOHANG, waitpid gives 0 while the child still runs, so the loop can watch the
        // clock. A child ended by a signal has no exit code and counts as -1 too.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // Blocks until the killed child is really gone, so that it leaves no zombie and writes nothing
    // more when the reports are read.
    waitpid(pid, &status, 0);
    return -1;
}

struct Played {
    int hostCode = 0, joinCode = 0;
    std::string hostSaw, joinerSaw;
    uint16_t port = 0;
};

// Host with character 2, joiner with 5, each in a fresh data folder of its own.
Played playBoth(Ending ending) {
    Played played;
    char pattern[] = "/tmp/badminton-online-menus-XXXXXX";
    // mkdtemp replaces the X's in place, which is why pattern is an array and not a pointer to a
    // literal. On failure both codes stay 0 and the texts empty, so it is the checks on the texts
    // that fail.
    if (!mkdtemp(pattern)) return played;
    const std::string root = pattern;
    // Lies in 20000 to 29999. Doubling the process id leaves room for the ending: process 7001
    // gives 24002 for JoinerGone and 24003 for MatchOver, so the two tests do not share a port.
    played.port = static_cast<uint16_t>(20000 + (getpid() * 2 + static_cast<int>(ending)) % 10000);
    Side host{true, ending, 2, played.port, root + "/host", root + "/host.txt"};
    Side joiner{false, ending, 5, played.port, root + "/join", root + "/join.txt"};
    fs::create_directories(host.folder);
    fs::create_directories(joiner.folder);
    // Output still buffered here would be copied into both children and could be printed more than
    // once.
    std::fflush(nullptr);
    const pid_t hostPid = startSide(host);
    // A head start for the host, so that its side is open before the joiner tries to connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t joinPid = startSide(joiner);
    // One deadline covers both waits. The host runs on while the joiner is waited for, and if it
    // ends in that time its exit status is kept until it is asked for.
    const auto until = Clock::now() + std::chrono::seconds(40);
    played.joinCode = waitFor(joinPid, until);
    played.hostCode = waitFor(hostPid, until);
    played.hostSaw = readFile(host.report);
    played.joinerSaw = readFile(joiner.report);
    std::error_code ignored;
    // Comes after both reports are read. With the error code given, a folder that cannot be
    // removed does not throw and fail the test.
    fs::remove_all(root, ignored);
    return played;
}

// What both endings share: the screens, one match frame for frame, each side its own character.
void expectOneMatch(const Played& p) {
    EXPECT_EQ(p.joinCode, 0) << p.joinerSaw;
    EXPECT_EQ(p.hostCode, 0) << p.hostSaw;
    EXPECT_NE(p.hostSaw.find("host screen"), std::string::npos) << p.hostSaw;
    EXPECT_NE(p.joinerSaw.find("join screen, status Connecting to 127.0.0.1:" + std::to_string(p.port)),
              std::string::npos)
        << p.joinerSaw;
    EXPECT_EQ(lineStarting(p.hostSaw, "match "), "match running") << p.hostSaw;
    EXPECT_EQ(lineStarting(p.joinerSaw, "match "), "match running") << p.joinerSaw;
    const std::string state = lineStarting(p.hostSaw, "state ");
    // Needed before the comparison: two reports that both lack the line would give two equal empty
    // strings.
    EXPECT_FALSE(state.empty()) << p.hostSaw;
    EXPECT_EQ(state, lineStarting(p.joinerSaw, "state ")) << p.hostSaw << "\n---\n" << p.joinerSaw;
    // The host's character on side 1, the joiner's on side 2, on both machines.
    EXPECT_EQ(lineStarting(p.hostSaw, "own character "), "own character 2") << p.hostSaw;
    EXPECT_EQ(lineStarting(p.joinerSaw, "own character "), "own character 2") << p.joinerSaw;
    EXPECT_EQ(lineStarting(p.hostSaw, "rival "), "rival 5") << p.hostSaw;
    EXPECT_EQ(lineStarting(p.joinerSaw, "rival "), "rival 5") << p.joinerSaw;
}

TEST(OnlineMenuMatchTest, AMatchStartedFromBothMenusEndsOnTheResultAndGoesBackToTheMenuWithTheChoicesKept) {
    const Played p = playBoth(Ending::MatchOver);
    expectOneMatch(p);
    for (const std::string& saw : {p.hostSaw, p.joinerSaw}) {
        // Both must agree to play again, so only Back is offered.
        EXPECT_EQ(lineStarting(saw, "result, rematch "), "result, rematch not offered") << saw;
        EXPECT_EQ(lineStarting(saw, "back to "), "back to the main menu") << saw;
    }
    EXPECT_EQ(lineStarting(p.hostSaw, "own character after "), "own character after 2") << p.hostSaw;
    // The joiner had 2 in this place during the match, so 5 shows that its own choice was put
    // back.
    EXPECT_EQ(lineStarting(p.joinerSaw, "own character after "), "own character after 5") << p.joinerSaw;
}

TEST(OnlineMenuMatchTest, WhenTheJoinerIsGoneMidMatchTheHostGoesBackToTheMainMenuToldWhy) {
    const Played p = playBoth(Ending::JoinerGone);
    expectOneMatch(p);
    // Only the host's report is checked for the ending, since the joiner leaves straight after its
    // match facts are written.
    EXPECT_EQ(lineStarting(p.hostSaw, "back to the main menu, told: "),
              "back to the main menu, told: The online match ended: the connection was lost")
        << p.hostSaw;
    EXPECT_EQ(lineStarting(p.hostSaw, "own character after "), "own character after 2") << p.hostSaw;
}

}  // namespace
