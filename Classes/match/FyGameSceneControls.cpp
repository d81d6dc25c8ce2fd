// Controls: the pad and its delegate, the skill button's place, the top menu's auto toggle and
// pause button, and the one door (pressControl/releaseControl) for keys, controller and bot.
#include <algorithm>

#include "FyGameUtils.h"
#include "FyMenuItemScale.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameButtonPadLayout.h"
#include "match/FyGameScene.h"
#include "match/FyKeyBindings.h"
#include "match/FyMaskLayer.h"
#include "match/FyMatch.h"
#include "match/FyVersusPlayer2.h"
#include "match/actors/FyGamePlayer.h"

using engine::Vec2;

namespace {
bool chinese() {
    // Chooses between the "_cn" pictures and the plain ones. The two menu builders below ask it
    // once as they create their items, so a picture, once picked, stays for the life of the item.
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

// Player 1's controls take the left half when a second person plays on the right one.
FyGameButtonPadLayout::Area padArea(const FyVersusPlayer2* versus) {
    return versus ? FyGameButtonPadLayout::Area::LeftHalf : FyGameButtonPadLayout::Area::Whole;
}
}  // namespace

// --- building --------------------------------------------------------------------------------

void FyGameScene::initControlMenu() {
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0.0f, 0.0f));
    menu->setKeyboardFocusable(false);  // the match's keys play; P pauses
    addChild(menu, 1);
    // Player 1's auto mode: on player 1's side when player 2 has the right one.
    const Vec2 autoAt(m_winSize.width * (m_pVersus ? 0.075f : 0.925f), m_winSize.height * 0.7f);
    if (engine::Sprite* back = FyGameUtils::createSprite("automodebg.png")) {
        back->setAnchorPoint(Vec2(0.5f, 0.5f));
        back->setPosition(autoAt);
        addChild(back);
    }
    m_pAutoToggle =
        FyGameUtils::createMenuItemToggle(chinese() ? "btn_auto_on_cn.png" : "btn_auto_on.png",
                                          chinese() ? "btn_auto_off_cn.png" : "btn_auto_off.png", this,
                                          menu_selector(FyGameScene::menuCallback), menu, 1.0f, m_bAutoMode);
    if (m_pAutoToggle) {
        m_pAutoToggle->setPosition(autoAt);
        m_pAutoToggle->setEnabled(false);
        m_pAutoToggle->setTag(kTagAutoToggle);
    }
    FyMenuItemScale* pause = FyGameUtils::createMenuItemScale(
        "btn_pause.png", this, menu_selector(FyGameScene::menuCallback), menu, 1.0f, true);
    if (pause) {
        pause->setPosition(
            Vec2(m_winSize.width - pause->getContentSize().width / 2 - 20.0f, m_winSize.height * 0.91f));
        pause->setTag(kTagPauseButton);
    }
    m_pPauseButton = pause;
    initRewardButtons(menu);
    showTips();
}

void FyGameScene::initOptionsMenu() {
    using Layout = FyGameButtonPadLayout;
    const Layout::Area area = padArea(m_pVersus.get());
    FyGameButton* left = Layout::createButton(BTN_LEFT, area, m_winSize.width);
    FyGameButton* right = Layout::createButton(BTN_RIGHT, area, m_winSize.width);
    FyGameButton* jump = Layout::createButton(BTN_A, area, m_winSize.width);
    FyGameButton* hit = Layout::createButton(BTN_B, area, m_winSize.width);
    if (left) left->setTag(kTagLeftButton);
    if (right) right->setTag(kTagRightButton);
    if (jump) jump->setTag(kTagJumpButton);
    if (hit) hit->setTag(kTagSwingButton);
    FyGameButtonPad* pad = FyGameButtonPad::create(left, right, jump, hit, &m_padInput);
    if (pad) {
        pad->setPosition(Vec2(0.0f, 45.0f));
        pad->setEnabled(false);
        m_pControlLayer->addChild(pad, 1001, kTagPad);
    }
    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(Vec2(0.0f, 0.0f));
    menu->setKeyboardFocusable(false);
    m_pSkillButton = Layout::createSkillButton(area, m_winSize.width, menu);
    if (m_pSkillButton) m_pSkillButton->setTarget(this, menu_selector(FyGameScene::onClickSkillRelease));
    m_pControlLayer->addChild(menu, 1002);
}

