#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "match/FyButtonType.h"

namespace engine {
class MenuItem;
class Touch;
}  // namespace engine
class FyGameButton;
class FyGameButtonPadDelegate;

// The match's on-screen buttons under several fingers at once: a full-screen layer taking
// every touch of a phase as one set, without swallowing, reporting presses and releases by
// button kind to its delegate. The bot and replays press the same buttons through
// pressButton/releaseButton, which apply exactly the rules a finger meets; held keys ask
// allows() and act when it says yes.
class FyGameButtonPad : public engine::Layer {
public:
    static FyGameButtonPad* create(FyGameButton* b1, FyGameButton* b2, FyGameButton* b3, FyGameButton* b4,
                                   FyGameButton* b5, FyGameButton* b6, FyGameButtonPadDelegate* delegate);
    static FyGameButtonPad* create(FyGameButton* b3, FyGameButton* b4, FyGameButton* b5, FyGameButton* b6,
                                   FyGameButtonPadDelegate* delegate);
    static FyGameButtonPad* create(FyGameButton* b1, FyGameButton* b2, FyGameButton* b3, FyGameButton* b4,
                                   FyGameButton* b5, FyGameButtonPadDelegate* delegate);
    bool initPad(const std::vector<FyGameButton*>& buttons, FyGameButtonPadDelegate* delegate);

    virtual bool getEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    FyGameButtonPadDelegate* getDelegate() const { return m_pDelegate; }

    // The first visible menu item, in the order added, whose own rectangle holds the point.
    engine::MenuItem* itemForTouch(const engine::Vec2& point) const;
    // The same among the buttons of the touch's side, once the pad has two: a finger that came
    // down on the left half of the window plays side 1's buttons, on the right half side 2's,
    // until it lifts.
    engine::MenuItem* itemForTouch(const engine::Touch* touch) const;
    // The button of that kind, or null.
    FyGameButton* buttonOfType(ButtonType type) const;

    void onPressed(ButtonType type);
    void onReleased(ButtonType type);

    // A versus match's side 2 on the same pad (its left, right, jump and swing buttons, any
    // null), heard by its own delegate. Only touches press them; buttonOfType and the
    // pressButton door stay player 1's.
    void addSecondSide(const std::vector<FyGameButton*>& buttons, FyGameButtonPadDelegate* delegate);
    bool isSecondSide(const engine::Node* item) const;
    // Online, the other program's side (0 or 1; -1 none) is played there: its buttons are not
    // drawn and take no touch, and every finger plays this side's. Its buttons keep their
    // state, so the rules read for that side's input are unchanged.
    void setRemoteSide(int side);
    int getRemoteSide() const { return m_nRemoteSide; }

    // A finger that is not a finger: the button of `type` is pressed or released as a touch
    // beginning or ending on it would be (pad shown and enabled, button visible and enabled).
    // True when the press or release reached the delegate.
    bool pressButton(ButtonType type);
    bool releaseButton(ButtonType type);
    // Whether the pad's rules let the button of `type` be pressed now (pad enabled and shown,
    // button visible and enabled), whether or not the buttons are hidden for keys.
    bool allows(ButtonType type) const;

    // While keys or a controller play the buttons are not drawn and touches only show them
    // again (the match decides); the rules above are unchanged.
    void setHiddenForKeys(bool hidden) { m_bHiddenForKeys = hidden; }
    bool isHiddenForKeys() const { return m_bHiddenForKeys; }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
               uint8_t parentOpacity, const engine::Color3B& parentColor) override;

    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;

    const char* typeName() const override { return "FyGameButtonPad"; }

protected:
    FyGameButtonPad() = default;

private:
    // -1 (any side) while the pad has one side, else the side the touch began on.
    int sideOf(const engine::Touch* touch) const;
    engine::MenuItem* itemOfSide(const engine::Vec2& point, int side) const;
    // Visible, enabled and every ancestor visible.
    bool takesInput() const;
    bool press(engine::MenuItem* item);
    bool release(engine::MenuItem* item);
    // Tells the delegate of the item's side.
    void tell(engine::MenuItem* item, bool pressed);

    bool m_bEnabled = true;
    bool m_bHiddenForKeys = false;
    FyGameButtonPadDelegate* m_pDelegate = nullptr;
    std::vector<FyGameButton*> m_secondSide;
    FyGameButtonPadDelegate* m_pSecondDelegate = nullptr;
    int m_nRemoteSide = -1;
};
