// The soak: whole bot matches, one after another in one process, through the real match scene
// on one director, as a player who plays match after match would run them. Every match gets a
// new seed and another pairing of characters (the opponent walks 0..9, player 1 every ten
// matches). After every match it prints one line of figures; it stops at the first stall.
// Every match starts from the data folder as it was set up and with the engine clock at its
// seed's time, so that a match depends on its number and seed alone: --start K plays match K
// of a run again by itself.
//
//   soak_driver RES_DIR [--matches N] [--seed S] [--start K] [--idle] [--draw] [--stall-seconds T]
//               [--max-growth-kb K]
//   soak_driver --help
//
// RES_DIR   the generated resources (build/res)
// --matches how many matches (default 1000)
// --seed    the seed of match 1; match n plays seed S + n - 1 (default 1)
// --start   the number of the first match played: match K of a run with the same --seed again,
//           its seed, pairing and start (default 1)
// --stall-seconds  a stall is this much game time with neither a point nor a hit, or ten times
//                  as long without a point (an endless rally); default 60
// --idle    no bot: player 1 never serves, so the first match stalls (shows the check works)
// --draw    draws every frame offscreen as well (slower; the renderer's memory is soaked too)
// --max-growth-kb  fails when the heap in use between matches grew by more than K KiB from
//                  after the first match to after the last (default 128)
//
// Memory, per match: the heap's peak while the match ran and what stays in use once its scene
// is gone (the sanitizers' allocator counts in the sanitizer build, malloc's elsewhere), and the
// peak resident set (VmHWM, reset at every match start). Exit status: 0 when every match ended
// and the heap stayed flat; 1 on a stall, a match that did not end, or growth.
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"
#include "shell/DesktopHost.h"
#include "shell/FyAppIdentity.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZER_ALLOCATOR 1
#endif
#ifdef SOAK_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kCharacters = 10;
constexpr int kFramesPerSecond = 60;
constexpr size_t kLogLinesKept = 30;

struct Options {
    std::string resources;
    long matches = 1000;
    long seed = 1;
    long start = 1;
    bool idle = false;
    bool draw = false;
    long maxGrowthKb = 128;
    // A match that makes neither a point nor a hit for this long (game time) is stuck; one
    // that keeps hitting without a point for ten times as long is stuck in an endless rally.
    long stallSeconds = 60;
    long stallFrames() const { return stallSeconds * kFramesPerSecond; }
    long endlessRallyFrames() const { return 10 * stallFrames(); }
    // The longest a match may last however it goes: first to five, best of three, at most 27
    // points, each less than an endless rally apart.
    long matchFrameLimit() const { return 28 * endlessRallyFrames(); }
};

// Whole decimal numbers only: a sign, digits and nothing else, within [low, high].
bool parseNumber(const char* text, long low, long high, long* value) {
    if (!text || !*text || std::strchr(" \t\n", text[0])) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

const char* const kUsage =
    "usage: soak_driver RES_DIR [--matches N] [--seed S] [--start K] [--idle] [--draw] "
    "[--stall-seconds T] [--max-growth-kb K]\n"
    "  RES_DIR          the generated resources (build/res)\n"
    "  --matches N      how many matches (default 1000)\n"
    "  --seed S         the seed of match 1; match n plays seed S + n - 1 (default 1)\n"
    "  --start K        begin at match K of the run: it plays as it did in the whole run (default 1)\n"
    "  --idle           no bot: the first match stalls (shows the check works)\n"
    "  --draw           draw every frame offscreen as well\n"
    "  --stall-seconds T  game time with neither a point nor a hit that counts as a stall (default 60)\n"
    "  --max-growth-kb K  fail when the heap between matches grows by more (default 128)\n";

bool askedForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Options options;
    options.resources = argv[1];
    std::error_code error;
    if (options.resources.rfind("--", 0) == 0 || !fs::is_directory(options.resources, error)) {
        std::fprintf(stderr, "soak: %s is no resource folder\n", options.resources.c_str());
        return std::nullopt;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (flag == "--draw" || flag == "--idle") {
            (flag == "--draw" ? options.draw : options.idle) = true;
            continue;
        } else if (flag == "--start") {
            ok = parseNumber(next, 1, 1000000, &options.start);
        } else if (flag == "--matches") {
            ok = parseNumber(next, 1, 1000000, &options.matches);
        } else if (flag == "--seed") {
            ok = parseNumber(next, 0, 1000000000, &options.seed);
        } else if (flag == "--stall-seconds") {
            ok = parseNumber(next, 1, 100000, &options.stallSeconds);
        } else if (flag == "--max-growth-kb") {
            ok = parseNumber(next, 0, 1 << 30, &options.maxGrowthKb);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "soak: bad option %s %s\n", flag.c_str(), next ? next : "");
            return std::nullopt;
        }
        ++i;
    }
    return options;
}

