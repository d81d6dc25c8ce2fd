// The desktop program: reads the command line, points the engine at its resources and data,
// and runs the application in a window or headless.

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "MatchApp.h"
#include "OnlineMatch.h"
#include "OnlineMenuStart.h"
#include "ReplaySession.h"
#include "ShowcaseApp.h"
#include "Simulation.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/platform/SdlMemoryPool.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "match/FyAutoplayBot.h"
#include "shell/AdsManager.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopHost.h"
#include "shell/FyAppIdentity.h"
#include "shell/FyOnlineStarter.h"

namespace fs = std::filesystem;

namespace {

// Where an installed program keeps its resources: beside it, or in the share folder of its
// prefix.
std::vector<std::string> installedResourceFolders() {
    std::vector<std::string> folders;
    if (char* base = SDL_GetBasePath()) {
        const fs::path here(base);
        SDL_free(base);
        folders.push_back((here / "res").string());
        folders.push_back((here / ".." / "share" / "badminton" / "res").lexically_normal().string());
    }
    return folders;
}

// --res, else the folder beside the program, else the build's resource folder, else ./res; only
// folders that exist.
bool setResourceRoots(const ProgramOptions& options, std::string* error) {
    std::vector<std::string> roots;
    std::error_code ignored;
    if (!options.resDir.empty()) {
        if (!fs::is_directory(options.resDir, ignored)) {
            *error = "--res: no folder '" + options.resDir + "'";
            return false;
        }
        roots.push_back(fs::absolute(options.resDir, ignored).string());
    } else {
        std::vector<std::string> candidates = installedResourceFolders();
        candidates.push_back(BADMINTON_RES_DIR);
        candidates.push_back("res");
        for (const std::string& candidate : candidates) {
            if (fs::is_directory(candidate, ignored)) {
                roots.push_back(fs::absolute(candidate, ignored).string());
                break;
            }
        }
        if (roots.empty())
            engine::log("Resources: no res folder found (looked beside the program, in %s and ./res)",
                        BADMINTON_RES_DIR);
    }
    engine::FileUtils::getInstance()->setSearchPaths(roots);
    return true;
}

void applyLanguage(const std::string& lang) {
    if (lang == "zh") engine::setLanguageOverride(engine::LanguageType::Chinese);
    if (lang == "en") engine::setLanguageOverride(engine::LanguageType::English);
}

int usageError(const char* program, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n\n%s", program, error.c_str(), usageText(program).c_str());
    return 2;
}

// A file the run will write: refused now, before any work, when it cannot be made there.
bool writableFile(const char* option, const std::string& path, std::string* error) {
    if (path.empty()) return true;
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        *error = std::string(option) + ": '" + path + "' is a folder";
        return false;
    }
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ignored)) {
        *error = std::string(option) + ": no folder '" + folder.string() + "' to write '" + path + "' in";
        return false;
    }
    if (access(folder.c_str(), W_OK) != 0) {
        *error = std::string(option) + ": the folder '" + folder.string() + "' can't be written";
        return false;
    }
    return true;
}

bool checkPaths(const ProgramOptions& options, std::string* error) {
    std::error_code ignored;
    if (!options.dataDir.empty() && fs::exists(options.dataDir, ignored) &&
        !fs::is_directory(options.dataDir, ignored)) {
        *error = "--data-dir: '" + options.dataDir + "' is a file, not a folder";
        return false;
    }
    return writableFile("--report", options.report, error) &&
           writableFile("--screenshot", options.screenshot, error);
}

// What a replay takes from its recording may not come from the command line as well.
bool replayConflicts(const ProgramOptions& options, std::string* error) {
    if (options.seedGiven || !options.lang.empty() || !options.dataDir.empty() || options.match ||
        options.versus || options.autoplay || options.showcase || options.frames || options.simulate ||
        !options.bot.empty() || options.botReaction) {
        *error =
            "--replay takes the seed, language, data folder, screen, length and the bot's presses from its "
            "recording; give none of --seed, --lang, --data-dir, --match, --autoplay, --frames, --simulate, "
            "--bot, --bot-reaction";
        return true;
    }
    return false;
}