// --- the pad's delegate ----------------------------------------------------------------------

void FyGameScene::onPressedLR(ButtonType type) {
    engine::logDebug("on direction btn down %d", static_cast<int>(type));
    if (type == BTN_LEFT || type == BTN_RIGHT) {
        m_bNoOperation = false;
        m_pModel->controlPressed(type == BTN_LEFT ? FyMatchControl::Left : FyMatchControl::Right);
    }
    if (m_pMaskLayer) {
        m_pMaskLayer->setVisible(false);
        if (m_pTouchHint) m_pTouchHint->setVisible(false);
    }
}

void FyGameScene::onReleasedLR(ButtonType type) {
    engine::logDebug("on direction btn up %d", static_cast<int>(type));
    // Any direction's release stands the player (a direction still held walks on, see applyInput).
    m_pModel->controlReleased(FyMatchControl::Left);
    if (type == BTN_LEFT) tutorial2();
    if (type == BTN_RIGHT) tutorial3();
}

void FyGameScene::onPressedAB(ButtonType type) {
    if (type == BTN_A) {
        m_bNoOperation = false;
        if (m_pMaskLayer) {
            if (m_pTouchHint) m_pTouchHint->setVisible(false);
            m_pMaskLayer->setVisible(false);
        }
        m_pModel->controlPressed(FyMatchControl::Jump);
    } else if (type == BTN_B) {
        m_bNoOperation = false;
        m_pModel->controlPressed(FyMatchControl::Swing);
        if (m_pMaskLayer) {
            if (m_pTouchHint) m_pTouchHint->setVisible(false);
            m_pMaskLayer->setVisible(false);
        }
    }
}

void FyGameScene::onReleasedAB(ButtonType type) {
    if (type == BTN_A) tutorial4();
}

void FyGameScene::updatePlayer1Move(float dt) {
    if (m_bAutoMode || !m_pGamePlayer1) return;
    m_pModel->walkByControls(dt);
}

// --- top menu --------------------------------------------------------------------------------

void FyGameScene::menuCallback(engine::Ref* sender) {
    playEffect("sound/normalClick.ogg");
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    if (item->getTag() == kTagPauseButton && !(m_controlHold && m_controlHold(FyMatchControl::Pause)))
        keyBackClicked();
    if (item->getTag() == kTagAutoToggle) changeOptionMode();
}

void FyGameScene::changeOptionMode() {
    if (!m_pControlLayer) return;
    m_bAutoMode = !m_bAutoMode;
    m_pModel->setAutoWalk(m_bAutoMode);
    FyGameButtonPad* pad = getButtonPad();
    if (!pad) return;
    for (int tag : {kTagLeftButton, kTagRightButton}) {
        if (auto* button = dynamic_cast<FyGameButton*>(pad->getChildByTag(tag))) {
            button->setVisible(!m_bAutoMode);
            button->setEnabled(!m_bAutoMode);
        }
    }
    if (engine::Node* jump = pad->getChildByTag(kTagJumpButton)) {
        jump->setPosition(
            Vec2(m_winSize.width * FyGameButtonPadLayout::jumpX(m_bAutoMode, padArea(m_pVersus.get())),
                 FyGameButtonPadLayout::kButtonY));
    }
}

// --- the read point --------------------------------------------------------------------------

namespace {
// Reads the match's inputs in its own slot of the frame's updates: made as the match enters,
// before the physics engine is, so that it runs first.
class InputPoint : public engine::Node {
public:
    static InputPoint* create(FyGameScene* match) {
        auto* point = new InputPoint();
        if (!point->init()) {
            delete point;
            return nullptr;
        }
        point->m_pMatch = match;
        point->autorelease();
        return point;
    }
    void update(float /*dt*/) override { m_pMatch->readInputs(); }
    const char* typeName() const override { return "InputPoint"; }

private:
    FyGameScene* m_pMatch = nullptr;  // the parent; not retained
};
}  // namespace

