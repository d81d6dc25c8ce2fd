/*
 * Plays the bot matches of a plan and turns their figures into one report. The matches run either
 * in this process, one after another, or in children of this same program, one per batch, whose
 * JSON files are collected. Both ways fill one list of JSON strings in plan order, where an empty
 * string stands for a match without figures; the report groups that list by bot and opponent. A
 * match replaces process-wide state (the writable folder, the random seed, the director's clock,
 * the game singletons), so two can't run at once in one process.
 */
#include "Simulation.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "FyAudioManager.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/FyHeadlessMatch.h"
#include "match/FyMatchStatistics.h"
#include "match/FyMatchWatcher.h"
#include "shell/AdsManager.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopHost.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Returns the new folder's path, or an empty string on failure, which both callers test. mkdtemp
// writes the unique name over the six X's in place, so it needs a writable buffer with its own
// terminating zero.
std::string makeTempFolder(const char* what) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string("badminton-") + what + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    return buffer.data();
}

// The data folder's files, not its subfolders: what a match starts from.
bool copyDataFolder(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::is_directory(from, error)) return true;  // fresh
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!entry.is_regular_file(error)) continue;
        fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                      fs::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    // A folder that can't be opened sets the error and gives an iterator already at its end, so
    // the loop is skipped and the failure shows here.
    return !error;
}

// The link names the running executable whatever the current folder or argv[0], so the children
// are the same program. Empty when it can't be read.
std::string selfProgram() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

// A file that can't be opened gives an empty string; the JSON parser rejects that, so a child that
// wrote no report needs no check of its own.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A running batch: its place in the job list, and the file its process was told to write.
struct Child {
    size_t index = 0;
    std::string report;
};

// One simulated match with no screen: the bot on player 1 of a FyHeadlessMatch against the
// opponent's rules, watched for the figures, to its end (or the frame limit). Nothing is drawn;
// the director only steps the frames.
class HeadlessMatchApp : public AppDelegate {
public:
    // The statistics are not owned and must outlive this object; playHere keeps them on its stack,
    // declared before it. Without a skill the bot plays as it is.
    HeadlessMatchApp(FyMatchStatistics* statistics, std::optional<FyBotSkill::Settings> skill)
        : m_pStatistics(statistics), m_skill(std::move(skill)) {}
    ~HeadlessMatchApp() override { m_pMatch.reset(); }

    // After every frame: the match's end is taken as the screen's handler takes it (its line
    // printed, the program ended); the match goes before the director does.
    void afterFrame() {
        if (!m_pMatch) return;
        if (m_pMatch->isOver()) {
            // A copy, because the seed is added to it and the match it came from is released a few
            // lines down.
            FyMatchSummary line = m_pMatch->summary();
            line.seed = m_pStatistics->seed;
            // Set only when the match reached its own end; a match cut off at the frame limit
            // leaves it alone.
            m_pStatistics->finished = true;
            m_pStatistics->result = line;
            std::printf("%s\n", line.toJson().c_str());
            std::fflush(stdout);
            m_pMatch.reset();
            // Without this the application would go on stepping frames, with no match, up to its
            // frame limit.
            if (engine::Application* application = engine::Application::getInstance()) application->quit();
        } else if (++m_nFrames >= Simulation::kMaxFrames) {
            // No quit is needed here: playHere gives the application the same limit, so its run
            // ends too.
            m_pMatch.reset();
        }
    }

protected:
    bool launch() override {
        FyPublicData* data = FyPublicData::getInstance();
        // The first argument picks the side: true for the bot's player, false for the opponent.
        data->setCheckedEquip(true, FyEquipTypeHero, m_pStatistics->hero);
        data->setCheckedEquip(false, FyEquipTypeHero, m_pStatistics->opponent);
        // A fresh copy's first match would be the tutorial; a simulation measures real ones.
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyGameScene::preloadResources();
        m_pMatch = std::make_unique<FyHeadlessMatch>();
        // The watcher first: its look at each frame comes before the match's read point, as
        // on the screen, where it is made before the screen enters.
        FyMatchWatcher* watcher =
            FyMatchWatcher::create(&m_pMatch->model(), &m_pMatch->summary(), m_pStatistics);
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        // The match starts only once the watcher exists. On failure the match is dropped at once,
        // so afterFrame finds none and does nothing.
        if (!watcher || !m_pMatch->start(nullptr, win.width, win.height)) {
            std::fprintf(stderr, "simulate: the match can't be set up\n");
            m_pMatch.reset();
            return false;
        }
        FyAutoplayBot* bot = FyAutoplayBot::create(m_pMatch.get());
        if (!bot) {
            m_pMatch.reset();
            return false;
        }
        if (m_skill) bot->setSkill(std::make_unique<FyBotSkill>(*m_skill));
        m_pMatch->root()->addChild(bot);
        m_pMatch->root()->addChild(watcher);
        return true;
    }

private:
    FyMatchStatistics* m_pStatistics;
    std::optional<FyBotSkill::Settings> m_skill;
    std::unique_ptr<FyHeadlessMatch> m_pMatch;
    unsigned long m_nFrames = 0;
};

}  // namespace

