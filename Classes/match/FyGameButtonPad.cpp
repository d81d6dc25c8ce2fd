/*
 * Turns touches, and presses made by code, into press and release calls on one of two delegates. A
 * touch is matched to a button by itemOfSide(), then press() or release() changes the button's
 * picture and tell() picks the delegate by side. pressButton() and releaseButton() join at the
 * same two methods but look only among the first side's buttons. No record is kept of which finger
 * holds which button: a slide is worked out from the touch's previous and current locations.
 */
#include "match/FyGameButtonPad.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPadDelegate.h"

FyGameButtonPad* FyGameButtonPad::create(FyGameButton* b1, FyGameButton* b2, FyGameButton* b3,
                                         FyGameButton* b4, FyGameButton* b5, FyGameButton* b6,
                                         FyGameButtonPadDelegate* delegate) {
    auto* pad = new FyGameButtonPad();
    if (pad->initPad({b1, b2, b3, b4, b5, b6}, delegate)) {
        pad->autorelease();
        return pad;
    }
    delete pad;
    return nullptr;
}

FyGameButtonPad* FyGameButtonPad::create(FyGameButton* b3, FyGameButton* b4, FyGameButton* b5,
                                         FyGameButton* b6, FyGameButtonPadDelegate* delegate) {
    // The nulls hold the first two places because initPad() gives types by position: b3 has to
    // stay third to become BTN_LEFT.
    return create(nullptr, nullptr, b3, b4, b5, b6, delegate);
}

FyGameButtonPad* FyGameButtonPad::create(FyGameButton* b1, FyGameButton* b2, FyGameButton* b3,
                                         FyGameButton* b4, FyGameButton* b5,
                                         FyGameButtonPadDelegate* delegate) {
    return create(b1, b2, b3, b4, b5, nullptr, delegate);
}

bool FyGameButtonPad::initPad(const std::vector<FyGameButton*>& buttons, FyGameButtonPadDelegate* delegate) {
    if (!Layer::init()) return false;
    // Kept as a bare pointer, so the delegate must outlive its use by the pad. Null is accepted:
    // buttons still change their pictures and the reports are dropped.
    m_pDelegate = delegate;
    const ButtonType types[] = {BTN_DIR1, BTN_DIR2, BTN_LEFT, BTN_RIGHT, BTN_A, BTN_B};
    for (size_t i = 0; i < buttons.size() && i < 6; ++i) {
        if (!buttons[i]) continue;
        buttons[i]->setButtonType(types[i]);
        addChild(buttons[i]);
    }
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setContentSize(engine::Director::getInstance()->getWinSize());
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
}

engine::MenuItem* FyGameButtonPad::itemForTouch(const engine::Vec2& point) const {
    // Side -1 means no choice by side, but a remote side's buttons are still passed over.
    return itemOfSide(point, -1);
}

