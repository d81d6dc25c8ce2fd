// The desktop program: reads the command line, points the engine at its resources and data,
// and runs the application in a window or headless.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "MatchApp.h"
#include "ShowcaseApp.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "match/FyAutoplayBot.h"
#include "shell/AdsManager.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopHost.h"
#include "shell/FyAppIdentity.h"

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

// Options the parser knows whose features are still being built: refused rather than ignored.
const char* unavailableOption(const ProgramOptions& options) {
    if (!options.record.empty()) return "--record";
    if (!options.replay.empty()) return "--replay";
    if (options.simulate > 0) return "--simulate";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argc > 0 ? argv[0] : "badminton";
    ProgramOptions options;
    std::string error;
    if (!parseCommandLine(argc, argv, &options, &error)) return usageError(program, error);
    if (options.help) {
        std::fputs(usageText(program).c_str(), stdout);
        return 0;
    }
    if (const char* option = unavailableOption(options)) {
        std::fprintf(stderr, "%s: %s is not available yet\n", program, option);
        return 2;
    }
    FyAppIdentity::applyToEngine();
    if (!setResourceRoots(options, &error)) return usageError(program, error);
    if (!options.dataDir.empty()) {
        std::error_code ignored;
        engine::FileUtils::getInstance()->setWritablePath(fs::absolute(options.dataDir, ignored).string());
    }
    applyLanguage(options.lang);
    // The host answers from this (the main) thread, once the writable directory is known.
    AdsManager::setHost(std::make_unique<DesktopHost>());
    // The game's one random source; without --seed every run differs.
    const long seed = options.seedGiven ? options.seed : static_cast<long>(std::time(nullptr));
    srand48(seed);

    engine::ApplicationConfig config;
    config.headless = options.headless;
    config.fullscreen = options.fullscreen;
    config.maxFrames = options.frames;
    config.screenshotPath = options.screenshot;
    config.title = FyAppIdentity::kTitle;

    int code = 0;
    {
        std::unique_ptr<engine::ApplicationDelegate> delegate;
        if (options.showcase)
            delegate = std::make_unique<ShowcaseApp>();
        else if (options.match)
            // The seed in its summary repeats the run, given or not.
            delegate = std::make_unique<MatchApp>(options.autoplay, seed);
        else {
            // The bot joins every match the game opens and follows its end screens on.
            FyAutoplayBot::setPlaysEveryMatch(options.autoplay);
            delegate = std::make_unique<AppDelegate>();
        }
        engine::Application application(*delegate, config);
        code = application.run();
    }
    // What changed in the last frame is saved too.
    engine::UserDefault::saveIfChanged();
    AdsManager::releaseInstance();
    engine::AudioEngine::end();
    SDL_Quit();
    return code;
}