void Simulation::wilson95(int wins, int matches, double* low, double* high) {
    // With no matches nothing is known, so the interval is the whole range from 0 to 1; this also
    // keeps n from being a zero divisor.
    if (matches <= 0) {
        *low = 0.0;
        *high = 1.0;
        return;
    }
    const double z = 1.959963984540054;
    const double n = matches;
    const double p = wins / n;
    const double denominator = 1.0 + z * z / n;
    // The centre is drawn from the plain rate towards one half, the more so the fewer the matches.
    // For 8 wins in 10 the rate is 0.8, the centre about 0.717 and the half width about 0.227, so
    // the interval runs from about 0.490 to 0.943. The limits at 0 and 1 catch rounding when all
    // matches are lost or won.
    const double centre = (p + z * z / (2.0 * n)) / denominator;
    const double half = z * std::sqrt(p * (1.0 - p) / n + z * z / (4.0 * n * n)) / denominator;
    *low = std::max(0.0, centre - half);
    *high = std::min(1.0, centre + half);
}

// The skill's seed is the match's own, so repeating a match repeats the bot's settings as well. At
// most one part is switched off; a name not listed here leaves the skill whole.
FyBotSkill::Settings SimulationPlan::humanSkill(long seed) const {
    FyBotSkill::Settings skill;
    skill.reactionMs = reactionMs;
    skill.seed = static_cast<uint64_t>(seed);
    if (without == "reaction") skill.delay = false;
    if (without == "noise") skill.noise = false;
    if (without == "hold") skill.hold = false;
    if (without == "reversal") skill.reversal = false;
    return skill;
}

double Simulation::stepPValue(int a, int m, int b, int n) {
    if (m <= 0 || n <= 0) return 1.0;
    const double p1 = static_cast<double>(a) / m;
    const double p2 = static_cast<double>(b) / n;
    const double pooled = static_cast<double>(a + b) / (m + n);
    const double spread = std::sqrt(pooled * (1.0 - pooled) * (1.0 / m + 1.0 / n));
    // The spread is zero when the bot won all matches against both opponents or lost all of them.
    // There is no difference to test then, and dividing would fail.
    if (spread <= 0.0) return 1.0;
    const double z = (p1 - p2) / spread;
    // The upper tail of the normal distribution: small when the bot's win rate fell clearly. From
    // 8 of 10 to 4 of 10 the pooled rate is 0.6, the spread about 0.219 and z about 1.83, which
    // gives about 0.034.
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}

std::string Simulation::playHere(const std::string& bot, int opponent, long seed) {
    const std::string folder = makeTempFolder("match");
    if (folder.empty() || !copyDataFolder(m_plan.dataFolder, folder)) {
        std::fprintf(stderr, "simulate: can't make a clean copy of the data folder %s\n",
                     m_plan.dataFolder.c_str());
        return "";
    }
    // Set before the application starts, so that what the match saves goes to the copy and not to
    // the plan's data folder.
    engine::FileUtils::getInstance()->setWritablePath(folder + "/");
    // The game lets its host go with each match; every match gets its own.
    AdsManager::setHost(std::make_unique<DesktopHost>());
    srand48(seed);
    // The clock starts where the seed says (all on the same day, so rewards by date do not
    // differ): what the game reseeds from the clock, the gift box's draw, is this match's own.
    engine::ManualClock clock(engine::ManualClock::startOfSeed(seed));
    engine::Director::getInstance()->setClock(&clock);

    FyMatchStatistics statistics;
    statistics.bot = bot;
    statistics.seed = seed;
    statistics.hero = m_plan.hero;
    statistics.opponent = opponent;
    std::optional<FyBotSkill::Settings> skill;
    // Any other bot name leaves the skill empty, and launch then gives the bot no skill object.
    if (bot == "human") skill = m_plan.humanSkill(seed);
    HeadlessMatchApp match(&statistics, skill);
    engine::ApplicationConfig config;
    config.headless = true;
    config.maxFrames = kMaxFrames;
    // Game time moves a sixtieth of a second per frame, however fast the frames are computed, so a
    // match doesn't depend on the machine's speed. Both callbacks hold references to locals, which
    // the application must not outlive; the block below ends it in time.
    config.beforeFrame = [&clock] { clock.advance(1.0 / 60.0); };
    config.afterFrame = [&match] { match.afterFrame(); };
    int code = 0;
    {
        engine::Application application(match, config);
        code = application.run();
    }
    // The director holds a pointer to the local clock, so it must let go of it before this method
    // returns.
    engine::Director::getInstance()->setClock(nullptr);
    // The next match opens its own copy afresh: nothing of this one's data stays in memory.
    engine::UserDefault::saveIfChanged();
    engine::UserDefault::destroyInstance();
    FyPublicData::releaseInstance();
    FyAudioManager::releaseInstance();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    // A failed run gives no figures, even when some were gathered; the empty string tells
    // playAllHere so.
    if (code != 0) return "";
    return statistics.toJson();
}