// --- memory ----------------------------------------------------------------------------------

size_t heapInUse() {
#ifdef SOAK_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::atol(line.c_str() + length + 1);
        }
    }
    return -1;
}

// Starts a new peak resident set at the current one, so VmHWM is this match's own.
void resetPeakResidentSet() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double cpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// --- the log ---------------------------------------------------------------------------------

// Keeps the current match's last lines (shown on a stall) and counts the engine's asserts.
struct LogTail {
    std::deque<std::string> lines;
    long asserts = 0;

    void add(std::string line) {
        if (line.find("Assert failed") != std::string::npos) ++asserts;
        while (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(std::move(line));
        if (lines.size() > kLogLinesKept) lines.pop_front();
    }
};

// --- one match -------------------------------------------------------------------------------

struct MatchFigures {
    bool ended = false;
    bool stalled = false;
    FyMatchSummary summary;
    unsigned long frames = 0;
    size_t heapPeak = 0;
    size_t heapAfter = 0;
    long residentPeakKb = 0;
    long longestWithoutPoint = 0;  // frames
    int longRallies = 0;           // stretches of a stall's length without a point, but with hits
    std::string stuckState;        // what the match looked like when it stalled
};

// Who scored what so far: any change is a point (a round's end resets the points, and counts
// a round).
std::array<int, 4> scoreOf(FyGameScene* match) {
    return {match->getPoints1(), match->getPoints2(), match->getRoundsWon1(), match->getRoundsWon2()};
}

std::string describe(FyGameScene* match) {
    char text[512];
    const FyGameBall* ball = match->getBall();
    const b2Body* body = ball ? ball->getBody() : nullptr;
    const b2Vec2 velocity = body ? body->GetLinearVelocity() : b2Vec2(0, 0);
    const FyGamePlayer* p1 = match->getPlayer1();
    const FyGamePlayer* p2 = match->getPlayer2();
    const b2Vec2 at1 = p1 ? p1->physicsPosition() : b2Vec2(0, 0);
    const b2Vec2 at2 = p2 ? p2->physicsPosition() : b2Vec2(0, 0);
    std::snprintf(text, sizeof text,
                  "shuttlecock at (%.1f, %.1f) px moving (%.2f, %.2f) m/s, ball status %d, serving %d, "
                  "point over %d, rally stopped %d, auto mode %d; player 1 at (%.1f, %.1f), player 2 at "
                  "(%.1f, %.1f) px; hits so far %d:%d",
                  ball ? ball->getLocationX() : 0.0f, ball ? ball->getLocationY() : 0.0f, velocity.x,
                  velocity.y, match->getBallStatus(), match->isServing(), match->isPointOver(),
                  match->isRallyStopped(), match->isAutoMode(), at1.x * gbox2d::PTM_RATIO,
                  at1.y * gbox2d::PTM_RATIO, at2.x * gbox2d::PTM_RATIO, at2.y * gbox2d::PTM_RATIO,
                  match->getSummary().hits[0], match->getSummary().hits[1]);
    return text;
}

MatchFigures playMatch(engine::testing::Harness& harness, const Options& options, long seed, int hero1,
                       int hero2) {
    // What the game reseeds from the clock (the gift box's draw) is this seed's too.
    harness.clock().set(engine::ManualClock::startOfSeed(seed));
    // Seeded first: the game data draws the opponent's equipment as it opens.
    srand48(seed);
    FyPublicData* data = FyPublicData::getInstance();
    data->setCheckedEquip(true, FyEquipTypeHero, hero1);
    data->setCheckedEquip(false, FyEquipTypeHero, hero2);
    resetPeakResidentSet();

    MatchFigures figures;
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    FyGameScene* match = FyGameScene::fromScene(scene);
    if (!match) return figures;
    // The match's end as the program hears it; whatever screens follow are not waited for.
    match->setMatchOverHandler([&figures](const FyMatchSummary& summary) {
        figures.ended = true;
        figures.summary = summary;
    });
    if (!options.idle) {
        if (FyAutoplayBot* bot = FyAutoplayBot::create(match)) match->addChild(bot);
    }
    // Every match comes in the same way, the first too (the run starts on an empty scene).
    engine::Director* director = engine::Director::getInstance();
    director->replaceScene(scene);

    std::array<int, 4> lastScore = scoreOf(match);
    int lastHits = 0;
    long framesSincePoint = 0;
    long framesSinceHit = 0;
    while (!figures.ended && figures.frames < static_cast<unsigned long>(options.matchFrameLimit())) {
        harness.step(1);
        ++figures.frames;
        figures.heapPeak = std::max(figures.heapPeak, heapInUse());
        const std::array<int, 4> score = scoreOf(match);
        const int hits = match->getSummary().hits[0] + match->getSummary().hits[1];
        framesSinceHit = hits != lastHits ? 0 : framesSinceHit + 1;
        lastHits = hits;
        if (score != lastScore) {
            lastScore = score;
            framesSincePoint = 0;
            continue;
        }
        ++framesSincePoint;
        figures.longestWithoutPoint = std::max(figures.longestWithoutPoint, framesSincePoint);
        if (framesSincePoint == options.stallFrames()) ++figures.longRallies;
        const bool idle =
            framesSincePoint >= options.stallFrames() && framesSinceHit >= options.stallFrames();
        if (idle || framesSincePoint >= options.endlessRallyFrames()) {
            if (idle) --figures.longRallies;
            figures.stalled = true;
            figures.stuckState = describe(match);
            figures.summary.points.push_back({score[0], score[1]});
            figures.summary.rounds = {score[2], score[3]};
            return figures;
        }
    }
    // An empty screen takes the match's place, so what stays in use is what outlives it.
    director->replaceScene(engine::Scene::create());
    harness.step(1);
    figures.heapAfter = heapInUse();
    figures.residentPeakKb = statusKb("VmHWM");
    return figures;
}

// --- the run ---------------------------------------------------------------------------------

struct DataFolder {
    std::string root;
    DataFolder() {
        char pattern[] = "/tmp/badminton-soak-XXXXXX";
        if (mkdtemp(pattern)) root = pattern;
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

// The data folder's files as set up, put back before every match: no match sees what an
// earlier one stored (coins, unlocks, the turntable's count), so each plays the same alone.
struct DataSnapshot {
    std::vector<std::pair<fs::path, std::string>> files;

    void take(const std::string& folder) {
        files.clear();
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (!entry.is_regular_file(error)) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            files.emplace_back(entry.path(), std::move(bytes));
        }
    }
    // The singletons that hold the folder's contents go, and read them again when next used.
    void restore(const std::string& folder) const {
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        AdsManager::releaseInstance();
        AdsManager::setHost(std::make_unique<DesktopHost>());
        engine::UserDefault::destroyInstance();
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) fs::remove_all(entry.path(), error);
        for (const auto& [path, bytes] : files) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
};

void useFolders(const Options& options, const std::string& data) {
    engine::FileUtils::getInstance()->setSearchPaths({options.resources});
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::UserDefault::destroyInstance();
    engine::setLanguageOverride(engine::LanguageType::English);
    FyInterNational::instance()->setFileHead("en_");
    // A fresh folder would open with the tutorial; these are plain matches.
    FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
    FyPrefs::flush();
}

// Every character's atlas in the cache from the start, as after a player has met them all, so
// the heap after the first match already holds whatever any later pairing loads.
void preloadEveryCharacter() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int hero = 0; hero < kCharacters; ++hero) {
        cache->addSpriteFramesWithFile("skillanims/skillanim" + std::to_string(hero) + ".plist");
    }
}