engine::MenuItem* FyGameButtonPad::itemOfSide(const engine::Vec2& point, int side) const {
    for (engine::Node* child : getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (!item || !item->isVisible()) continue;
        // Skips the remote side whatever side was asked for: with m_nRemoteSide 1 the second
        // side's buttons match, with 0 all the others do.
        if (m_nRemoteSide >= 0 && isSecondSide(item) == (m_nRemoteSide == 1)) continue;
        if (side >= 0 && isSecondSide(item) != (side == 1)) continue;
        // In the item's own space its scale and anchor are already undone, so the plain content
        // size is the right rectangle even for a button drawn at 0.7.
        const engine::Vec2 local = item->convertToNodeSpace(point);
        const engine::Size& size = item->getContentSize();
        if (engine::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

engine::MenuItem* FyGameButtonPad::itemForTouch(const engine::Touch* touch) const {
    return itemOfSide(touch->getLocation(), sideOf(touch));
}

int FyGameButtonPad::sideOf(const engine::Touch* touch) const {
    if (m_secondSide.empty()) return -1;
    // Online the finger's half of the window does not matter: remote side 1 gives 0, remote side 0
    // gives 1.
    if (m_nRemoteSide >= 0) return 1 - m_nRemoteSide;
    // Where the finger came down, wherever it has slid since.
    const float half = engine::Director::getInstance()->getWinSize().width / 2.0f;
    // In a window 960 wide the half is 480: a touch begun at 479 is side 0, one begun at exactly
    // 480 is side 1.
    return touch->getStartLocation().x < half ? 0 : 1;
}

FyGameButton* FyGameButtonPad::buttonOfType(ButtonType type) const {
    for (engine::Node* child : getChildren()) {
        auto* button = dynamic_cast<FyGameButton*>(child);
        // The second side repeats these types. Without the side test, a kind missing from player
        // 1's set would be answered with player 2's button.
        if (button && button->getButtonType() == type && !isSecondSide(button)) return button;
    }
    return nullptr;
}

void FyGameButtonPad::onPressed(ButtonType type) {
    if (!m_pDelegate) return;
    if (isActionButton(type)) {
        m_pDelegate->onPressedAB(type);
    } else {
        m_pDelegate->onPressedLR(type);
    }
}

void FyGameButtonPad::onReleased(ButtonType type) {
    if (!m_pDelegate) return;
    if (isActionButton(type)) {
        m_pDelegate->onReleasedAB(type);
    } else {
        m_pDelegate->onReleasedLR(type);
    }
}

// A non-empty m_secondSide is what makes sideOf() start telling sides apart. Call this before
// setRemoteSide(), which sets the drawn flag only on the buttons already added.
void FyGameButtonPad::addSecondSide(const std::vector<FyGameButton*>& buttons,
                                    FyGameButtonPadDelegate* delegate) {
    m_pSecondDelegate = delegate;
    const ButtonType types[] = {BTN_LEFT, BTN_RIGHT, BTN_A, BTN_B};
    for (size_t i = 0; i < buttons.size() && i < 4; ++i) {
        if (!buttons[i]) continue;
        buttons[i]->setButtonType(types[i]);
        m_secondSide.push_back(buttons[i]);
        addChild(buttons[i]);
    }
}

void FyGameButtonPad::setRemoteSide(int side) {
    m_nRemoteSide = side;
    for (engine::Node* child : getChildren()) {
        if (auto* button = dynamic_cast<FyGameButton*>(child))
            button->setDrawn(side < 0 || isSecondSide(button) != (side == 1));
    }
}

bool FyGameButtonPad::isSecondSide(const engine::Node* item) const {
    for (const FyGameButton* button : m_secondSide) {
        if (button == item) return true;
    }
    return false;
}

bool FyGameButtonPad::takesInput() const {
    if (!m_bEnabled) return false;
    // Climbs from the pad itself, because a hidden ancestor leaves the pad's own visible flag
    // true.
    for (const engine::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

static ButtonType typeOf(engine::MenuItem* item) {
    auto* button = dynamic_cast<FyGameButton*>(item);
    return button ? button->getButtonType() : BTN_DIR1;
}

void FyGameButtonPad::tell(engine::MenuItem* item, bool pressed) {
    const ButtonType type = typeOf(item);
    // The first side goes through onPressed() and onReleased(), which check their delegate for
    // null; the second side's delegate is checked here.
    if (!isSecondSide(item)) {
        pressed ? onPressed(type) : onReleased(type);
        return;
    }
    if (!m_pSecondDelegate) return;
    if (isActionButton(type)) {
        pressed ? m_pSecondDelegate->onPressedAB(type) : m_pSecondDelegate->onReleasedAB(type);
    } else {
        pressed ? m_pSecondDelegate->onPressedLR(type) : m_pSecondDelegate->onReleasedLR(type);
    }
}

bool FyGameButtonPad::press(engine::MenuItem* item) {
    // Null is an ordinary argument: a touch that meets no button arrives this way and ends here.
    if (!item || !item->isEnabled()) return false;
    item->selected();
    tell(item, true);
    return true;
}

bool FyGameButtonPad::release(engine::MenuItem* item) {
    if (!item || !item->isEnabled()) return false;
    item->unselected();
    tell(item, false);
    return true;
}

bool FyGameButtonPad::pressButton(ButtonType type) {
    FyGameButton* button = buttonOfType(type);
    if (!takesInput() || !button || !button->isVisible()) return false;
    return press(button);
}

bool FyGameButtonPad::allows(ButtonType type) const {
    const FyGameButton* button = buttonOfType(type);
    return takesInput() && button && button->isVisible() && button->isEnabled();
}

void FyGameButtonPad::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
                            uint8_t parentOpacity, const engine::Color3B& parentColor) {
    // Only the drawing stops. isVisible() stays true, so takesInput(), allows() and pressButton()
    // answer as before.
    if (m_bHiddenForKeys) return;
    Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
}

bool FyGameButtonPad::releaseButton(ButtonType type) {
    FyGameButton* button = buttonOfType(type);
    if (!takesInput() || !button || !button->isVisible()) return false;
    return release(button);
}

void FyGameButtonPad::onTouchesBegan(const std::vector<engine::Touch*>& touches) {
    // A touch on hidden buttons shows them; it presses nothing it could not see.
    if (m_bHiddenForKeys) return;
    for (engine::Touch* touch : touches) {
        // Asked again for each touch, since the delegate called for the one before may have
        // disabled or hidden the pad.
        if (!takesInput()) return;
        press(itemForTouch(touch));
    }
}

void FyGameButtonPad::onTouchesMoved(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        if (!takesInput()) return;
        // Both ends of the move are looked up on the side where the touch began, so a finger
        // crossing the middle cannot pick up the other player's button.
        const int side = sideOf(touch);
        engine::MenuItem* current = itemOfSide(touch->getLocation(), side);
        engine::MenuItem* previous = itemOfSide(touch->getPreviousLocation(), side);
        // Sliding off a button lets go of it, even of one switched off meanwhile.
        if (current != previous && previous) {
            // Done directly and not through release(), which refuses a disabled item.
            previous->unselected();
            tell(previous, false);
        }
        // Comes after the release, so a slide from left to right reports BTN_LEFT released before
        // BTN_RIGHT pressed. A finger moving within one button reports nothing.
        if (current && current != previous) press(current);
    }
}

void FyGameButtonPad::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    for (engine::Touch* touch : touches) {
        if (!takesInput()) return;
        // Releases what lies under the touch's last location, relying on onTouchesMoved() to have
        // let go of buttons it slid off earlier.
        release(itemForTouch(touch));
    }
}

void FyGameButtonPad::onTouchesCancelled(const std::vector<engine::Touch*>& touches) {
    // An interrupted touch counts as a lifted one, so that its button is let go.
    onTouchesEnded(touches);
}