// A failed match doesn't stop the rest: its empty string is kept in its place and only the result
// turns false.
bool Simulation::playAllHere(std::vector<std::string>* matches) {
    bool ok = true;
    for (const std::string& bot : m_plan.bots) {
        for (int opponent : m_plan.opponents) {
            for (unsigned long i = 0; i < m_plan.matchesPerOpponent; ++i) {
                // The seeds begin again at firstSeed for every bot and opponent, so all pairs are
                // measured on the same set of seeds.
                matches->push_back(playHere(bot, opponent, m_plan.firstSeed + static_cast<long>(i)));
                if (matches->back().empty()) ok = false;
            }
        }
    }
    return ok;
}

// Keeps up to `parallel` children running: it fills the free places, waits for one child to end,
// files its matches and goes round again. Children may end in any order; each job's `first` puts
// its matches back in plan order.
bool Simulation::playInChildren(std::vector<std::string>* matches) {
    const std::string program = selfProgram();
    const std::string folder = makeTempFolder("simulate");
    if (program.empty() || folder.empty()) {
        std::fprintf(stderr, "simulate: can't start the match processes\n");
        return false;
    }
    struct Job {
        std::string bot;
        int opponent;
        long seed;
        unsigned long count;
        size_t first;  // its first match's place in the plan
    };
    std::vector<Job> jobs;
    size_t total = 0;
    for (const std::string& bot : m_plan.bots) {
        for (int opponent : m_plan.opponents) {
            // With 25 matches per opponent and first seed 1, an opponent gets batches of 10, 10
            // and 5 with seeds from 1, 11 and 21. Their first places are 0, 10 and 20, and the
            // next opponent's begin at 25.
            for (unsigned long i = 0; i < m_plan.matchesPerOpponent; i += kBatch) {
                const unsigned long count = std::min(kBatch, m_plan.matchesPerOpponent - i);
                jobs.push_back({bot, opponent, m_plan.firstSeed + static_cast<long>(i), count, total});
                total += count;
            }
        }
    }
    // Every place exists before a child ends, so results can be stored in any order; those never
    // filled stay empty, and writeReport skips them.
    matches->assign(total, "");
    size_t matchesDone = 0;
    // The core count may be reported as 0 when it is unknown; at least one child must be allowed,
    // or the loop would never start any.
    unsigned parallel = m_plan.jobs ? m_plan.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::map<pid_t, Child> running;
    size_t next = 0;
    size_t done = 0;
    bool ok = true;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // A child prints a line for each match and its own messages; they would break up the progress
    // line here. Its figures come back through the report file alone.
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    while (done < jobs.size()) {
        while (next < jobs.size() && running.size() < parallel) {
            const Job& job = jobs[next];
            // The job's number is in the file name, so children running at once never write to the
            // same file.
            Child child{next, folder + "/match" + std::to_string(next) + ".json"};
            // The child's plan is one bot, one opponent and this batch's seeds. With one job it
            // plays them itself instead of starting children again.
            std::vector<std::string> args = {program,
                                             "--simulate",
                                             std::to_string(job.count),
                                             "--jobs",
                                             "1",
                                             "--opponent",
                                             std::to_string(job.opponent),
                                             "--hero",
                                             std::to_string(m_plan.hero),
                                             "--seed",
                                             std::to_string(job.seed),
                                             "--report",
                                             child.report,
                                             "--bot",
                                             job.bot};
            if (job.bot == "human") {
                args.push_back("--bot-reaction");
                args.push_back(std::to_string(m_plan.reactionMs));
                if (!m_plan.without.empty()) {
                    args.push_back("--without");
                    args.push_back(m_plan.without);
                }
            }
            if (!m_plan.dataFolder.empty()) {
                args.push_back("--data-dir");
                args.push_back(m_plan.dataFolder);
            }
            args.insert(args.end(), m_plan.passOn.begin(), m_plan.passOn.end());
            std::vector<char*> argv;
            // These pointers lead into the strings of `args`, so the list must be complete before
            // this and stay unchanged until the child is started.
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
                std::fprintf(stderr, "\nsimulate: can't start a match process\n");
                ok = false;
                // A batch that couldn't start counts as done, otherwise the outer loop would wait
                // for it for ever. It is not tried again.
                ++done;
            } else {
                running[pid] = child;
            }
            ++next;
        }
        // Nothing runs when every start just failed; waiting for a child would then be pointless.
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        auto found = running.find(pid);
        if (found == running.end()) continue;
        // Copied, because erasing the entry destroys the original.
        const Child child = found->second;
        running.erase(found);
        ++done;
        const Job& job = jobs[child.index];
        matchesDone += job.count;
        // The false turns exceptions off: a missing or broken report gives a discarded value,
        // which is tested below.
        const ordered_json report = ordered_json::parse(readFile(child.report), nullptr, false);
        // A child that was ended by a signal has no exit code, so that is tested first.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(
                stderr, "\nsimulate: a match of seeds %ld to %ld against opponent %d (%s bot) failed\n",
                job.seed, job.seed + static_cast<long>(job.count) - 1, job.opponent, job.bot.c_str());
            ok = false;
        }
        // What a batch played is kept, also when one of its matches failed.
        if (!report.is_discarded() && report.contains("matches")) {
            // The second limit keeps a report with too many entries from writing into the next
            // batch's places.
            for (size_t k = 0; k < report["matches"].size() && k < job.count; ++k) {
                (*matches)[job.first + k] = report["matches"][k].dump();
            }
        } else {
            // A child without a usable report counts as a failure, even when its exit code was 0.
            ok = false;
        }
        // One line rewritten on a terminal; in a log, a line at every tenth.
        if (isatty(STDERR_FILENO)) {
            std::fprintf(stderr, "\rsimulate: %zu of %zu matches played", matchesDone, total);
        } else if ((matchesDone - job.count) * 10 / total != matchesDone * 10 / total) {
            std::fprintf(stderr, "simulate: %zu of %zu matches played\n", matchesDone, total);
        }
        std::fflush(stderr);
    }
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
    posix_spawn_file_actions_destroy(&quiet);
    std::error_code ignored;
    // Removed only after the loop, when no child is left that could still write its report there.
    fs::remove_all(folder, ignored);
    return ok;
}

