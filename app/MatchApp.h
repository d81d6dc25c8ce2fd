#pragma once

#include <functional>
#include <optional>

#include "match/FyBotSkill.h"
#include "shell/AppDelegate.h"

class FyAutoplayBot;
class FyGameScene;
struct FyMatchStatistics;

// What --match plays: the bot or not, the seed for the summary, characters other than the
// saved ones, and where a simulation wants its figures.
struct MatchAppOptions {
    bool autoplay = false;
    bool versus = false;      // side 2 a person (FyVersusSetup); the bot, if any, plays side 1
    bool botOnSide2 = false;  // the bot plays side 2 instead (an online match's joiner)
    bool online = false;      // keeps running when the window is minimised
    long seed = 0;
    int hero = -1;                                 // player 1's character; -1: the saved one
    int opponent = -1;                             // player 2's character; -1: the saved one
    FyMatchStatistics* statistics = nullptr;       // filled while the match runs; not owned
    std::function<void(FyAutoplayBot*)> botReady;  // a recording or replay hooks the bot here
    std::optional<FyBotSkill::Settings> skill;     // the human bot's; none: the perfect bot
    std::function<void(FyGameScene*)> matchMade;   // an online match hooks the match here
};

// Opens a match at once with the saved characters and equipment (--match): for play-testing
// and measuring. Launching is the game's own otherwise. When the match ends it prints its
// one-line JSON summary on standard output and, headless, ends the program.
class MatchApp : public AppDelegate {
public:
    explicit MatchApp(MatchAppOptions options) : m_options(std::move(options)) {}

    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

protected:
    engine::Scene* createFirstScene() override;

private:
    MatchAppOptions m_options;
};
