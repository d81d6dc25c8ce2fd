#pragma once

#include "match/FyGameButtonPadDelegate.h"
#include "match/FyInputRouter.h"
#include "match/FyMatchInput.h"

class FyGameScene;
namespace engine {
class MenuItem;
class Node;
}  // namespace engine

// Side 2 played by a second person on this machine. Every key and controller button goes
// through the input router: player 1's to the match's usual door (the pad's rules hold for it),
// player 2's into side 2's input, which the match hands here at its read point. Player 2 then
// walks, jumps, swings, serves and arms its super hit by its own controls, under the court's
// rules for its side; the computer's choices (where to walk, when to swing, whether to return,
// whether it may jump, when to serve) are not made for it.
class FyVersusPlayer2 : public FyRoutedInputSink, public FyGameButtonPadDelegate {
public:
    explicit FyVersusPlayer2(FyGameScene* match);
    ~FyVersusPlayer2() override;

    // Heard on the director's keypad dispatcher while the match is on stage.
    void start();
    void stop();

    void routedControl(int side, FyMatchControl control, bool pressed) override;

    // Side 2's presses and releases since the last read, in order.
    void applyInput(FyMatchInput& input);
    // Every frame, as player 1's walking: the held direction, mirrored by a reversal skill.
    void updateMove(float dt);

    // The end of the match: no pay, no records but the versus one, the versus result.
    void endMatch(bool player1Won, int z);

    FyInputRouter& router() { return m_router; }

    // The banner of a point: which player scored, in the language of the screen.
    static const char* pointBanner(bool player1Scored);

    // On a touch screen each side's buttons on its own half: player 2's mirrored into the right
    // half of player 1's pad (so both are on and off, shown and hidden together), and its own
    // skill button. Once, after the match built its pad.
    void addTouchPad();
    engine::MenuItem* getSkillButton() const { return m_pSkillButton; }
    // Online: the side the other program plays shows no buttons here and takes no touch (its
    // input comes from there); this program's player touches only its own side's. Before or
    // after addTouchPad.
    void setRemoteSide(Side side);
    engine::Node* getJumpButton() const { return m_pJumpButton; }
    // Player 2's buttons, heard from the pad.
    void onPressedLR(ButtonType type) override;
    void onReleasedLR(ButtonType type) override;
    void onPressedAB(ButtonType type) override;
    void onReleasedAB(ButtonType type) override;

private:
    void armSuperHit();
    bool canArmSuperHit() const;
    void showButtons();

    FyGameScene* m_pMatch;  // owns this
    FyInputRouter m_router;
    bool m_bStarted = false;
    int m_nMoveDir = 0;  // -1 left, +1 right, 0 standing
    // In the match's control layer, which outlives this.
    engine::Node* m_pJumpButton = nullptr;
    engine::MenuItem* m_pSkillButton = nullptr;
    engine::Node* m_pSkillMenu = nullptr;
    int m_nRemoteSide = -1;
    void applyRemoteSide();
};