void FyGameScene::addInputPoint() {
    if (m_pInputPoint) return;
    InputPoint* point = InputPoint::create(this);
    if (!point) return;
    addChild(point);
    point->scheduleUpdate();
    m_pInputPoint = point;
}

void FyGameScene::addInputSource(Side side, FyMatchInputSource* source) {
    std::vector<FyMatchInputSource*>& sources = m_sources[sideIndex(side)];
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end())
        sources.push_back(source);
}

void FyGameScene::removeInputSource(Side side, FyMatchInputSource* source) {
    std::vector<FyMatchInputSource*>& sources = m_sources[sideIndex(side)];
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
}

void FyGameScene::readInputs() {
    for (int side = 0; side < kSideCount; ++side) {
        for (FyMatchInputSource* source : m_sources[side]) source->writeInput(m_input[side]);
    }
    applyInput(m_input[sideIndex(Side::Player1)]);
    applyKeys();
    showPadForDevice();
    // Against the computer, player 2's rules act in the update and nothing writes its input.
    if (m_pVersus) {
        m_pVersus->applyInput(m_input[sideIndex(Side::Player2)]);
    } else {
        m_input[sideIndex(Side::Player2)].clearEdges();
    }
}

// Player 1's presses and releases since the last read, in their order, through the pad's
// delegate calls. The held directions are a set: releasing one while the other is still held
// walks that way instead of stopping.
void FyGameScene::applyInput(FyMatchInput& input) {
    // While the pad is off (between rounds, while a super hit is launched) nothing acts, as the
    // pad's own buttons refuse then: also for a source that writes the input directly.
    FyGameButtonPad* pad = getButtonPad();
    if (!pad || !pad->getEnabled()) {
        input.clearEdges();
        return;
    }
    bool directions = false;
    for (int i = 0; i < input.edgeCount(); ++i) {
        const FyMatchInput::Edge& edge = input.edge(i);
        const ButtonType type = padButtonFor(edge.control);
        const bool direction = type == BTN_LEFT || type == BTN_RIGHT;
        if (edge.control != FyMatchControl::Left && edge.control != FyMatchControl::Right &&
            edge.control != FyMatchControl::Jump && edge.control != FyMatchControl::Swing) {
            continue;
        }
        directions = directions || direction;
        if (direction) {
            edge.pressed ? onPressedLR(type) : onReleasedLR(type);
        } else {
            edge.pressed ? onPressedAB(type) : onReleasedAB(type);
        }
    }
    input.clearEdges();
    if (directions) m_pModel->followHeldDirection(input);
}

// --- every input source that is not a finger -------------------------------------------------

ButtonType FyGameScene::padButtonFor(FyMatchControl control) const {
    switch (control) {
        case FyMatchControl::Left:
            return BTN_LEFT;
        case FyMatchControl::Right:
            return BTN_RIGHT;
        case FyMatchControl::Jump:
            return BTN_A;
        // Swing arrives here, but so would Skill, Pause or Back. Callers must therefore pass only
        // the four pad controls, as pressControl and releaseControl do.
        default:
            return BTN_B;
    }
}

// Key and controller input doesn't go through touch handling, so the conditions for a usable item
// are checked here: it must be enabled, and neither it nor any ancestor may be hidden or be a
// disabled menu.
bool FyGameScene::isMenuItemShown(engine::MenuItem* item) const {
    if (!item || !item->isEnabled()) return false;
    for (const engine::Node* node = item; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (auto* menu = dynamic_cast<const engine::Menu*>(node); menu && !menu->isEnabled()) return false;
    }
    return true;
}

bool FyGameScene::pressMenuItem(engine::MenuItem* item) {
    if (!isMenuItemShown(item)) return false;
    // Only highlights the item; its action waits for releaseControl.
    item->selected();
    return true;
}

