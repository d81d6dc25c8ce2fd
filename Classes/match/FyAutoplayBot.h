#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "match/FyBotSkill.h"
#include "match/FyBotView.h"
#include "match/FyMatchInput.h"

class FyGameScene;
class FyHeadlessMatch;

// Plays one side, one more input source beside touches, keys and a controller: walks under
// the shuttlecock, jumps for high balls, swings when it comes within reach, serves, and arms
// the super hit when it may. It reads what a player sees (FyBotView: where the shuttlecock and
// the players are) and never moves anything itself. Player 1 it plays by pressing and
// releasing the match's buttons; side 2 (a person's side in a versus match) by writing into
// side 2's input, on the mirrored court. Added to the match layer, it is polled at the match's
// read point while it is on the stage (a screen's, or a headless match's root).
class FyAutoplayBot : public engine::Node, public FyMatchInputSource {
public:
    // On a match screen (made beside the screen's view of it, FyBotScreen.cpp).
    static FyAutoplayBot* create(FyGameScene* match, Side side = Side::Player1);
    // On a match with no screen (FyBotHeadless.cpp); added to its root, it plays player 1.
    static FyAutoplayBot* create(FyHeadlessMatch* match, Side side = Side::Player1);
    static FyAutoplayBot* create(std::unique_ptr<FyBotView> view, Side side);
    bool initBot(std::unique_ptr<FyBotView> view, Side side);
    Side side() const { return m_side; }

    void onEnter() override;
    void onExit() override;
    // Decides, or plays the script's presses: player 1's through the match's door, side 2's
    // into `input` (side 2's).
    void writeInput(FyMatchInput& input) override;

    // Hears every press (true) and release (false) the bot makes: a recording keeps them.
    using PressListener = std::function<void(FyMatchControl, bool)>;
    void setPressListener(PressListener listener) { m_pressListener = std::move(listener); }
    // While set, the bot's presses and releases go here instead of through the match's door:
    // its decisions played on the keys, as a person at the keyboard would. True when taken.
    using PressRoute = std::function<bool(FyMatchControl, bool)>;
    void setPressRoute(PressRoute route) { m_pressRoute = std::move(route); }
    // While set, the bot does not decide: each frame it makes just the presses this hands it,
    // at the moment of the frame it would have made its own (a replay).
    using Script = std::function<std::vector<std::pair<FyMatchControl, bool>>()>;
    void setScript(Script script) { m_script = std::move(script); }
    const char* typeName() const override { return "FyAutoplayBot"; }
    // A person's skill between the bot and the match (FyBotSkill); none: the perfect bot.
    void setSkill(std::unique_ptr<FyBotSkill> skill) { m_pSkill = std::move(skill); }
    const FyBotSkill* getSkill() const { return m_pSkill.get(); }

    // Frames the bot waits with the shuttlecock in hand before serving.
    static constexpr int kServeDelay = 30;
    // Frames it looks at a dialog or a tutorial step before it presses on.
    static constexpr int kDialogDelay = 45;

    // Set by the program for --autoplay in the whole game: every match the loaders open gets
    // a bot, and the bot follows the end screens into the next match.
    static void setPlaysEveryMatch(bool plays);
    // Told of every bot made, wherever the game makes it: a recording or a replay hooks it.
    static void setCreatedHook(std::function<void(FyAutoplayBot*)> hook) { s_createdHook = std::move(hook); }
    static bool playsEveryMatch() { return s_bPlaysEveryMatch; }

protected:
    FyAutoplayBot() = default;

private:
    bool press(FyMatchControl control);
    void release(FyMatchControl control);
    void decide();
    void tap(FyMatchControl control);
    void releaseTaps();
    void walkTowards(float targetX, float playerX);
    // -1 away from the net, 0 none, +1 towards it (for player 1: left, none, right).
    void hold(int direction);
    FyMatchControl directionControl(int direction) const;
    // Court x as the side sees it: player 1's as it is, side 2's mirrored about the net.
    float seenX(float x) const { return m_side == Side::Player1 ? x : courtWidth() - x; }
    static float courtWidth();
    // Player 1's door or side 2's input, without the listener and the route.
    bool pressDoor(FyMatchControl control);
    void releaseDoor(FyMatchControl control);
    float predictedReachX(float playerY) const;
    // The shuttlecock as the bot knows it: exactly, or as its skill lets it see.
    FyBotSkill::BallView ballView() const;
    // What the match has raised over itself; true while the rally must wait for it.
    bool handleDialogs();
    bool waitedFor(int* counter);
    void playTutorialStep();
    void playRally();

    static bool s_bPlaysEveryMatch;
    static std::function<void(FyAutoplayBot*)> s_createdHook;

    std::unique_ptr<FyBotView> m_pView;
    Side m_side = Side::Player1;
    FyMatchInput* m_pWriting = nullptr;  // side 2's input while the match polls the bot
    int m_nHeldDirection = 0;
    int m_nServeWait = 0;
    int m_nDialogWait = 0;
    int m_nStepWait = 0;
    bool m_bLeftMatch = false;
    bool m_bTapped[kMatchControlCount] = {false, false, false, false, false, false, false};
    int m_nTapFrames[kMatchControlCount] = {0, 0, 0, 0, 0, 0, 0};
    std::unique_ptr<FyBotSkill> m_pSkill;
    PressListener m_pressListener;
    PressRoute m_pressRoute;
    Script m_script;
};