// The options that chose what the recorded run showed first, from a recording's header.
bool applyRecordedStart(const engine::ReplayHeader& header, ProgramOptions* options, std::string* error) {
    for (const std::string& option : header.start) {
        if (option == "--match") {
            options->match = true;
        } else if (option == "--showcase") {
            options->showcase = true;
        } else if (option == "--autoplay") {
            options->autoplay = true;
        } else if (option == "--versus") {
            options->versus = true;
        } else if (option == "--online") {
            // An online match: a versus match with both sides' inputs in the recording.
            options->match = true;
            options->versus = true;
            options->onlineReplay = true;
        } else if (option.rfind("--online-sides=", 0) == 0) {
            options->onlineLoadouts = option.substr(std::string("--online-sides=").size());
        } else {
            *error = "the recording starts with " + option + ", which this program does not know";
            return false;
        }
    }
    options->seed = header.seed;
    options->seedGiven = true;
    options->lang = header.language;
    return true;
}

// The last online match's recording when --record named none, in the data folder.
constexpr const char* kLastOnlineRecording = "online-last.replay";

// An online match that ended out of sync keeps this side's recording where it is said, under a
// name of its own when it was the automatic one (the next match would write over that).
void keepRecordingOutOfSync(const OnlineMatch& match, const std::string& recording, bool automatic,
                            long seed) {
    if (match.endMessage() != "out of sync") return;
    std::string kept = recording;
    if (automatic) {
        const fs::path moved =
            fs::path(recording).parent_path() /
            ("online-out-of-sync-" + std::to_string(seed) + (match.isHost() ? "-host" : "-join") + ".replay");
        std::error_code failed;
        fs::rename(recording, moved, failed);
        if (!failed) kept = moved.string();
    }
    std::printf("online: this side's recording of the match is kept in %s\n", kept.c_str());
    std::fflush(stdout);
}

int simulate(const ProgramOptions& options) {
    SimulationPlan plan;
    plan.matchesPerOpponent = options.simulate;
    const int opponent = options.opponent.value_or(ProgramOptions::kAllOpponents);
    for (int k = 0; k < 10; ++k) {
        if (opponent == ProgramOptions::kAllOpponents || opponent == k) plan.opponents.push_back(k);
    }
    plan.hero = options.hero.value_or(0);
    plan.firstSeed = options.seedGiven ? options.seed : 1;
    plan.report = options.report;
    plan.dataFolder = engine::FileUtils::getInstance()->getWritablePath();
    plan.jobs = static_cast<unsigned>(options.jobs);
    if (!options.bot.empty()) plan.bots = {options.bot};
    plan.reactionMs = options.botReaction.value_or(plan.reactionMs);
    plan.without = options.without;
    if (!options.resDir.empty()) plan.passOn = {"--res", fs::absolute(options.resDir).string()};
    if (!options.lang.empty()) {
        plan.passOn.push_back("--lang");
        plan.passOn.push_back(options.lang);
    }
    return Simulation(plan).run();
}