bool FyGameScene::pressControl(FyMatchControl control) {
    switch (control) {
        case FyMatchControl::Left:
        case FyMatchControl::Right:
        case FyMatchControl::Jump:
        case FyMatchControl::Swing: {
            FyGameButtonPad* pad = getButtonPad();
            return pad && pad->pressButton(padButtonFor(control));
        }
        case FyMatchControl::Skill:
            return pressMenuItem(m_pSkillButton);
        case FyMatchControl::Pause:
            return pressMenuItem(m_pPauseButton);
        case FyMatchControl::Back:
            if (!isKeypadEnabled()) return false;
            if (m_controlHold && m_controlHold(FyMatchControl::Pause)) return true;
            keyBackClicked();
            return true;
    }
    return false;
}

bool FyGameScene::releaseControl(FyMatchControl control) {
    switch (control) {
        case FyMatchControl::Left:
        case FyMatchControl::Right:
        case FyMatchControl::Jump:
        case FyMatchControl::Swing: {
            FyGameButtonPad* pad = getButtonPad();
            if (pad && pad->releaseButton(padButtonFor(control))) return true;
            // Let go all the same: a direction released while the pad was off is not walked
            // back to when the other one is released.
            m_input[sideIndex(Side::Player1)].forget(control);
            return false;
        }
        case FyMatchControl::Skill:
        case FyMatchControl::Pause: {
            // A menu item acts when the finger lifts on it, if it is still there to be pressed.
            engine::MenuItem* item = control == FyMatchControl::Skill ? m_pSkillButton : m_pPauseButton;
            if (!item || !item->isSelected()) return false;
            item->unselected();
            if (!isMenuItemShown(item)) return false;
            item->activate();
            return true;
        }
        case FyMatchControl::Back:
            return false;
    }
    return false;
}

// Keys and controller buttons are held, not taps on the pad: each acts on the first read point
// at which the pad's rules allow its button, shown or not. The directions are a set (the last
// pressed of those held wins); a jump or swing acts once per press, however long it is held.
void FyGameScene::onKeyPressed(engine::KeyCode key) {
    if (m_pVersus) return;  // its router hands each player's keys to that player
    FyMatchControl control;
    if (matchControlForKey(key, &control)) pressHeldControl(control);
}

void FyGameScene::pressHeldControl(FyMatchControl control) {
    switch (control) {
        case FyMatchControl::Jump:
        case FyMatchControl::Swing:
            if (!m_keys.isHeld(control)) m_bKeyPending[control == FyMatchControl::Jump ? 0 : 1] = true;
            m_keys.press(control);
            break;
        case FyMatchControl::Left:
        case FyMatchControl::Right:
            m_keys.press(control);
            break;
        case FyMatchControl::Skill:
            // Held before the button shows, it is pressed in once it does.
            m_keys.press(control);
            m_bKeySkillPending = !pressControl(control);
            break;
        default:
            pressControl(control);
            break;
    }
    m_keys.clearEdges();
}

void FyGameScene::onKeyReleased(engine::KeyCode key) {
    if (m_pVersus) return;
    FyMatchControl control;
    if (matchControlForKey(key, &control)) releaseHeldControl(control);
}

void FyGameScene::releaseHeldControl(FyMatchControl control) {
    switch (control) {
        case FyMatchControl::Left:
        case FyMatchControl::Right:
        case FyMatchControl::Jump:
        case FyMatchControl::Swing:
            m_keys.release(control);
            break;
        case FyMatchControl::Skill:
            m_keys.release(control);
            m_bKeySkillPending = false;
            releaseControl(control);
            break;
        default:
            releaseControl(control);
            break;
    }
    // Only what is held counts here; the edges are not kept (the match may be paused a while).
    m_keys.clearEdges();
}

void FyGameScene::setKeypadEnabled(bool enabled) {
    Layer::setKeypadEnabled(enabled);
    if (enabled) return;
    for (FyMatchControl control : {FyMatchControl::Left, FyMatchControl::Right, FyMatchControl::Jump,
                                   FyMatchControl::Swing, FyMatchControl::Skill}) {
        if (m_keys.isHeld(control)) m_keys.release(control);
    }
    m_bKeySkillPending = false;
}