// What the game's singletons hold goes before the process ends, so LeakSanitizer at exit sees
// only what nothing owns.
void releaseEverything() {
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    FyGameWall::releaseUnused();
    FyPublicData::releaseInstance();
    FyAudioManager::releaseInstance();
    AdsManager::releaseInstance();
    engine::UserDefault::destroyInstance();
    engine::clearLanguageOverride();
}

void printMatch(long index, long seed, int hero1, int hero2, const MatchFigures& f) {
    std::printf(
        "match %ld seed %ld heroes %d:%d winner %d rounds %d:%d frames %lu hits %d:%d "
        "longest_without_point_s %.1f long_rallies %d heap_peak_kb %zu heap_after_kb %zu rss_peak_kb %ld\n",
        index + 1, seed, hero1, hero2, f.summary.winner, f.summary.rounds[0], f.summary.rounds[1], f.frames,
        f.summary.hits[0], f.summary.hits[1], static_cast<double>(f.longestWithoutPoint) / kFramesPerSecond,
        f.longRallies, f.heapPeak / 1024, f.heapAfter / 1024, f.residentPeakKb);
    std::fflush(stdout);
}

void printStall(long index, long seed, int hero1, int hero2, const MatchFigures& f, const LogTail& log) {
    const auto& score = f.summary.points.back();
    std::printf(
        "stall: match %ld seed %ld heroes %d:%d made no point for %ld frames (frame %lu, "
        "points %d:%d, rounds %d:%d); its last log lines:\n",
        index + 1, seed, hero1, hero2, f.longestWithoutPoint, f.frames, score[0], score[1],
        f.summary.rounds[0], f.summary.rounds[1]);
    std::printf("  %s\n", f.stuckState.c_str());
    for (const std::string& line : log.lines) std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
}

