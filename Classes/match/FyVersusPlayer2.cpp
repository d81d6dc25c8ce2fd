// Side 2 played by a person: its controls through the input router, its walking, jumping,
// swinging, serving and super hit by its own presses, and the versus match's end.
#include "match/FyVersusPlayer2.h"

#include "FyGameUtils.h"
#include "data/FyControlBindings.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameButtonPadLayout.h"
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/FyVersusResultLayer.h"
#include "match/actors/FyGamePlayer.h"

FyVersusPlayer2::FyVersusPlayer2(FyGameScene* match)
    : m_pMatch(match), m_router(FyControlBindings::getInstance(), this) {}

FyVersusPlayer2::~FyVersusPlayer2() {
    stop();
}

void FyVersusPlayer2::start() {
    if (m_bStarted) return;
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    if (!keys) return;
    keys->addDelegate(&m_router);
    m_bStarted = true;
}

void FyVersusPlayer2::stop() {
    if (!m_bStarted) return;
    if (engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher())
        keys->removeDelegate(&m_router);
    m_bStarted = false;
}

void FyVersusPlayer2::routedControl(int side, FyMatchControl control, bool pressed) {
    if (side == 0) {
        // Player 1's keys held as against the computer: each acts once the pad's rules allow it.
        pressed ? m_pMatch->pressHeldControl(control) : m_pMatch->releaseHeldControl(control);
        return;
    }
    if (control == FyMatchControl::Pause || control == FyMatchControl::Back) {
        // One pause menu for both players.
        pressed ? m_pMatch->pressControl(control) : m_pMatch->releaseControl(control);
        return;
    }
    FyMatchInput& input = m_pMatch->getInput(Side::Player2);
    pressed ? input.press(control) : input.release(control);
}

namespace {
FyMatchControl controlOf(ButtonType type) {
    switch (type) {
        case BTN_LEFT:
            return FyMatchControl::Left;
        case BTN_RIGHT:
            return FyMatchControl::Right;
        case BTN_A:
            return FyMatchControl::Jump;
        default:
            return FyMatchControl::Swing;
    }
}

bool chinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}
}  // namespace

const char* FyVersusPlayer2::pointBanner(bool player1Scored) {
    if (player1Scored) return chinese() ? "win1p_cn.png" : "win1p.png";
    return chinese() ? "win2p_cn.png" : "win2p.png";
}

void FyVersusPlayer2::addTouchPad() {
    FyGameButtonPad* pad = m_pMatch->getButtonPad();
    if (!pad) return;
    const float width = engine::Director::getInstance()->getWinSize().width;
    using Layout = FyGameButtonPadLayout;
    FyGameButton* left = Layout::createButton(BTN_LEFT, Layout::Area::RightHalf, width);
    FyGameButton* right = Layout::createButton(BTN_RIGHT, Layout::Area::RightHalf, width);
    FyGameButton* jump = Layout::createButton(BTN_A, Layout::Area::RightHalf, width);
    FyGameButton* hit = Layout::createButton(BTN_B, Layout::Area::RightHalf, width);
    pad->addSecondSide({left, right, jump, hit}, this);
    m_pJumpButton = jump;

    // Its skill button as player 1's, at its own edge; a menu of its own, so that both
    // players can press theirs at once.
    engine::Layer* controls = m_pMatch->getControlLayer();
    if (!controls) return;
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(engine::Vec2(0.0f, 0.0f));
    menu->setKeyboardFocusable(false);
    m_pSkillButton = Layout::createSkillButton(Layout::Area::RightHalf, width, menu);
    // A tap is its skill control pressed and let go, read with its keys at the read point.
    if (m_pSkillButton) {
        m_pSkillButton->setCallback([this](engine::Ref*) {
            routedControl(1, FyMatchControl::Skill, true);
            routedControl(1, FyMatchControl::Skill, false);
        });
    }
    controls->addChild(menu, 1002);
    m_pSkillMenu = menu;
    applyRemoteSide();
}

void FyVersusPlayer2::setRemoteSide(Side side) {
    m_nRemoteSide = sideIndex(side);
    applyRemoteSide();
}