void shutDown() {
    // What changed in the last frame is saved too.
    engine::UserDefault::saveIfChanged();
    AdsManager::releaseInstance();
    engine::AudioEngine::end();
    SDL_Quit();
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: SDL then allocates through the pool from its very first block.
    engine::SdlMemoryPool::install();
    engine::returnLargeBlocksToTheSystem();
    const char* program = argc > 0 ? argv[0] : "badminton";
    ProgramOptions options;
    std::string error;
    if (!parseCommandLine(argc, argv, &options, &error)) return usageError(program, error);
    if (options.help) {
        std::fputs(usageText(program).c_str(), stdout);
        return 0;
    }
    // The trace of play is for whoever asks for it; what went wrong is always written.
    engine::setLogLevel(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    FyAppIdentity::applyToEngine();
    if (!setResourceRoots(options, &error)) return usageError(program, error);
    if (!options.replay.empty() && replayConflicts(options, &error)) return usageError(program, error);
    if (!checkPaths(options, &error)) return usageError(program, error);
    if (options.simulate && !options.record.empty()) {
        return usageError(program, "--record records one run, not a simulation of many");
    }
    // The host answers from this (the main) thread; it names the program's version.
    AdsManager::setHost(std::make_unique<DesktopHost>());
    ReplaySession session;
    if (!options.replay.empty()) {
        if (!session.startReplay(options.replay, AdsManager::getVersionName(), &error) ||
            !applyRecordedStart(session.header(), &options, &error)) {
            std::fprintf(stderr, "replay: %s\n", error.c_str());
            AdsManager::releaseInstance();
            return 2;
        }
        options.dataDir = session.dataFolder();
    }
    if (!options.dataDir.empty()) {
        std::error_code ignored;
        engine::FileUtils::getInstance()->setWritablePath(fs::absolute(options.dataDir, ignored).string());
    }
    applyLanguage(options.lang);
    if (options.simulate) {
        const int code = simulate(options);
        shutDown();
        return code;
    }
    // The game's one random source; without --seed every run differs.
    long seed = options.seedGiven ? options.seed : static_cast<long>(std::time(nullptr));
    // Online, the host's seed and clock start make both programs' match the same.
    const bool online = options.host || !options.join.empty();
    OnlineMatch onlineMatch;
    bool autoRecording = false;
    engine::TimeOfDay clockStart = engine::ManualClock::startOfSeed(seed);
    if (online) {
        OnlineMatch::Options net;
        net.host = options.host;
        net.port = static_cast<uint16_t>(options.hostPort);
        net.address = options.join;
        net.inputDelay = options.inputDelay.value_or(0);
        if (!onlineMatch.connect(net, seed, clockStart, options.host ? 120 : 15, &error)) {
            std::printf("online: %s\n", error.c_str());
            AdsManager::releaseInstance();
            return 1;
        }
        seed = static_cast<long>(onlineMatch.start().seed);
        clockStart = {static_cast<int64_t>(onlineMatch.start().clockSeconds),
                      static_cast<int64_t>(onlineMatch.start().clockMicroseconds)};
        options.seedGiven = true;
        options.match = true;
        options.versus = true;
        onlineMatch.applyLoadouts();
        // Every online match is recorded, so that a match the two ends came to see differently
        // can be looked into: where --record says, else over the last one in the data folder.
        if (options.record.empty()) {
            options.record =
                (fs::path(engine::FileUtils::getInstance()->getWritablePath()) / kLastOnlineRecording)
                    .string();
            autoRecording = true;
        }
    }
    if (options.onlineReplay) {
        if (!onlineMatch.applyLoadoutsText(options.onlineLoadouts)) {
            std::fprintf(stderr,
                         "replay: the recording's online match names no sides' characters and equipment\n");
            AdsManager::releaseInstance();
            return 2;
        }
        onlineMatch.replayFrom(
            [&session](uint8_t* side1, uint8_t* side2) { return session.netInputsNow(side1, side2); });
    }
    srand48(seed);

    engine::ApplicationConfig config;
    config.headless = options.headless;
    config.fullscreen = options.fullscreen;
    config.maxFrames = options.frames;
    config.screenshotPath = options.screenshot;
    config.title = FyAppIdentity::kTitle;

    if (!options.record.empty()) {
        engine::ReplayHeader header;
        header.programVersion = AdsManager::getVersionName();
        header.seed = seed;
        // The replay's clock starts where this run's does: the seed's time, else now.
        header.clockStart =
            options.seedGiven ? clockStart : engine::Director::getInstance()->getClock().now();
        header.language = engine::getCurrentLanguage() == engine::LanguageType::Chinese ? "zh" : "en";
        if (online) {
            // Both sides' inputs are in the recording; no bot decides anything in its replay.
            header.start.push_back("--online");
            // Side 2's equipment lives only in the running program, not in the data folder.
            header.start.push_back("--online-sides=" + onlineMatch.loadoutsText());
        } else {
            if (options.match) header.start.push_back("--match");
            if (options.autoplay) header.start.push_back("--autoplay");
            if (options.versus) header.start.push_back("--versus");
            if (options.showcase) header.start.push_back("--showcase");
        }
        if (!session.startRecording(options.record, header,
                                    engine::FileUtils::getInstance()->getWritablePath(), &error)) {
            std::fprintf(stderr, "record: %s\n", error.c_str());
            if (!autoRecording) {
                AdsManager::releaseInstance();
                return 2;
            }
            // A recording nobody asked for is not worth the match.
            std::fprintf(stderr, "online: this match is not recorded\n");
            options.record.clear();
            autoRecording = false;
        } else if (online) {
            onlineMatch.setInputsListener(
                [&session](uint8_t side1, uint8_t side2) { session.recordNetInputs(side1, side2); });
        }
    }
    const bool replaying = !options.record.empty() || !options.replay.empty();
    if (replaying) session.install(&config);
    // A seeded run keeps time by its frames from a start of the seed's, so that every draw
    // repeats, also those reseeded from the clock (the gift box's); unseeded, the real clock.
    engine::ManualClock seededClock(clockStart);
    if (!replaying && options.seedGiven) {
        engine::Director::getInstance()->setClock(&seededClock);
        config.beforeFrame = [&seededClock] {
            seededClock.advance(engine::Director::getInstance()->getAnimationInterval());
        };
    }
    if (online) {
        config.frameReady = [&onlineMatch] { return onlineMatch.frameReady(); };
        std::function<void()> after = config.afterFrame;
        config.afterFrame = [&onlineMatch, after] {
            if (after) after();
            onlineMatch.afterFrame();
        };
    }

    // The menus' host and join screens start online matches through this (not while a run is
    // recorded or replayed: the peer's inputs are in neither).
    OnlineMenuStart menuOnline;
    if (!online && !options.match && !options.showcase && !replaying) {
        menuOnline.install(&config);
        FyOnlineStarter::install(&menuOnline);
    }

    // --bot human: a person's reaction, judgement and fingers between the bot and the match.
    std::optional<FyBotSkill::Settings> humanSkill;
    if (options.bot == "human") {
        humanSkill.emplace();
        humanSkill->reactionMs = options.botReaction.value_or(humanSkill->reactionMs);
        humanSkill->seed = static_cast<uint64_t>(seed);
    }
    int code = 0;
    {
        std::unique_ptr<engine::ApplicationDelegate> delegate;
        if (options.showcase) {
            delegate = std::make_unique<ShowcaseApp>();
        } else {
            std::unique_ptr<AppDelegate> game;
            if (options.match) {
                MatchAppOptions matchOptions;
                matchOptions.autoplay = options.autoplay;
                matchOptions.versus = options.versus;
                // The seed in its summary repeats the run, given or not.
                matchOptions.seed = seed;
                matchOptions.skill = humanSkill;
                if (options.onlineReplay) {
                    matchOptions.matchMade = [&onlineMatch](FyGameScene* match) {
                        onlineMatch.attach(match);
                    };
                }
                if (online) {
                    // Each program's bot plays its own side: the joiner's is side 2.
                    matchOptions.online = true;
                    matchOptions.botOnSide2 = !options.host;
                    if (humanSkill && !options.host) humanSkill->seed ^= 0x2ull;
                    matchOptions.skill = humanSkill;
                    matchOptions.matchMade = [&onlineMatch](FyGameScene* match) {
                        onlineMatch.attach(match);
                    };
                    matchOptions.botReady = [&onlineMatch](FyAutoplayBot* bot) { onlineMatch.adoptBot(bot); };
                }
                game = std::make_unique<MatchApp>(matchOptions);
            } else {
                // The bot joins every match the game opens and follows its end screens on.
                FyAutoplayBot::setPlaysEveryMatch(options.autoplay);
                FyBotSkill::setForEveryBot(humanSkill);
                game = std::make_unique<AppDelegate>();
            }
            // A resized window or full screen never stretches the picture.
            game->setResolutionPolicy(engine::ResolutionPolicy::ShowAll);
            delegate = std::move(game);
        }
        engine::Application application(*delegate, config);
        code = application.run();
        FyOnlineStarter::install(nullptr);
        menuOnline.programEnded();
    }
    engine::Director::getInstance()->setClock(nullptr);
    // The match went with the director.
    if (options.onlineReplay) onlineMatch.matchGone();
    if (online) {
        onlineMatch.finish(code == 0);
        onlineMatch.restoreLoadouts();
    }
    code = session.finish(code);
    if (online) keepRecordingOutOfSync(onlineMatch, options.record, autoRecording, seed);
    shutDown();
    return code;
}