int runSoak(const Options& options) {
    DataFolder folder;
    if (folder.root.empty()) {
        std::fprintf(stderr, "soak: cannot make a data folder in /tmp\n");
        return 1;
    }
    const std::string data = folder.root + "/data/";
    fs::create_directories(data);
    FyAppIdentity::applyToEngine();
    auto log = std::make_shared<LogTail>();
    engine::setLogSink([log](const std::string& line) { log->add(line); });
    useFolders(options, data);

    const auto wallStart = std::chrono::steady_clock::now();
    int status = 0;
    long played = 0;
    long wins = 0;
    long longRallies = 0;
    long longestWithoutPoint = 0;
    MatchFigures first;
    MatchFigures last;
    {
        std::optional<engine::testing::Harness> harness;
        harness.emplace();
        std::unique_ptr<engine::SdlRenderer> renderer;
        if (options.draw) {
            renderer = engine::SdlRenderer::createOffscreen(1136, 640);
            if (!renderer) {
                std::fprintf(stderr, "soak: no offscreen renderer\n");
                return 1;
            }
            renderer->setDesignSize(engine::Director::getInstance()->getDesignResolutionSize());
        }
        FyAudioManager::getInstance()->setSoundSwitch(false);
        FyAudioManager::getInstance()->setMusicSwitch(false);
        preloadEveryCharacter();
        // The database made and everything set: what every match starts from.
        FyPublicData::getInstance();
        FyPrefs::flush();
        DataSnapshot snapshot;
        snapshot.take(data);

        for (long i = options.start - 1; i < options.start - 1 + options.matches; ++i) {
            const long seed = options.seed + i;
            const int hero2 = static_cast<int>(i % kCharacters);
            const int hero1 = static_cast<int>((i / kCharacters) % kCharacters);
            log->lines.clear();
            snapshot.restore(data);
            // A director of its own, on an empty scene, as every match had: no timer, frame
            // count or clock of an earlier match reaches this one.
            harness.emplace();
            engine::Director::getInstance()->setRenderer(renderer.get());
            engine::Director::getInstance()->runWithScene(engine::Scene::create());
            harness->step(1);
            const MatchFigures figures = playMatch(*harness, options, seed, hero1, hero2);
            if (figures.stalled) {
                printStall(i, seed, hero1, hero2, figures, *log);
                status = 1;
                break;
            }
            if (!figures.ended) {
                std::printf("match %ld seed %ld heroes %d:%d did not end in %lu frames\n", i + 1, seed, hero1,
                            hero2, figures.frames);
                status = 1;
                break;
            }
            printMatch(i, seed, hero1, hero2, figures);
            ++played;
            if (figures.summary.winner == 1) ++wins;
            longRallies += figures.longRallies;
            longestWithoutPoint = std::max(longestWithoutPoint, figures.longestWithoutPoint);
            if (played == 1) first = figures;
            last = figures;
        }
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    releaseEverything();
    engine::setLogSink({});

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const long growthKb =
        played > 0 ? (static_cast<long>(last.heapAfter) - static_cast<long>(first.heapAfter)) / 1024 : 0;
    std::printf(
        "soak: %ld matches played, %ld won by the bot; first match heap_peak_kb %zu heap_after_kb %zu "
        "rss_peak_kb %ld; last match heap_peak_kb %zu heap_after_kb %zu rss_peak_kb %ld; growth %ld KiB; "
        "%ld rallies of %ld s or more without a point, the longest %.1f s; %ld engine asserts; "
        "wall %.1f s, cpu %.1f s\n",
        played, wins, first.heapPeak / 1024, first.heapAfter / 1024, first.residentPeakKb,
        last.heapPeak / 1024, last.heapAfter / 1024, last.residentPeakKb, growthKb, longRallies,
        options.stallSeconds, static_cast<double>(longestWithoutPoint) / kFramesPerSecond, log->asserts, wall,
        cpuSeconds());
    if (growthKb > options.maxGrowthKb) {
        std::printf("soak: the heap between matches grew by %ld KiB (more than %ld)\n", growthKb,
                    options.maxGrowthKb);
        status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (askedForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return runSoak(*options);
}