namespace {
void showPressed(FyGameButtonPad* pad, ButtonType type, bool pressed) {
    if (FyGameButton* button = pad->buttonOfType(type)) pressed ? button->selected() : button->unselected();
}
}  // namespace

void FyGameScene::applyKeys() {
    m_keys.clearEdges();
    if (m_bKeySkillPending && m_keys.isHeld(FyMatchControl::Skill) && pressMenuItem(m_pSkillButton))
        m_bKeySkillPending = false;
    FyGameButtonPad* pad = getButtonPad();
    if (!pad) return;
    const int wanted = m_keys.heldDirection();
    // A direction acts when its own button may be pressed (the tutorial's first step allows
    // only the left one).
    const bool padTakesDirections = pad->allows(BTN_LEFT) || pad->allows(BTN_RIGHT);
    const bool wantedAllowed = wanted == 0 || pad->allows(wanted < 0 ? BTN_LEFT : BTN_RIGHT);
    if (!padTakesDirections || !wantedAllowed) {
        // The match may stop or lock the player meanwhile; what the keys hold then is put
        // into effect again once the pad allows it.
        if (m_nKeyDirection != 0) m_bKeyDirectionStale = true;
    } else if (wanted != m_nKeyDirection || m_bKeyDirectionStale) {
        if (m_nKeyDirection != 0) {
            const ButtonType had = m_nKeyDirection < 0 ? BTN_LEFT : BTN_RIGHT;
            showPressed(pad, had, false);
            // After a pause of the pad, stop only a walk the keys started.
            const int walking = m_nKeyDirection < 0 ? 1 : 2;
            if (!m_bKeyDirectionStale || m_nMoveDir == walking) onReleasedLR(had);
        }
        if (wanted != 0) {
            const ButtonType type = wanted < 0 ? BTN_LEFT : BTN_RIGHT;
            showPressed(pad, type, true);
            onPressedLR(type);
        }
        m_nKeyDirection = wanted;
        m_bKeyDirectionStale = false;
    }
    for (int slot = 0; slot < 2; ++slot) {
        const FyMatchControl control = slot == 0 ? FyMatchControl::Jump : FyMatchControl::Swing;
        const ButtonType type = slot == 0 ? BTN_A : BTN_B;
        const bool held = m_keys.isHeld(control);
        if (m_bKeyPending[slot] && pad->allows(type)) {
            m_bKeyPending[slot] = false;
            m_bKeyActed[slot] = true;
            showPressed(pad, type, true);
            onPressedAB(type);
        } else if (m_bKeyPending[slot] && !held) {
            // Pressed and let go while the pad did not allow it: nothing to act on.
            m_bKeyPending[slot] = false;
        }
        if (m_bKeyActed[slot] && !held) {
            m_bKeyActed[slot] = false;
            showPressed(pad, type, false);
            if (pad->allows(type)) onReleasedAB(type);
        }
    }
}

bool FyGameScene::touchUsedLast() {
    return engine::Director::getInstance()->getLastInputDevice() == engine::InputDevice::Touch;
}

void FyGameScene::setAutoModeAvailable(bool available) {
    m_bAutoModeAvailable = available;
    if (!available && m_pAutoToggle) m_pAutoToggle->setEnabled(false);
}

void FyGameScene::showPadForDevice() {
    FyGameButtonPad* pad = getButtonPad();
    if (!pad) return;
    // The tutorial teaches the buttons, so it shows them whatever the device; its steps name the
    // keys too. Two people may play one by touch and one by keys: once a finger has played in a
    // versus match, the other player's keys hide nothing (its next touch would only show them).
    if (m_pVersus && touchUsedLast()) m_bVersusTouched = true;
    const bool keys = !touchUsedLast() && !m_pModel->tutorial().on && !m_bVersusTouched;
    if (keys != pad->isHiddenForKeys()) pad->setHiddenForKeys(keys);
}