void FyVersusPlayer2::applyRemoteSide() {
    if (m_nRemoteSide < 0) return;
    if (FyGameButtonPad* pad = m_pMatch->getButtonPad()) pad->setRemoteSide(m_nRemoteSide);
    // Player 2's skill is its input's alone, so its button can go; player 1's is pressed by the
    // rules when its input asks, so it stays where it is, not drawn.
    if (m_nRemoteSide == 1 && m_pSkillMenu) m_pSkillMenu->setVisible(false);
    if (m_nRemoteSide == 0) {
        if (auto* skill = dynamic_cast<engine::MenuItemSprite*>(m_pMatch->getSkillButton()))
            skill->setOpacity(0);
    }
}

void FyVersusPlayer2::onPressedLR(ButtonType type) {
    routedControl(1, controlOf(type), true);
}
void FyVersusPlayer2::onReleasedLR(ButtonType type) {
    routedControl(1, controlOf(type), false);
}
void FyVersusPlayer2::onPressedAB(ButtonType type) {
    routedControl(1, controlOf(type), true);
}
void FyVersusPlayer2::onReleasedAB(ButtonType type) {
    routedControl(1, controlOf(type), false);
}

void FyVersusPlayer2::applyInput(FyMatchInput& input) {
    showButtons();
    FyGamePlayer* player = m_pMatch->getPlayer2();
    // While a dialog or the round's banner holds the match, side 2 is as still as player 1,
    // whose pad is off then.
    FyGameButtonPad* pad = m_pMatch->getButtonPad();
    const bool playing = player && pad && pad->getEnabled() && !m_pMatch->isMatchOver();
    for (int i = 0; i < input.edgeCount(); ++i) {
        const FyMatchInput::Edge& edge = input.edge(i);
        if (!edge.pressed || !playing) continue;
        switch (edge.control) {
            case FyMatchControl::Jump:
                // As player 1: no jump with the shuttlecock in hand.
                if (m_pMatch->getBallStatus() == FyBallInPlay) player->jump();
                break;
            case FyMatchControl::Swing:
                // Also its serve, when it holds the shuttlecock.
                m_pMatch->swing(false);
                break;
            case FyMatchControl::Skill:
                armSuperHit();
                break;
            default:
                break;
        }
    }
    input.clearEdges();
    m_nMoveDir = playing ? input.heldDirection() : 0;
}

void FyVersusPlayer2::armSuperHit() {
    // As player 1's skill button: there only while the meter is full and not yet armed.
    if (!canArmSuperHit()) return;
    m_pMatch->getModel()->armSuperHit(Side::Player2);
    if (m_pSkillButton) m_pSkillButton->setVisible(false);
}

// Player 2's buttons follow what its controls can do now: its jump only with the shuttlecock
// in play, its skill button only while the skill control would arm the super hit.
void FyVersusPlayer2::showButtons() {
    if (m_pJumpButton) m_pJumpButton->setVisible(m_pMatch->getBallStatus() == FyBallInPlay);
    if (m_pSkillButton) m_pSkillButton->setVisible(canArmSuperHit());
}

bool FyVersusPlayer2::canArmSuperHit() const {
    return m_pMatch->getModel() && m_pMatch->getModel()->mayArmSuperHit(Side::Player2);
}

void FyVersusPlayer2::updateMove(float dt) {
    showButtons();
    FyGamePlayer* player = m_pMatch->getPlayer2();
    if (!player) return;
    // Still while its super hit is launched, as player 1.
    if (!player->m_bUpdatePhysics) return;
    const bool reversed = player->getHandReverse();
    if (m_nMoveDir < 0) {
        reversed ? player->moveRight(dt, 0.0f, false) : player->moveLeft(dt, 0.0f, false);
    } else if (m_nMoveDir > 0) {
        reversed ? player->moveLeft(dt, 0.0f, false) : player->moveRight(dt, 0.0f, false);
    } else if (!player->m_bSwinging) {
        player->setType(PlayerStand);
    }
}

void FyVersusPlayer2::endMatch(bool player1Won, int z) {
    FyVersusResultLayer* layer = FyVersusResultLayer::endMatch(m_pMatch, player1Won ? 0 : 1, z);
    if (!layer) return;
    FyGameScene* match = m_pMatch;
    // The same two people again, as the pause menu's replay.
    layer->setRematchHandler(
        [match] { match->scheduleOnce(schedule_selector(FyGameScene::gotoLoadingScene), 0.0f); });
}