// Works out one row per bot and opponent and one ladder step between neighbouring opponents.
// Without a report path it writes nothing and still succeeds.
bool Simulation::writeReport(const std::vector<std::string>& matches) {
    ordered_json report;
    report["hero"] = m_plan.hero;
    report["firstSeed"] = m_plan.firstSeed;
    report["matchesPerOpponent"] = m_plan.matchesPerOpponent;
    report["bots"] = m_plan.bots;
    report["humanReactionMs"] = m_plan.reactionMs;
    report["humanWithout"] = m_plan.without;
    ordered_json perMatch = ordered_json::array();
    std::map<std::pair<std::string, int>, std::vector<ordered_json>> byOpponent;
    for (const std::string& text : matches) {
        ordered_json match = ordered_json::parse(text, nullptr, false);
        // An empty string is not valid JSON, so matches without figures drop out here and are in
        // none of the counts below.
        if (match.is_discarded()) continue;
        byOpponent[{match["bot"].get<std::string>(), match["opponent"].get<int>()}].push_back(match);
        perMatch.push_back(match);
    }
    ordered_json opponents = ordered_json::array();
    ordered_json ladder = ordered_json::array();
    for (const std::string& bot : m_plan.bots) {
        // -1 means no opponent came before. It is set again for each bot, so a ladder step never
        // compares two bots.
        int lastWins = -1;
        int lastMatches = 0;
        int lastOpponent = -1;
        for (int opponent : m_plan.opponents) {
            // A pair with no matches gets an empty list here, so its row still appears, with 0
            // matches and an interval from 0 to 1.
            const std::vector<ordered_json>& played = byOpponent[{bot, opponent}];
            int wins = 0;
            int unfinished = 0;
            int stalls = 0;
            long shots = 0;
            long inBounds = 0;
            long out[2] = {0, 0};
            long sideShots[2] = {0, 0};
            long rallies = 0;
            long ordinaryShots = 0;
            long ordinaryReturned = 0;
            double frames = 0.0;
            for (const ordered_json& match : played) {
                // The bot is player 1, so winner 1 is a win for it.
                if (match["winner"].get<int>() == 1) ++wins;
                if (!match["finished"].get<bool>()) ++unfinished;
                stalls += match["stalls"].get<int>();
                const long matchShots = match["shots"][0].get<long>() + match["shots"][1].get<long>();
                shots += matchShots;
                inBounds += match["shotsInBounds"].get<long>();
                for (int side = 0; side < 2; ++side) {
                    out[side] += match["shotsOut"][side].get<long>();
                    sideShots[side] += match["shots"][side].get<long>();
                }
                rallies += match["rallies"].get<long>();
                ordinaryShots += match["opponentOrdinaryShots"].get<long>();
                ordinaryReturned += match["ordinaryReturned"].get<long>();
                frames += match["frames"].get<double>();
            }
            const int n = static_cast<int>(played.size());
            double low = 0.0;
            double high = 1.0;
            wilson95(wins, n, &low, &high);
            ordered_json row;
            row["bot"] = bot;
            row["opponent"] = opponent;
            row["matches"] = n;
            row["botWins"] = wins;
            row["winRate"] = n ? static_cast<double>(wins) / n : 0.0;
            row["winRate95"] = {low, high};
            // Shots of both sides per rally. Each ratio here has a fixed value for a zero divisor,
            // as JSON has no way to write a NaN.
            row["meanRallyShots"] = rallies ? static_cast<double>(shots) / static_cast<double>(rallies) : 0.0;
            row["inBoundsShare"] = shots ? static_cast<double>(inBounds) / static_cast<double>(shots) : 1.0;
            // Which side's shots touch the side walls: the bot's, then the opponent's.
            row["outShare"] = {
                sideShots[0] ? static_cast<double>(out[0]) / static_cast<double>(sideShots[0]) : 0.0,
                sideShots[1] ? static_cast<double>(out[1]) / static_cast<double>(sideShots[1]) : 0.0};
            // How often the bot returns a shot of the opponent that carries no skill.
            row["ordinaryReturnRate"] =
                ordinaryShots ? static_cast<double>(ordinaryReturned) / static_cast<double>(ordinaryShots)
                              : 0.0;
            row["stalls"] = stalls;
            row["unfinished"] = unfinished;
            // Frames become seconds at 60 a second: 7200 frames over 2 matches are 60 seconds
            // each.
            row["meanMatchSeconds"] = n ? frames / n / 60.0 : 0.0;
            opponents.push_back(row);
            // Does this opponent beat the bot more often than the one before it?
            if (lastWins >= 0) {
                const double p = stepPValue(lastWins, lastMatches, wins, n);
                // The same test with the two opponents swapped: small when the bot wins clearly
                // more often against the later one.
                const double reversedP = stepPValue(wins, n, lastWins, lastMatches);
                ordered_json step;
                step["bot"] = bot;
                step["from"] = lastOpponent;
                step["to"] = opponent;
                step["winRates"] = {lastMatches ? static_cast<double>(lastWins) / lastMatches : 0.0,
                                    n ? static_cast<double>(wins) / n : 0.0};
                step["pHarder"] = p;
                // Falling from 8 to 4 wins of 10 gives about 0.034 and so "harder"; rising from 4
                // to 8 gives "reversed". Equal rates, or an opponent without matches, give "flat".
                step["verdict"] = p < 0.05 ? "harder" : reversedP < 0.05 ? "reversed" : "flat";
                ladder.push_back(step);
            }
            lastWins = wins;
            lastMatches = n;
            lastOpponent = opponent;
        }
    }
    report["opponents"] = opponents;
    report["ladder"] = ladder;
    report["matches"] = perMatch;
    if (m_plan.report.empty()) return true;
    std::ofstream out(m_plan.report, std::ios::binary | std::ios::trunc);
    out << report.dump(1) << "\n";
    // Closed before the test, because buffered text may fail to reach the disk only now; the
    // stream's state then covers opening, writing and closing.
    out.close();
    if (!out) {
        std::fprintf(stderr, "simulate: can't write the report %s\n", m_plan.report.c_str());
        return false;
    }
    return true;
}

int Simulation::run() {
    std::vector<std::string> matches;
    bool ok = true;
    if (m_plan.jobs == 1) {
        ok = playAllHere(&matches);
    } else {
        ok = playInChildren(&matches);
    }
    // The report is written even when matches failed, so the figures of the others are kept; the
    // exit code still tells of the failure.
    if (!writeReport(matches)) ok = false;
    return ok ? 0 : 1;
}
